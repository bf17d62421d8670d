#include "ResultCompiler.h"

#include "MarkSql.h"
#include "ResultRules.h"
#include "SummaryRebuild.h"

#include "core/InfoRow.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

namespace {

const QString kTitle = QStringLiteral("Result Compiling");
constexpr int Steps = 5;

} // namespace

int storedPassingPercent(Database &db)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT Valu FROM info WHERE SNO = ?"),
                                 {infoSno(InfoRow::PassingPercent)});
    if (v.isNull())
        return ResultRules::DefaultPassingPercent;
    bool ok = false;
    const int p = v.toString().trimmed().toInt(&ok);
    return ok ? qBound(0, p, ResultRules::MaxPassingPercent) : 0;
}

void storePassingPercent(Database &db, int percent)
{
    if (percent < 0 || percent > ResultRules::MaxPassingPercent)
        throw Refusal(QStringLiteral("Passing Formula"),
                      QStringLiteral("The passing percentage is a whole number of 0 to %1 (above "
                                     "100 every student passes).")
                          .arg(ResultRules::MaxPassingPercent),
                      QStringLiteral("PassingPercent"));
    const QVariantList binds{QStringLiteral("Passing Perc"), QString::number(percent),
                             infoSno(InfoRow::PassingPercent)};
    if (db.exec(QStringLiteral("UPDATE info SET Des = ?, Valu = ? WHERE SNO = ?"), binds) == 0)
        db.exec(QStringLiteral("INSERT INTO info (Des, Valu, SNO) VALUES (?, ?, ?)"), binds);
}

CompileResult RefreshResult(Database &db, const Session &session, const CompileRequest &request)
{
    using namespace ResultRules;
    CompileResult result;
    result.schSession = session.CurSession;
    result.exid = request.exid == 0 ? session.CurExamID : request.exid;
    if (result.exid <= 0)
        throw Refusal(kTitle,
                      request.exid == 0
                          ? QStringLiteral("There is no active examination to compile.")
                          : QStringLiteral("There is no examination %1.").arg(request.exid),
                      QStringLiteral("EXID"));
    const QVariant exam =
        db.scalar(QStringLiteral("SELECT Exam FROM Exams WHERE SchSession = ? AND EXID = ?"),
                  {result.schSession, result.exid});
    if (!exam.isValid())
        throw Refusal(kTitle,
                      QStringLiteral("There is no examination %1 in the session %2.")
                          .arg(result.exid)
                          .arg(result.schSession),
                      QStringLiteral("EXID"));
    result.exam = exam.toString();

    const Dialect &d = db.dialect();
    const QVariantList key{result.schSession, result.exid};
    const auto step = [&](int done) { return !request.progress || request.progress(done, Steps); };
    const auto cancelled = [&] {
        result.cancelled = true;
        result.message = QStringLiteral("Compiling was cancelled; the previous result is kept.");
        return result;
    };

    Transaction tx(db);
    // A server plans joins from its statistics, and mark rows an examination has just
    // created have none yet: a plan for what it takes for a few rows loops over every pair
    // of rows. Every statement here handles the whole examination, for which joins by hash
    // are right whatever the statistics say; reading fresh statistics would cost more than
    // the compile.
    const bool server = db.isPostgres();
    if (server)
        db.exec(QStringLiteral("SET LOCAL enable_nestloop = off"));
    if (request.passingPercent)
        storePassingPercent(db, *request.passingPercent);
    result.passingPercent = storedPassingPercent(db);

    // Marks of students no longer on roll go, and those of a class a student has left (when
    // he has rows of more than one subject). Rows whose student is on roll in their class,
    // nearly all, are passed over by one lookup in the roll.
    db.exec(QStringLiteral(
                "DELETE FROM StdExam WHERE SchSession = ? AND EXID = ? AND (STID, ClassID) NOT IN "
                "(SELECT STID, ClassID FROM Student WHERE ACT = 1) AND (STID NOT IN (SELECT STID "
                "FROM Student WHERE ACT = 1) OR (EXISTS (SELECT 1 FROM StdExam o WHERE "
                "o.SchSession = StdExam.SchSession AND o.EXID = StdExam.EXID AND o.STID = "
                "StdExam.STID AND o.SBID <> StdExam.SBID) AND EXISTS (SELECT 1 FROM Student s "
                "WHERE s.STID = StdExam.STID AND s.ACT = 1 AND s.ClassID <> StdExam.ClassID)))"),
            key);
    db.exec(QStringLiteral("DELETE FROM StdExamSummary WHERE SchSession = ? AND EXID = ?"), key);
    if (!step(1))
        return cancelled();

    // Each mark row in one pass: a missing practical maximum counts 0, a subject without
    // practical shows "-" there, and the row gets its grand total, grand marks ("A" when
    // absent from every part, as the marks entry writes it) and the subject remark (kept when
    // there is no maximum). The marks are read once per row: written out in every expression
    // that needs them they would be parsed a dozen times a row. Only rows whose values change
    // are written, so that compiling again after a few corrections rewrites only those.
    {
        const QString practical = QStringLiteral(
            "CASE WHEN PMObt = '-' OR (ClassID, SBID) IN (SELECT ClassID, SBID FROM Subjects "
            "WHERE SchSession = ? AND PrExist = 0) THEN '-' ELSE COALESCE(PMObt, '0') END");
        const QString marks =
            MarkSql::roundTo(d,
                             MarkSql::numberOf(d, QStringLiteral("MObt")) +
                                 QStringLiteral(" + CASE WHEN PM = '-' THEN 0 ELSE %1 END")
                                     .arg(MarkSql::numberOf(d, QStringLiteral("PMObt"))),
                             2);
        // the placeholders follow the order of the text
        QVariantList binds{result.schSession};
        binds << key;
        const QString remark = bandSql(subjectRemarks(), QStringLiteral("(M * 100.0 / T)"), binds);
        // a row is found again by its row number on SQLite, the fastest way there; on a server
        // by the key, which also stays right for a row another connection changes meanwhile
        const QString rowKey = server ? QStringLiteral("STID, SBID") : QStringLiteral("rid");
        // Each step is materialized: the engine would otherwise write the marks' expression
        // into every expression that uses the step's columns. w works out the figures, v the
        // texts; the O columns are the stored values, compared to leave unchanged rows alone.
        const QString sql =
            QStringLiteral(
                "WITH w AS MATERIALIZED (SELECT %7, PM, PT, T, %2 AS M, CASE WHEN MObt = 'A' AND "
                "PM IN ('-', 'A') THEN 1 ELSE 0 END AS A, OPT, OPM, OGT, OGO, ORm FROM (SELECT "
                "%1, MObt, PMObt, %3 AS PM, COALESCE(PMTotal, 0) AS PT, COALESCE(Mtotal, 0) + "
                "COALESCE(PMTotal, 0) AS T, PMTotal AS OPT, PMObt AS OPM, GMTotal AS OGT, GMObt "
                "AS OGO, Remarks AS ORm FROM StdExam WHERE SchSession = ? AND EXID = ?) e), "
                "v AS MATERIALIZED (SELECT %7, PT, PM, T, CASE WHEN A = 1 THEN 'A' ELSE %4 END "
                "AS NG, CASE WHEN T = 0 THEN ORm ELSE %5 END AS NR, OPT, OPM, OGT, OGO, ORm FROM "
                "w) "
                "UPDATE StdExam SET PMTotal = v.PT, PMObt = v.PM, GMTotal = v.T, GMObt = v.NG, "
                "Remarks = v.NR FROM v WHERE %6 AND (v.OPT IS DISTINCT FROM v.PT OR v.OPM IS "
                "DISTINCT FROM v.PM OR v.OGT IS DISTINCT FROM v.T OR v.OGO IS DISTINCT FROM v.NG "
                "OR v.ORm IS DISTINCT FROM v.NR)")
                .arg(server ? QStringLiteral("STID, SBID") : QStringLiteral("rowid AS rid"), marks,
                     practical, MarkSql::asMarkText(QStringLiteral("M")), remark,
                     server ? QStringLiteral("StdExam.SchSession = ? AND StdExam.EXID = ? AND "
                                             "StdExam.STID = v.STID AND StdExam.SBID = v.SBID")
                            : QStringLiteral("StdExam.rowid = v.rid"))
                .arg(rowKey);
        if (server)
            binds << key;
        db.exec(sql, binds);
    }
    if (!step(2))
        return cancelled();

    // One summary row per student, and then the words of its total and its places.
    result.students = SummaryRebuild::insertSummaries(
        db, result.schSession, result.exid, result.passingPercent, SummaryRebuild::compiling());
    if (!step(3))
        return cancelled();
    SummaryRebuild::placeSummaries(db, result.schSession, result.exid, SummaryRebuild::compiling());
    if (!step(4))
        return cancelled();

    result.passed = int(db.scalar(QStringLiteral("SELECT COUNT(*) FROM StdExamSummary WHERE "
                                                 "SchSession = ? AND EXID = ? AND Result = ?"),
                                  {result.schSession, result.exid, Pass})
                            .toLongLong());
    result.failed = result.students - result.passed;
    if (server)
        db.exec(QStringLiteral("SET LOCAL enable_nestloop = DEFAULT"));
    tx.commit();
    step(Steps);
    result.message = QStringLiteral("Result of %1 compiled: %2 students, %3 passed, %4 failed.")
                         .arg(result.exam)
                         .arg(result.students)
                         .arg(result.passed)
                         .arg(result.failed);
    return result;
}
