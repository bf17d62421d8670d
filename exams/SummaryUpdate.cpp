/*
 * Rebuilds the summaries of every examination of a session inside one Transaction, using the
 * updating Style of SummaryRebuild. run first writes '-' as the practical mark of each subject
 * without a practical test. Then, for each examination, it deletes the summary rows, inserts them
 * again and places them. check is meant to pass before run is called.
 */
#include "SummaryUpdate.h"

#include "ResultCompiler.h"
#include "ResultRules.h"
#include "SummaryRebuild.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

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

// The delete comes first because insertSummaries writes one row per student and expects none to
// exist yet.
int rebuild(Database &db, const QString &schSession, qint64 exid, int passing)
{
    db.exec(QStringLiteral("DELETE FROM StdExamSummary WHERE SchSession = ? AND EXID = ?"),
            {schSession, exid});
    const SummaryRebuild::Style style = SummaryRebuild::updating();
    const int rows = SummaryRebuild::insertSummaries(db, schSession, exid, passing, style);
    SummaryRebuild::placeSummaries(db, schSession, exid, style);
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
    // check reads the examinations outside any transaction; run reads them again inside its own.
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
        // done is the number already finished: three examinations give (0, 3), (1, 3), (2, 3), and
        // then (3, 3) after the commit, whose answer is ignored. Returning here skips the commit.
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

// Uses the same remark table as the updating Style.
QString remarkFor(double percentage)
{
    return ResultRules::bandText(ResultRules::updateRemarks(), percentage);
}

} // namespace SummaryUpdate
