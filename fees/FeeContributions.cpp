/*
 * Registers the fee subsystem's dashboard figures and printable reports with the main window's
 * registries. Each dashboard figure is a lambda that runs one query against the database, mostly
 * for the session's open fee month. Each report pairs a name, a summary and its parameters with a
 * builder that turns a session and a parameter map into a ReportRequest. When the map names no
 * month or student, builders choose one through monthOf and studentOf. An empty result or a
 * Refusal is turned into a ReportError, so every report fails in the same way. registerFeeReports
 * also registers the withdrawal reports, so one call adds them all.
 */
#include "FeeContributions.h"

#include "FeeMainReports.h"
#include "FeeReportRequests.h"
#include "FeeStructure.h"
#include "Payments.h"
#include "WithdrawalBalances.h"
#include "core/DashboardRegistry.h"
#include "core/Month.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/report/ReportError.h"
#include "core/report/ReportRegistry.h"

namespace {
// The month being collected: the last open fee month, else the month after today's.
QString feeMonthCaption(Database &db, const QDate &today)
{
    // Rows are read newest serial first, so if several months are open the one with the highest
    // SNO wins. With no open month the scalar is null and the code falls through to the calendar.
    const QVariant open = db.scalar(
        QStringLiteral("SELECT Mont FROM FeeMonthCrt WHERE Clos = 0 ORDER BY SNO DESC LIMIT 1"));
    if (!open.isNull())
        return open.toString();
    // Example: with no open month and today in January, the caption is the month after it,
    // February.
    return Month::fromDate(today).next().toString();
}
} // namespace

void registerFeeFigures(DashboardRegistry &dashboard)
{
    // The caption reads FeeMonthCrt rather than session.CurFeeMonth, so the dashboard still shows
    // the next month to collect while no month is open.
    dashboard.add(DashboardFigure::FeeMonth, [](Database &db, Session &session) {
        return QVariant(feeMonthCaption(db, session.today()));
    });
    // Only active receipts (act = 1) of the session's fee month are summed. COALESCE turns a month
    // with no receipts into 0 instead of a null.
    dashboard.add(DashboardFigure::FeeBilled, [](Database &db, Session &session) {
        return QVariant(db.scalar(QStringLiteral("SELECT COALESCE(SUM(Total), 0) FROM QFeeReceipt "
                                                 "WHERE Mont = ? AND act = 1"),
                                  {session.CurFeeMonth})
                            .toLongLong());
    });
    // Only positive balances of students still on roll are added, so an overpaid record does not
    // lower the total. The inner joins leave out any student whose section or class row is
    // missing.
    dashboard.add(DashboardFigure::FeeOutstanding, [](Database &db, Session &session) {
        return QVariant(
            db.scalar(QStringLiteral(
                          "SELECT COALESCE(SUM(MonthFee.Bal), 0) FROM Classes "
                          "INNER JOIN Sect ON Classes.ClassID = Sect.ClassID "
                          "INNER JOIN Student ON Sect.SecID = Student.SecID "
                          "INNER JOIN MonthFee ON MonthFee.STID = Student.STID "
                          "WHERE MonthFee.Bal > 0 AND MonthFee.Mont = ? AND Student.ACT = 1"),
                      {session.CurFeeMonth})
                .toLongLong());
    });
}

namespace {

// These parameter descriptions are shared by every per-student report registered below.
const RegisteredReport::Param kStudent = {
    QStringLiteral("student"),
    QStringLiteral("student ID (default: the first student the report has something for)")};
const RegisteredReport::Param kMonth = {
    QStringLiteral("month"), QStringLiteral("fee month, e.g. Feb-2026 (default: the open one)")};

// The student a report is about when none is named: the first with something to print
enum class Who { Billed, Paid, Admitted, InGroup };

// The month named in the map is used when the key is present; otherwise the session's open fee
// month.
QString monthOf(const Session &s, const QVariantMap &p)
{
    return p.value(QStringLiteral("month"), s.CurFeeMonth).toString();
}

// A named student always wins. Otherwise the lowest STID that has a record of the kind who asks
// for, in that month or session. When nothing matches, MIN yields null, toLongLong turns it into
// 0, and 0 is passed on as the student.
qint64 studentOf(const Session &s, const QVariantMap &p, const QString &month, Who who)
{
    if (p.contains(QStringLiteral("student")))
        return p.value(QStringLiteral("student")).toLongLong();
    // Every case except InGroup returns inside the switch. InGroup breaks out to the sibling query
    // after it, which filters by neither month nor session.
    switch (who) {
    case Who::Billed:
        return s.db()
            .scalar(QStringLiteral("SELECT MIN(MonthFee.STID) FROM MonthFee JOIN Student ON "
                                   "Student.STID = MonthFee.STID WHERE Student.ACT = 1 AND "
                                   "MonthFee.Mont = ?"),
                    {month})
            .toLongLong();
    case Who::Paid:
        return s.db()
            .scalar(
                QStringLiteral("SELECT MIN(STID) FROM RecDetail WHERE Mont = ? AND SchSession = ?"),
                {month, s.CurSession})
            .toLongLong();
    case Who::Admitted:
        return s.db()
            .scalar(QStringLiteral("SELECT MIN(STID) FROM StdAdmission WHERE SchSession = ?"),
                    {s.CurSession})
            .toLongLong();
    case Who::InGroup:
        break;
    }
    return s.db().scalar(QStringLiteral("SELECT MIN(STID) FROM Sibling")).toLongLong();
}

// Builders that can find nothing return an optional. An empty one becomes a message for the user,
// so nothing is printed.
ReportRequest found(const std::optional<ReportRequest> &r)
{
    if (!r)
        throw ReportError(QStringLiteral("There is nothing to print for that student."));
    return *r;
}

} // namespace

namespace {
// The class, section and session filters of the withdrawal reports; a refusal is the
// report's error.
WithdrawalBalances::Filter withdrawalFilter(const QVariantMap &p, const QString &session)
{
    // The session falls back to the one passed in. Class and section are passed as they are, so an
    // absent key gives an invalid QVariant.
    return {p.value(QStringLiteral("session"), session).toString(),
            p.value(QStringLiteral("class")), p.value(QStringLiteral("section"))};
}

// Only ISO dates such as 2026-01-31 are accepted. An absent key gives the fallback; a present
// value that does not parse is refused rather than replaced by the default.
QDate dateOf(const QVariantMap &p, const QString &key, const QDate &otherwise)
{
    if (!p.contains(key))
        return otherwise;
    const QDate date = QDate::fromString(p.value(key).toString(), Qt::ISODate);
    if (!date.isValid())
        throw ReportError(QStringLiteral("\"%1\" is not a date; write it as 2026-01-31.")
                              .arg(p.value(key).toString()));
    return date;
}

// Runs build and rethrows a Refusal as a ReportError with the same text, so withdrawal reports
// fail the way other reports do. Any other exception passes through unchanged.
template<typename Build> ReportRequest refusedAsError(Build build)
{
    try {
        return build();
    } catch (const Refusal &r) {
        throw ReportError(r.text);
    }
}

void registerWithdrawalReports(ReportRegistry &reports)
{
    const RegisteredReport::Param cls = {QStringLiteral("class"),
                                         QStringLiteral("class ID (default: every class)")};
    const RegisteredReport::Param section = {QStringLiteral("section"),
                                             QStringLiteral("section ID (default: every section)")};
    // rptWDBal defaults the session to the current one. rptWDRep below passes an empty session,
    // which its help text describes as every session.
    reports.add({QStringLiteral("rptWDBal"),
                 QStringLiteral("struck-off students with the balance of their last fee record"),
                 {{QStringLiteral("session"),
                   QStringLiteral("session of the withdrawals (default: the current one)")},
                  cls,
                  section},
                 [](const Session &s, const QVariantMap &p) {
                     return refusedAsError([&] {
                         return WithdrawalBalances::balanceReport(
                             s.db(), withdrawalFilter(p, s.CurSession));
                     });
                 }});
    reports.add({QStringLiteral("rptWDRep"),
                 QStringLiteral("students struck off between two dates"),
                 {{QStringLiteral("session"),
                   QStringLiteral("session of the withdrawals (default: every session)")},
                  cls,
                  section,
                  {QStringLiteral("from"),
                   QStringLiteral("first day, e.g. 2026-01-31 (default: three months ago)")},
                  {QStringLiteral("to"), QStringLiteral("last day (default: today)")}},
                 [](const Session &s, const QVariantMap &p) {
                     // Both dates are parsed before the builder runs, so a bad date is reported on
                     // its own. Example: today 2026-05-15 with no parameters gives the range
                     // 2026-02-15 to 2026-05-15.
                     const QDate from = dateOf(p, QStringLiteral("from"), s.today().addMonths(-3));
                     const QDate to = dateOf(p, QStringLiteral("to"), s.today());
                     return refusedAsError([&] {
                         return WithdrawalBalances::withdrawalReport(
                             s.db(), withdrawalFilter(p, QString()), from, to);
                     });
                 }});
}
} // namespace

void registerFeeReports(ReportRegistry &reports)
{
    using MainCommands::Builtin;
    // The month-wise status takes no parameters and is also bound to a built-in main window
    // command.
    reports.add(
        {QStringLiteral("rptMonthWise"),
         QStringLiteral("fee billed, received and balance per fee month"),
         {},
         [](const Session &, const QVariantMap &) { return FeeMainReports::monthWiseFeeStatus(); },
         Builtin::MonthWiseFeeStatus});
    reports.add({QStringLiteral("rptSibFee"),
                 QStringLiteral("balances of sibling groups in one fee month"),
                 {{QStringLiteral("month"),
                   QStringLiteral("fee month, e.g. Feb-2026 (default: the open fee month)")}},
                 [](const Session &s, const QVariantMap &p) {
                     // An explicit month overrides the session's open one.
                     const QString key = QStringLiteral("month");
                     return FeeMainReports::siblingFeeReport(
                         p.contains(key) ? p.value(key).toString() : s.CurFeeMonth);
                 },
                 Builtin::SiblingFeeReport});

    // printed from the fee counter and forms; listed here so that every layout prints by name
    using CounterRules::ReceiptVariant;
    using FeeReportRequests::CounterReport;
    // The three receipt layouts share one builder. Each lambda captures its own variant, so the
    // layout name alone selects the receipt form.
    const QList<std::pair<QString, ReceiptVariant>> receipts = {
        {QStringLiteral("rptFeeReceipt1"), ReceiptVariant::Standard},
        {QStringLiteral("rptFeeReceipt11"), ReceiptVariant::Code11},
        {QStringLiteral("rptFeeReceipt17"), ReceiptVariant::Code17},
    };
    for (const auto &[layout, variant] : receipts) {
        reports.add({layout,
                     QStringLiteral("a student's fee receipt of a month"),
                     {kStudent, kMonth},
                     [variant](const Session &s, const QVariantMap &p) {
                         const QString month = monthOf(s, p);
                         // The student goes in as a one-element list. The result is returned as it
                         // is, without found(), so no "nothing to print" error is raised here.
                         return FeeReportRequests::feeReceipt(
                             s.db(), s, month, {studentOf(s, p, month, Who::Billed)}, variant);
                     }});
    }
    // Each entry gives a layout, its summary, the counter report kind, and which records decide
    // the default student. A session's receipts default to the first student who paid this month;
    // an admission receipt defaults to the first student admitted this session.
    const QList<std::tuple<QString, QString, CounterReport, Who>> counter = {
        {QStringLiteral("rptReceiptA4"), QStringLiteral("a student's short receipt of a month"),
         CounterReport::ReceiptShort, Who::Billed},
        {QStringLiteral("rptREcDetail"), QStringLiteral("a student's receipts of the session"),
         CounterReport::Details, Who::Paid},
        {QStringLiteral("rptFeeRegShort"), QStringLiteral("a student's fee register"),
         CounterReport::Register, Who::Billed},
        {QStringLiteral("rptAdmnRec"), QStringLiteral("a student's admission fee receipt"),
         CounterReport::Admission, Who::Admitted},
    };
    for (const auto &[layout, summary, which, who] : counter) {
        reports.add({layout,
                     summary,
                     {kStudent, kMonth},
                     [which, who](const Session &s, const QVariantMap &p) {
                         const QString month = monthOf(s, p);
                         // An empty counter report becomes the "nothing to print" error.
                         return found(FeeReportRequests::counterReport(
                             s.db(), s, which, studentOf(s, p, month, who), month));
                     }});
    }
    reports.add({QStringLiteral("rptmonthFee"),
                 QStringLiteral("a student's fee of one month"),
                 {kStudent, kMonth},
                 [](const Session &s, const QVariantMap &p) {
                     const QString month = monthOf(s, p);
                     return found(FeeReportRequests::monthStatement(
                         s.db(), studentOf(s, p, month, Who::Billed), month));
                 }});
    reports.add({QStringLiteral("rptCReceipt"),
                 QStringLiteral("one receipt of a student"),
                 {kStudent,
                  kMonth,
                  {QStringLiteral("receipt"),
                   QStringLiteral("the receipt's serial (default: the month's first)")}},
                 [](const Session &s, const QVariantMap &p) {
                     const QString month = monthOf(s, p);
                     const qint64 stid = studentOf(s, p, month, Who::Paid);
                     // A named receipt serial wins. Otherwise the lowest RecDetail serial of that
                     // student and month is used; when there is none, MIN is null and serial 0 is
                     // passed.
                     const QVariant sno =
                         p.contains(QStringLiteral("receipt"))
                             ? p.value(QStringLiteral("receipt"))
                             : s.db().scalar(QStringLiteral("SELECT MIN(SNO) FROM RecDetail "
                                                            "WHERE STID = ? AND Mont = ?"),
                                             {stid, month});
                     return found(
                         FeeReportRequests::receipt(s.db(), stid, sno.toLongLong(), month));
                 }});
    reports.add({QStringLiteral("rptFeeRecSb"),
                 QStringLiteral("a sibling group's receipt of the open month"),
                 {kStudent},
                 [](const Session &s, const QVariantMap &p) {
                     // The report takes only a student. The group is that student's sibling group,
                     // or the group of the lowest STID in Sibling, and an empty month string is
                     // passed on.
                     const qint64 stid = studentOf(s, p, s.CurFeeMonth, Who::InGroup);
                     return found(FeeReportRequests::siblingReceipt(
                         s.db(), s, Payments::siblingGroupOf(s.db(), stid), QString()));
                 }});
    reports.add({QStringLiteral("rptFee"),
                 QStringLiteral("fee structures of a session"),
                 {{QStringLiteral("session"),
                   QStringLiteral("school session, e.g. 2025-2026 (default: the current one)")}},
                 [](const Session &s, const QVariantMap &p) {
                     // Fee structures are chosen by school session, not by fee month; today's date
                     // is handed on with it.
                     return FeeStructures::reportRequest(
                         p.value(QStringLiteral("session"), s.CurSession).toString(), s.today());
                 }});
    // The withdrawal reports are registered last, by the same call.
    registerWithdrawalReports(reports);
}
