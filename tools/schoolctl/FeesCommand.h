#pragma once

#include "core/db/DbUrl.h"

#include <QStringList>

// "schoolctl fees generate|close|pay|check": the fee month from the command line.
int cmdFees(const DbUrl &url, const QStringList &args);
