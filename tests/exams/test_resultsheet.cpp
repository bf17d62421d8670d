/*
 * Checks manual corrections of compiled exam results: which values and requests are accepted, and
 * that the next compile replaces them. Each test builds a Compiled fixture, which compiles exam 1
 * for two students. Corrections go through ResultSheet::setResult or setRemarks, with a Filter
 * naming the session, exam and section. A refused correction throws Refusal. The tests snapshot
 * three tables before and after each attempt and compare the snapshots. This shows that a refusal
 * writes nothing and that an accepted correction changes at most one row.
 */
#include "CompileFixture.h"
#include "Snapshot.h"

#include "core/Access.h"
#include "core/Refusal.h"
#include "exams/ResultCompiler.h"
#include "exams/ResultRules.h"
#include "exams/ResultSheet.h"

#include <QSet>
#include <QTest>

namespace {

// These are the tables snapshotted around every correction: the result summary, the exam marks and
// the students. Comparing all three catches a write to any row, not only to the corrected one.
const QStringList kTables = {QStringLiteral("StdExamSummary"), QStringLiteral("StdExam"),
                             QStringLiteral("Student")};

// Exam 1 active and compiled: students 1 (80, Pass) and 2 (20, Fail) in section 11.
struct Compiled
{
    CompileSchool s;

    Compiled()
    {
        s.addClass(1, {11});
        s.addSubject(1, 1, 100);
        s.addExam(1);
        s.addStudent(1, 1, 11);
        s.addStudent(2, 1, 11);
        s.mark(1, 1, 1, QStringLiteral("80"));
        s.mark(1, 2, 1, QStringLiteral("20"));
        // Full rights are set before the first compile. refusedCorrections later refills them so
        // that only the Edit flag follows its data row.
        s.session->CurRights.fill({true, true, true, true});
        // This compile writes the summary rows of students 1 and 2, which every test then corrects
        // or reads back through s.summary.
        RefreshResult(*s.db, *s.session, {});
    }

    // The filter holds the current session, exam 1 and the class and section set up above (1 and
    // 11), so a correction made with it reaches the compiled rows.
    ResultSheet::Filter filter() const { return {s.schSession(), 1, 1, 11}; }
};

// Only the exact column name Result goes to setResult; any other name, Remarks in the data rows,
// goes to setRemarks.
void correct(Compiled &c, const QString &column, qint64 stid, const QString &value,
             const ResultSheet::Filter &filter)
{
    if (column == QLatin1String("Result"))
        ResultSheet::setResult(*c.s.db, *c.s.session, filter, stid, value);
    else
        ResultSheet::setRemarks(*c.s.db, *c.s.session, filter, stid, value);
}

} // namespace

class TestResultSheet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    // Result is Pass or Fail, in any case; Remarks are any text of up to 50 characters,
    // stored as typed (trimmed). Only the one student's row changes; a refusal writes
    // nothing.
    void corrections_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("refusal"); // a word of the refusal; empty when stored
        const QString sql = QStringLiteral("x'); DELETE FROM Student; --");
        const QString urdu = QString::fromUtf8("بہت خوب");
        QTest::newRow("result fail") << "Result"
                                     << "Fail"
                                     << "Fail" << QString();
        QTest::newRow("result any case, spaces") << "Result"
                                                 << " pASS "
                                                 << "Pass" << QString();
        QTest::newRow("result empty") << "Result" << QString() << QString() << "Pass or Fail";
        QTest::newRow("result other word") << "Result"
                                           << "Passed" << QString() << "Pass or Fail";
        QTest::newRow("result negative") << "Result"
                                         << "-1" << QString() << "Pass or Fail";
        QTest::newRow("result SQL") << "Result" << sql << QString() << "Pass or Fail";
        QTest::newRow("result Urdu") << "Result" << urdu << QString() << "Pass or Fail";
        QTest::newRow("result huge")
            << "Result" << QString(100000, QLatin1Char('P')) << QString() << "Pass or Fail";
        QTest::newRow("remarks words") << "Remarks"
                                       << "Promoted on trial"
                                       << "Promoted on trial" << QString();
        QTest::newRow("remarks empty") << "Remarks" << QString() << QString() << QString();
        QTest::newRow("remarks trimmed") << "Remarks"
                                         << "  Good  "
                                         << "Good" << QString();
        QTest::newRow("remarks negative") << "Remarks"
                                          << "-5"
                                          << "-5" << QString();
        QTest::newRow("remarks SQL and quotes") << "Remarks" << sql << sql << QString();
        QTest::newRow("remarks Urdu") << "Remarks" << urdu << urdu << QString();
        QTest::newRow("remarks at the limit") << "Remarks" << QString(50, QLatin1Char('x'))
                                              << QString(50, QLatin1Char('x')) << QString();
        QTest::newRow("remarks one too long")
            << "Remarks" << QString(51, QLatin1Char('x')) << QString() << "at most 50";
        QTest::newRow("remarks huge")
            << "Remarks" << QString(100000, QLatin1Char('x')) << QString() << "at most 50";
    }
    void corrections()
    {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, refusal);
        Compiled c;
        const QStringList before = snapshot(*c.s.db, kTables);
        // Student 2's value is read before the correction, so the test can show afterwards that
        // correcting student 1 left the other row untouched.
        const QString other = c.s.summary(1, 2, column).toString();
        try {
            correct(c, column, 1, typed, c.filter());
            // Execution reaches this line only if no Refusal was thrown, which only the rows with
            // an empty refusal word allow.
            QVERIFY2(refusal.isEmpty(), "stored what should be refused");
        } catch (const Refusal &r) {
            // The expected word only has to appear somewhere in the refusal text, so the rest of
            // the wording may change without breaking the rows.
            QVERIFY2(!refusal.isEmpty() && r.text.contains(refusal), qPrintable(r.text));
            // After a refusal, every row of the three tables must match the snapshot taken before
            // the attempt.
            QCOMPARE(snapshot(*c.s.db, kTables), before);
            return;
        }
        QCOMPARE(c.s.summary(1, 1, column).toString(), stored);
        QCOMPARE(c.s.summary(1, 2, column).toString(), other);
        const QStringList after = snapshot(*c.s.db, kTables);
        QCOMPARE(after.size(), before.size());
        // The sizes are equal and at most one entry of before is missing from after. So no row was
        // added or removed, and at most one changed, for example only student 1's summary row when
        // its Remarks become Good.
        QVERIFY((QSet<QString>(before.begin(), before.end()) -
                 QSet<QString>(after.begin(), after.end()))
                    .size() <= 1);
    }

    // Who and what may not be corrected: without the Edit right, another examination or
    // session (closed results stay as compiled), a student without a result.
    void refusedCorrections_data()
    {
        QTest::addColumn<bool>("editRight");
        QTest::addColumn<qint64>("exid");
        QTest::addColumn<QString>("session"); // empty: the current one
        QTest::addColumn<qint64>("stid");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no Edit right")
            << false << qint64(1) << QString() << qint64(1) << Access::NoEdit;
        QTest::newRow("closed exam")
            << true << qint64(2) << QString() << qint64(1) << "active examination";
        QTest::newRow("no exam") << true << qint64(0) << QString() << qint64(1)
                                 << "active examination";
        QTest::newRow("other session")
            << true << qint64(1) << "2001-02" << qint64(1) << "active examination";
        QTest::newRow("student without result")
            << true << qint64(1) << QString() << qint64(99) << "no compiled result";
        QTest::newRow("negative student")
            << true << qint64(1) << QString() << qint64(-1) << "no compiled result";
    }
    void refusedCorrections()
    {
        QFETCH(bool, editRight);
        QFETCH(qint64, exid);
        QFETCH(QString, session);
        QFETCH(qint64, stid);
        QFETCH(QString, refusal);
        Compiled c;
        // Only the second rights flag follows the data row. The no Edit right row expects it to
        // cause a refusal with Access::NoEdit.
        c.s.session->CurRights.fill({true, editRight, true, true});
        ResultSheet::Filter f = c.filter();
        f.exid = exid;
        if (!session.isEmpty())
            f.schSession = session;
        const QStringList before = snapshot(*c.s.db, kTables);
        // The value is a valid Fail, so any refusal here comes from the rights, the filter or the
        // student. Both columns must be refused for the same reason.
        for (const QString &column : {QStringLiteral("Result"), QStringLiteral("Remarks")}) {
            try {
                correct(c, column, stid, ResultRules::Fail, f);
                QFAIL("corrected");
            } catch (const Refusal &r) {
                QVERIFY2(r.text.contains(refusal), qPrintable(r.text));
            }
        }
        // The two refused attempts together must leave the tables exactly as compiled.
        QCOMPARE(snapshot(*c.s.db, kTables), before);
    }

    // The next compile replaces the corrections.
    void compilingReplacesCorrections()
    {
        Compiled c;
        // Student 2, compiled as Fail, is corrected to Pass with a remark before the compile runs
        // again.
        ResultSheet::setResult(*c.s.db, *c.s.session, c.filter(), 2, ResultRules::Pass);
        ResultSheet::setRemarks(*c.s.db, *c.s.session, c.filter(), 2, QStringLiteral("Kept?"));
        RefreshResult(*c.s.db, *c.s.session, {});
        // The recompile writes back the compiled Fail and the remark it gives a failing student,
        // so neither correction survives.
        QCOMPARE(c.s.summary(1, 2, "Result").toString(), ResultRules::Fail);
        QCOMPARE(c.s.summary(1, 2, "Remarks").toString(), QStringLiteral("UnSatisfactory"));
    }
};

// The tests run without a GUI application, as nothing in them shows a widget.
QTEST_GUILESS_MAIN(TestResultSheet)
#include "test_resultsheet.moc"
