#include "FeeContributions.h"

#include "FeeMainReports.h"
#include "core/DashboardRegistry.h"
#include "core/Month.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/report/ReportRegistry.h"

namespace {
// The month being collected: the last open fee month, else the month after today's.
QString feeMonthCaption(Database &db, const QDate &today)
{
    const QVariant open = db.scalar(
        QStringLiteral("SELECT Mont FROM FeeMonthCrt WHERE Clos = 0 ORDER BY SNO DESC LIMIT 1"));
    if (!open.isNull())
        return open.toString();
    return Month::fromDate(today).next().toString();
}
} // namespace

void registerFeeFigures(DashboardRegistry &dashboard)
{
    dashboard.add(DashboardFigure::FeeMonth, [](Database &db, Session &session) {
        return QVariant(feeMonthCaption(db, session.today()));
    });
    dashboard.add(DashboardFigure::FeeBilled, [](Database &db, Session &session) {
        return QVariant(db.scalar(QStringLiteral("SELECT COALESCE(SUM(Total), 0) FROM QFeeReceipt "
                                                 "WHERE Mont = ? AND act = 1"),
                                  {session.CurFeeMonth})
                            .toLongLong());
    });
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

void registerFeeReports(ReportRegistry &reports)
{
    using MainCommands::Builtin;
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
                     const QString key = QStringLiteral("month");
                     return FeeMainReports::siblingFeeReport(
                         p.contains(key) ? p.value(key).toString() : s.CurFeeMonth);
                 },
                 Builtin::SiblingFeeReport});
}
