#include "SummaryUpdate.h"

#include "MarkSql.h"
#include "ResultCompiler.h"
#include "ResultRules.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"
#include "core/text/NumberWords.h"

#include <utility>

namespace SummaryUpdate {

namespace {

QList<qint64> examsOf(Database &db, const QString &schSession)
{
    QList<qint64> out;
    SqlQuery q(db, QStringLiteral("SELECT EXID FROM Exams WHERE SchSession = ? ORDER BY EXID"));
    q.exec({schSession});
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

// Dense positions (1, 1, 2) by percentage within partition, 0 without theory marks.
void rank(Database &db, const QString &column, const QString &partition, const QVariantList &key)
{
    const QString over =
        partition.isEmpty()
            ? QStringLiteral("ORDER BY Percentage DESC")
            : QStringLiteral("PARTITION BY %1 ORDER BY Percentage DESC").arg(partition);
    db.exec(QStringLiteral("UPDATE StdExamSummary SET %1 = r.Pos FROM (SELECT STID, CAST(CASE "
                           "WHEN COALESCE(MObt, 0) = 0 THEN 0 ELSE DENSE_RANK() OVER (%2) END AS "
                           "VARCHAR(10)) AS Pos FROM StdExamSummary WHERE SchSession = ? AND "
                           "EXID = ?) r WHERE StdExamSummary.SchSession = ? AND "
                           "StdExamSummary.EXID = ? AND StdExamSummary.STID = r.STID")
                .arg(column, over),
            key + key);
}

int rebuild(Database &db, const QString &schSession, qint64 exid, int passing)
{
    const QVariantList key{schSession, exid};
    const auto markOf = [&db](const QString &column) {
        return MarkSql::numberOf(db.dialect(), column);
    };
    db.exec(QStringLiteral("DELETE FROM StdExamSummary WHERE SchSession = ? AND EXID = ?"), key);
    // One row per student: a student moved to another class counts the rows of his present
    // class, when he has any there.
    const QString percentage =
        QStringLiteral("CASE WHEN SUM(e.GMTotal) > 0 THEN SUM(%1) * 100.0 / SUM(e.GMTotal) "
                       "ELSE 0 END")
            .arg(markOf(QStringLiteral("e.GMObt")));
    QVariantList remarkBinds;
    const QString remark =
        ResultRules::bandSql(ResultRules::updateRemarks(), percentage, remarkBinds);
    const int rows = db.exec(
        QStringLiteral(
            "INSERT INTO StdExamSummary (EXID, STID, RollNo, ClassID, SecID, SchSession, Mtotal, "
            "MObt, PMTotal, PMObt, GMTotal, GMObt, Percentage, Remarks) "
            "SELECT e.EXID, e.STID, MAX(e.RollNo), MAX(e.ClassID), MAX(e.SecID), e.SchSession, "
            "SUM(e.Mtotal), SUM(%1), SUM(e.PMTotal), SUM(%2), SUM(e.GMTotal), SUM(%3), %4, %5 "
            "FROM StdExam e WHERE e.SchSession = ? AND e.EXID = ? AND (e.ClassID = (SELECT "
            "s.ClassID FROM Student s WHERE s.STID = e.STID) OR NOT EXISTS (SELECT 1 FROM StdExam "
            "o INNER JOIN Student s ON s.STID = o.STID AND s.ClassID = o.ClassID WHERE "
            "o.SchSession = e.SchSession AND o.EXID = e.EXID AND o.STID = e.STID)) "
            "GROUP BY e.EXID, e.STID, e.SchSession")
            .arg(markOf(QStringLiteral("e.MObt")), markOf(QStringLiteral("e.PMObt")),
                 markOf(QStringLiteral("e.GMObt")), percentage, remark),
        remarkBinds + key);
    // above 100 every student passes
    QVariantList resultBinds{passing, passing};
    const QString grade =
        ResultRules::bandSql(ResultRules::grades(), QStringLiteral("Percentage"), resultBinds);
    db.exec(QStringLiteral("UPDATE StdExamSummary SET Result = CASE WHEN ? > 100 OR "
                           "Percentage >= ? THEN 'Pass' ELSE 'Fail' END, Grade = %1 "
                           "WHERE SchSession = ? AND EXID = ?")
                .arg(grade),
            resultBinds + key);
    // the words of each distinct total once
    QList<double> totals;
    {
        SqlQuery q(db, QStringLiteral("SELECT DISTINCT GMObt FROM StdExamSummary WHERE "
                                      "SchSession = ? AND EXID = ?"));
        q.exec(key);
        while (q.next())
            totals << q.value(0).toDouble();
    }
    SqlQuery words(db, QStringLiteral("UPDATE StdExamSummary SET inWords = ? WHERE SchSession = ? "
                                      "AND EXID = ? AND GMObt = ?"));
    for (double t : std::as_const(totals))
        words.exec({NumberToText(t), schSession, exid, t});
    rank(db, QStringLiteral("PinSec"), QStringLiteral("SecID"), key);
    rank(db, QStringLiteral("PinClass"), QStringLiteral("ClassID"), key);
    rank(db, QStringLiteral("PinSch"), QString(), key);
    return rows;
}

} // namespace

Refused check(Database &db, const Session &session, const QString &schSession)
{
    if (!Access::has(session, Access::RightsSection::ExamResults, Access::Right::Save) ||
        !Access::has(session, Access::RightsSection::ExamResults, Access::Right::Edit))
        return Refusal(Access::Title, Access::NoEdit);
    if (schSession.trimmed().isEmpty())
        return Refusal(QStringLiteral("Session"), QStringLiteral("Select a Session Please"),
                       QStringLiteral("session"));
    if (examsOf(db, schSession).isEmpty())
        return Refusal(QStringLiteral("Exam"),
                       QStringLiteral("There is no examination in session %1.").arg(schSession),
                       QStringLiteral("session"));
    return std::nullopt;
}

Outcome run(Database &db, const QString &schSession,
            const std::function<bool(int done, int total)> &progress)
{
    Outcome out;
    Transaction tx(db);
    const QList<qint64> exams = examsOf(db, schSession);
    const int passing = storedPassingPercent(db);
    // subjects without a practical test have no practical mark
    db.exec(QStringLiteral("UPDATE StdExam SET PMObt = '-' WHERE SchSession = ? AND EXISTS "
                           "(SELECT 1 FROM Subjects s WHERE s.SchSession = StdExam.SchSession AND "
                           "s.ClassID = StdExam.ClassID AND s.SBID = StdExam.SBID AND "
                           "s.PrExist = 0)"),
            {schSession});
    for (int i = 0; i < exams.size(); ++i) {
        if (progress && !progress(i, int(exams.size())))
            return {};
        out.summaries += rebuild(db, schSession, exams.at(i), passing);
        ++out.exams;
    }
    tx.commit();
    if (progress)
        progress(int(exams.size()), int(exams.size()));
    return out;
}

QString remarkFor(double percentage)
{
    return ResultRules::bandText(ResultRules::updateRemarks(), percentage);
}

} // namespace SummaryUpdate
