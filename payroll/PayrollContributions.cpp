/*
 * Adds the staff and payroll figures to the dashboard and registers the staff, certificate and
 * salary reports by name. Each report lambda turns text parameters into the arguments of a builder
 * in another payroll module. activeOnly and staffFilter serve the staff lists, and employeeOf
 * serves the certificate. Two local lambdas resolve the month and the employee for the salary
 * layouts. registerPayrollReports also pulls in the ledger reports through registerLedgerReports.
 */
#include "PayrollContributions.h"

#include "ExperienceCertificate.h"
#include "LedgerReports.h"
#include "SalaryMonths.h"
#include "SalaryReportRequests.h"
#include "StaffListing.h"
#include "StaffRecords.h"

#include "core/DashboardRegistry.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/report/ReportError.h"
#include "core/report/ReportParams.h"
#include "core/report/ReportRegistry.h"

namespace {

using Param = RegisteredReport::Param;

// Only an explicit 0 widens the list to everyone. An absent or any other value keeps it to active
// employees.
bool activeOnly(const QVariantMap &params)
{
    return ReportParams::text(params, "active") != QLatin1String("0");
}

// Category and designation pass through as they came, so an absent one is an invalid QVariant.
// Gender is matched ignoring case: empty or All keeps the default, and anything else is refused
// with the accepted values.
StaffListing::Filter staffFilter(const QVariantMap &params)
{
    StaffListing::Filter f;
    f.category = params.value(QStringLiteral("category"));
    f.designation = params.value(QStringLiteral("designation"));
    const QString gender = ReportParams::text(params, "gender");
    if (gender.compare(QLatin1String("Male"), Qt::CaseInsensitive) == 0)
        f.gender = StaffListing::Gender::Male;
    else if (gender.compare(QLatin1String("Female"), Qt::CaseInsensitive) == 0)
        f.gender = StaffListing::Gender::Female;
    else if (!gender.isEmpty() && gender.compare(QLatin1String("All"), Qt::CaseInsensitive) != 0)
        throw ReportError(
            QStringLiteral("\"%1\" is not a gender; give Male, Female or All.").arg(gender));
    return f;
}

// Passes recordOrFirst the parameter name, what the parameter should be, the query for the lowest
// EID and the message for an empty Emp table.
qint64 employeeOf(const Session &s, const QVariantMap &params)
{
    return ReportParams::recordOrFirst(
        s.db(), params, "employee", QStringLiteral("an employee ID"),
        QStringLiteral("SELECT MIN(EID) FROM Emp"),
        QStringLiteral("There is no employee to print a certificate for."));
}

const Param kActive = {QStringLiteral("active"),
                       QStringLiteral("1: active employees only (default), 0: everyone")};
const Param kCategory = {QStringLiteral("category"), QStringLiteral("staff category number")};
const Param kDesignation = {QStringLiteral("designation"), QStringLiteral("designation number")};
const Param kGender = {QStringLiteral("gender"), QStringLiteral("Male, Female or All (default)")};

} // namespace

void registerPayrollFigures(DashboardRegistry &dashboard)
{
    dashboard.add(DashboardFigure::ActiveStaff, [](Database &db, Session &) {
        return QVariant(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM Emp WHERE ACT = 1")).toLongLong());
    });
    // An empty column counts as 0 rather than dropping the employee's whole sheet.
    dashboard.add(DashboardFigure::StaffNetPay, [](Database &db, Session &) {
        // SUM over no rows is null, so the outer COALESCE gives 0 when no active employee has a
        // sheet. Example: Pay 30000, PrevC 500, Pother 0, DAdv 2000, a null DOP and Dother 100 add
        // 28400.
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
        // Sums Paid over every MonthSalary row, across all months and employees; the result is 0
        // when there are none.
        return QVariant(db.scalar(QStringLiteral("SELECT COALESCE(SUM(Paid), 0) FROM MonthSalary"))
                            .toLongLong());
    });
}

void registerPayrollReports(ReportRegistry &reports)
{
    registerLedgerReports(reports);
    reports.add({QStringLiteral("rptEmp"),
                 QStringLiteral("the list of employees"),
                 {kActive, {QStringLiteral("name"), QStringLiteral("start of the name")}},
                 [](const Session &s, const QVariantMap &p) {
                     // The name is passed as typed; the parameter's description calls it the start
                     // of the name.
                     return StaffRecords::employeeListReport(s.db(), activeOnly(p),
                                                             ReportParams::text(p, "name"));
                 }});
    reports.add({QStringLiteral("rptEmployee"),
                 QStringLiteral("every employee's particulars"),
                 {kActive},
                 [](const Session &, const QVariantMap &p) {
                     return StaffRecords::employeeInformationReport(activeOnly(p));
                 }});
    reports.add({QStringLiteral("rptStaffStatement"),
                 QStringLiteral("the staff statement of active employees"),
                 {kCategory, kDesignation, kGender},
                 [](const Session &, const QVariantMap &p) {
                     return StaffListing::statementReport(staffFilter(p));
                 }});
    reports.add({QStringLiteral("rptStaffSalary"),
                 QStringLiteral("active employees' salaries of the open salary month"),
                 {kCategory, kDesignation, kGender},
                 [](const Session &s, const QVariantMap &p) {
                     return StaffListing::salaryReport(s.db(), staffFilter(p));
                 }});
    reports.add({QStringLiteral("rptExpCert"),
                 QStringLiteral("an employee's experience certificate"),
                 {{QStringLiteral("employee"),
                   QStringLiteral("employee ID (default: the first employee)")}},
                 [](const Session &s, const QVariantMap &p) {
                     // When textFor finds no row for the ID, that becomes a report error rather
                     // than an empty certificate.
                     const qint64 eid = employeeOf(s, p);
                     const auto text = ExperienceCertificate::textFor(s.db(), eid);
                     if (!text)
                         throw ReportError(QStringLiteral("There is no employee %1.").arg(eid));
                     // true asks for the headings, logo and photograph.
                     return ExperienceCertificate::certificate(s.db(), eid, *text, true);
                 }});
    // printed from the salary forms; listed here so that every layout prints by name
    const auto month = [](const Session &s, const QVariantMap &p) {
        const QString key = QStringLiteral("month");
        // A given month is parsed from its text, such as Jan-2025; otherwise the open salary month
        // is used.
        return p.contains(key) ? Month::parse(p.value(key).toString())
                               : SalaryMonths::openMonth(s.db());
    };
    const auto employee = [](const Session &s, const QVariantMap &p) {
        const QString key = QStringLiteral("eid");
        // A given eid is taken as it is; otherwise the lowest EID with a BalSheet row is used.
        return p.contains(key)
                   ? p.value(key).toLongLong()
                   : s.db().scalar(QStringLiteral("SELECT MIN(EID) FROM BalSheet")).toLongLong();
    };
    const RegisteredReport::Param monthParam{
        QStringLiteral("month"),
        QStringLiteral("salary month, e.g. Jan-2025 (default: the open salary month)")};
    const RegisteredReport::Param eidParam{
        QStringLiteral("eid"), QStringLiteral("employee ID (default: the first with a sheet)")};
    // The lambdas are captured by copy, so they live on inside each registered report after this
    // function returns.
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
