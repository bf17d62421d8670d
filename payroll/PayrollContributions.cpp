#include "PayrollContributions.h"

#include "SalaryMonths.h"
#include "SalaryReportRequests.h"

#include "core/DashboardRegistry.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/report/ReportRegistry.h"

void registerPayrollFigures(DashboardRegistry &dashboard)
{
    dashboard.add(DashboardFigure::ActiveStaff, [](Database &db, Session &) {
        return QVariant(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM Emp WHERE ACT = 1")).toLongLong());
    });
    // An empty column counts as 0 rather than dropping the employee's whole sheet.
    dashboard.add(DashboardFigure::StaffNetPay, [](Database &db, Session &) {
        return QVariant(
            db.scalar(QStringLiteral("SELECT COALESCE(SUM(COALESCE(BalSheet.Pay, 0) "
                                     "+ COALESCE(BalSheet.PrevC, 0) + COALESCE(BalSheet.Pother, 0) "
                                     "- COALESCE(BalSheet.DAdv, 0) - COALESCE(BalSheet.DOP, 0) "
                                     "- COALESCE(BalSheet.Dother, 0)), 0) "
                                     "FROM Emp INNER JOIN BalSheet ON Emp.EID = BalSheet.EID "
                                     "WHERE Emp.ACT = 1"))
                .toLongLong());
    });
    dashboard.add(DashboardFigure::SalaryPaid, [](Database &db, Session &) {
        return QVariant(db.scalar(QStringLiteral("SELECT COALESCE(SUM(Paid), 0) FROM MonthSalary"))
                            .toLongLong());
    });
}

void registerPayrollReports(ReportRegistry &reports)
{
    // printed from the salary forms; listed here so that every layout prints by name
    const auto month = [](const Session &s, const QVariantMap &p) {
        const QString key = QStringLiteral("month");
        return p.contains(key) ? Month::parse(p.value(key).toString())
                               : SalaryMonths::openMonth(s.db());
    };
    const auto employee = [](const Session &s, const QVariantMap &p) {
        const QString key = QStringLiteral("eid");
        return p.contains(key)
                   ? p.value(key).toLongLong()
                   : s.db().scalar(QStringLiteral("SELECT MIN(EID) FROM BalSheet")).toLongLong();
    };
    const RegisteredReport::Param monthParam{
        QStringLiteral("month"),
        QStringLiteral("salary month, e.g. Jan-2025 (default: the open salary month)")};
    const RegisteredReport::Param eidParam{
        QStringLiteral("eid"), QStringLiteral("employee ID (default: the first with a sheet)")};
    reports.add({QStringLiteral("rptSalary"),
                 QStringLiteral("the salary sheet of a month"),
                 {monthParam},
                 [month](const Session &s, const QVariantMap &p) {
                     return SalaryReportRequests::salarySheet(month(s, p));
                 }});
    reports.add({QStringLiteral("rptEmpSal"),
                 QStringLiteral("an employee's standing salary sheet"),
                 {eidParam},
                 [employee](const Session &s, const QVariantMap &p) {
                     return SalaryReportRequests::employeeSheet(s.db(), employee(s, p));
                 }});
    reports.add({QStringLiteral("rptEmpSSlip"),
                 QStringLiteral("an employee's pay slip of a salary month"),
                 {eidParam, monthParam},
                 [month, employee](const Session &s, const QVariantMap &p) {
                     return SalaryReportRequests::paySlip(s.db(), employee(s, p), month(s, p));
                 }});
}
