/*
 * Builds the queries behind the staff list and the rptStaffStatement and rptStaffSalary reports.
 * listQuery and statementReport share Joins and addFilter over Emp. salaryReport applies the same
 * addFilter, without a prefix, to the QStaff rows of the month that openSalaryMonth returns. Each
 * condition text and its bound value are appended together, so their order always matches.
 */
#include "StaffListing.h"

#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/pictures/Signatures.h"
#include "core/report/ReportDocument.h"

namespace StaffListing {

namespace {
// The filter as conditions on columns named prefix + CID, DgID and Gender.
void addFilter(StaffRecords::Query &q, const Filter &f, const QString &prefix)
{
    // A category or designation that is null or does not read as a record number adds no
    // condition, which leaves every one in.
    if (const auto cid = parseRecordNumber(f.category.toString())) {
        q.sql += QStringLiteral(" AND %1CID = ?").arg(prefix);
        q.binds << *cid;
    }
    if (const auto dgid = parseRecordNumber(f.designation.toString())) {
        q.sql += QStringLiteral(" AND %1DgID = ?").arg(prefix);
        q.binds << *dgid;
    }
    if (f.gender != Gender::All) {
        q.sql += QStringLiteral(" AND %1Gender = ?").arg(prefix);
        // The gender is bound as the full word Male or Female.
        q.binds << (f.gender == Gender::Male ? QStringLiteral("Male") : QStringLiteral("Female"));
    }
}

// The inner joins leave out employees whose DgID or CID names no row, and only rows with ACT = 1
// pass. Every condition from addFilter follows with AND.
const QString Joins =
    QStringLiteral(" FROM Emp INNER JOIN Designations ON Emp.DgID = Designations.DgID "
                   "INNER JOIN StaffCateg ON Emp.CID = StaffCateg.CID WHERE Emp.ACT = 1");
} // namespace

StaffRecords::Query listQuery(const Filter &filter)
{
    StaffRecords::Query q;
    q.sql = QStringLiteral("SELECT Emp.EID, Emp.Name, Emp.FName, Designations.Designation, "
                           "Emp.BPS, SUBSTR(Emp.Gender, 1, 1) AS GND, Emp.DOA, Emp.DoB, "
                           "Emp.Academic, Emp.Prof, Emp.PhNo") +
            Joins;
    addFilter(q, filter, QStringLiteral("Emp."));
    q.sql += QStringLiteral(" ORDER BY Emp.EID");
    return q;
}

ReportRequest statementReport(const Filter &filter)
{
    StaffRecords::Query q;
    q.sql = QStringLiteral("SELECT Emp.Name, Emp.FName, Emp.Gender, Emp.NIC, "
                           "Designations.Designation, Emp.BPS, Emp.DoB, Emp.DOA, Emp.Academic, "
                           "Emp.Prof, StaffCateg.CategName") +
            Joins;
    addFilter(q, filter, QStringLiteral("Emp."));
    q.sql += QStringLiteral(" ORDER BY Emp.EID");
    ReportRequest r;
    r.layout = QStringLiteral("rptStaffStatement");
    r.sql = q.sql;
    r.binds = q.binds;
    SetReportHeader(r);
    return r;
}

QString openSalaryMonth(Database &db)
{
    // Ordered so that the open month with the highest SNO comes first; when no month is open the
    // result is empty text.
    return db.scalar(QStringLiteral("SELECT Mont FROM MonthCrt WHERE Clos = 0 ORDER BY SNO DESC"))
        .toString();
}

ReportRequest salaryReport(Database &db, const Filter &filter)
{
    const QString month = openSalaryMonth(db);
    StaffRecords::Query q;
    q.sql = QStringLiteral("SELECT EID, Name, Gender, Designation, BPS, Total FROM QStaff "
                           "WHERE Act = 1 AND Mont = ?");
    // The month is bound before the filter's values, matching the order of the placeholders. With
    // no open month it binds empty text, and the label reads "Month : ".
    q.binds << month;
    // QStaff columns are named without a table, hence the empty prefix.
    addFilter(q, filter, QString());
    q.sql += QStringLiteral(" ORDER BY EID");
    ReportRequest r;
    r.layout = QStringLiteral("rptStaffSalary");
    r.sql = q.sql;
    r.binds = q.binds;
    r.labels = {{QStringLiteral("LbMonth"), QStringLiteral("Month : ") + month}};
    r.pictures = {{QStringLiteral("principal"), ReadSignature(db, InfoRow::PrincipalSignature)},
                  {QStringLiteral("accountant"), ReadSignature(db, InfoRow::AccountantSignature)}};
    SetReportHeader(r);
    return r;
}

} // namespace StaffListing
