#pragma once

#include "core/db/DbUrl.h"

#include <QStringList>

// "schoolctl exams compile": examination results from the command line.
int cmdExams(const DbUrl &url, const QStringList &args);
