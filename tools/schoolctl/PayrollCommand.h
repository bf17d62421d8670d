#pragma once

#include "core/db/DbUrl.h"

#include <QStringList>

// "schoolctl payroll generate|close|check": salary months from the command line.
int cmdPayroll(const DbUrl &url, const QStringList &args);
