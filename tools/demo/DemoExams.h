#pragma once

#include <QString>

class Database;

// The demo school's examinations: subjects for every class of the session, the active
// "First Term" examination made as the office makes it, and marks for every mark row, some
// absent and some failing, compiled into results. The same seed gives the same marks.
// Returns the mark rows.
int fillDemoExams(Database &db, const QString &session, quint32 seed);
