#pragma once

#include <QDate>

class Database;

// The demo school's staff: three categories with their designations and about thirty
// employees, each registered with a salary sheet and a monthly pay. The same seed always
// gives the same staff. Returns how many employees were registered.
int fillDemoStaff(Database &db, quint32 seed, const QDate &today);
