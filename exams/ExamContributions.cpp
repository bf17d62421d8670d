#include "ExamContributions.h"

#include "Examinations.h"
#include "MarksEntry.h"
#include "Subjects.h"

#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/report/ReportError.h"
#include "core/report/ReportRegistry.h"

namespace {
QString text(const QVariantMap &params, const char *name, const QString &otherwise)
{
    const QString key = QLatin1String(name);
    return params.contains(key) ? params.value(key).toString() : otherwise;
}

// A number parameter, or otherwise when it is not given; a given value that is not a
// number is refused.
qint64 number(const QVariantMap &params, const char *name, qint64 otherwise)
{
    const QString key = QLatin1String(name);
    if (!params.contains(key))
        return otherwise;
    bool ok = false;
    const qint64 n = params.value(key).toString().toLongLong(&ok);
    if (!ok || n < 1)
        throw ReportError(QStringLiteral("%1 must be a number, not \"%2\".")
                              .arg(key, params.value(key).toString().left(20)));
    return n;
}

qint64 firstValue(Database &db, const QString &sql, const QVariantList &binds = {})
{
    return db.scalar(sql, binds).toLongLong();
}

QString className(Database &db, qint64 classId)
{
    return LookupValue(db, QStringLiteral("Classes"), QStringLiteral("Name"),
                       QStringLiteral("ClassID = ?"), {classId})
        .toString();
}

const RegisteredReport::Param kSession = {QStringLiteral("session"),
                                          QStringLiteral("school session (default: current)")};
const RegisteredReport::Param kClass = {QStringLiteral("class"),
                                        QStringLiteral("class ID (default: the first class)")};
} // namespace

void registerExamReports(ReportRegistry &reports)
{
    // printed from the examination forms; listed here so that every layout prints by name
    reports.add({QStringLiteral("rptClassSubjects"),
                 QStringLiteral("the subjects of a class"),
                 {kSession, kClass},
                 [](const Session &s, const QVariantMap &p) {
                     const qint64 classId =
                         number(p, "class",
                                firstValue(s.db(), QStringLiteral("SELECT MIN(ClassID) FROM "
                                                                  "Classes")));
                     return Subjects::classSubjectsReport(text(p, "session", s.CurSession), classId,
                                                          className(s.db(), classId));
                 }});
    reports.add(
        {QStringLiteral("rptMarksEntry"),
         QStringLiteral("the marks sheet of a section in a subject of the active examination"),
         {kClass,
          {QStringLiteral("section"), QStringLiteral("section ID (default: the class's first)")},
          {QStringLiteral("subject"), QStringLiteral("subject ID (default: 1)")}},
         [](const Session &s, const QVariantMap &p) {
             const auto exam = Examinations::activeExam(s.db(), s.CurSession);
             if (!exam)
                 throw ReportError(QStringLiteral("No examination is active."));
             MarksEntry::Selection sel;
             sel.session = s.CurSession;
             sel.examId = exam->id;
             sel.classId =
                 number(p, "class",
                        firstValue(s.db(), QStringLiteral("SELECT MIN(ClassID) FROM Classes")));
             sel.sectionId = number(p, "section",
                                    firstValue(s.db(),
                                               QStringLiteral("SELECT MIN(SecID) FROM Sect WHERE "
                                                              "ClassID = ?"),
                                               {sel.classId}));
             sel.subjectId = number(p, "subject", 1);
             const QString subject =
                 LookupValue(s.db(), QStringLiteral("Subjects"), QStringLiteral("Subject"),
                             QStringLiteral("SchSession = ? AND ClassID = ? AND SBID = ?"),
                             {sel.session, sel.classId, sel.subjectId})
                     .toString();
             return MarksEntry::marksSheet(sel, subject, exam->name);
         }});
}
