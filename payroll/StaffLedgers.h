#pragma once

class Database;

// The two balances an employee's ledgers carry, read where salaries and forms need them.

// Advances given minus what salary generation has taken back.
double advanceOutstanding(Database &db, int eid);
// Security deducted from salaries minus what has been paid back.
double securityBalance(Database &db, int eid);
