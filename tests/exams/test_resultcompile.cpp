/*
 * Tests the result compiler against the database engine the tests require. Each slot builds its
 * own CompileSchool with classes, subjects, an exam, students and marks, then runs RefreshResult
 * and reads back the mark rows and summaries it wrote. The ordinal rule is checked twice, in C++
 * and in its SQL form, because places are written by SQL. Data rows cover percentages, grades,
 * remarks, pass or fail, and places. Further slots cover compiling again, places across sections,
 * classes and the school, rollback on failure or Cancel, and refusals that must leave the exam
 * tables exactly as they were.
 */
#include "CompileFixture.h"
#include "Snapshot.h"

#include "core/Refusal.h"
#include "core/db/DbError.h"
#include "exams/ResultCompiler.h"
#include "exams/ResultRules.h"

#include <QTest>

#include <limits>

namespace {

// The examination ID every fixture creates and compiles; the refusals slot asks for other IDs to
// reach missing exams.
constexpr qint64 Exam = 1;
// One subject of 200 marks: a mark of 171 is 85.5 percent.
constexpr int Total = 200;

// "percentage|grade|remark|result|section place" of each student, in STID order.
QStringList compiled(CompileSchool &s, int students)
{
    QStringList out;
    // The tests that use this number their students from 1 with no gaps, so walking STIDs in order
    // matches the order of the expected lists.
    for (qint64 stid = 1; stid <= students; ++stid) {
        // Every column is read back as text, so a percentage of 85.5 is compared as the string
        // "85.5", and a null value reads as empty.
        const auto v = [&](const char *column) {
            return s.summary(Exam, stid, QString::fromLatin1(column)).toString();
        };
        // The field order must match the expected strings in results_data: percentage, grade,
        // remark, result, section place.
        out << QStringList{v("Percentage"), v("Grade"), v("Remarks"), v("Result"), v("PinSec")}
                   .join(QLatin1Char('|'));
    }
    return out;
}

// Makes every write of the summaries' places fail, the way a full disk would midway.
void failPlacing(Database &db)
{
    // Postgres needs a trigger function to raise the error, while SQLite can raise inside the
    // trigger body, so each engine gets its own SQL.
    if (db.isPostgres()) {
        db.exec(QStringLiteral("CREATE FUNCTION fail_place() RETURNS trigger AS $$ BEGIN "
                               "RAISE EXCEPTION 'disk full'; END $$ LANGUAGE plpgsql"));
        // Only UPDATEs of StdExamSummary abort and inserts are untouched, so the compile fails at
        // the first step that updates a summary row, after earlier writes have already been made.
        db.exec(QStringLiteral("CREATE TRIGGER fail_place BEFORE UPDATE ON StdExamSummary FOR "
                               "EACH ROW EXECUTE FUNCTION fail_place()"));
    } else {
        db.exec(QStringLiteral("CREATE TRIGGER fail_place BEFORE UPDATE ON StdExamSummary BEGIN "
                               "SELECT RAISE(ABORT, 'disk full'); END"));
    }
}

// The tables whose snapshot must stay unchanged when a compile is cancelled, fails or is refused.
const QStringList kExamTables{"StdExam", "StdExamSummary", "info"};

// Suffix cases: 11, 12, 13 and 111 to 113 take "th" although they end in 1, 2 or 3. 21 to 23, 101
// and 1002 show the last digit deciding otherwise, and 0 takes "th".
const std::pair<qint64, const char *> kOrdinals[] = {
    {0, "0th"},     {1, "1st"},     {2, "2nd"},     {3, "3rd"},      {4, "4th"},   {11, "11th"},
    {12, "12th"},   {13, "13th"},   {21, "21st"},   {22, "22nd"},    {23, "23rd"}, {101, "101st"},
    {111, "111th"}, {112, "112th"}, {113, "113th"}, {1002, "1002nd"}};

} // namespace

// Each slot that needs data builds its own CompileSchool, so no database state carries from one
// slot to the next.
class TestResultCompile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void ordinals_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("text");
        // The expected text doubles as the row name, so a failing row is named by its expected
        // output.
        for (const auto &[n, text] : kOrdinals)
            QTest::newRow(text) << n << QString::fromLatin1(text);
    }
    void ordinals()
    {
        QFETCH(qint64, n);
        QFETCH(QString, text);
        QCOMPARE(ResultRules::ordinal(n), text);
    }
    // The compiler writes places with the same rule in SQL.
    void ordinalsInSql()
    {
        // The fixture is built only for its database connection; evaluating the expression needs
        // no school data.
        CompileSchool s;
        for (const auto &[n, text] : kOrdinals) {
            // binds is fresh on each pass because ordinalSql appends its own bind values to the
            // list it is given.
            QVariantList binds;
            const QString sql = ResultRules::ordinalSql(QStringLiteral("n"), binds);
            binds << n; // the placeholder of n follows the suffixes
            // The derived table supplies the column n that the expression refers to; the BIGINT
            // cast makes both engines treat the bound value as an integer.
            QCOMPARE(
                s.db->scalar(
                        QStringLiteral("SELECT %1 FROM (SELECT CAST(? AS BIGINT) AS n) t").arg(sql),
                        binds)
                    .toString(),
                QString::fromLatin1(text));
        }
    }

    // One section; each student's theory mark out of 200.
    void results_data()
    {
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<int>("passing");
        QTest::addColumn<QStringList>("expected");
        // 171/200 is 85.5 percent and 160/200 is 80. The two equal percentages both take 1st and
        // the next student is 2nd, not 3rd, so places skip no numbers after a tie.
        QTest::newRow("equal percentages share a place")
            << QStringList{"171", "171", "160"} << 33
            << QStringList{"85.5|A+|Excellent|Pass|1st", "85.5|A+|Excellent|Pass|1st",
                           "80|A+|Excellent|Pass|2nd"};
        // 65.98/200 is 32.99 percent, just under the passing 33, so it gets a blank grade and no
        // place ("-"). 66 is exactly 33 percent and passes with E, so reaching the passing percent
        // is enough.
        QTest::newRow("32.99 fails, 33 passes with E")
            << QStringList{"65.98", "66"} << 33
            << QStringList{"32.99| |UnSatisfactory|Fail|-", "33|E|UnSatisfactory|Pass|1st"};
        // An A (absent) counts as 0 percent and fails. The other student's 100/200 is 50 percent,
        // which earns C and Satisfactory.
        QTest::newRow("absent from every paper")
            << QStringList{"A", "100"} << 33
            << QStringList{"0| |UnSatisfactory|Fail|-", "50|C|Satisfactory|Pass|1st"};
        // With a passing percent of 101 the expected rows all pass. A mark of 10 (5 percent)
        // passes with no grade and is placed 2nd. The absent student passes with place 0th. 190
        // gives 95 percent: A+, OutStanding and 1st.
        QTest::newRow("above 100 everyone passes")
            << QStringList{"10", "A", "190"} << 101
            << QStringList{"5| |UnSatisfactory|Pass|2nd", "0| |UnSatisfactory|Pass|0th",
                           "95|A+|OutStanding|Pass|1st"};
        // With passing 0, a mark of 0 passes but is placed 0th instead of being ranked. 80/200 is
        // 40 percent, which earns D.
        QTest::newRow("no theory marks places 0th")
            << QStringList{"0", "80"} << 0
            << QStringList{"0| |UnSatisfactory|Pass|0th", "40|D|Needs Improvemnt|Pass|1st"};
        QStringList marks, expected;
        // Thirteen students with marks 190 down to 178 give 95 down to 89 percent in half steps
        // and places 1st to 13th, which reaches the 11th, 12th and 13th suffixes.
        for (int i = 0; i < 13; ++i) {
            marks << QString::number(190 - i);
            // QString::number of (190 - i) / 2.0 gives "95", "94.5" and so on, the same text the
            // percentage column reads back as.
            expected << QStringLiteral("%1|A+|OutStanding|Pass|%2")
                            .arg(QString::number((190 - i) / 2.0), ResultRules::ordinal(i + 1));
        }
        // Marks 179 and 178 give 89.5 and 89 percent, just under the 90 of mark 180. The remark
        // there drops to Excellent while the grade stays A+.
        expected[11].replace(QLatin1String("A+|OutStanding"), QLatin1String("A+|Excellent"));
        expected[12].replace(QLatin1String("A+|OutStanding"), QLatin1String("A+|Excellent"));
        QTest::newRow("places past ten") << marks << 33 << expected;
    }
    void results()
    {
        QFETCH(QStringList, marks);
        QFETCH(int, passing);
        QFETCH(QStringList, expected);
        // One class with section 11 and one subject of Total marks. Students are numbered from 1,
        // all in that section, so compiled() reads them in order.
        CompileSchool s;
        s.addClass(1, {11});
        s.addSubject(1, 1, Total);
        s.addExam(Exam);
        for (int i = 0; i < marks.size(); ++i) {
            s.addStudent(i + 1, 1, 11);
            s.mark(Exam, i + 1, 1, marks.at(i));
        }
        CompileRequest req;
        req.passingPercent = passing;
        // Only the passing percent is set; every other request field keeps its default.
        const CompileResult r = RefreshResult(*s.db, *s.session, req);
        QCOMPARE(r.students, int(marks.size()));
        QCOMPARE(compiled(s, int(marks.size())), expected);
        // The pass count comes from the expected rows, so the compiler's count must equal the
        // number of rows with Pass, and failed must be the rest.
        QCOMPARE(r.passed, int(expected.filter(QStringLiteral("|Pass|")).size()));
        QCOMPARE(r.failed, r.students - r.passed);
    }

    // Grand totals and remarks of the mark rows, and the student's totals from them.
    void markRows_data()
    {
        QTest::addColumn<int>("practical"); // the subject's practical maximum, 0 for none
        QTest::addColumn<QString>("theory");
        QTest::addColumn<QString>("practicalMark");
        QTest::addColumn<QString>("gmObt");
        QTest::addColumn<QString>("pmObt");
        QTest::addColumn<QString>("remark");
        // 90 theory plus a 10 practical maximum gives GMTotal 100. 72 + 8 = 80 obtained, 80
        // percent, gives Excellent. Row remarks use their own set of texts, separate from the
        // summary's.
        QTest::newRow("theory and practical") << 10 << "72"
                                              << "8"
                                              << "80"
                                              << "8"
                                              << "Excellent";
        // Absent with no practical: GMObt keeps the A, and both practical columns show "-".
        QTest::newRow("absent, no practical") << 0 << "A"
                                              << "-"
                                              << "A"
                                              << "-"
                                              << "Unstatisfactory";
        // Absent theory with practical 9: the grand total is only the practical, 9 of 100, and the
        // remark is the lowest one.
        QTest::newRow("absent theory, practical 9") << 10 << "A"
                                                    << "9"
                                                    << "9"
                                                    << "9"
                                                    << "Unstatisfactory";
        // A NULL practical counts as 0, so GMObt is 99 and PMObt is written back as 0. 99 of 100
        // gives Outstanding.
        QTest::newRow("practical never entered") << 10 << "99" << QString() << "99"
                                                 << "0"
                                                 << "Outstanding";
        // The subject has no practical maximum, so the stray 7 is left out. GMObt stays 45 and
        // PMObt becomes "-"; 45 of 90 is 50 percent.
        QTest::newRow("left-over practical of a theory subject") << 0 << "45"
                                                                 << "7"
                                                                 << "45"
                                                                 << "-"
                                                                 << "Statisfactory";
        // Text that is not a number is taken as 0 rather than rejected, and the row then gets the
        // lowest remark.
        QTest::newRow("text that is no mark counts 0") << 0 << "1; DROP TABLE Student"
                                                       << "-"
                                                       << "0"
                                                       << "-"
                                                       << "Unstatisfactory";
    }
    void markRows()
    {
        QFETCH(int, practical);
        QFETCH(QString, theory);
        QFETCH(QString, practicalMark);
        QFETCH(QString, gmObt);
        QFETCH(QString, pmObt);
        QFETCH(QString, remark);
        CompileSchool s;
        s.addClass(1, {11});
        s.addSubject(1, 1, 90, practical);
        s.addExam(Exam);
        s.addStudent(1, 1, 11);
        s.mark(Exam, 1, 1, theory, practicalMark);
        // The UPDATE makes the row really hold NULL, whatever mark() wrote for a null string.
        if (practicalMark.isNull())
            s.db->exec(QStringLiteral("UPDATE StdExam SET PMObt = NULL"));
        RefreshResult(*s.db, *s.session, {});
        const auto row = [&](const char *column) {
            return LookupValue(*s.db, QStringLiteral("StdExam"), QString::fromLatin1(column),
                               QStringLiteral("STID = 1"))
                .toString();
        };
        // GMTotal is the theory maximum plus the practical maximum, for example 90 + 10 = 100.
        QCOMPARE(row("GMTotal"), QString::number(90 + practical));
        QCOMPARE(row("GMObt"), gmObt);
        QCOMPARE(row("PMObt"), pmObt);
        QCOMPARE(row("Remarks"), remark);
        // The summary holds a number, so an absent A reads back there as 0, while the mark row
        // keeps the letter.
        const double obtained = gmObt == QLatin1String("A") ? 0 : gmObt.toDouble();
        QCOMPARE(s.summary(Exam, 1, "GMObt").toDouble(), obtained);
        QCOMPARE(s.summary(Exam, 1, "GMTotal").toInt(), 90 + practical);
    }

    // Compiling again writes only the rows that change: a corrected mark and a remark
    // changed by hand are both compiled again, the untouched row stays as it was.
    void compilingAgainRecomputesChangedRows()
    {
        CompileSchool s;
        s.addClass(1, {11});
        s.addSubject(1, 1, 90, 10);
        s.addExam(Exam);
        for (int stid = 1; stid <= 3; ++stid)
            s.addStudent(stid, 1, 11);
        s.mark(Exam, 1, 1, QStringLiteral("72"), QStringLiteral("8"));
        s.mark(Exam, 2, 1, QStringLiteral("50"), QStringLiteral("5"));
        s.mark(Exam, 3, 1, QStringLiteral("90"), QStringLiteral("9"));
        RefreshResult(*s.db, *s.session, {});
        // These two changes are made directly in the table between the first and second compile.
        s.db->exec(QStringLiteral("UPDATE StdExam SET MObt = '35' WHERE STID = 1"));
        s.db->exec(QStringLiteral("UPDATE StdExam SET Remarks = 'edited' WHERE STID = 2"));
        RefreshResult(*s.db, *s.session, {});
        const auto row = [&](int stid, const char *column) {
            return LookupValue(*s.db, QStringLiteral("StdExam"), QString::fromLatin1(column),
                               QStringLiteral("STID = %1").arg(stid))
                .toString();
        };
        // 35 theory + 8 practical = 43 out of 100, so the remark becomes Needs Improvement and the
        // summary's total follows.
        QCOMPARE(row(1, "GMObt"), QStringLiteral("43"));
        QCOMPARE(row(1, "Remarks"), QStringLiteral("Needs Improvement"));
        QCOMPARE(s.summary(Exam, 1, "GMObt").toDouble(), 43.0);
        // 50 + 5 = 55 percent gives Statisfactory again, so the hand edit is overwritten.
        QCOMPARE(row(2, "Remarks"), QStringLiteral("Statisfactory"));
        // 90 + 9 = 99 is unchanged by the second compile.
        QCOMPARE(row(3, "GMObt"), QStringLiteral("99"));
        QCOMPARE(row(3, "Remarks"), QStringLiteral("Outstanding"));
    }

    // Places count within the section, the class and the school; a student who moved to
    // another class keeps only his current class's marks; one off roll has no result.
    void placesAcrossSectionsAndClasses()
    {
        CompileSchool s;
        // Class 1 has sections 11 and 12 and two subjects; class 2 has one section and one
        // subject. Every subject is out of 100.
        s.addClass(1, {11, 12});
        s.addClass(2, {21});
        s.addSubject(1, 1, 100);
        s.addSubject(1, 2, 100);
        s.addSubject(2, 1, 100);
        s.addExam(Exam);
        // Each tuple is STID, class, section and the mark given in every subject of that class, so
        // class 1 students total twice their mark.
        const QList<std::tuple<qint64, qint64, qint64, QString>> students = {
            {1, 1, 11, "90"}, {2, 1, 11, "70"}, {3, 1, 12, "80"},
            {4, 1, 12, "80"}, {5, 2, 21, "95"}, {6, 2, 21, "50"}};
        for (const auto &[stid, cls, sec, mark] : students) {
            s.addStudent(stid, cls, sec);
            s.mark(Exam, stid, 1, mark);
            if (cls == 1)
                s.mark(Exam, stid, 2, mark);
        }
        // student 6 left class 1 after the exam was made; student 7 left the school
        s.mark(Exam, 6, 2, "99", "-", 1);
        // The checks below expect no StdExam row and no summary for student 7.
        s.addStudent(7, 1, 11, false);
        s.mark(Exam, 7, 1, "100");

        // Compiling twice must replace the summaries rather than add to them: there are six rows
        // each time, and student 7 is left out.
        for (int round = 0; round < 2; ++round) { // a compile again gives the same
            const CompileResult r = RefreshResult(*s.db, *s.session, {});
            QCOMPARE(r.students, 6);
            QCOMPARE(CountRecords(*s.db, "StdExamSummary", "EXID = ?", {Exam}), qint64(6));
        }
        // Class 1 totals of 180, 140, 160 and 160 out of 200 give section places 1st and 2nd, then
        // 1st and 1st, and class places 1st, 3rd, 2nd and 2nd. School places go by percentage: 90,
        // 70, 80, 80, 95 and 50 give 2nd, 4th, 3rd, 3rd, 1st and 5th.
        const QStringList want = {"1st|1st|2nd", "2nd|3rd|4th", "1st|2nd|3rd",
                                  "1st|2nd|3rd", "1st|1st|1st", "2nd|2nd|5th"};
        for (qint64 stid = 1; stid <= 6; ++stid) {
            const QString got = QStringList{s.summary(Exam, stid, "PinSec").toString(),
                                            s.summary(Exam, stid, "PinClass").toString(),
                                            s.summary(Exam, stid, "PinSch").toString()}
                                    .join(QLatin1Char('|'));
            QCOMPARE(got, want.at(stid - 1));
        }
        QCOMPARE(s.summary(Exam, 6, "ClassID").toLongLong(), qint64(2));
        QCOMPARE(s.summary(Exam, 6, "GMObt").toDouble(), 50.0);
        QCOMPARE(CountRecords(*s.db, "StdExam", "STID = 6"), qint64(1));
        QCOMPARE(CountRecords(*s.db, "StdExam", "STID = 7"), qint64(0));
        QVERIFY(s.summary(Exam, 7, "STID").isNull());
        // Student 1's 180 obtained is spelled out in inWords. Trimming keeps surrounding spaces
        // out of the check.
        QCOMPARE(s.summary(Exam, 1, "inWords").toString().trimmed(),
                 QStringLiteral("One Hundred Eighty"));
    }

    // A failure midway, or Cancel, leaves the previous result and the marks as they were.
    void failureInTheMiddleKeepsThePreviousResult_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("database failure") << false;
        QTest::newRow("cancel") << true;
    }
    void failureInTheMiddleKeepsThePreviousResult()
    {
        QFETCH(bool, cancel);
        CompileSchool s;
        s.addClass(1, {11});
        s.addSubject(1, 1, Total);
        s.addExam(Exam);
        // Marks of 50, 100 and 150 out of 200 give 25, 50 and 75 percent.
        for (qint64 stid = 1; stid <= 3; ++stid) {
            s.addStudent(stid, 1, 11);
            s.mark(Exam, stid, 1, QString::number(50 * stid));
        }
        // This first compile writes the result that must survive the failed second attempt.
        RefreshResult(*s.db, *s.session, {});
        // After the first compile, student 3's mark is lowered and student 2 gets ACT 0, so a
        // completed second compile would change both. The snapshot records this state.
        s.db->exec(QStringLiteral("UPDATE StdExam SET MObt = '10', GMObt = '10' WHERE STID = 3"));
        s.db->exec(QStringLiteral("UPDATE Student SET ACT = 0 WHERE STID = 2"));
        const QStringList before = snapshot(*s.db, kExamTables);

        CompileRequest req;
        req.passingPercent = 50;
        if (cancel) {
            // progress returns false once done reaches 4, which stops the compile partway; the
            // second argument is ignored.
            req.progress = [](int done, int) { return done < 4; };
            QVERIFY(RefreshResult(*s.db, *s.session, req).cancelled);
        } else {
            failPlacing(*s.db);
            QVERIFY_THROWS_EXCEPTION(DbError, RefreshResult(*s.db, *s.session, req));
        }
        // Whole tables are compared row by row, so nothing of the second attempt may remain.
        QCOMPARE(snapshot(*s.db, kExamTables), before);
        // Student 3 keeps the 1st place the first compile gave for 150/200, although the marks now
        // say 10.
        QCOMPARE(s.summary(Exam, 3, "PinSec").toString(), QStringLiteral("1st"));
    }

    // What cannot be compiled is refused and nothing is written.
    void refusals_data()
    {
        QTest::addColumn<qint64>("exid");
        QTest::addColumn<int>("passing");
        QTest::addColumn<QString>("text");
        // With no active exam in this fixture, an exid of 0 is refused with "no active
        // examination".
        QTest::newRow("no active exam") << qint64(0) << 33 << "no active examination";
        QTest::newRow("negative exam") << qint64(-1) << 33 << "no examination -1";
        QTest::newRow("huge exam")
            << std::numeric_limits<qint64>::max() << 33 << "no examination 9223372036854775807";
        // Exam 2 exists but belongs to another session, and it is refused as if it were missing.
        QTest::newRow("exam of another session") << qint64(2) << 33 << "no examination 2";
        // The passing percent must lie between 0 and 999, so -1, 1000 and the int maximum are
        // refused; 101 stays valid.
        QTest::newRow("negative passing") << qint64(1) << -1 << "0 to 999";
        QTest::newRow("passing past three digits") << qint64(1) << 1000 << "0 to 999";
        QTest::newRow("huge passing") << qint64(1) << std::numeric_limits<int>::max() << "0 to 999";
    }
    void refusals()
    {
        QFETCH(qint64, exid);
        QFETCH(int, passing);
        QFETCH(QString, text);
        CompileSchool s;
        s.addClass(1, {11});
        s.addSubject(1, 1, Total);
        s.addExam(Exam, false);
        // Inserts an exam that exists but belongs to an older session, used by the "exam of
        // another session" row.
        s.db->exec(QStringLiteral("INSERT INTO Exams (SNO, EXID, Exam, Act, SchSession) VALUES "
                                  "(9, 2, 'Old', 0, '2001-02')"));
        s.addStudent(1, 1, 11);
        s.mark(Exam, 1, 1, "100");
        const QStringList before = snapshot(*s.db, kExamTables);
        CompileRequest req;
        req.exid = exid;
        req.passingPercent = passing;
        // A normal return fails the slot. A Refusal must carry the row's text, which is printed if
        // it does not match.
        try {
            RefreshResult(*s.db, *s.session, req);
            QFAIL("compiled");
        } catch (const Refusal &r) {
            QVERIFY2(r.text.contains(text), qPrintable(r.text));
        }
        QCOMPARE(snapshot(*s.db, kExamTables), before);
    }
};

// Uses a GUI-less application object because these slots touch no widgets.
QTEST_GUILESS_MAIN(TestResultCompile)
#include "test_resultcompile.moc"
