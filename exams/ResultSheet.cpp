/*
 * Builds the queries and report requests over the compiled summaries, which are StdExamSummary
 * rows joined to their section, class and student, and applies the two hand corrections. select is
 * the common base: session and examination are always bound, class and section are added only when
 * non-null, and rows are ordered by roll number. grid and anyReport choose columns from it; report
 * first refuses an incomplete choice. setResult and setRemarks pass checkCorrection, normalise the
 * value, then write updates one column of one student's summary.
 */
#include "ResultSheet.h"

#include "ResultRules.h"

#include "core/Access.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"

namespace ResultSheet {

namespace {

// Inner joins leave out any summary row whose section, class or student has no matching row. The
// two placeholders, session then examination, must be the first two binds.
const QString kFrom = QStringLiteral(
    " FROM StdExamSummary INNER JOIN Sect ON StdExamSummary.SecID = Sect.SecID INNER JOIN "
    "Classes ON Sect.ClassID = Classes.ClassID INNER JOIN Student ON StdExamSummary.STID = "
    "Student.StID WHERE StdExamSummary.SchSession = ? AND StdExamSummary.ExID = ?");

// Binds follow placeholder order: session, examination, then class and section only when given.
// STID breaks ties between equal roll numbers, so the order stays fixed.
Query select(const QString &columns, const Filter &filter)
{
    Query q{QStringLiteral("SELECT ") + columns + kFrom, {filter.schSession, filter.exid}};
    if (!filter.classId.isNull()) {
        q.sql += QStringLiteral(" AND StdExamSummary.ClassID = ?");
        q.binds << filter.classId;
    }
    if (!filter.secId.isNull()) {
        q.sql += QStringLiteral(" AND StdExamSummary.SecID = ?");
        q.binds << filter.secId;
    }
    q.sql += QStringLiteral(" ORDER BY StdExamSummary.RollNo, StdExamSummary.STID");
    return q;
}

// The right is checked before the examination, so a user without Edit gets the access refusal even
// for an examination that could not be corrected anyway.
void checkCorrection(const Session &session, const Filter &filter)
{
    if (!Access::has(session, Access::RightsSection::ExamResults, Access::Right::Edit))
        throw Refusal(Access::Title, Access::NoEdit);
    if (!correctable(session, filter))
        throw Refusal(QStringLiteral("Result Compiling"),
                      QStringLiteral("Only the results of the active examination of the current "
                                     "session can be corrected."));
}

void write(Database &db, const Filter &filter, qint64 stid, const QString &column,
           const QString &value)
{
    // column is one of the two the office corrects, never input
    const int changed =
        db.exec(QStringLiteral("UPDATE StdExamSummary SET %1 = ? WHERE SchSession = ? AND EXID "
                               "= ? AND STID = ?")
                    .arg(Database::checkIdentifier(column)),
                {value, filter.schSession, filter.exid, stid});
    // Zero changed rows means the student has no summary under this session and examination. The
    // call is refused instead of succeeding silently.
    if (changed == 0)
        throw Refusal(
            QStringLiteral("Result Compiling"),
            QStringLiteral("Student %1 has no compiled result in this examination.").arg(stid));
}

} // namespace

Query grid(const Filter &filter)
{
    return select(QStringLiteral("StdExamSummary.STID, StdExamSummary.RollNo, Student.Name, "
                                 "Classes.Name AS ClassName, Sect.NAME AS SecName, "
                                 "StdExamSummary.GMtotal, StdExamSummary.GMObt, "
                                 "StdExamSummary.Percentage, StdExamSummary.PinSec, "
                                 "StdExamSummary.PinClass, StdExamSummary.PinSch, "
                                 "StdExamSummary.Result, StdExamSummary.Remarks"),
                  filter);
}

// A non-empty current session is required, so an empty filter session cannot match an empty
// CurSession. An exid of 0 is refused even when CurExamID is also 0.
bool correctable(const Session &session, const Filter &filter)
{
    return !session.CurSession.isEmpty() && filter.schSession == session.CurSession &&
           filter.exid != 0 && filter.exid == session.CurExamID;
}

// The comparison is exact: "Pass", "fail" and an empty string all give "Fail".
QString toggled(const QString &result)
{
    return result == ResultRules::Fail ? ResultRules::Pass : ResultRules::Fail;
}

void setResult(Database &db, const Session &session, const Filter &filter, qint64 stid,
               const QString &result)
{
    checkCorrection(session, filter);
    // The input is trimmed and matched without regard to case, then stored in the fixed spelling:
    // " pASS " is written as "Pass".
    const QString r = result.trimmed();
    QString value;
    if (r.compare(ResultRules::Pass, Qt::CaseInsensitive) == 0)
        value = ResultRules::Pass;
    else if (r.compare(ResultRules::Fail, Qt::CaseInsensitive) == 0)
        value = ResultRules::Fail;
    else
        throw Refusal(QStringLiteral("Result"), QStringLiteral("The result is Pass or Fail."),
                      QStringLiteral("Result"));
    write(db, filter, stid, QStringLiteral("Result"), value);
}

void setRemarks(Database &db, const Session &session, const Filter &filter, qint64 stid,
                const QString &remarks)
{
    checkCorrection(session, filter);
    const QString r = remarks.trimmed();
    // Length is counted after trimming, in QString characters: 50 is accepted and 51 refused. The
    // trimmed text is what gets stored.
    if (r.size() > MaxRemarksLength)
        throw Refusal(QStringLiteral("Remarks"),
                      QStringLiteral("Remarks take at most %1 characters.").arg(MaxRemarksLength),
                      QStringLiteral("Remarks"));
    write(db, filter, stid, QStringLiteral("Remarks"), r);
}

// Prints the marks columns Mtotal and MObt, where the grid shows the grand marks GMtotal and
// GMObt. A null class or section leaves its name empty in the LbClass label while the query covers
// every one.
ReportRequest anyReport(Database &db, const Filter &filter)
{
    const Query q = select(QStringLiteral("StdExamSummary.RollNo, Student.Name, Classes.Name AS "
                                          "ClassName, Sect.NAME AS SecName, "
                                          "StdExamSummary.Mtotal, StdExamSummary.MObt, "
                                          "StdExamSummary.Result, StdExamSummary.Remarks"),
                           filter);
    ReportRequest r;
    r.layout = QStringLiteral("rptResultCompile");
    r.sql = q.sql;
    r.binds = q.binds;
    const QString exam =
        LookupValue(db, QStringLiteral("Exams"), QStringLiteral("Exam"),
                    QStringLiteral("SchSession = ? AND EXID = ?"), {filter.schSession, filter.exid})
            .toString();
    const QString className =
        filter.classId.isNull() ? QString()
                                : LookupValue(db, QStringLiteral("Classes"), QStringLiteral("Name"),
                                              QStringLiteral("ClassID = ?"), {filter.classId})
                                      .toString();
    const QString secName = filter.secId.isNull()
                                ? QString()
                                : LookupValue(db, QStringLiteral("Sect"), QStringLiteral("NAME"),
                                              QStringLiteral("SecID = ?"), {filter.secId})
                                      .toString();
    r.labels.insert(QStringLiteral("LbExam"),
                    QStringLiteral("Session: %1,   Exam : %2").arg(filter.schSession, exam));
    r.labels.insert(QStringLiteral("LbClass"),
                    QStringLiteral(" Class : %1,    Section : %2").arg(className, secName));
    return r;
}

// Checks run in the order session, exam, class, section, so only the first missing choice is
// reported. A complete choice goes on to anyReport unchanged.
ReportRequest report(Database &db, const Filter &filter)
{
    if (filter.schSession.isEmpty())
        throw Refusal(QStringLiteral("Session"), QStringLiteral("Select a Session Please"),
                      QStringLiteral("Session"));
    if (filter.exid == 0)
        throw Refusal(QStringLiteral("Exam"), QStringLiteral("Select an exam Please"),
                      QStringLiteral("Exam"));
    if (filter.classId.isNull())
        throw Refusal(QStringLiteral("Class"), QStringLiteral("Select a Class Please"),
                      QStringLiteral("Class"));
    if (filter.secId.isNull())
        throw Refusal(QStringLiteral("Section"), QStringLiteral("Select a Section Please"),
                      QStringLiteral("Section"));
    return anyReport(db, filter);
}

} // namespace ResultSheet
