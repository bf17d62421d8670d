/*
 * Builds request objects for two of the main window's fee reports. Each names a layout and carries
 * SQL, plus the bound values and labels a renderer needs.
 */
#include "FeeMainReports.h"

#include "students/StudentMainReports.h"

namespace FeeMainReports {

ReportRequest monthWiseFeeStatus()
{
    ReportRequest r;
    // Bal here is the month's summed Total less its summed Rec, not the stored Bal column, so Prev
    // carried in from earlier months is left out.
    r.layout = QStringLiteral("rptMonthWise");
    // the last four letters of "Jan-2026" are the year
    r.sql = QStringLiteral(
        "SELECT Mont, SUM(Total) AS Total, SUM(Rec) AS Rec, SUM(Total) - SUM(Rec) AS Bal "
        "FROM MonthFee GROUP BY Mont, MonthNo "
        "ORDER BY substr(Mont, length(Mont) - 3), MonthNo");
    return r;
}

ReportRequest siblingFeeReport(const QString &feeMonth)
{
    ReportRequest r;
    r.layout = QStringLiteral("rptSibFee");
    // The fee month is the only bound value, so the spliced sibling-group subquery must not carry
    // a placeholder of its own.
    r.sql = QStringLiteral(
                "SELECT StdSibling.SBGID, StdSibling.STID, StdSibling.Name, StdSibling.FName, "
                "StdSibling.ClassName, StdSibling.SecName, MonthFee.Bal, StdSibling.CellNo "
                "FROM StdSibling INNER JOIN MonthFee ON StdSibling.STID = MonthFee.STID "
                "WHERE StdSibling.SBGID IN (%1) AND MonthFee.Mont = ? "
                "ORDER BY StdSibling.SBGID, StdSibling.STID")
                .arg(StudentMainReports::ActiveSiblingGroupsSql);
    r.binds = {feeMonth};
    r.labels = {{QStringLiteral("Label1"), QStringLiteral("Month : ") + feeMonth}};
    return r;
}

} // namespace FeeMainReports
