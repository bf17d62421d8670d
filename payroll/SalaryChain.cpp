/*
 * Holds the salary rules shared by month generation and editing: pay for days, the month total,
 * locks, the month's advance recovery and security deduction, and the balances carried down the
 * advance ledger and the salary rows. Each database writer reads the rows, asks a pure helper
 * (recoveryChange, securityChange, runningBalances, carry) what must change, and writes only those
 * changes. Writers take lockSerials before any employee lock and work inside one transaction;
 * CarrySalaryBalance opens its own when there is none.
 */
#include "SalaryChain.h"

#include "core/Money.h"
#include "core/Refusal.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SerialLocks.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

#include <optional>

namespace SalaryChain {

qint64 basicPay(qint64 grossPay, int days)
{
    // Scales the monthly gross to the days out of 30 and rounds. 45000 for 20 days gives 30000;
    // 1000 for 1 day gives 33.33, so 33. Days above 30 pay more than the gross.
    return roundHalfAway(double(grossPay) * days / 30.0);
}

qint64 total(qint64 pay, qint64 prevC, qint64 pother, qint64 dadv, qint64 dop, qint64 dother,
             qint64 dsec)
{
    return pay + prevC + pother - dadv - dop - dother - dsec;
}

void lockEmployee(Database &db, qint64 eid)
{
    // Other backends take no row lock here; the header says SQLite's write lock already serialises
    // writers.
    if (db.isPostgres())
        db.exec(QStringLiteral("SELECT EID FROM Emp WHERE EID = ? FOR NO KEY UPDATE"), {eid});
}

void lockEmployees(Database &db, const QList<qint64> &eids)
{
    if (!db.isPostgres() || eids.isEmpty())
        return;
    // the IDs are numbers written in: a statement without values is one round trip
    QStringList ids;
    for (qint64 eid : eids)
        ids << QString::number(eid);
    // ORDER BY EID takes the locks in ID order, so two writers locking overlapping sets wait for
    // each other instead of each holding half.
    db.exec(QStringLiteral("SELECT EID FROM Emp WHERE EID = ANY(CAST('{%1}' AS BIGINT[])) ORDER "
                           "BY EID FOR NO KEY UPDATE")
                .arg(ids.join(QLatin1Char(','))));
}

void lockSerials(Transaction &tx)
{
    LockSerials(tx, {QStringLiteral("MonthSalary"), QStringLiteral("Advance")});
}

namespace {
// A month's recovery row: a debit written under the month (advances given have no debit).
const QString kRecoveryWhere = QStringLiteral("EID = ? AND Mont = ? AND Debit <> 0");
} // namespace

Recovery advanceBeforeMonth(Database &db, qint64 eid, const Month &month)
{
    Recovery r;
    // The first sum is the advance outstanding now; the second is what the month itself already
    // recovers. Adding them gives the balance before that recovery. For example, credits 1000 and
    // debits 300, of which 200 fall in the month, give previous 200 and before 900. recovered
    // stays 0 here.
    SqlQuery q(db, QStringLiteral("SELECT COALESCE(SUM(Credit), 0) - COALESCE(SUM(Debit), 0), "
                                  "COALESCE(SUM(CASE WHEN Mont = ? AND Debit <> 0 THEN Debit "
                                  "ELSE 0 END), 0) FROM Advance WHERE EID = ?"));
    q.exec({month.toString(), eid});
    if (q.next()) {
        r.previous = q.value(1).toLongLong();
        r.before = q.value(0).toLongLong() + r.previous;
    }
    return r;
}

RecoveryChange recoveryChange(const QList<std::pair<qint64, qint64>> &monthRows, qint64 amount)
{
    RecoveryChange c;
    // Every row after the first is removed, whatever the amount.
    for (qsizetype i = 1; i < monthRows.size(); ++i)
        c.extraSnos << monthRows.at(i).first; // one recovery a month; more would count twice
    // An amount of 0 or less removes the first row if there is one. With no row, a positive amount
    // inserts one. A different amount or any extra row updates the first. For example, rows
    // [(5,200),(9,200)] with amount 200 give Update of 5 plus extra 9. A single row already at the
    // amount gives None.
    if (amount <= 0) {
        if (!monthRows.isEmpty()) {
            c.action = RecoveryChange::Delete;
            c.sno = monthRows.first().first;
        }
    } else if (monthRows.isEmpty()) {
        c.action = RecoveryChange::Insert;
    } else if (monthRows.first().second != amount || monthRows.size() > 1) {
        c.action = RecoveryChange::Update;
        c.sno = monthRows.first().first;
    }
    return c;
}

void setRecovery(Transaction &tx, qint64 eid, const QString &name, const Month &month,
                 qint64 amount, const QDate &today, const QString &user)
{
    Database &db = tx.db();
    SqlQuery rows(
        db,
        QStringLiteral("SELECT SNO, Debit FROM Advance WHERE %1 ORDER BY SNO").arg(kRecoveryWhere));
    // Only debits of the month are read, so an advance given in the same month is left alone.
    rows.exec({eid, month.toString()});
    QList<std::pair<qint64, qint64>> monthRows;
    while (rows.next())
        monthRows.append({rows.value(0).toLongLong(), rows.value(1).toLongLong()});
    const RecoveryChange c = recoveryChange(monthRows, amount);
    for (qint64 extra : c.extraSnos)
        db.exec(QStringLiteral("DELETE FROM Advance WHERE EID = ? AND SNO = ?"), {eid, extra});
    qint64 sno = c.sno;
    switch (c.action) {
    // None arises only when there are no extras and nothing changes, so the ledger needs no
    // recompute.
    case RecoveryChange::None:
        return;
    case RecoveryChange::Delete:
        db.exec(QStringLiteral("DELETE FROM Advance WHERE EID = ? AND SNO = ?"), {eid, sno});
        break;
    case RecoveryChange::Insert:
        // lockSerials covers the Advance serials, so two writers cannot take the same number.
        sno = NextSerialWhere(tx, QStringLiteral("Advance"), QStringLiteral("SNO"),
                              QStringLiteral("EID = ?"), {eid});
        db.exec(QStringLiteral("INSERT INTO Advance (SNO, EID, Name, Mont, Dat, Credit, Debit, "
                               "Bal, USR) VALUES (?, ?, ?, ?, ?, 0, ?, 0, ?)"),
                {sno, eid, name, month.toString(), today, amount, user});
        break;
    case RecoveryChange::Update:
        db.exec(QStringLiteral("UPDATE Advance SET Debit = ?, Dat = ? WHERE EID = ? AND SNO = ?"),
                {amount, today, eid, sno});
        break;
    }
    // Recomputes from the changed serial on. After a delete, the same serial still starts from the
    // balance of the row before it.
    recomputeAdvanceLedger(db, eid, sno);
}

QList<std::pair<qint64, qint64>> runningBalances(const QList<LedgerRow> &rows, qint64 bal)
{
    QList<std::pair<qint64, qint64>> changes;
    for (const LedgerRow &r : rows) {
        // A null stored balance always counts as a change. Starting at 100, a credit of 50 with
        // stored 150 stays as it is; a following debit of 30 with a null Bal is written as 120.
        bal += r.credit - r.debit;
        if (!r.bal || *r.bal != bal)
            changes.append({r.sno, bal});
    }
    return changes;
}

void recomputeAdvanceLedger(Database &db, qint64 eid, qint64 fromSno)
{
    qint64 bal = 0;
    // fromSno 0 starts from zero and covers every row. Otherwise the start is the stored balance
    // of the nearest earlier row, or 0 when there is none.
    if (fromSno > 0)
        bal = db.scalar(QStringLiteral("SELECT Bal FROM Advance WHERE EID = ? AND SNO < ? ORDER "
                                       "BY SNO DESC LIMIT 1"),
                        {eid, fromSno})
                  .toLongLong();
    SqlQuery q(db, QStringLiteral("SELECT SNO, Credit, Debit, Bal FROM Advance WHERE EID = ? "
                                  "AND SNO >= ? ORDER BY SNO"));
    q.exec({eid, fromSno});
    QList<LedgerRow> rows;
    while (q.next()) {
        LedgerRow r{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), {}};
        if (!q.value(3).isNull())
            r.bal = q.value(3).toLongLong();
        rows << r;
    }
    SqlQuery write(db, QStringLiteral("UPDATE Advance SET Bal = ? WHERE EID = ? AND SNO = ?"));
    for (const auto &[sno, value] : runningBalances(rows, bal))
        write.exec({value, eid, sno});
}

SecurityChange securityChange(const std::optional<qint64> &current, qint64 amount)
{
    // The order of the tests matters: past the first test, a positive amount always has a current
    // row. A zero or negative amount with no row does nothing.
    if (amount > 0 && !current)
        return SecurityChange::Insert;
    if (amount > 0 && *current != amount)
        return SecurityChange::Update;
    if (amount <= 0 && current)
        return SecurityChange::Delete;
    return SecurityChange::None;
}

void checkSecurityLowering(qint64 depositAfter, qint64 paid, const Month &month, qint64 amount)
{
    if (depositAfter < paid)
        throw Refusal(
            QStringLiteral("Security"),
            QStringLiteral("%1 of the security deposit has been paid back already; "
                           "the deduction of %2 cannot be lowered to %3.")
                .arg(formatMoney(paid), month.toString(), formatMoney(qMax<qint64>(amount, 0))),
            QStringLiteral("DSec"));
}

void setSecurityDeduction(Database &db, qint64 eid, const Month &month, qint64 amount,
                          const QDate &today)
{
    const QVariant found =
        LookupValue(db, QStringLiteral("StaffSecurity"), QStringLiteral("Security"),
                    QStringLiteral("EID = ? AND DedMont = ?"), {eid, month.toString()});
    std::optional<qint64> current;
    if (!found.isNull())
        current = found.toLongLong();
    switch (securityChange(current, amount)) {
    case SecurityChange::None:
        break;
    case SecurityChange::Insert:
        db.exec(QStringLiteral("INSERT INTO StaffSecurity (EID, Mont, dat, Security, Paid, "
                               "DedMont) VALUES (?, ?, ?, ?, 0, ?)"),
                {eid, month.toString(), today, amount, month.toString()});
        break;
    case SecurityChange::Update:
        db.exec(QStringLiteral("UPDATE StaffSecurity SET Security = ?, dat = ? WHERE EID = ? AND "
                               "DedMont = ?"),
                {amount, today, eid, month.toString()});
        break;
    case SecurityChange::Delete:
        db.exec(QStringLiteral("DELETE FROM StaffSecurity WHERE EID = ? AND DedMont = ?"),
                {eid, month.toString()});
        break;
    }
    // Only a lowering is checked, and only after the write, so the sums already include the
    // month's new amount and the throw comes after the row has changed.
    if (current && *current > amount) {
        SqlQuery sums(db, QStringLiteral("SELECT COALESCE(SUM(Security), 0), COALESCE(SUM(Paid), "
                                         "0) FROM StaffSecurity WHERE EID = ?"));
        sums.exec({eid});
        sums.next();
        checkSecurityLowering(sums.value(0).toLongLong(), sums.value(1).toLongLong(), month,
                              amount);
    }
}

QList<CarriedRow> carry(const QList<CarryRow> &rows, qint64 carried)
{
    QList<CarriedRow> changes;
    for (const CarryRow &r : rows) {
        // A null Paid counts as 0 and is written back as 0. Carried 500, total 3000 and paid 2500
        // give Bal 1000, which the next row carries in.
        const qint64 paid = r.paid.value_or(0);
        const qint64 bal = r.total + carried - paid;
        // A row is rewritten when any stored value is null, or when its PrevT or Bal differs.
        if (!r.prevT || !r.paid || !r.bal || *r.prevT != carried || *r.bal != bal)
            changes.append({r.sno, carried, paid, bal});
        carried = bal;
    }
    return changes;
}

} // namespace SalaryChain

void CarrySalaryBalance(Database &db, qint64 eid, qint64 fromSno)
{
    // a caller's transaction covers it; alone it is one of its own
    std::optional<Transaction> own;
    // Inside a caller's transaction this joins it; only a transaction opened here is committed
    // here.
    if (db.transactionDepth() == 0)
        own.emplace(db);
    qint64 carried = 0;
    // Starts from the stored Bal of the nearest earlier salary row. It is 0 for fromSno 0 or when
    // there is no earlier row.
    if (fromSno > 0)
        carried = db.scalar(QStringLiteral("SELECT Bal FROM MonthSalary WHERE EID = ? AND SNO < ? "
                                           "ORDER BY SNO DESC LIMIT 1"),
                            {eid, fromSno})
                      .toLongLong();
    SqlQuery q(db, QStringLiteral("SELECT SNO, Total, PrevT, Paid, Bal FROM MonthSalary WHERE "
                                  "EID = ? AND SNO >= ? ORDER BY SNO"));
    q.exec({eid, fromSno});
    // Keeps null columns apart from zero so that carry can tell them apart and write them.
    const auto optional = [&](int i) {
        return q.value(i).isNull() ? std::optional<qint64>() : q.value(i).toLongLong();
    };
    QList<SalaryChain::CarryRow> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toLongLong(), optional(2), optional(3),
                     optional(4)});
    SqlQuery write(db, QStringLiteral("UPDATE MonthSalary SET PrevT = ?, Paid = ?, Bal = ? WHERE "
                                      "EID = ? AND SNO = ?"));
    for (const SalaryChain::CarriedRow &c : SalaryChain::carry(rows, carried))
        write.exec({c.prevT, c.paid, c.bal, eid, c.sno});
    if (own)
        own->commit();
}
