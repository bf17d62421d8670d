#pragma once

#include <QDate>

class Database;

struct DemoLedgers
{
    int advances = 0;
    int securitySheets = 0;
    int repayments = 0;
};

// For the employees the demo school has: advances given in the weeks before today with a
// monthly recovery on their salary sheets, a monthly security deduction on some sheets, and
// part of the deposit paid back where salaries have already withheld one. The same seed
// gives the same entries; no employees give none.
DemoLedgers addDemoStaffLedgers(Database &db, const QDate &today, quint32 seed);
