/*
 * Turns one examination's mark rows in StdExam into summary rows in StdExamSummary, then fills in
 * their places and their totals in words, as a Style chooses. insertSummaries must run first,
 * because placeSummaries reads the GMObt and Percentage of the rows it wrote. Each function builds
 * one SQL text and one bind list, and the values in that list must follow the order in which their
 * placeholders stand in the finished text.
 */
#include "SummaryRebuild.h"

#include "MarkSql.h"

#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/text/NumberWords.h"

#include <memory>
#include <utility>

namespace SummaryRebuild {

namespace {

// Rows of program values into a scratch table of two columns, several rows per statement:
// one statement per row would cost a round trip each on a server.
void fillPairs(Database &db, const QString &table, const QList<std::pair<QVariant, QString>> &rows)
{
    // Each full chunk binds 500 values. For 620 rows the loop runs three statements of 250, 250
    // and 120 rows. The two full ones share one prepared query, since their text is the same, and
    // the last runs once through db.exec. An empty list runs nothing.
    constexpr int Chunk = 250;
    const QString head =
        QStringLiteral("INSERT INTO %1 VALUES ").arg(Database::checkIdentifier(table));
    std::unique_ptr<SqlQuery> full;
    for (int start = 0; start < rows.size(); start += Chunk) {
        const int n = qMin(Chunk, int(rows.size()) - start);
        QVariantList binds;
        for (int i = start; i < start + n; ++i)
            binds << rows.at(i).first << rows.at(i).second;
        // For n = 3 this gives "INSERT INTO t VALUES (?, ?), (?, ?), (?, ?)".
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

// Fields in declaration order: student remarks, rounded percentage, ordinal places, every mark row
// of the examination.
Style compiling()
{
    return {&ResultRules::studentRemarks(), true, true, false};
}

Style updating()
{
    return {&ResultRules::updateRemarks(), false, false, true};
}

int insertSummaries(Database &db, const QString &schSession, qint64 exid, int passingPercent,
                    const Style &style)
{
    using namespace ResultRules;
    const Dialect &d = db.dialect();
    const QString pct = QStringLiteral("Percentage");
    // The two keys bind the WHERE of g, which holds the first placeholders of the text. more
    // gathers the values that stand after it, in text order: the remark band's values, the four of
    // the result CASE, then the grade band's values.
    QVariantList binds{schSession, exid};
    QVariantList more;
    const QString remark = bandSql(*style.remarks, pct, more);
    more << passingPercent << passingPercent << Pass << Fail;
    const QString grade = bandSql(grades(), pct, more);
    // The CASE in p evaluates this only when GT is not 0. For GO 450 of GT 600 it gives 75.0.
    const QString percentage = QStringLiteral("GO * 100.0 / GT");
    // a student moved to another class counts the rows of his present class, when he has
    // any there
    const QString presentClass = QStringLiteral(
        " AND (e.ClassID = (SELECT s.ClassID FROM Student s WHERE s.STID = e.STID) OR NOT "
        "EXISTS (SELECT 1 FROM StdExam o INNER JOIN Student s ON s.STID = o.STID AND "
        "s.ClassID = o.ClassID WHERE o.SchSession = e.SchSession AND o.EXID = e.EXID AND "
        "o.STID = e.STID))");
    // g sums each student's rows and counts a missing total as 0. Obtained marks are read through
    // MarkSql::numberOf because they can hold text such as '-'. MAX picks one roll number, class
    // and section when a student's rows differ. The result CASE passes a percentage equal to
    // passingPercent: with 33, a percentage of 33.0 passes and 32.99 fails.
    const QString sql =
        QStringLiteral(
            "WITH g AS MATERIALIZED (SELECT e.EXID, e.STID, MAX(e.RollNo) AS RollNo, "
            "MAX(e.ClassID) AS ClassID, MAX(e.SecID) AS SecID, e.SchSession, "
            "SUM(COALESCE(e.Mtotal, 0)) AS MT, SUM(%1) AS MO, SUM(COALESCE(e.PMTotal, 0)) AS PT, "
            "SUM(%2) AS PO, SUM(COALESCE(e.GMTotal, 0)) AS GT, SUM(%3) AS GO FROM StdExam e "
            "WHERE e.SchSession = ? AND e.EXID = ?%7 GROUP BY e.SchSession, e.EXID, e.STID), "
            "p AS MATERIALIZED (SELECT g.*, CASE WHEN GT = 0 THEN 0 ELSE %4 END AS Percentage "
            "FROM g) "
            "INSERT INTO StdExamSummary (EXID, STID, RollNo, ClassID, SecID, SchSession, Mtotal, "
            "MObt, PMTotal, PMObt, GMTotal, GMObt, Percentage, Remarks, Result, Grade) SELECT "
            "EXID, STID, RollNo, ClassID, SecID, SchSession, MT, MO, PT, PO, GT, GO, Percentage, "
            "%5, CASE WHEN ? > 100 OR Percentage >= ? THEN ? ELSE ? END, %6 FROM p")
            .arg(MarkSql::numberOf(d, QStringLiteral("e.MObt")),
                 MarkSql::numberOf(d, QStringLiteral("e.PMObt")),
                 MarkSql::numberOf(d, QStringLiteral("e.GMObt")),
                 style.roundedPercentage ? MarkSql::roundTo(d, percentage, 2) : percentage, remark,
                 grade, style.presentClassOnly ? presentClass : QString());
    binds << more;
    return db.exec(sql, binds);
}

void placeSummaries(Database &db, const QString &schSession, qint64 exid, const Style &style)
{
    using namespace ResultRules;
    const QVariantList key{schSession, exid};
    // the words of each total once, from the program's own rule
    db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS exam_words (V DOUBLE PRECISION "
                           "PRIMARY KEY, Txt TEXT)"));
    db.exec(QStringLiteral("DELETE FROM exam_words"));
    {
        QList<std::pair<QVariant, QString>> words;
        // DISTINCT turns each total into words only once, however many students share it.
        SqlQuery q(db, QStringLiteral("SELECT DISTINCT GMObt FROM StdExamSummary WHERE "
                                      "SchSession = ? AND EXID = ? AND GMObt IS NOT NULL"));
        q.exec(key);
        while (q.next())
            words.append({q.value(0), NumberToText(q.value(0).toDouble())});
        fillPairs(db, QStringLiteral("exam_words"), words);
    }

    // each ranking once per student; failed students take part in it
    QVariantList more;
    // With plain places the rank is only cast to text and binds nothing. With ordinal places it
    // pushes Fail and NoPosition, then ordinalSql adds its own values, so each call appends to
    // more at the moment it runs.
    const auto position = [&](const QString &rank) {
        const QString place = QStringLiteral("s.") + rank;
        if (!style.ordinalPlaces)
            return QStringLiteral("CAST(%1 AS VARCHAR(10))").arg(place);
        more << Fail << NoPosition;
        return QStringLiteral("CASE WHEN s.Result = ? THEN ? ELSE %1 END")
            .arg(ordinalSql(place, more));
    };
    // one after the other: the placeholders follow the order of the text
    const QString inSection = position(QStringLiteral("RS"));
    const QString inClass = position(QStringLiteral("RC"));
    const QString inSchool = position(QStringLiteral("RH"));
    // A student with MObt 0 still takes part in DENSE_RANK; only the place shown for him becomes
    // 0. For percentages 90, 90 and 85 the places are 1, 1 and 2. %1 is the PARTITION BY clause,
    // left empty for the school.
    const QString place = QStringLiteral("CASE WHEN MObt = 0 THEN 0 ELSE DENSE_RANK() OVER "
                                         "(%1ORDER BY Percentage DESC) END");
    // s works out all three ranks before any row changes, so the UPDATE cannot disturb them. The
    // LEFT JOIN leaves inWords null for a student whose GMObt is null.
    const QString sql =
        QStringLiteral("WITH s AS MATERIALIZED (SELECT STID, Result, GMObt, %1 AS RS, %2 AS RC, "
                       "%3 AS RH FROM StdExamSummary WHERE SchSession = ? AND EXID = ?) "
                       "UPDATE StdExamSummary SET PinSec = %4, PinClass = %5, PinSch = %6, "
                       "inWords = w.Txt FROM s LEFT JOIN exam_words w ON w.V = s.GMObt WHERE "
                       "StdExamSummary.SchSession = ? AND StdExamSummary.EXID = ? AND "
                       "StdExamSummary.STID = s.STID")
            .arg(place.arg(QStringLiteral("PARTITION BY SecID ")),
                 place.arg(QStringLiteral("PARTITION BY ClassID ")), place.arg(QString()),
                 inSection, inClass, inSchool);
    // Binds in text order: the key inside s, the position values of the SET, then the key of the
    // UPDATE.
    db.exec(sql, key + more + key);
}

} // namespace SummaryRebuild
