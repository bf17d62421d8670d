/*
 * Registers three reports printable by name: the advance ledger, the security deposit ledger and
 * the salary sheet. Each report's lambda turns its text parameters into typed values through
 * number, monthOf and employeeOf. Bad input becomes a ReportError before any report is built.
 */
#include "LedgerReports.h"

#include "Advances.h"
#include "SalaryReports.h"
#include "SecurityDeposits.h"

#include "core/Refusal.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/report/ReportError.h"
#include "core/report/ReportRegistry.h"

namespace {
// An absent parameter means no filter. A present one must parse as a record number, otherwise the
// report stops with an error naming the parameter.
std::optional<qint64> number(const QVariantMap &params, const char *name)
{
    const QString key = QLatin1String(name);
    if (!params.contains(key))
        return std::nullopt;
    const std::optional<qint64> n = parseRecordNumber(params.value(key).toString());
    if (!n)
        throw ReportError(QStringLiteral("%1 must be a number of 1 or more.").arg(key));
    return n;
}

// The employee a ledger report is about: the parameter, or the first one with entries, or
// the first employee (an empty ledger still prints).
qint64 employeeOf(const Session &s, const QVariantMap &params, const QString &table)
{
    if (const std::optional<qint64> eid = number(params, "employee"))
        return *eid;
    // The table name goes through checkIdentifier before it is written into the SQL. MIN(EID) is
    // null when the ledger has no rows, which falls back to the lowest employee ID; with no
    // employees either, the null converts to 0.
    QVariant first = s.db().scalar(
        QStringLiteral("SELECT MIN(EID) FROM %1").arg(Database::checkIdentifier(table)));
    if (first.isNull())
        first = s.db().scalar(QStringLiteral("SELECT MIN(EID) FROM Emp"));
    return first.toLongLong();
}

// Gives the MonthCrt serial of the named month, not the month text, so the salary selection works
// on serials. A name with no MonthCrt row is an error rather than an empty sheet.
std::optional<qint64> monthOf(const Session &s, const QVariantMap &params, const char *name)
{
    const QString key = QLatin1String(name);
    if (!params.contains(key))
        return std::nullopt;
    const QVariant sno = LookupValue(s.db(), QStringLiteral("MonthCrt"), QStringLiteral("SNO"),
                                     QStringLiteral("Mont = ?"), {params.value(key).toString()});
    if (sno.isNull())
        throw ReportError(
            QStringLiteral("%1: no salary month %2.").arg(key, params.value(key).toString()));
    return sno.toLongLong();
}

const RegisteredReport::Param kEmployee = {
    QStringLiteral("employee"), QStringLiteral("employee ID (default: the first with entries)")};
} // namespace

void registerLedgerReports(ReportRegistry &reports)
{
    reports.add({QStringLiteral("rptAdv"),
                 QStringLiteral("an employee's advances and recoveries"),
                 {kEmployee},
                 [](const Session &s, const QVariantMap &p) {
                     // Each ledger report defaults to the first employee found in its own table.
                     return Advances::report(s.db(), employeeOf(s, p, QStringLiteral("Advance")));
                 }});
    reports.add({QStringLiteral("rptStaffSD"),
                 QStringLiteral("an employee's security deposits and repayments"),
                 {kEmployee},
                 [](const Session &s, const QVariantMap &p) {
                     return SecurityDeposits::report(
                         s.db(), employeeOf(s, p, QStringLiteral("StaffSecurity")));
                 }});
    reports.add(
        {QStringLiteral("rptSalary"),
         QStringLiteral("the salary sheet of any session, months, category, designation, employee"),
         {{QStringLiteral("session"),
           QStringLiteral("school session, e.g. 2025-26 (default: all)")},
          {QStringLiteral("from"),
           QStringLiteral("first salary month, e.g. Jun-2025 (default: all)")},
          {QStringLiteral("to"), QStringLiteral("last salary month (default: all)")},
          {QStringLiteral("category"), QStringLiteral("staff category ID (default: all)")},
          {QStringLiteral("designation"), QStringLiteral("designation ID (default: all)")},
          {QStringLiteral("employee"), QStringLiteral("employee ID (default: all)")}},
         [](const Session &s, const QVariantMap &p) {
             // Absent parameters stay empty and mean all. SalaryReports::check runs before the
             // sheet is built, and its refusal text becomes the report error.
             SalaryReports::Selection sel;
             sel.session = p.value(QStringLiteral("session")).toString().trimmed();
             sel.fromMonth = monthOf(s, p, "from");
             sel.toMonth = monthOf(s, p, "to");
             sel.category = number(p, "category");
             sel.designation = number(p, "designation");
             sel.employee = number(p, "employee");
             if (const Refused refusal = SalaryReports::check(s.db(), sel))
                 throw ReportError(refusal->text);
             return SalaryReports::salarySheet(s.db(), sel);
         }});
}
