#pragma once

#include "core/db/DbUrl.h"

#include <QStringList>

// "schoolctl students withdraw|readmit": striking off and re-admitting a student.
int cmdStudents(const DbUrl &url, const QStringList &args);
// "schoolctl session map|promote": the promotion map and the year end.
int cmdSession(const DbUrl &url, const QStringList &args);
