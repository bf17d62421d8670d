/*
 * Builds ReportRequest values for the salary reports, each naming a layout, the SQL with its
 * binds, and the label texts or pictures the layout shows. The month's salary sheet is handed to
 * SalaryReports with a one-month selection. The employee sheet and pay slip are assembled here,
 * reading Emp, BalSheet, MonthSalary, Advance and StaffSecurity for their labels. Label values are
 * worked out when the request is built, while the main SQL is left for the report to run.
 */
#include "SalaryReportRequests.h"
#include "SalaryReports.h"

#include "core/Money.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/pictures/Pictures.h"

namespace SalaryReportRequests {

ReportRequest salarySheet(Database &db, const Month &month)
{
    SalaryReports::Selection selection;
    // The month's MonthCrt serial serves as both ends of the range, so the sheet covers just that
    // month.
    const qint64 serial =
        db.scalar(QStringLiteral("SELECT SNO FROM MonthCrt WHERE Mont = ?"), {month.toString()})
            .toLongLong();
    selection.fromMonth = serial;
    selection.toMonth = serial;
    return SalaryReports::salarySheet(db, selection);
}

ReportRequest employeeSheet(Database &db, qint64 eid)
{
    ReportRequest r;
    r.layout = QStringLiteral("rptEmpSal");
    r.sql = QStringLiteral("SELECT Pay, PrevC, Pother, DAdv, DOP, Dother, DSec FROM BalSheet "
                           "WHERE EID = ?");
    r.binds = {eid};
    SqlQuery q(db, QStringLiteral("SELECT Name, FName, DOA, Address FROM Emp WHERE EID = ?"));
    q.exec({eid});
    // An unknown employee leaves the name, father's name, DOA and address labels unset.
    if (q.next()) {
        r.labels.insert(QStringLiteral("LbName"), q.value(0).toString());
        r.labels.insert(QStringLiteral("LbFName"), q.value(1).toString());
        r.labels.insert(QStringLiteral("LbDOA"),
                        QStringLiteral("DOA: %1").arg(q.value(2).toDate().toString("dd/MM/yyyy")));
        r.labels.insert(QStringLiteral("LbAddress"),
                        QStringLiteral("Address: %1").arg(q.value(3).toString()));
    }
    // The net is the same sum as SalarySheet::netPayable: Pay 1000, PrevC 0, Pother 100 and
    // deductions of 150 give 950.
    const qint64 net = SumMoneyValue(
        db,
        QStringLiteral("SELECT Pay + PrevC + Pother - DAdv - DOP - Dother - DSec FROM BalSheet "
                       "WHERE EID = ?"),
        {eid});
    r.labels.insert(QStringLiteral("LbNet"),
                    QStringLiteral("Net Amount Payable: %1").arg(formatMoney(net)));
    return r;
}

ReportRequest paySlip(Database &db, qint64 eid, const Month &month)
{
    ReportRequest r;
    r.layout = QStringLiteral("rptEmpSSlip");
    r.sql = QStringLiteral("SELECT EID, Name, FName, Gender, NIC, Address, DoB, DOA, BPS, "
                           "CategName, Designation, PhNo, SchSession, GPay, Mont, Dys, Pay, PrevC, "
                           "PrevT, Pother, DAdv, DOP, Dother, DSec, Total, Paid, Bal FROM QStaff "
                           "WHERE EID = ? AND Mont = ?");
    // Binds follow the two placeholders, employee first and then month text.
    r.binds = {eid, month.toString()};
    r.pictures.insert(QStringLiteral("photo"),
                      ReadPicture(db, QStringLiteral("EmpPic"), QStringLiteral("EID"), eid));
    // Each label sums its column over all of the employee's rows, binding only eid. The month is
    // not a filter, so these are totals over every month and every ledger entry.
    const auto sum = [&](const QString &sql) { return formatMoney(SumMoneyValue(db, sql, {eid})); };
    r.labels.insert(QStringLiteral("LbPrc"),
                    sum(QStringLiteral("SELECT PrevC FROM MonthSalary WHERE EID = ?")));
    r.labels.insert(QStringLiteral("LbPOth"),
                    sum(QStringLiteral("SELECT Pother FROM MonthSalary WHERE EID = ?")));
    r.labels.insert(QStringLiteral("LbDAd"),
                    sum(QStringLiteral("SELECT DAdv FROM MonthSalary WHERE EID = ?")));
    r.labels.insert(QStringLiteral("LbDOP"),
                    sum(QStringLiteral("SELECT DOP FROM MonthSalary WHERE EID = ?")));
    r.labels.insert(QStringLiteral("LbOth"),
                    sum(QStringLiteral("SELECT Dother FROM MonthSalary WHERE EID = ?")));
    // Advance outstanding is credits taken minus debits recovered, the same way advanceTotals
    // works it out.
    r.labels.insert(QStringLiteral("Label40"),
                    sum(QStringLiteral("SELECT COALESCE(SUM(Credit), 0) - COALESCE(SUM(Debit), 0) "
                                       "FROM Advance WHERE EID = ?")));
    r.labels.insert(QStringLiteral("LbSec"),
                    sum(QStringLiteral("SELECT Security FROM StaffSecurity WHERE EID = ?")));
    r.labels.insert(QStringLiteral("Label42"),
                    sum(QStringLiteral("SELECT Paid FROM StaffSecurity WHERE EID = ?")));
    // Security balance is the amount deposited minus the amount paid back.
    r.labels.insert(QStringLiteral("Label44"),
                    sum(QStringLiteral("SELECT COALESCE(SUM(Security), 0) - COALESCE(SUM(Paid), "
                                       "0) FROM StaffSecurity WHERE EID = ?")));
    return r;
}

} // namespace SalaryReportRequests
