#include "SalaryChain.h"

#include "core/Money.h"
#include "core/Refusal.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

#include <optional>

namespace SalaryChain {

qint64 basicPay(qint64 grossPay, int days)
{
    return roundHalfAway(double(grossPay) * days / 30.0);
}

qint64 total(qint64 pay, qint64 prevC, qint64 pother, qint64 dadv, qint64 dop, qint64 dother,
             qint64 dsec)
{
    return pay + prevC + pother - dadv - dop - dother - dsec;
}

void lockEmployee(Database &db, qint64 eid)
{
    if (db.isPostgres())
        db.exec(QStringLiteral("SELECT EID FROM Emp WHERE EID = ? FOR NO KEY UPDATE"), {eid});
}

void lockSerials(Transaction &tx)
{
    // the maxima are not used: the locks are
    NextSerialWhere(tx, QStringLiteral("MonthSalary"), QStringLiteral("SNO"),
                    QStringLiteral("EID = ?"), {-1});
    NextSerialWhere(tx, QStringLiteral("Advance"), QStringLiteral("SNO"), QStringLiteral("EID = ?"),
                    {-1});
}

namespace {
// A month's recovery row: a debit written under the month (advances given have no debit).
const QString kRecoveryWhere = QStringLiteral("EID = ? AND Mont = ? AND Debit <> 0");
} // namespace

Recovery advanceBeforeMonth(Database &db, qint64 eid, const Month &month)
{
    Recovery r;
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

void setRecovery(Transaction &tx, qint64 eid, const QString &name, const Month &month,
                 qint64 amount, const QDate &today, const QString &user)
{
    Database &db = tx.db();
    SqlQuery rows(
        db,
        QStringLiteral("SELECT SNO, Debit FROM Advance WHERE %1 ORDER BY SNO").arg(kRecoveryWhere));
    rows.exec({eid, month.toString()});
    qint64 sno = 0;
    qint64 debit = 0;
    int count = 0;
    while (rows.next()) {
        if (count++ == 0) {
            sno = rows.value(0).toLongLong();
            debit = rows.value(1).toLongLong();
        }
    }
    if (count > 1) {
        // one recovery a month; extra rows would be recovered twice
        db.exec(QStringLiteral("DELETE FROM Advance WHERE %1 AND SNO > ?").arg(kRecoveryWhere),
                {eid, month.toString(), sno});
    }
    if (amount <= 0) {
        if (count == 0)
            return;
        db.exec(QStringLiteral("DELETE FROM Advance WHERE %1").arg(kRecoveryWhere),
                {eid, month.toString()});
    } else if (count == 0) {
        sno = NextSerialWhere(tx, QStringLiteral("Advance"), QStringLiteral("SNO"),
                              QStringLiteral("EID = ?"), {eid});
        db.exec(QStringLiteral("INSERT INTO Advance (SNO, EID, Name, Mont, Dat, Credit, Debit, "
                               "Bal, USR) VALUES (?, ?, ?, ?, ?, 0, ?, 0, ?)"),
                {sno, eid, name, month.toString(), today, amount, user});
    } else if (debit != amount || count > 1) {
        db.exec(QStringLiteral("UPDATE Advance SET Debit = ?, Dat = ? WHERE EID = ? AND SNO = ?"),
                {amount, today, eid, sno});
    } else {
        return; // nothing changed
    }
    recomputeAdvanceLedger(db, eid, sno);
}

void recomputeAdvanceLedger(Database &db, qint64 eid, qint64 fromSno)
{
    qint64 bal = 0;
    if (fromSno > 0)
        bal =
            LastValue(db, QStringLiteral("Advance"), QStringLiteral("Bal"),
                      QStringLiteral("EID = ? AND SNO < ?"), QStringLiteral("SNO"), {eid, fromSno})
                .toLongLong();
    SqlQuery q(db, QStringLiteral("SELECT SNO, Credit, Debit, Bal FROM Advance WHERE EID = ? "
                                  "AND SNO >= ? ORDER BY SNO"));
    q.exec({eid, fromSno});
    SqlQuery write(db, QStringLiteral("UPDATE Advance SET Bal = ? WHERE EID = ? AND SNO = ?"));
    QList<std::pair<qint64, qint64>> changes;
    while (q.next()) {
        bal += q.value(1).toLongLong() - q.value(2).toLongLong();
        if (q.value(3).isNull() || q.value(3).toLongLong() != bal)
            changes.append({q.value(0).toLongLong(), bal});
    }
    for (const auto &[sno, value] : changes)
        write.exec({value, eid, sno});
}

void setSecurityDeduction(Database &db, qint64 eid, const Month &month, qint64 amount,
                          const QDate &today)
{
    const QVariant current =
        LookupValue(db, QStringLiteral("StaffSecurity"), QStringLiteral("Security"),
                    QStringLiteral("EID = ? AND DedMont = ?"), {eid, month.toString()});
    if (amount > 0 && current.isNull()) {
        db.exec(QStringLiteral("INSERT INTO StaffSecurity (EID, Mont, dat, Security, Paid, "
                               "DedMont) VALUES (?, ?, ?, ?, 0, ?)"),
                {eid, month.toString(), today, amount, month.toString()});
    } else if (amount > 0 && current.toLongLong() != amount) {
        db.exec(QStringLiteral("UPDATE StaffSecurity SET Security = ?, dat = ? WHERE EID = ? AND "
                               "DedMont = ?"),
                {amount, today, eid, month.toString()});
    } else if (amount <= 0 && !current.isNull()) {
        db.exec(QStringLiteral("DELETE FROM StaffSecurity WHERE EID = ? AND DedMont = ?"),
                {eid, month.toString()});
    }
    if (!current.isNull() && current.toLongLong() > amount) {
        SqlQuery sums(db, QStringLiteral("SELECT COALESCE(SUM(Security), 0), COALESCE(SUM(Paid), "
                                         "0) FROM StaffSecurity WHERE EID = ?"));
        sums.exec({eid});
        sums.next();
        const qint64 paid = sums.value(1).toLongLong();
        if (sums.value(0).toLongLong() < paid)
            throw Refusal(
                QStringLiteral("Security"),
                QStringLiteral("%1 of the security deposit has been paid back already; "
                               "the deduction of %2 cannot be lowered to %3.")
                    .arg(formatMoney(paid), month.toString(), formatMoney(qMax<qint64>(amount, 0))),
                QStringLiteral("DSec"));
    }
}

} // namespace SalaryChain

void CarrySalaryBalance(Database &db, qint64 eid, qint64 fromSno)
{
    // a caller's transaction covers it; alone it is one of its own
    std::optional<Transaction> own;
    if (db.transactionDepth() == 0)
        own.emplace(db);
    qint64 carried = 0;
    if (fromSno > 0)
        carried =
            LastValue(db, QStringLiteral("MonthSalary"), QStringLiteral("Bal"),
                      QStringLiteral("EID = ? AND SNO < ?"), QStringLiteral("SNO"), {eid, fromSno})
                .toLongLong();
    SqlQuery q(db, QStringLiteral("SELECT SNO, Total, PrevT, Paid, Bal FROM MonthSalary WHERE "
                                  "EID = ? AND SNO >= ? ORDER BY SNO"));
    q.exec({eid, fromSno});
    struct Change
    {
        qint64 sno, prevT, paid, bal;
    };
    QList<Change> changes;
    while (q.next()) {
        const qint64 paid = q.value(3).toLongLong();
        const qint64 bal = q.value(1).toLongLong() + carried - paid;
        if (q.value(2).isNull() || q.value(3).isNull() || q.value(4).isNull() ||
            q.value(2).toLongLong() != carried || q.value(4).toLongLong() != bal)
            changes.append({q.value(0).toLongLong(), carried, paid, bal});
        carried = bal;
    }
    SqlQuery write(db, QStringLiteral("UPDATE MonthSalary SET PrevT = ?, Paid = ?, Bal = ? WHERE "
                                      "EID = ? AND SNO = ?"));
    for (const Change &c : changes)
        write.exec({c.prevT, c.paid, c.bal, eid, c.sno});
    if (own)
        own->commit();
}
