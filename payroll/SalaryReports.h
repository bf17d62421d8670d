#pragma once

#include "core/Refusal.h"
#include "core/RightsSection.h"
#include "core/report/ReportRequest.h"

#include <QList>
#include <QString>

#include <optional>

class Database;

// The salary sheet over any choice of salary rows: a session, a range of salary months, a
// staff category, a designation and one employee. What is not chosen is not filtered.
namespace SalaryReports {

inline constexpr auto RightsSection = Access::RightsSection::StaffAccounts;
inline const QString Title = QStringLiteral("Salary Reporting");
inline const QString FieldFromMonth = QStringLiteral("fromMonth");
inline const QString FieldEmployee = QStringLiteral("employee");

struct Selection
{
    QString session;
    std::optional<qint64> fromMonth; // MonthCrt.SNO
    std::optional<qint64> toMonth;
    std::optional<qint64> category;
    std::optional<qint64> designation;
    std::optional<qint64> employee;
};

// The open salary month's serial, or nothing.
std::optional<qint64> openMonth(Database &db);

// A range whose first month comes after its last, or an employee who does not exist.
Refused check(Database &db, const Selection &selection);

// rptSalary over the chosen rows, by employee and month; the header names the choice.
ReportRequest salarySheet(Database &db, const Selection &selection);

// "Schsession=2025-26, From :Jun-2025 To : Aug-2025, Categ : Teaching": what was chosen.
QString caption(Database &db, const Selection &selection);

} // namespace SalaryReports
