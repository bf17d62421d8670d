#pragma once

#include "StaffRecords.h"

#include <QVariant>

class Database;

// The staff listing (also the staff and salary statements): active employees by category,
// designation and gender. Rights are checked by the caller.
namespace StaffListing {

enum class Gender { All, Male, Female };

struct Filter
{
    QVariant category;    // StaffCateg.CID; null for every category
    QVariant designation; // Designations.DgID; null for every designation
    Gender gender = Gender::All;
};

StaffRecords::Query listQuery(const Filter &filter);
// rptStaffStatement: the employees with their particulars.
ReportRequest statementReport(const Filter &filter);
// The open salary month (Clos 0); empty when none is open.
QString openSalaryMonth(Database &db);
// rptStaffSalary: each employee's salary of the open salary month, with the principal's and
// the accountant's signatures where the institution asks for them.
ReportRequest salaryReport(Database &db, const Filter &filter);

} // namespace StaffListing
