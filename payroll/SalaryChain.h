#pragma once

#include "core/Month.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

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
// The same for many employees at once, taken in the order of their IDs.
void lockEmployees(Database &db, const QList<qint64> &eids);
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

// The rules above on rows already read, for writers that read and write many employees at
// once. The functions that take a Database use them too.

// What the month's recovery rows (debits under the month, by serial) become for amount.
struct RecoveryChange
{
    enum Action { None, Insert, Update, Delete } action = None;
    qint64 sno = 0;          // the row kept (Update) or removed first (Delete)
    QList<qint64> extraSnos; // further recovery rows of the month, removed
    bool recompute() const { return action != None; }
};
RecoveryChange recoveryChange(const QList<std::pair<qint64, qint64>> &monthRows, qint64 amount);

// A ledger row as the running balance reads it; bal is empty where the column is null.
struct LedgerRow
{
    qint64 sno = 0;
    qint64 credit = 0;
    qint64 debit = 0;
    std::optional<qint64> bal;
};
// Each row's balance from bal on; returns the rows whose stored balance changes.
QList<std::pair<qint64, qint64>> runningBalances(const QList<LedgerRow> &rows, qint64 bal);

// What the month's security deduction row does for amount, given the row's current amount.
enum class SecurityChange { None, Insert, Update, Delete };
SecurityChange securityChange(const std::optional<qint64> &current, qint64 amount);
// Throws Refusal when lowering the month's deduction leaves the deposit (depositAfter)
// below what has been paid back.
void checkSecurityLowering(qint64 depositAfter, qint64 paid, const Month &month, qint64 amount);

// A salary row as the carried balance reads it; a value is empty where the column is null.
struct CarryRow
{
    qint64 sno = 0;
    qint64 total = 0;
    std::optional<qint64> prevT, paid, bal;
};
struct CarriedRow
{
    qint64 sno, prevT, paid, bal;
};
// PrevT and Bal row by row from the balance carried in; returns the rows that change.
QList<CarriedRow> carry(const QList<CarryRow> &rows, qint64 carried);

} // namespace SalaryChain

// Each salary row's PrevT is the previous row's Bal and its Bal = Total + PrevT - Paid, from
// the row with serial fromSno on (every row for 0).
void CarrySalaryBalance(Database &db, qint64 eid, qint64 fromSno = 0);
