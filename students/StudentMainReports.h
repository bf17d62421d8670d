#pragma once

#include "core/report/ReportRequest.h"

#include <QString>

// The students' reports printed from the main window's menus.
namespace StudentMainReports {

// Sibling groups that have more than one active member (StdSibling lists active students),
// as a subquery.
inline const QString ActiveSiblingGroupsSql =
    QStringLiteral("SELECT SBGID FROM StdSibling AS StdSibling_1 WHERE ACT = 1 GROUP BY SBGID "
                   "HAVING COUNT(STID) > 1");

// Active students per section, grouped by class.
ReportRequest classStrength();
// Active students of every sibling group with more than one active member, grouped.
ReportRequest siblingGroups();
// The blank admission form with the institution's name and address.
ReportRequest blankAdmissionForm(const QString &schoolName, const QString &schoolAddress);

} // namespace StudentMainReports
