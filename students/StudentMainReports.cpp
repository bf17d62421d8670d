/*
 * Builds the ReportRequests for the main window's student reports. Grouped reports pair a groupSql
 * with a detail sql: groupKey and detailKey name the column linking each detail row to its group
 * row. The sibling report embeds the same active-sibling-group subquery in both statements, so
 * groups and details cover the same set.
 */
#include "StudentMainReports.h"

#include "core/InfoRow.h"
#include "core/report/ReportDocument.h"

namespace StudentMainReports {

ReportRequest classStrength()
{
    ReportRequest r;
    r.layout = QStringLiteral("rptStdStrength");
    // One group row per class, including classes with no students. Those print with no section
    // lines.
    r.groupSql = QStringLiteral("SELECT ClassID, Name FROM Classes ORDER BY ClassID");
    r.groupKey = QStringLiteral("ClassID");
    // Counts active students per section. Sections with none produce no row.
    r.sql = QStringLiteral(
        "SELECT Sect.NAME, COUNT(Student.StID) AS Std, Student.ClassID, Student.SecID "
        "FROM Student INNER JOIN Sect ON Student.SecID = Sect.SecID "
        "WHERE Student.ACT = 1 "
        "GROUP BY Student.ClassID, Student.SecID, Sect.NAME "
        "ORDER BY Student.ClassID, Student.SecID");
    r.detailKey = QStringLiteral("ClassID");
    SetReportHeader(r);
    return r;
}

ReportRequest siblingGroups()
{
    ReportRequest r;
    r.layout = QStringLiteral("rptSiblingGrp");
    // a group row per father's name with more than one child in the group
    r.groupSql =
        QStringLiteral("SELECT DISTINCT Sibling.SBGID, COUNT(Sibling.STID) AS Expr1, Student.FName "
                       "FROM Sibling INNER JOIN Student ON Sibling.STID = Student.StID "
                       "WHERE Sibling.SBGID IN (%1) "
                       "GROUP BY Sibling.SBGID, Student.FName HAVING COUNT(Sibling.STID) > 1 "
                       "ORDER BY Sibling.SBGID")
            .arg(ActiveSiblingGroupsSql);
    r.groupKey = QStringLiteral("SBGID");
    // Only active students of qualifying groups are listed. ClSc joins class and section, for
    // example "One(A)".
    r.sql = QStringLiteral(
                "SELECT StdSibling.STID, StdSibling.Name, "
                "StdSibling.ClassName || '(' || StdSibling.SecName || ')' AS ClSc, "
                "StdSibling.Gender, StdSibling.DOB, QStudent.Address, QStudent.CellNo, "
                "StdSibling.SBGID, QStudent.DOA, QStudent.Contact, QStudent.CNIC, StdSibling.FName "
                "FROM StdSibling INNER JOIN QStudent ON StdSibling.STID = QStudent.StID "
                "WHERE QStudent.ACT = 1 AND StdSibling.SBGID IN (%1) "
                "ORDER BY StdSibling.STID")
                .arg(ActiveSiblingGroupsSql);
    r.detailKey = QStringLiteral("SBGID");
    SetReportHeader(r);
    return r;
}

ReportRequest blankAdmissionForm(const QString &schoolName, const QString &schoolAddress)
{
    ReportRequest r;
    r.layout = QStringLiteral("rptAdmFB");
    // the layout prints no column; the one row makes its one page
    r.sql = QStringLiteral("SELECT Valu2 FROM info WHERE SNO = ?");
    r.binds = {infoSno(InfoRow::BankAccount)};
    // The layout's own Label23 and Label24 carry the school lines, so the standard header is
    // turned off.
    r.header = false;
    r.labels = {{QStringLiteral("Label23"), schoolName},
                {QStringLiteral("Label24"), schoolAddress}};
    return r;
}

} // namespace StudentMainReports
