/*
 * Reads dashboard figures and the institution's caption lines directly from the database. figures
 * runs one scalar query per count or sum. The caption helpers read rows of table info by their
 * InfoRow number, and gatewaySettings chooses SMS rows by gateway kind. figures depends on the
 * session's today, CurSession and CurFeeMonth, so those must be loaded before it is called.
 */
#include "Dashboard.h"

#include "InfoRow.h"
#include "Month.h"
#include "Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"

namespace Dashboard {

namespace {
qint64 number(Database &db, const QString &sql, const QVariantList &binds = {})
{
    // A null or non-numeric scalar becomes 0 through toLongLong.
    return db.scalar(sql, binds).toLongLong();
}

QString infoValue(Database &db, InfoRow row, const QString &column)
{
    // Reads one column of the info row whose SNO is the row's number, as text.
    return LookupValue(db, QStringLiteral("info"), column, QStringLiteral("SNO = ?"),
                       {infoSno(row)})
        .toString();
}
} // namespace

Figures figures(Session &session)
{
    Database &db = session.db();
    // Expenses use the calendar month of today, while the fee figures use CurFeeMonth, which can
    // be a different month.
    const Month month = Month::fromDate(session.today());
    Figures f;
    f.withdrawals = number(db, QStringLiteral("SELECT COUNT(*) FROM WithDraw WHERE SchSession = ?"),
                           {session.CurSession});
    f.activeStaff = number(db, QStringLiteral("SELECT COUNT(*) FROM Emp WHERE ACT = 1"));
    f.activeStudents = number(db, QStringLiteral("SELECT COUNT(*) FROM Student WHERE ACT = 1"));
    f.maleStudents =
        number(db, QStringLiteral("SELECT COUNT(*) FROM Student WHERE ACT = 1 AND Gender = ?"),
               {QStringLiteral("Male")});
    f.femaleStudents =
        number(db, QStringLiteral("SELECT COUNT(*) FROM Student WHERE ACT = 1 AND Gender = ?"),
               {QStringLiteral("Female")});
    // A half-open date range works for both engines and for dates stored with a time.
    f.expensesThisMonth = number(
        db, QStringLiteral("SELECT COALESCE(SUM(Amount), 0) FROM Exp WHERE Dat >= ? AND Dat < ?"),
        {month.firstDay(), month.next().firstDay()});
    // The inner joins count only students whose section and class rows exist, and only MonthFee
    // rows that still owe a balance.
    f.feeOutstanding =
        number(db,
               QStringLiteral("SELECT COALESCE(SUM(MonthFee.Bal), 0) FROM Classes "
                              "INNER JOIN Sect ON Classes.ClassID = Sect.ClassID "
                              "INNER JOIN Student ON Sect.SecID = Student.SecID "
                              "INNER JOIN MonthFee ON MonthFee.STID = Student.STID "
                              "WHERE MonthFee.Bal > 0 AND MonthFee.Mont = ? AND Student.ACT = 1"),
               {session.CurFeeMonth});
    // An empty column counts as 0 rather than dropping the employee's whole sheet.
    f.staffNetPay = number(
        db, QStringLiteral(
                "SELECT COALESCE(SUM(COALESCE(BalSheet.Pay, 0) + COALESCE(BalSheet.PrevC, 0) "
                "+ COALESCE(BalSheet.Pother, 0) - COALESCE(BalSheet.DAdv, 0) "
                "- COALESCE(BalSheet.DOP, 0) - COALESCE(BalSheet.Dother, 0)), 0) "
                "FROM Emp INNER JOIN BalSheet ON Emp.EID = BalSheet.EID WHERE Emp.ACT = 1"));
    // Not limited by month or by active staff, so every salary payment recorded is summed.
    f.salaryPaid = number(db, QStringLiteral("SELECT COALESCE(SUM(Paid), 0) FROM MonthSalary"));
    // Totals QFeeReceipt for the current fee month, restricted to rows with act = 1.
    f.feeBilled = number(db,
                         QStringLiteral("SELECT COALESCE(SUM(Total), 0) FROM QFeeReceipt "
                                        "WHERE Mont = ? AND act = 1"),
                         {session.CurFeeMonth});
    return f;
}

QString feeMonthCaption(Database &db, const QDate &today)
{
    // The open month with the highest SNO wins. With no open month and today in February 2026, the
    // caption is March 2026 in Month's text form.
    const QVariant open = db.scalar(
        QStringLiteral("SELECT Mont FROM FeeMonthCrt WHERE Clos = 0 ORDER BY SNO DESC LIMIT 1"));
    if (!open.isNull())
        return open.toString();
    return Month::fromDate(today).next().toString();
}

QString institutionName(Database &db)
{
    return infoValue(db, InfoRow::Name, QStringLiteral("Valu"));
}

QString institutionCity(Database &db)
{
    return infoValue(db, InfoRow::City, QStringLiteral("Valu"));
}

QString nameCaption(Database &db)
{
    return institutionName(db) + QStringLiteral("  ") + institutionCity(db);
}

void applyInfoDefaults(Database &db)
{
    // Valu2 is set to "0" only where it is still NULL, so values already set are kept and running
    // this again changes nothing.
    for (InfoRow row : {InfoRow::SmsPhoneUser, InfoRow::SmsPhonePassword, InfoRow::SmsPhoneAddress,
                        InfoRow::SmsBrandName, InfoRow::SmsApiSecret, InfoRow::SmsApiToken,
                        InfoRow::SmsApiUrl, InfoRow::SmsGatewayKind})
        db.exec(QStringLiteral("UPDATE info SET Valu2 = ? WHERE SNO = ? AND Valu2 IS NULL"),
                {QStringLiteral("0"), infoSno(row)});
}

DashboardGateway gatewaySettings(Database &db)
{
    DashboardGateway g;
    // Kind 1 reads rows 12 to 14. Any other value, including 0 from an empty or non-numeric entry,
    // reads rows 15 to 18, the URL among them.
    g.kind = infoValue(db, InfoRow::SmsGatewayKind, QStringLiteral("Valu")).toInt();
    const QString valu2 = QStringLiteral("Valu2");
    if (g.kind == 1) {
        g.userName = infoValue(db, InfoRow::SmsPhoneUser, valu2);
        g.password = infoValue(db, InfoRow::SmsPhonePassword, valu2);
        g.apiPort = infoValue(db, InfoRow::SmsPhoneAddress, valu2);
    } else {
        g.userName = infoValue(db, InfoRow::SmsBrandName, valu2);
        g.password = infoValue(db, InfoRow::SmsApiSecret, valu2);
        g.apiPort = infoValue(db, InfoRow::SmsApiToken, valu2);
        g.apiUrl = infoValue(db, InfoRow::SmsApiUrl, valu2);
    }
    return g;
}

} // namespace Dashboard
