/*
 * Registers the examination reports under their layout names, each with its parameters and a
 * builder lambda that fills in defaults from the session and the database, then calls into
 * Subjects, MarksEntry, ResultCards or ResultSheet. An absent ID falls back to the smallest
 * matching ID from a MIN query, the current session or the session's current exam. A student with
 * no compiled result turns into a ReportError through found. The helpers below are shared by the
 * builders for this lookup of sessions, IDs and names.
 */
#include "ExamContributions.h"

#include "Examinations.h"
#include "MarksEntry.h"
#include "ResultCards.h"
#include "ResultSheet.h"
#include "Subjects.h"

#include "core/Refusal.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/report/ReportError.h"
#include "core/report/ReportParams.h"
#include "core/report/ReportRegistry.h"

namespace {

using Param = RegisteredReport::Param;

// The first student with a compiled result of the choice when none is named.
qint64 studentOf(const Session &s, const QVariantMap &params, const QString &session, qint64 exid)
{
    // With a positive exam number the first student is sought within that exam; with 0 across the
    // whole session, as the progress report needs.
    const QString sql = exid > 0 ? QStringLiteral("SELECT MIN(STID) FROM StdExamSummary WHERE "
                                                  "SchSession = ? AND EXID = ?")
                                 : QStringLiteral("SELECT MIN(STID) FROM StdExamSummary WHERE "
                                                  "SchSession = ?");
    // The binds follow the placeholders of the SQL chosen above; the session is written into the
    // no-result message.
    return ReportParams::recordOrFirst(
        s.db(), params, "student", QStringLiteral("a student ID"), sql,
        QStringLiteral("There is no compiled result in session %1.").arg(session),
        exid > 0 ? QVariantList{session, exid} : QVariantList{session});
}

ReportRequest found(std::optional<ReportRequest> r, qint64 stid)
{
    // An empty result becomes a report error naming the student.
    if (!r)
        throw ReportError(QStringLiteral("Student %1 has no compiled result there.").arg(stid));
    return *r;
}

qint64 firstValue(Database &db, const QString &sql, const QVariantList &binds = {})
{
    // A query with no rows, such as MIN over an empty table, gives a null value, read as 0.
    return db.scalar(sql, binds).toLongLong();
}

QString className(Database &db, qint64 classId)
{
    return LookupValue(db, QStringLiteral("Classes"), QStringLiteral("Name"),
                       QStringLiteral("ClassID = ?"), {classId})
        .toString();
}

const Param kSession = {QStringLiteral("session"),
                        QStringLiteral("school session (default: the current one)")};
const Param kClass = {QStringLiteral("class"),
                      QStringLiteral("class ID (default: the first class)")};
const Param kExam = {QStringLiteral("exam"),
                     QStringLiteral("examination number (default: the active one)")};
const Param kStudent = {QStringLiteral("student"),
                        QStringLiteral("student ID (default: the first with a result)")};

// An ID parameter, or null when it is not given.
QVariant idOf(const QVariantMap &params, const QString &name)
{
    // ReportParams::record takes a C string key, so the Latin-1 copy must live through the call.
    const QByteArray key = name.toLatin1();
    // Null instead of 0 when the parameter is absent, so the result-sheet filter receives "not
    // given".
    return params.contains(name)
               ? QVariant(ReportParams::record(params, key.constData(),
                                               QStringLiteral("an ID for %1").arg(name), 0))
               : QVariant();
}

// The session parameter, or the current session.
QString sessionOf(const Session &s, const QVariantMap &params)
{
    // An explicit session parameter wins even when it differs from the current one.
    return params.contains(QStringLiteral("session")) ? ReportParams::text(params, "session")
                                                      : s.CurSession;
}
} // namespace

void registerExamReports(ReportRegistry &reports)
{
    // printed from the examination forms; listed here so that every layout prints by name
    reports.add({QStringLiteral("rptClassSubjects"),
                 QStringLiteral("the subjects of a class"),
                 {kSession, kClass},
                 [](const Session &s, const QVariantMap &p) {
                     // The default class is the lowest ClassID; its name is looked up and passed
                     // along with the ID.
                     const qint64 classId = ReportParams::record(
                         p, "class", QStringLiteral("a class ID"),
                         firstValue(s.db(), QStringLiteral("SELECT MIN(ClassID) FROM "
                                                           "Classes")));
                     return Subjects::classSubjectsReport(sessionOf(s, p), classId,
                                                          className(s.db(), classId));
                 }});
    reports.add(
        {QStringLiteral("rptMarksEntry"),
         QStringLiteral("the marks sheet of a section in a subject of the active examination"),
         {kClass,
          {QStringLiteral("section"), QStringLiteral("section ID (default: the class's first)")},
          {QStringLiteral("subject"), QStringLiteral("subject ID (default: 1)")}},
         [](const Session &s, const QVariantMap &p) {
             // This report always uses the current session and its active examination; no
             // parameter changes either.
             const auto exam = Examinations::activeExam(s.db(), s.CurSession);
             if (!exam)
                 throw ReportError(QStringLiteral("No examination is active."));
             MarksEntry::Selection sel;
             sel.session = s.CurSession;
             sel.examId = exam->id;
             sel.classId = ReportParams::record(
                 p, "class", QStringLiteral("a class ID"),
                 firstValue(s.db(), QStringLiteral("SELECT MIN(ClassID) FROM Classes")));
             // The default section depends on the chosen class, which is why the class is resolved
             // first.
             sel.sectionId =
                 ReportParams::record(p, "section", QStringLiteral("a section ID"),
                                      firstValue(s.db(),
                                                 QStringLiteral("SELECT MIN(SecID) FROM Sect WHERE "
                                                                "ClassID = ?"),
                                                 {sel.classId}));
             // The subject falls back to ID 1 when no parameter is given.
             sel.subjectId = ReportParams::record(p, "subject", QStringLiteral("a subject ID"), 1);
             // The subject's name comes from the row for this session, class and subject ID.
             const QString subject =
                 LookupValue(s.db(), QStringLiteral("Subjects"), QStringLiteral("Subject"),
                             QStringLiteral("SchSession = ? AND ClassID = ? AND SBID = ?"),
                             {sel.session, sel.classId, sel.subjectId})
                     .toString();
             return MarksEntry::marksSheet(sel, subject, exam->name);
         }});
    reports.add({QStringLiteral("rptDMC"),
                 QStringLiteral("a student's detailed marks certificate"),
                 {kSession, kExam, kStudent},
                 [](const Session &s, const QVariantMap &p) {
                     const QString session = sessionOf(s, p);
                     // The default exam is s.CurExamID; when that is 0, studentOf searches the
                     // whole session.
                     const qint64 exid = ReportParams::record(
                         p, "exam", QStringLiteral("an examination number"), s.CurExamID);
                     const qint64 stid = studentOf(s, p, session, exid);
                     // The pictures shared by result cards are loaded from the database for each
                     // request.
                     return found(ResultCards::dmc(s.db(), session, exid, stid,
                                                   ResultCards::sharedPictures(s.db())),
                                  stid);
                 }});
    reports.add({QStringLiteral("rptProgressRep"),
                 QStringLiteral("a student's progress report over the session's examinations"),
                 {kSession, kStudent},
                 [](const Session &s, const QVariantMap &p) {
                     const QString session = sessionOf(s, p);
                     // Passing 0 makes studentOf ignore the exam.
                     const qint64 stid = studentOf(s, p, session, 0);
                     return found(ResultCards::progressReport(s.db(), session, stid,
                                                              ResultCards::sharedPictures(s.db())),
                                  stid);
                 }});
    reports.add(
        {QStringLiteral("rptResultCompile"),
         QStringLiteral("compiled result of an examination, by roll number"),
         {{QStringLiteral("exam"), QStringLiteral("examination ID (default: the active one)")},
          {QStringLiteral("class"), QStringLiteral("class ID (default: every class)")},
          {QStringLiteral("section"), QStringLiteral("section ID (default: every section)")}},
         [](const Session &s, const QVariantMap &p) {
             // Only the exam falls back, to CurExamID; class and section stay null, meaning every
             // class and section.
             const QVariant exam = idOf(p, QStringLiteral("exam"));
             ResultSheet::Filter f{s.CurSession, exam.isNull() ? s.CurExamID : exam.toLongLong(),
                                   idOf(p, QStringLiteral("class")),
                                   idOf(p, QStringLiteral("section"))};
             return ResultSheet::anyReport(s.db(), f);
         }});
}
