/*
 * Runs the command-line tool's exams compile command against a small fixture database and checks
 * its exit code, its two output streams and what it stores. ctl starts the tool with the given
 * arguments, and fill seeds the data each test needs before the run. The success test reads the
 * printed summary line and two stored summary fields. The refusal test snapshots the tables in
 * kTables first and compares them after the run, so a refused command must leave their contents
 * unchanged.
 */
#include "CompileFixture.h"
#include "SchoolCtlRunner.h"
#include "Snapshot.h"

#include <QTest>

namespace {
CtlRun ctl(const QStringList &args)
{
    // SCHOOLCTL is a preprocessor macro naming the program that runSchoolCtl starts.
    return runSchoolCtl(QStringLiteral(SCHOOLCTL), args);
}

// Two students of one section in exam 1 (active), and an exam 2 of another session.
void fill(CompileSchool &s, bool active = true)
{
    s.addClass(1, {11});
    s.addSubject(1, 1, 100);
    s.addExam(1, active);
    // Exam 2 is inserted by raw SQL with its own SchSession, so --exam 2 names an exam that exists
    // but lies outside the fixture's session.
    s.db->exec(QStringLiteral("INSERT INTO Exams (SNO, EXID, Exam, Act, SchSession) VALUES "
                              "(9, 2, 'Old', 0, '2001-02')"));
    for (qint64 stid : {1, 2}) {
        s.addStudent(stid, 1, 11);
        // Student 1 gets 80 and student 2 gets 20, which gives the one pass and one fail the tests
        // expect.
        s.mark(1, stid, 1, stid == 1 ? QStringLiteral("80") : QStringLiteral("20"));
    }
}

// Refusal tests snapshot these tables before the run and compare them after it.
const QStringList kTables{"StdExam", "StdExamSummary", "info"};
} // namespace

class TestExamsCtl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void compilesTheActiveOrTheNamedExam_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("active") << QStringList{};
        QTest::newRow("named") << QStringList{"--exam", "1"};
    }
    void compilesTheActiveOrTheNamedExam()
    {
        QFETCH(QStringList, options);
        CompileSchool s;
        fill(s);
        // Options go after the command words, so the active case and the --exam 1 case take the
        // same path and must print the same line.
        const CtlRun r = ctl(QStringList{"--db", s.url.toString(), "exams", "compile"} + options);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out, QStringLiteral("Result of Exam 1 compiled: 2 students, 1 passed, 1 "
                                       "failed.\n"));
        // Student 1, with 80, must rank first in PinSch, and student 2, with 20, must be marked
        // Fail.
        QCOMPARE(s.summary(1, 1, "PinSch").toString(), QStringLiteral("1st"));
        QCOMPARE(s.summary(1, 2, "Result").toString(), QStringLiteral("Fail"));
    }

    // What the command cannot mean is refused with a message, nothing printed on standard
    // output and nothing written.
    void refusesWhatItCannotMean_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString needs = QStringLiteral("--exam needs an examination ID");
        // Each value here is refused with exit code 2 and the same message. They include text that
        // looks like SQL, a number beyond the 64-bit range and strings that are not plain digits.
        for (const char *bad :
             {"", "abc", "0", "-1", "1.5", "1 OR 1=1", "1'; DELETE FROM StdExam",
              "99999999999999999999", "\u0661", "\u0627\u0645\u062a\u062d\u0627\u0646"}) {
            QTest::newRow(qPrintable(QStringLiteral("--exam \"%1\"").arg(QString::fromUtf8(bad))))
                << QStringList{"--exam", QString::fromUtf8(bad)} << true << 2 << needs;
        }
        // Exit code 1 is expected when a well-formed ID finds no exam in the session, and 2 when
        // the arguments themselves are wrong.
        QTest::newRow("no such exam") << QStringList{"--exam", "5"} << true << 1
                                      << "There is no examination 5 in the session";
        QTest::newRow("exam of another session") << QStringList{"--exam", "2"} << true << 1
                                                 << "There is no examination 2 in the session";
        QTest::newRow("no active exam")
            << QStringList{} << false << 1 << "There is no active examination to compile.";
        // Only the word class is required in the message.
        QTest::newRow("unknown option") << QStringList{"--class", "1"} << true << 2 << "class";
        // The "--" ends the options, so "x" arrives as an extra positional argument.
        QTest::newRow("unknown command")
            << QStringList{"--", "x"} << true << 2 << "Unexpected argument";
    }
    void refusesWhatItCannotMean()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, active);
        QFETCH(int, code);
        QFETCH(QString, message);
        CompileSchool s;
        fill(s, active);
        // The snapshot is taken after fill, so only changes made by the command itself are caught.
        const QStringList before = snapshot(*s.db, kTables);
        const CtlRun r = ctl(QStringList{"--db", s.url.toString(), "exams", "compile"} + args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
        QCOMPARE(snapshot(*s.db, kTables), before);
    }
};

QTEST_GUILESS_MAIN(TestExamsCtl)
#include "test_examsctl.moc"
