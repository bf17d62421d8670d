#pragma once

#include <QStringList>

class Database;

// Every rule the salary tables keep, checked over the whole database: each salary row's pay
// and Total from their parts, Bal = Total + PrevT - Paid, PrevT = the previous row's Bal,
// the advance ledger's running balances equal to advances minus recoveries, no security
// deposit below zero, at most one open salary month. One line per violation; none when all
// hold.
QStringList checkSalaries(Database &db);
