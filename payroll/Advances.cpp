/*
 * Reads and writes the per-employee rows of the Advance table. give() validates the typed text,
 * takes the next SNO for the employee inside a transaction, inserts a credit row with the new
 * balance and has SalaryChain recompute the ledger before committing. remove() takes the same
 * serial lock, refuses recoveries and any deletion that would leave the running balance negative,
 * then deletes the row and recomputes. The balance that give() checks is the sum of credits minus
 * debits, not the stored Bal column.
 */
#include "Advances.h"

#include "SalaryChain.h"

#include "core/Money.h"
#include "core/Month.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

#include <QLocale>

namespace Advances {

namespace {
const QString Table = QStringLiteral("Advance");

// COALESCE makes an employee with no rows 0 instead of null. For example, credits of 5000 and 2000
// with a debit of 1500 give 5500.
qint64 outstanding(Database &db, qint64 eid)
{
    return db
        .scalar(QStringLiteral("SELECT COALESCE(SUM(Credit), 0) - COALESCE(SUM(Debit), 0) "
                               "FROM Advance WHERE EID = ?"),
                {eid})
        .toLongLong();
}

// Generation writes recoveries under the ledger's serial lock; deleting takes it too, so
// neither works from a balance the other is changing.
void lockLedger(Transaction &tx, qint64 eid)
{
    // The serial value is discarded; only taking it matters here.
    NextSerialWhere(tx, Table, QStringLiteral("SNO"), QStringLiteral("EID = ?"), {eid});
}
} // namespace

std::optional<Account> account(Database &db, qint64 eid)
{
    SqlQuery q(db, QStringLiteral("SELECT Name, ACT FROM Emp WHERE EID = ?"));
    q.exec({eid});
    if (!q.next())
        return std::nullopt;
    return Account{eid, q.value(0).toString(), q.value(1).toLongLong() != 0, outstanding(db, eid)};
}

std::optional<qint64> totalAdvance(qint64 balance, const QString &newAdvance)
{
    // Empty text leaves the balance as it is. For example, a balance of 3000 with "500" gives
    // 3500, while text that does not parse gives nothing.
    if (newAdvance.trimmed().isEmpty())
        return balance;
    const std::optional<qint64> amount = parseMoney(newAdvance);
    if (!amount)
        return std::nullopt;
    return balance + *amount;
}

Refused give(Database &db, const Session &session, const QString &eidText,
             const QString &amountText, qint64 *sno)
{
    // An unparsable ID and an unknown ID get the same refusal.
    const std::optional<qint64> eid = parseRecordNumber(eidText);
    const std::optional<Account> employee = eid ? account(db, *eid) : std::nullopt;
    if (!employee)
        return Refusal(Title, QStringLiteral("Employee with this ID does not exist."),
                       FieldEmployee);
    if (!employee->active)
        return Refusal(Title, QStringLiteral("This employee has left; no advance can be given."),
                       FieldEmployee);
    const std::optional<qint64> amount = parseMoney(amountText);
    // Text that does not parse gets the range refusal. Empty text, or an amount of 0, asks for the
    // amount instead.
    if (!amount && !amountText.trimmed().isEmpty())
        return Refusal(Title, QStringLiteral("The new advance must be %1.").arg(moneyRangeText()),
                       FieldAmount);
    if (!amount || *amount == 0)
        return Refusal(Title, QStringLiteral("Enter the new advance please."), FieldAmount);

    Transaction tx(db);
    // The serial is taken before the balance is read, so both come from the same transaction.
    const qint64 serial =
        NextSerialWhere(tx, Table, QStringLiteral("SNO"), QStringLiteral("EID = ?"), {*eid});
    const qint64 balance = outstanding(db, *eid) + *amount;
    // The new balance, not the amount alone, must fall in the money range. For example, 9000
    // outstanding plus 2000 is checked as 11000.
    if (!isMoneyInRange(balance))
        return Refusal(Title,
                       QStringLiteral("The advance balance would be %1; it must be %2.")
                           .arg(balance)
                           .arg(moneyRangeText()),
                       FieldAmount);
    const QDate today = session.today();
    // The row's month is the calendar month of today, and Debit is 0 for every advance given here.
    db.exec(QStringLiteral("INSERT INTO Advance (SNO, EID, Name, Mont, Dat, Credit, Debit, Bal, "
                           "USR) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?)"),
            {serial, *eid, employee->name, Month::fromDate(today).toString(), today, *amount,
             balance, session.CurUserName});
    SalaryChain::recomputeAdvanceLedger(db, *eid);
    tx.commit();
    // sno is optional and is written only after the commit.
    if (sno)
        *sno = serial;
    return std::nullopt;
}

std::optional<Entry> entry(Database &db, qint64 eid, qint64 sno)
{
    SqlQuery q(db, QStringLiteral("SELECT Mont, Dat, Credit, Debit FROM Advance "
                                  "WHERE EID = ? AND SNO = ?"));
    q.exec({eid, sno});
    if (!q.next())
        return std::nullopt;
    return Entry{sno, q.value(0).toString(), q.value(1).toDate(), q.value(2).toLongLong(),
                 q.value(3).toLongLong()};
}

QString deleteQuestion(const Entry &e)
{
    const QString what =
        e.debit != 0 ? QStringLiteral("recovery of %1 from salary").arg(formatMoney(e.debit))
                     : QStringLiteral("advance of %1 given").arg(formatMoney(e.credit));
    return QStringLiteral("Are you sure to delete this record?\n\nEntry %1: %2 on %3 (%4).")
        .arg(e.sno)
        .arg(what, QLocale::c().toString(e.date, QStringLiteral("dd-MMM-yyyy")), e.month);
}

Refused remove(Database &db, qint64 eid, qint64 sno)
{
    Transaction tx(db);
    lockLedger(tx, eid);
    const std::optional<Entry> e = entry(db, eid, sno);
    if (!e)
        return Refusal(Title, QStringLiteral("This entry is not in the employee's advances."),
                       FieldEmployee);
    // Rows with a debit, and rows with neither a credit nor a debit, are refused.
    if (e->debit != 0 || e->credit == 0)
        return Refusal(Title,
                       QStringLiteral("A recovery from salary belongs to its salary month and is "
                                      "not deleted here."),
                       FieldEmployee);
    // without this advance, what was recovered must still be covered at every step
    SqlQuery rows(db, QStringLiteral("SELECT SNO, Credit, Debit FROM Advance WHERE EID = ? "
                                     "ORDER BY SNO"));
    rows.exec({eid});
    // Replays the ledger in SNO order without this row. For example, with credit 1000, debit 600,
    // credit 500: deleting the first row hits -600 at the debit and is refused, while deleting the
    // last keeps 400 and is allowed.
    qint64 running = 0;
    while (rows.next()) {
        if (rows.value(0).toLongLong() == sno)
            continue;
        running += rows.value(1).toLongLong() - rows.value(2).toLongLong();
        if (running < 0)
            return Refusal(Title,
                           QStringLiteral("This advance has been recovered from salary in part; "
                                          "it cannot be deleted."),
                           FieldEmployee);
    }
    db.exec(QStringLiteral("DELETE FROM Advance WHERE EID = ? AND SNO = ?"), {eid, sno});
    SalaryChain::recomputeAdvanceLedger(db, eid);
    tx.commit();
    return std::nullopt;
}

QString ledgerSql()
{
    // The quoted aliases fix the column names that the grid and rptAdv see, and the single bind is
    // the EID.
    return QStringLiteral("SELECT SNO AS \"SNO\", Mont AS \"Month\", Dat AS \"Dated\", "
                          "Credit AS \"Credit\", Debit AS \"Debit\", Bal AS \"Bal\", "
                          "USR AS \"USR\" FROM Advance WHERE EID = ? ORDER BY SNO");
}

ReportRequest report(Database &db, qint64 eid)
{
    ReportRequest r;
    r.layout = QStringLiteral("rptAdv");
    r.sql = ledgerSql();
    r.binds = {eid};
    r.logo = false;
    // An unknown employee still gets a report, with an empty name after the ID.
    const std::optional<Account> employee = account(db, eid);
    r.labels.insert(
        QStringLiteral("LbEmployee"),
        QStringLiteral("Employee : %1 / %2").arg(eid).arg(employee ? employee->name : QString()));
    return r;
}

} // namespace Advances
