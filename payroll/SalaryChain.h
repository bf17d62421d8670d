#pragma once

#include "core/Month.h"

#include <QDate>
#include <QString>

class Database;
class Transaction;

// The rules a salary month shares between its generation and its editing: the pay for the
// days, the total, the advance recovery and security deduction kept in their ledgers, and
// the balance carried from month to month. Writers call them inside their transaction.
namespace SalaryChain {

// Pay for the days worked out of 30, to the nearest whole unit (halves away from zero).
qint64 basicPay(qint64 grossPay, int days);
// Pay + PrevC + Pother - DAdv - DOP - Dother - DSec.
qint64 total(qint64 pay, qint64 prevC, qint64 pother, qint64 dadv, qint64 dop, qint64 dother,
             qint64 dsec);

// Serialises writers of one employee's salary, advance and security rows until the end of
// the transaction (a row lock on a server; SQLite's write lock does it already).
void lockEmployee(Database &db, qint64 eid);
// Holds the serial numbers of salary rows and advance entries until the end of the
// transaction. A writer that takes them takes them before any employee's lock.
void lockSerials(Transaction &tx);

// What an employee's month recovers of his advance.
struct Recovery
{
    qint64 before = 0;    // outstanding before the month's recovery
    qint64 recovered = 0; // taken back in the month
    qint64 previous = 0;  // what the month had recovered before this call
};
// The advance outstanding before the month's own recovery, and that recovery.
Recovery advanceBeforeMonth(Database &db, qint64 eid, const Month &month);
// Makes the month's recovery row say amount (removed at 0) and recomputes the ledger's
// balances from it on. The caller keeps amount within what is outstanding.
void setRecovery(Transaction &tx, qint64 eid, const QString &name, const Month &month,
                 qint64 amount, const QDate &today, const QString &user);

// Makes the month's security deduction row say amount (removed at 0). Payments of the same
// month are other rows and are never touched. Throws Refusal when the deposit would fall below
// what has been paid back.
void setSecurityDeduction(Database &db, qint64 eid, const Month &month, qint64 amount,
                          const QDate &today);

// Recomputes the advance ledger's running balances from serial fromSno on (all for 0).
void recomputeAdvanceLedger(Database &db, qint64 eid, qint64 fromSno = 0);

} // namespace SalaryChain

// Each salary row's PrevT is the previous row's Bal and its Bal = Total + PrevT - Paid, from
// the row with serial fromSno on (every row for 0).
void CarrySalaryBalance(Database &db, qint64 eid, qint64 fromSno = 0);
