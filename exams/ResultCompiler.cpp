#include "ResultCompiler.h"

#include "MarkSql.h"
#include "ResultRules.h"

#include "core/InfoRow.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"
#include "core/text/NumberWords.h"

#include <QList>

#include <memory>
#include <utility>

namespace {

const QString kTitle = QStringLiteral("Result Compiling");
constexpr int Steps = 8;

// Rows of program values into a scratch table of two columns, several rows per statement:
// one statement per row would cost a round trip each on a server.
void fillPairs(Database &db, const QString &table, const QList<std::pair<QVariant, QString>> &rows)
{
    constexpr int Chunk = 250;
    const QString head =
        QStringLiteral("INSERT INTO %1 VALUES ").arg(Database::checkIdentifier(table));
    std::unique_ptr<SqlQuery> full;
    for (int start = 0; start < rows.size(); start += Chunk) {
        const int n = qMin(Chunk, int(rows.size()) - start);
        QVariantList binds;
        for (int i = start; i < start + n; ++i)
            binds << rows.at(i).first << rows.at(i).second;
        const QString sql =
            head + QStringLiteral("(?, ?)") + QStringLiteral(", (?, ?)").repeated(n - 1);
        if (n == Chunk) {
            if (!full)
                full = std::make_unique<SqlQuery>(db, sql);
            full->exec(binds);
        } else {
            db.exec(sql, binds);
        }
    }
}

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
    // A server plans the joins below from its statistics; mark rows an examination has just
    // created have none yet, and a plan for empty tables loops over every pair of rows.
    const auto analyze = [&db](const QString &tables) {
        if (db.isPostgres())
            db.exec(QStringLiteral("ANALYZE %1").arg(tables));
    };
    analyze(QStringLiteral("StdExam, Student"));
    if (request.passingPercent)
        storePassingPercent(db, *request.passingPercent);
    result.passingPercent = storedPassingPercent(db);

    // Marks of students no longer on roll go, and those of a class a student has left
    // (when he has rows of more than one subject).
    db.exec(QStringLiteral("DELETE FROM StdExam WHERE SchSession = ? AND EXID = ? AND STID NOT IN "
                           "(SELECT STID FROM Student WHERE ACT = 1)"),
            key);
    db.exec(
        QStringLiteral(
            "DELETE FROM StdExam WHERE SchSession = ? AND EXID = ? AND EXISTS (SELECT 1 FROM "
            "StdExam o WHERE o.SchSession = StdExam.SchSession AND o.EXID = StdExam.EXID AND "
            "o.STID = StdExam.STID AND o.SBID <> StdExam.SBID) AND EXISTS (SELECT 1 FROM Student "
            "s WHERE s.STID = StdExam.STID AND s.ACT = 1 AND s.ClassID <> StdExam.ClassID)"),
        key);
    db.exec(QStringLiteral("DELETE FROM StdExamSummary WHERE SchSession = ? AND EXID = ?"), key);
    if (!step(1))
        return cancelled();

    db.exec(QStringLiteral("UPDATE StdExam SET PMTotal = 0 WHERE SchSession = ? AND EXID = ? AND "
                           "PMTotal IS NULL"),
            key);
    db.exec(QStringLiteral("UPDATE StdExam SET PMObt = '0' WHERE SchSession = ? AND EXID = ? AND "
                           "PMObt IS NULL"),
            key);
    // a subject without practical shows "-" there
    db.exec(QStringLiteral("UPDATE StdExam SET PMObt = '-' WHERE SchSession = ? AND EXID = ? AND "
                           "PMObt <> '-' AND EXISTS (SELECT 1 FROM Subjects s WHERE s.SchSession "
                           "= StdExam.SchSession AND s.ClassID = StdExam.ClassID AND s.SBID = "
                           "StdExam.SBID AND s.PrExist = 0)"),
            key);
    if (!step(2))
        return cancelled();

    // Each mark row: grand total, grand marks ("A" when absent from every part, as the
    // marks entry writes it) and the subject remark (kept when there is no maximum). Every
    // value comes from the row itself, so no join: a server plans it as one pass.
    {
        const QString total = QStringLiteral("(COALESCE(Mtotal, 0) + COALESCE(PMTotal, 0))");
        const QString marks =
            MarkSql::roundTo(d,
                             MarkSql::numberOf(d, QStringLiteral("MObt")) + QStringLiteral(" + ") +
                                 MarkSql::numberOf(d, QStringLiteral("PMObt")),
                             2);
        QVariantList binds;
        const QString remark =
            bandSql(subjectRemarks(), QStringLiteral("(%1 * 100.0 / %2)").arg(marks, total), binds);
        binds << key;
        db.exec(QStringLiteral("UPDATE StdExam SET GMTotal = %1, GMObt = CASE WHEN MObt = 'A' AND "
                               "(PMObt IS NULL OR PMObt IN ('-', 'A')) THEN 'A' ELSE %2 END, "
                               "Remarks = CASE WHEN %1 = 0 THEN Remarks ELSE %3 END WHERE "
                               "SchSession = ? AND EXID = ?")
                    .arg(total, MarkSql::asMarkText(marks), remark),
                binds);
    }
    if (!step(3))
        return cancelled();

    // One summary row per student: "A" and "-" count 0.
    {
        QVariantList binds = key;
        const QString pct = QStringLiteral("Percentage");
        QVariantList more;
        const QString remark = bandSql(studentRemarks(), pct, more);
        more << result.passingPercent << result.passingPercent << Pass << Fail;
        const QString gradeSql = bandSql(grades(), pct, more);
        binds << more;
        const QString sql =
            QStringLiteral(
                "WITH g AS MATERIALIZED (SELECT EXID, STID, MAX(RollNo) AS RollNo, MAX(ClassID) "
                "AS ClassID, MAX(SecID) AS SecID, SchSession, SUM(COALESCE(Mtotal, 0)) AS MT, "
                "SUM(%1) AS MO, SUM(COALESCE(PMTotal, 0)) AS PT, SUM(%2) AS PO, "
                "SUM(COALESCE(GMTotal, 0)) AS GT, SUM(%3) AS GO FROM StdExam WHERE SchSession = ? "
                "AND EXID = ? GROUP BY SchSession, EXID, STID), "
                "p AS MATERIALIZED (SELECT g.*, CASE WHEN GT = 0 THEN 0 ELSE %4 END AS Percentage "
                "FROM g) "
                "INSERT INTO StdExamSummary (EXID, STID, RollNo, ClassID, SecID, SchSession, "
                "Mtotal, MObt, PMTotal, PMObt, GMTotal, GMObt, Percentage, Remarks, Result, "
                "Grade) SELECT EXID, STID, RollNo, ClassID, SecID, SchSession, MT, MO, PT, PO, GT, "
                "GO, Percentage, %5, CASE WHEN ? > 100 OR Percentage >= ? THEN ? ELSE ? END, %6 "
                "FROM p")
                .arg(MarkSql::numberOf(d, QStringLiteral("MObt")),
                     MarkSql::numberOf(d, QStringLiteral("PMObt")),
                     MarkSql::numberOf(d, QStringLiteral("GMObt")),
                     MarkSql::roundTo(d, QStringLiteral("GO * 100.0 / GT"), 2), remark, gradeSql);
        db.exec(sql, binds);
    }
    if (!step(4))
        return cancelled();

    // Words of each total and each place a ranking can give, from the program's own rules.
    db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS exam_words (V DOUBLE PRECISION "
                           "PRIMARY KEY, Txt TEXT)"));
    db.exec(QStringLiteral(
        "CREATE TEMP TABLE IF NOT EXISTS exam_places (N BIGINT PRIMARY KEY, Txt TEXT)"));
    db.exec(QStringLiteral("DELETE FROM exam_words"));
    db.exec(QStringLiteral("DELETE FROM exam_places"));
    {
        QList<std::pair<QVariant, QString>> words;
        SqlQuery q(db, QStringLiteral("SELECT DISTINCT GMObt FROM StdExamSummary WHERE "
                                      "SchSession = ? AND EXID = ? AND GMObt IS NOT NULL"));
        q.exec(key);
        while (q.next())
            words.append({q.value(0), NumberToText(q.value(0).toDouble())});
        fillPairs(db, QStringLiteral("exam_words"), words);
        result.students = int(db.scalar(QStringLiteral("SELECT COUNT(*) FROM StdExamSummary WHERE "
                                                       "SchSession = ? AND EXID = ?"),
                                        key)
                                  .toLongLong());
        QList<std::pair<QVariant, QString>> places;
        for (qint64 n = 0; n <= result.students; ++n)
            places.append({n, ordinal(n)});
        fillPairs(db, QStringLiteral("exam_places"), places);
        analyze(QStringLiteral("StdExamSummary, exam_words, exam_places"));
    }
    if (!step(5))
        return cancelled();

    // Places in section, class and school: equal percentages share one, the next takes the
    // next number; failed students take part and then show "-".
    {
        QVariantList binds = key;
        binds << Fail << NoPosition << Fail << NoPosition << Fail << NoPosition << key;
        const QString place = QStringLiteral("(CASE WHEN s.MObt = 0 THEN 0 ELSE s.%1 END)");
        const QString sql =
            QStringLiteral(
                "WITH s AS MATERIALIZED (SELECT STID, Result, MObt, GMObt, DENSE_RANK() OVER "
                "(PARTITION BY SecID ORDER BY Percentage DESC) AS RS, DENSE_RANK() OVER "
                "(PARTITION BY ClassID ORDER BY Percentage DESC) AS RC, DENSE_RANK() OVER (ORDER "
                "BY Percentage DESC) AS RH FROM StdExamSummary WHERE SchSession = ? AND EXID = ?) "
                "UPDATE StdExamSummary SET "
                "PinSec = CASE WHEN s.Result = ? THEN ? ELSE ps.Txt END, "
                "PinClass = CASE WHEN s.Result = ? THEN ? ELSE pc.Txt END, "
                "PinSch = CASE WHEN s.Result = ? THEN ? ELSE ph.Txt END, inWords = w.Txt "
                "FROM s LEFT JOIN exam_places ps ON ps.N = %1 LEFT JOIN exam_places pc ON pc.N = "
                "%2 LEFT JOIN exam_places ph ON ph.N = %3 LEFT JOIN exam_words w ON w.V = "
                "s.GMObt WHERE StdExamSummary.SchSession = ? AND StdExamSummary.EXID = ? AND "
                "StdExamSummary.STID = s.STID")
                .arg(place.arg(QStringLiteral("RS")), place.arg(QStringLiteral("RC")),
                     place.arg(QStringLiteral("RH")));
        db.exec(sql, binds);
    }
    if (!step(6))
        return cancelled();

    result.passed = int(db.scalar(QStringLiteral("SELECT COUNT(*) FROM StdExamSummary WHERE "
                                                 "SchSession = ? AND EXID = ? AND Result = ?"),
                                  {result.schSession, result.exid, Pass})
                            .toLongLong());
    result.failed = result.students - result.passed;
    if (!step(7))
        return cancelled();
    tx.commit();
    step(Steps);
    result.message = QStringLiteral("Result of %1 compiled: %2 students, %3 passed, %4 failed.")
                         .arg(result.exam)
                         .arg(result.students)
                         .arg(result.passed)
                         .arg(result.failed);
    return result;
}
