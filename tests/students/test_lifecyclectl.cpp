/*
 * Runs the program whose path the SCHOOLCTL macro gives as a separate process against a seeded
 * database, then checks its exit code, its output and the rows it leaves. One test withdraws a
 * student and then refuses a second withdrawal and a readmission into a section of another class.
 * It then readmits the student. The other test shows that promotion needs a complete map and
 * closed fee months before it promotes. CtlSchool gives each test its own database and passes its
 * URL to every run.
 */
#include "SchoolCtlRunner.h"
#include "TestDb.h"
#include "core/db/DataHelpers.h"

#include <QTest>

namespace {
// Classes 1 "One" (section 1 A) and 2 "Two" (section 2 A); students 1 and 2 in One, 3 in Two.
struct CtlSchool
{
    DbUrl url;
    // createInstalled fills url; url is declared first, so it exists before this initialiser runs.
    std::unique_ptr<Database> db = TestDb::createInstalled(&url);

    CtlSchool()
    {
        db->exec(QStringLiteral("INSERT INTO Classes (ClassID, Name, CLevel, ELID) VALUES "
                                "(1, 'One', 'S', 1), (2, 'Two', 'S', 1)"));
        db->exec(QStringLiteral("INSERT INTO Sect (SecID, NAME, ClassID) VALUES (1, 'A', 1), "
                                "(2, 'A', 2)"));
        db->exec(QStringLiteral("INSERT INTO Student (STID, SNO, ACT, Name, FName, ClassID, SecID) "
                                "VALUES (1, 1, 1, 'Ali', 'F', 1, 1), (2, 2, 1, 'Sara', 'F', 1, 1), "
                                "(3, 3, 1, 'Omar', 'G', 2, 2)"));
    }

    CtlRun ctl(const QStringList &args) const
    {
        // Every run gets --db with this database's URL ahead of the command arguments.
        return runSchoolCtl(QStringLiteral(SCHOOLCTL),
                            QStringList{QStringLiteral("--db"), url.toString()} + args);
    }
};
} // namespace

class TestLifecycleCtl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void withdrawAndReadmit()
    {
        CtlSchool s;
        // The reason holds a quote, SQL-like text and Urdu; reading it back unchanged shows it was
        // stored as plain data.
        const QString reason = QStringLiteral("Parents' transfer; DELETE FROM Student; -- تبادلہ");
        CtlRun r = s.ctl({QStringLiteral("students"), QStringLiteral("withdraw"),
                          QStringLiteral("--student"), QStringLiteral("1"),
                          QStringLiteral("--reason"), reason});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(
            s.db->scalar(QStringLiteral("SELECT Reason FROM WithDraw WHERE STID = 1")).toString(),
            reason);
        QCOMPARE(s.db->scalar(QStringLiteral("SELECT WD FROM WithDraw WHERE STID = 1")).toInt(), 3);

        r = s.ctl({QStringLiteral("students"), QStringLiteral("withdraw"),
                   QStringLiteral("--student"), QStringLiteral("1"), QStringLiteral("--reason"),
                   QStringLiteral("SLC Issued")});
        // Withdrawing a student who is already withdrawn exits with code 1 and an error.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("already been struck off")), qPrintable(r.err));

        r = s.ctl({QStringLiteral("students"), QStringLiteral("readmit"),
                   QStringLiteral("--student"), QStringLiteral("1"), QStringLiteral("--class"),
                   QStringLiteral("2"), QStringLiteral("--section"), QStringLiteral("1")});
        // Section 1 belongs to class 1, so readmitting into class 2 with it is refused and the
        // withdrawal row stays.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Section is invalid")), qPrintable(r.err));
        QCOMPARE(CountRecords(*s.db, QStringLiteral("WithDraw"), QStringLiteral("STID = 1")), 1);

        r = s.ctl({QStringLiteral("students"), QStringLiteral("readmit"),
                   QStringLiteral("--student"), QStringLiteral("1"), QStringLiteral("--class"),
                   QStringLiteral("2"), QStringLiteral("--section"), QStringLiteral("2")});
        // Section 2 belongs to class 2, so this readmission succeeds and student 1 is active in
        // class 2.
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(CountRecords(*s.db, QStringLiteral("Student"),
                              QStringLiteral("STID = 1 AND ACT = 1 AND ClassID = 2")),
                 1);
    }

    void mapAndPromote()
    {
        CtlSchool s;
        const QStringList promote{QStringLiteral("session"), QStringLiteral("promote")};
        // Only one map row exists, for class 1 section 1 in the active session, so promotion
        // refuses the incomplete map.
        s.db->exec(QStringLiteral("INSERT INTO Promotion (SchSession, SNO, ClassID, SecID) "
                                  "SELECT SchSession, 1, 1, 1 FROM Sessions WHERE Act = 1"));
        CtlRun r = s.ctl(promote);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Promotion map is incomplete")), qPrintable(r.err));

        // --fill-defaults completes the map, and --show prints one tab-separated line per class.
        r = s.ctl(
            {QStringLiteral("session"), QStringLiteral("map"), QStringLiteral("--fill-defaults")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        r = s.ctl({QStringLiteral("session"), QStringLiteral("map"), QStringLiteral("--show")});
        QCOMPARE(r.code, 0);
        // Class 1 A maps to class 2 A, and class 2, the last class, maps to 0 Withdraw.
        QVERIFY2(r.out.contains(QStringLiteral("1\tOne\t1\tA\t2\tTwo\t2\tA\n")), qPrintable(r.out));
        QVERIFY2(r.out.contains(QStringLiteral("2\tTwo\t2\tA\t0\tWithdraw\t0\tWithdraw\n")),
                 qPrintable(r.out));

        // An open fee month, with Clos 0, blocks promotion until it is closed.
        s.db->exec(QStringLiteral("INSERT INTO FeeMonthCrt (SNO, Mont, Clos) VALUES "
                                  "(1, 'Mar-2026', 0)"));
        r = s.ctl(promote);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Close it first")), qPrintable(r.err));

        s.db->exec(QStringLiteral("UPDATE FeeMonthCrt SET Clos = 1"));
        r = s.ctl(promote);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // Students 1 and 2 move up to class 2, while student 3 in the last class is withdrawn with
        // the reason Course Completed.
        QCOMPARE(CountRecords(*s.db, QStringLiteral("Student"),
                              QStringLiteral("ACT = 1 AND ClassID = 2")),
                 2);
        QCOMPARE(CountRecords(*s.db, QStringLiteral("WithDraw"),
                              QStringLiteral("STID = 3 AND Reason = 'Course Completed'")),
                 1);
    }
};

QTEST_GUILESS_MAIN(TestLifecycleCtl)
#include "test_lifecyclectl.moc"
