/*
 * Keeps each employee's security deposit ledger in StaffSecurity. account and totals sum the
 * Security and Paid columns for one EID, and netBalance previews a typed repayment. pay writes one
 * repayment row of kind P after re-reading the balance inside a transaction, and paymentMonth
 * decides which month that row is filed under. historySql and report read the same rows in the
 * same order, so the grid and the printed rptStaffSD agree.
 */
#include "SecurityDeposits.h"

#include "core/Money.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

namespace SecurityDeposits {

namespace {
const QString Table = QStringLiteral("StaffSecurity");

// Both sums fall back to 0 through COALESCE, so an employee with no ledger rows gets {0, 0}, and
// the aggregate query always yields one row for next() to land on.
std::pair<qint64, qint64> totals(Database &db, qint64 eid)
{
    SqlQuery q(db, QStringLiteral("SELECT COALESCE(SUM(Security), 0), COALESCE(SUM(Paid), 0) "
                                  "FROM StaffSecurity WHERE EID = ?"));
    q.exec({eid});
    q.next();
    return {q.value(0).toLongLong(), q.value(1).toLongLong()};
}
} // namespace

// Returns nothing when Emp has no such EID. The LEFT JOIN keeps an employee whose DgID matches no
// designation; that employee gets an empty designation name.
std::optional<Account> account(Database &db, qint64 eid)
{
    SqlQuery q(db, QStringLiteral("SELECT Emp.Name, Designations.Designation FROM Emp "
                                  "LEFT JOIN Designations ON Designations.DgID = Emp.DgID "
                                  "WHERE Emp.EID = ?"));
    q.exec({eid});
    if (!q.next())
        return std::nullopt;
    const auto [deposited, paid] = totals(db, eid);
    return Account{eid, q.value(0).toString(), q.value(1).toString(), deposited, paid};
}

Month paymentMonth(Database &db, const QDate &today)
{
    // Reads MonthCrt.Mont through LastValue, limited to Clos = 0 and ordered by SNO. Text that
    // does not parse into a valid Month, as when no month is open, falls back to today's calendar
    // month.
    const Month open =
        Month::parse(LastValue(db, QStringLiteral("MonthCrt"), QStringLiteral("Mont"),
                               QStringLiteral("Clos = 0"), QStringLiteral("SNO"))
                         .toString());
    return open.isValid() ? open : Month::fromDate(today);
}

std::optional<qint64> netBalance(qint64 balance, const QString &payment)
{
    // Blank or whitespace-only payment text leaves the balance as shown, so 5000 stays 5000. With
    // a balance of 5000, "1500" gives 3500, and text that parseMoney rejects gives nothing.
    if (payment.trimmed().isEmpty())
        return balance;
    const std::optional<qint64> amount = parseMoney(payment);
    if (!amount)
        return std::nullopt;
    return balance - *amount;
}

Refused pay(Database &db, const Session &session, const QString &eidText, const QString &amountText,
            qint64 shownBalance, qint64 *sno)
{
    const std::optional<qint64> eid = parseRecordNumber(eidText);
    if (!eid || CountRecords(db, QStringLiteral("Emp"), QStringLiteral("EID = ?"), {*eid}) == 0)
        return Refusal(QStringLiteral("Emp"),
                       QStringLiteral("Employee with this ID does not exist."), FieldEmployee);
    // Empty amount text and unreadable text are told apart. Unreadable text gets the range
    // message, while empty text and zero both fall to "Enter amount please".
    const std::optional<qint64> amount = parseMoney(amountText);
    if (!amount && !amountText.trimmed().isEmpty())
        return Refusal(QStringLiteral("Amount"),
                       QStringLiteral("The payment must be %1.").arg(moneyRangeText()),
                       FieldAmount);
    if (!amount || *amount == 0)
        return Refusal(QStringLiteral("Amount"), QStringLiteral("Enter amount please."),
                       FieldAmount);

    // The serial, the re-read balance and the insert share this transaction, and each refusal
    // below returns before commit.
    Transaction tx(db);
    // the serial's lock also keeps two computers from paying the same deposit at once
    const qint64 serial =
        NextSerialWhere(tx, Table, QStringLiteral("SNO"), QStringLiteral("EID = ?"), {*eid});
    // Re-reading the totals inside the transaction catches a repayment saved since the balance was
    // shown, such as shown 5000 but now 3000. It also catches a second press of the same save.
    const auto [deposited, paid] = totals(db, *eid);
    const qint64 balance = deposited - paid;
    if (balance != shownBalance)
        return Refusal(QStringLiteral("Amount"),
                       QStringLiteral("The security balance is now %1, not %2: it changed after "
                                      "it was shown. Load the employee again.")
                           .arg(formatMoney(balance), formatMoney(shownBalance)),
                       FieldEmployee);
    // A payment larger than the remaining balance is refused: with 5000 left, 6000 is refused and
    // 5000 clears the deposit to 0.
    if (balance < *amount)
        return Refusal(QStringLiteral("Amount"), QStringLiteral("Correct the amount please."),
                       FieldAmount);
    const QDate today = session.today();
    // Security is written as 0, so this row only adds to Paid. Its month comes from paymentMonth
    // and the row carries kind P.
    db.exec(QStringLiteral("INSERT INTO StaffSecurity (EID, Mont, dat, Security, Paid, SNO, Kind) "
                           "VALUES (?, ?, ?, 0, ?, ?, ?)"),
            {*eid, paymentMonth(db, today).toString(), today, *amount, serial, KindPayment});
    tx.commit();
    // sno is optional, and the serial is reported only after the commit.
    if (sno)
        *sno = serial;
    return std::nullopt;
}

QString historySql()
{
    // Kind DESC puts S rows before P rows on the same date, so a deduction is listed ahead of a
    // repayment made that day. report uses the same order.
    return QStringLiteral("SELECT Mont AS \"Month\", dat AS \"Dated\", Security AS \"Security\", "
                          "Paid AS \"Paid\" FROM StaffSecurity WHERE EID = ? "
                          "ORDER BY dat, Kind DESC, SNO");
}

ReportRequest report(Database &db, qint64 eid)
{
    ReportRequest r;
    r.layout = QStringLiteral("rptStaffSD");
    r.sql = QStringLiteral("SELECT dat, Mont, Security, Paid FROM StaffSecurity WHERE EID = ? "
                           "ORDER BY dat, Kind DESC, SNO");
    r.binds = {eid};
    // The employee and balance labels are set only when the EID names an employee, with LbEmployee
    // reading like "12/ Name (Designation)". Otherwise the layout gets the ledger rows alone.
    if (const std::optional<Account> a = account(db, eid)) {
        r.labels.insert(QStringLiteral("LbEmployee"),
                        QStringLiteral("%1/ %2 (%3)").arg(eid).arg(a->name, a->designation));
        r.labels.insert(QStringLiteral("LbBalance"), formatMoney(a->balance()));
    }
    return r;
}

} // namespace SecurityDeposits
