#pragma once

#include "core/Month.h"
#include "core/report/ReportRequest.h"

class Database;

// The salary reports: what each prints and the values bound to it.
namespace SalaryReportRequests {

// rptSalary: the month's salary sheet of every employee.
ReportRequest salarySheet(Database &db, const Month &month);
// rptEmpSal: an employee's standing salary sheet.
ReportRequest employeeSheet(Database &db, qint64 eid);
// rptEmpSSlip: the pay slip of the employee's month, with his photograph and the totals of
// all his months, advance and security.
ReportRequest paySlip(Database &db, qint64 eid, const Month &month);

} // namespace SalaryReportRequests
