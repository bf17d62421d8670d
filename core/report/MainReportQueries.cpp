/*
 * Builds the ReportRequest of each main report and registers the reports in mainReports under
 * their layout names. Each entry has a description, its parameters and a lambda that turns the
 * session and the given parameters into the request. Plain reports set only the layout, SQL and
 * binds. Grouped reports add a group query whose rows are matched to detail rows by a shared key
 * column.
 */
#include "MainReportQueries.h"

#include "ReportDocument.h"
#include "core/Session.h"

namespace {
// Sibling groups that have more than one active member (StdSibling lists active students).
const char *const kActiveSiblingGroups =
    "SELECT SBGID FROM StdSibling AS StdSibling_1 WHERE ACT = 1 GROUP BY SBGID "
    "HAVING COUNT(STID) > 1";
} // namespace

ReportRequest monthWiseFeeStatusRequest()
{
    ReportRequest r;
    r.layout = QStringLiteral("rptMonthWise");
    // the last four letters of "Jan-2026" are the year
    r.sql = QStringLiteral(
        "SELECT Mont, SUM(Total) AS Total, SUM(Rec) AS Rec, SUM(Total) - SUM(Rec) AS Bal "
        "FROM MonthFee GROUP BY Mont, MonthNo "
        "ORDER BY substr(Mont, length(Mont) - 3), MonthNo");
    return r;
}

ReportRequest siblingFeeReportRequest(const QString &feeMonth)
{
    ReportRequest r;
    r.layout = QStringLiteral("rptSibFee");
    r.sql = QStringLiteral(
                "SELECT StdSibling.SBGID, StdSibling.STID, StdSibling.Name, StdSibling.FName, "
                "StdSibling.ClassName, StdSibling.SecName, MonthFee.Bal, StdSibling.CellNo "
                "FROM StdSibling INNER JOIN MonthFee ON StdSibling.STID = MonthFee.STID "
                "WHERE StdSibling.SBGID IN (%1) AND MonthFee.Mont = ? "
                "ORDER BY StdSibling.SBGID, StdSibling.STID")
                .arg(QLatin1String(kActiveSiblingGroups));
    r.binds = {feeMonth};
    r.labels = {{QStringLiteral("Label1"), QStringLiteral("Month : ") + feeMonth}};
    return r;
}

ReportRequest classStrengthRequest()
{
    ReportRequest r;
    r.layout = QStringLiteral("rptStdStrength");
    // Every class gets a group row, so a class without active students shows with no sections
    // under it.
    r.groupSql = QStringLiteral("SELECT ClassID, Name FROM Classes ORDER BY ClassID");
    r.groupKey = QStringLiteral("ClassID");
    r.sql = QStringLiteral(
        "SELECT Sect.NAME, COUNT(Student.StID) AS Std, Student.ClassID, Student.SecID "
        "FROM Student INNER JOIN Sect ON Student.SecID = Sect.SecID "
        "WHERE Student.ACT = 1 "
        "GROUP BY Student.ClassID, Student.SecID, Sect.NAME "
        "ORDER BY Student.ClassID, Student.SecID");
    // The detail rows carry ClassID, the same column that groupKey names, which is how each
    // section finds its class.
    r.detailKey = QStringLiteral("ClassID");
    SetReportHeader(r);
    return r;
}

ReportRequest siblingGroupsRequest()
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
            .arg(QLatin1String(kActiveSiblingGroups));
    r.groupKey = QStringLiteral("SBGID");
    r.sql = QStringLiteral(
                "SELECT StdSibling.STID, StdSibling.Name, "
                "StdSibling.ClassName || '(' || StdSibling.SecName || ')' AS ClSc, "
                "StdSibling.Gender, StdSibling.DOB, QStudent.Address, QStudent.CellNo, "
                "StdSibling.SBGID, QStudent.DOA, QStudent.Contact, QStudent.CNIC, StdSibling.FName "
                "FROM StdSibling INNER JOIN QStudent ON StdSibling.STID = QStudent.StID "
                "WHERE QStudent.ACT = 1 AND StdSibling.SBGID IN (%1) "
                "ORDER BY StdSibling.STID")
                .arg(QLatin1String(kActiveSiblingGroups));
    r.detailKey = QStringLiteral("SBGID");
    SetReportHeader(r);
    return r;
}

ReportRequest blankAdmissionFormRequest(const QString &schoolName, const QString &schoolAddress)
{
    ReportRequest r;
    r.layout = QStringLiteral("rptAdmFB");
    r.sql = QStringLiteral("SELECT Valu2 FROM info WHERE SNO = 9");
    // No header is printed; the school's name and address come through Label23 and Label24
    // instead.
    r.header = false;
    r.labels = {{QStringLiteral("Label23"), schoolName},
                {QStringLiteral("Label24"), schoolAddress}};
    return r;
}

QList<RegisteredReport> mainReports()
{
    using P = RegisteredReport::Param;
    auto given = [](const QVariantMap &params, const char *name, const QString &otherwise) {
        // A parameter that is present wins even when it is empty; only an absent one falls back to
        // the session value, e.g. no month means s.CurFeeMonth.
        return params.contains(QLatin1String(name)) ? params.value(QLatin1String(name)).toString()
                                                    : otherwise;
    };
    return {
        {QStringLiteral("rptMonthWise"),
         QStringLiteral("fee billed, received and balance per fee month"),
         {},
         [](const Session &, const QVariantMap &) { return monthWiseFeeStatusRequest(); }},
        {QStringLiteral("rptSibFee"),
         QStringLiteral("balances of sibling groups in one fee month"),
         {P{QStringLiteral("month"),
            QStringLiteral("fee month, e.g. Feb-2026 (default: the open fee month)")}},
         [given](const Session &s, const QVariantMap &p) {
             return siblingFeeReportRequest(given(p, "month", s.CurFeeMonth));
         }},
        {QStringLiteral("rptStdStrength"),
         QStringLiteral("class-wise student strength"),
         {},
         [](const Session &, const QVariantMap &) { return classStrengthRequest(); }},
        {QStringLiteral("rptSiblingGrp"),
         QStringLiteral("sibling groups with their active students"),
         {},
         [](const Session &, const QVariantMap &) { return siblingGroupsRequest(); }},
        {QStringLiteral("rptAdmFB"),
         QStringLiteral("blank admission form"),
         {P{QStringLiteral("name"), QStringLiteral("institution name (default: the school's)")},
          P{QStringLiteral("address"),
            QStringLiteral("institution address (default: the school's)")}},
         [given](const Session &s, const QVariantMap &p) {
             return blankAdmissionFormRequest(given(p, "name", s.SchoolName),
                                              given(p, "address", s.SchoolAddress));
         }},
    };
}
