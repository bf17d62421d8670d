#pragma once

class Database;

// The balances of an employee's two ledgers, as every salary form and the check read them.

// Advances given minus advances recovered from salary.
double advanceOutstanding(Database &db, int eid);
// Security deposited from salaries minus security paid back.
double securityBalance(Database &db, int eid);
