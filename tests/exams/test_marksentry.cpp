/*
 * Tests marks entry from typed text to stored rows: which marks are refused, how the theory and
 * practical marks combine into a grand total and its words, that a save writes every mark or none,
 * and what the grid query returns. Each test builds its own MarksSchool, whose constructor adds
 * two subjects and saves an active exam before any marks can be saved. selection() points a save
 * or grid query at the current session and exam of class 1, and cell() reads back one StdExam
 * column for a student and subject. failUpdatesOf adds a trigger that makes one student's update
 * fail inside the database.
 */
#include "ExamFixture.h"

#include "exams/Examinations.h"
#include "exams/Marks.h"
#include "exams/MarksEntry.h"

#include "core/db/SqlQuery.h"

#include <QTest>

namespace {
// Class 1 with English (theory 50) and Physics (theory 75, practical 25), and an active exam.
struct MarksSchool : ExamSchool
{
    // A truthy result from saveNewExam is a refusal, and qFatal then stops the whole run, since no
    // test here can work without the active exam.
    MarksSchool()
    {
        addSubject(1, 1, "English", "Eng", 50, 17);
        addSubject(1, 2, "Physics", "Phy", 75, 25, 25);
        if (Examinations::saveNewExam(session, "First Term"))
            qFatal("exam refused");
    }

    // Only the subject, paper and section vary between tests; the session and exam come from
    // whatever saveNewExam made current.
    MarksEntry::Selection selection(qint64 subject, MarksEntry::Paper paper,
                                    qint64 section = 1) const
    {
        MarksEntry::Selection sel;
        sel.session = session.CurSession;
        sel.examId = session.CurExamID;
        sel.classId = 1;
        sel.sectionId = section;
        sel.subjectId = subject;
        sel.paper = paper;
        return sel;
    }

    QString cell(const char *column, qint64 stid, qint64 subject)
    {
        // The student and subject are bound to the placeholders, and the value comes back as text
        // because marks such as "A" are stored as strings.
        return LookupValue(*db, "StdExam", column, "STID = ? AND SBID = ?", {stid, subject})
            .toString();
    }
};

// Makes updates of the student's mark rows fail inside the database.
void failUpdatesOf(Database &db, qint64 stid)
{
    // PostgreSQL needs a trigger function and a trigger that calls it, while SQLite takes the
    // condition and RAISE(ABORT) inline. The student ID is a qint64, so arg() writes only digits
    // into the SQL.
    if (db.isPostgres()) {
        db.exec(QStringLiteral("CREATE FUNCTION injected_failure() RETURNS trigger AS $$ BEGIN "
                               "IF NEW.STID = %1 THEN RAISE EXCEPTION 'injected failure'; END IF; "
                               "RETURN NEW; END $$ LANGUAGE plpgsql")
                    .arg(stid));
        db.exec(QStringLiteral("CREATE TRIGGER injected BEFORE UPDATE ON StdExam FOR EACH ROW "
                               "EXECUTE FUNCTION injected_failure()"));
    } else {
        db.exec(QStringLiteral("CREATE TRIGGER injected BEFORE UPDATE ON StdExam WHEN NEW.STID = "
                               "%1 BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                    .arg(stid));
    }
}
} // namespace

class TestMarksEntry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    // "A" marks an absent paper and "-" a subject without a practical paper. Absence counts as
    // nothing when the other part has a mark: absent theory with practical 12 gives 12 and
    // "Twelve". The trailing spaces in "Forty " and "One Hundred " are part of the expected words
    // and are compared exactly.
    void grandMarkAndWords_data()
    {
        QTest::addColumn<QString>("theory");
        QTest::addColumn<QString>("practical");
        QTest::addColumn<QString>("obtained");
        QTest::addColumn<QString>("words");
        QTest::newRow("absent, no practical") << "A"
                                              << "-"
                                              << "A"
                                              << "Absent";
        QTest::newRow("absent from both") << "A"
                                          << "A"
                                          << "A"
                                          << "Absent";
        QTest::newRow("absent theory, practical 12") << "A"
                                                     << "12"
                                                     << "12"
                                                     << "Twelve";
        QTest::newRow("absent practical") << "40"
                                          << "A"
                                          << "40"
                                          << "Forty ";
        QTest::newRow("both parts") << "45"
                                    << "20"
                                    << "65"
                                    << "Sixty Five";
        QTest::newRow("zero") << "0"
                              << "-"
                              << "0"
                              << "Zero";
        QTest::newRow("hundred") << "100"
                                 << "-"
                                 << "100"
                                 << "One Hundred ";
    }
    void grandMarkAndWords()
    {
        QFETCH(QString, theory);
        QFETCH(QString, practical);
        QFETCH(QString, obtained);
        QFETCH(QString, words);
        // Traced with "45" and "20", grand() gives 45 + 20 = 65 and "Sixty Five".
        const Marks::Grand g = Marks::grand(theory, practical);
        QCOMPARE(g.obtained, obtained);
        QCOMPARE(g.inWords, words);
    }

    // English theory has a maximum of 50, so "50" is accepted and "51" is refused. Every input
    // that is not plain ASCII digits or a capital "A" is refused as "is not a mark", including
    // lowercase a, signs, decimals, overflow, SQL text and Urdu digits.
    void typedMarksAreChecked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty when accepted
        QTest::newRow("digits") << "45"
                                << "";
        QTest::newRow("maximum") << "50"
                                 << "";
        QTest::newRow("absent") << "A"
                                << "";
        QTest::newRow("above maximum") << "51"
                                       << "Obtained marks cannot be greater that total";
        QTest::newRow("empty") << ""
                               << "is not a mark";
        QTest::newRow("small a") << "a"
                                 << "is not a mark";
        QTest::newRow("negative") << "-5"
                                  << "is not a mark";
        QTest::newRow("decimal") << "4.5"
                                 << "is not a mark";
        QTest::newRow("huge") << "999999999999999999999"
                              << "is not a mark";
        QTest::newRow("sql") << "1'; DELETE FROM StdExam; --"
                             << "is not a mark";
        QTest::newRow("urdu digits") << QStringLiteral("۴۵") << "is not a mark";
    }
    void typedMarksAreChecked()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        MarksSchool s;
        const Refused r =
            MarksEntry::saveMarks(*s.db, s.selection(1, MarksEntry::Paper::Theory), {{1, typed}});
        // A non-empty Refused means the save was refused, which is expected exactly when the row
        // gives a refusal text.
        QCOMPARE(bool(r), !refusal.isEmpty());
        if (r) {
            QVERIFY2(r->text.contains(refusal), qPrintable(r->text));
            // The refusal names the student by roll number; student 1 has roll number 101.
            QVERIFY(r->text.startsWith("Roll No 101"));
            // A refused save leaves the stored mark at its starting "0".
            QCOMPARE(s.cell("MObt", 1, 1), QString("0"));
        } else {
            QCOMPARE(s.cell("MObt", 1, 1), typed);
        }
        // Eight rows on both paths show that saving only updates existing StdExam rows and never
        // adds or removes any.
        QCOMPARE(s.count("StdExam"), qint64(8));
    }

    void savedMarksCarryGrandTotalsAndWords()
    {
        MarksSchool s;
        using MarksEntry::Paper;
        QVERIFY(
            !MarksEntry::saveMarks(*s.db, s.selection(1, Paper::Theory), {{1, "45"}, {2, "A"}}));
        QCOMPARE(s.cell("GMObt", 1, 1), QString("45"));
        QCOMPARE(s.cell("inWords", 1, 1), QString("Forty Five"));
        QCOMPARE(s.cell("GMObt", 2, 1), QString("A"));
        QCOMPARE(s.cell("inWords", 2, 1), QString("Absent"));
        QCOMPARE(s.cell("GMTotal", 1, 1), QString("50"));

        // physics: the practical paper, then the theory; each adds to the other
        QVERIFY(!MarksEntry::saveMarks(*s.db, s.selection(2, Paper::Practical), {{1, "12"}}));
        // Only the practical mark is typed so far, so the grand total is 12 on its own.
        QCOMPARE(s.cell("GMObt", 1, 2), QString("12"));
        QVERIFY(!MarksEntry::saveMarks(*s.db, s.selection(2, Paper::Theory), {{1, "A"}}));
        QCOMPARE(s.cell("GMObt", 1, 2), QString("12"));
        QCOMPARE(s.cell("inWords", 1, 2), QString("Twelve"));
        // Theory 60 plus practical 12 gives 72, out of 75 + 25 = 100.
        QVERIFY(!MarksEntry::saveMarks(*s.db, s.selection(2, Paper::Theory), {{1, "60"}}));
        QCOMPARE(s.cell("GMObt", 1, 2), QString("72"));
        QCOMPARE(s.cell("GMTotal", 1, 2), QString("100"));
        // 26 is above the practical maximum of 25, so it is refused and the stored 12 stays.
        const Refused over =
            MarksEntry::saveMarks(*s.db, s.selection(2, Paper::Practical), {{1, "26"}});
        QVERIFY(over);
        QCOMPARE(s.cell("PMObt", 1, 2), QString("12"));
        // english has no practical paper to type
        QVERIFY(MarksEntry::saveMarks(*s.db, s.selection(1, Paper::Practical), {{1, "5"}}));
    }

    void aSaveIsAllOrNothing()
    {
        MarksSchool s;
        const auto sel = s.selection(1, MarksEntry::Paper::Theory);
        // a refused mark in the middle: nothing before it is written
        const Refused refused =
            MarksEntry::saveMarks(*s.db, sel, {{1, "40"}, {2, "99"}, {3, "30"}});
        QVERIFY(refused);
        QCOMPARE(s.count("StdExam", "SBID = 1 AND MObt <> '0'"), qint64(0));

        // a database failure in the middle: the same
        failUpdatesOf(*s.db, 2);
        bool failed = false;
        try {
            MarksEntry::saveMarks(*s.db, sel, {{1, "40"}, {2, "41"}, {3, "30"}});
        } catch (const DbError &e) {
            failed = true;
            QVERIFY2(e.message().contains("injected failure"), qPrintable(e.message()));
        }
        QVERIFY(failed);
        // No mark other than "0" remains, so the update for student 1 was rolled back. A
        // transaction depth of 0 shows the transaction was closed when the exception passed.
        QCOMPARE(s.count("StdExam", "SBID = 1 AND MObt <> '0'"), qint64(0));
        QCOMPARE(s.db->transactionDepth(), 0);
    }

    void gridShowsTheSectionByRollNumber()
    {
        MarksSchool s;
        using MarksEntry::Paper;
        QVERIFY(!MarksEntry::saveMarks(*s.db, s.selection(2, Paper::Practical), {{1, "20"}}));
        // Physics practical: the total column shows the practical maximum 25, the obtained column
        // 20, and the other column the still-zero theory mark.
        SqlQuery q(*s.db, MarksEntry::gridSql(Paper::Practical));
        q.exec(MarksEntry::gridBinds(s.selection(2, Paper::Practical)));
        QStringList rows;
        while (q.next())
            rows << QStringList{q.value(MarksEntry::RollNoColumn).toString(),
                                q.value(MarksEntry::NameColumn).toString(),
                                q.value(MarksEntry::TotalColumn).toString(),
                                q.value(MarksEntry::ObtainedColumn).toString(),
                                q.value(MarksEntry::OtherColumn).toString(),
                                q.value(MarksEntry::StudentColumn).toString()}
                        .join('|');
        // Roll number 2 sorts before 101, so the rows are ordered by number; as text "101" would
        // sort first.
        QCOMPARE(rows, QStringList({"2|Bilal Khan|25|0|0|2", "101|Ali Raza|25|20|0|1"}));
        // The query has no more columns than the named column indexes account for.
        QCOMPARE(q.record().count(), int(MarksEntry::ColumnCount));

        // a student moved to the other section leaves this sheet
        s.db->exec("UPDATE Student SET SecID = 2 WHERE STID = 2");
        // The same prepared query runs again with the same binds; only the student's section
        // changed, so one row is left.
        q.exec(MarksEntry::gridBinds(s.selection(2, Paper::Practical)));
        int n = 0;
        while (q.next())
            ++n;
        QCOMPARE(n, 1);
    }
};

QTEST_GUILESS_MAIN(TestMarksEntry)
#include "test_marksentry.moc"
