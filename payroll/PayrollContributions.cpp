#include "PayrollContributions.h"

#include "LedgerReports.h"

#include "core/DashboardRegistry.h"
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
    registerLedgerReports(reports);
}
