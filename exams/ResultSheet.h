#pragma once

#include "core/report/ReportRequest.h"

#include <QString>
#include <QVariant>

class Database;
class Session;

// The compiled result of an examination as the office reads and corrects it: the grid of
// one section, the hand corrections of Result and Remarks, and the result sheet.
namespace ResultSheet {

// Which results: a session and examination, and (null for every one) a class and section.
struct Filter
{
    QString schSession;
    qint64 exid = 0;
    QVariant classId;
    QVariant secId;
};

// The query of the grid: STID (for the program), RollNo, Name, ClassName, SecName, GMtotal,
// GMObt, Percentage, PinSec, PinClass, PinSch, Result, Remarks; by roll number.
struct Query
{
    QString sql;
    QVariantList binds;
};
Query grid(const Filter &filter);

// Result and Remarks may be corrected by hand only in the active examination of the current
// session; the next compile replaces the corrections.
bool correctable(const Session &session, const Filter &filter);
inline constexpr int MaxRemarksLength = 50;
// "Pass" for "Fail", and "Fail" for anything else.
QString toggled(const QString &result);
// Throws Refusal (nothing written) without the Edit right of the examination results, for
// another examination or session, for a result other than "Pass" or "Fail" and for remarks
// longer than MaxRemarksLength characters.
void setResult(Database &db, const Session &session, const Filter &filter, qint64 stid,
               const QString &result);
void setRemarks(Database &db, const Session &session, const Filter &filter, qint64 stid,
                const QString &remarks);

// rptResultCompile, "Result Sheet" of one section. Throws Refusal when the session, exam,
// class or section is missing, in that order.
ReportRequest report(Database &db, const Filter &filter);
// The same for any choice: a null class or section prints every one.
ReportRequest anyReport(Database &db, const Filter &filter);

} // namespace ResultSheet
