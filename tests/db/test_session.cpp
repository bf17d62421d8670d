/*
 * Tests how Session loads its global settings: the defaults of a newly installed school, and
 * values read back from edited info, FeeMonthCrt and Exams rows.
 */
#include "TestDb.h"
#include "core/Session.h"

#include <QTest>

class TestSession : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void defaultsOfANewSchool()
    {
        auto db = TestDb::createInstalled();
        Session s(*db);
        // The date is set before loadGlobals because, with no open fee month, the due date is
        // derived from it: 31 March 2026 gives 10 March 2026.
        s.setToday(QDate(2026, 3, 31));
        s.loadGlobals();
        QVERIFY(!s.CurSession.isEmpty());
        QVERIFY(s.CurFeeMonth.isEmpty());
        QCOMPARE(s.FeeDueDate, QDate(2026, 3, 10)); // no open fee month: the 10th
        QCOMPARE(s.RegTag, QStringLiteral("LGSS"));
        QCOMPARE(s.SchoolCode, 0);
        QCOMPARE(s.CurExamID, qint64(0));
        QVERIFY(s.ServerVersionTag.startsWith(TestDb::isPostgres() ? QLatin1String("PostgreSQL ")
                                                                   : QLatin1String("SQLite ")));
    }

    void valuesComeFromTheirRows()
    {
        auto db = TestDb::createInstalled();
        db->exec(QStringLiteral("UPDATE info SET Valu = 'Model School' WHERE SNO = 2"));
        db->exec(QStringLiteral("UPDATE info SET Valu = '042-111' WHERE SNO = 4"));
        // Row 6 supplies both the first part of the address and, through CHK, the school code 27;
        // row 19 supplies the rest, so the address reads "Mall Road Lahore".
        db->exec(QStringLiteral("UPDATE info SET Valu = 'Mall Road', CHK = 27 WHERE SNO = 6"));
        db->exec(QStringLiteral("UPDATE info SET Valu = 'Lahore' WHERE SNO = 19"));
        db->exec(QStringLiteral("UPDATE info SET Valu = 'MSL' WHERE SNO = 18"));
        // Only the month with Clos = 0 counts as current. Feb-2026 is therefore chosen over the
        // closed Jan-2026, and its due date of 12 February replaces the default 10th.
        db->exec(
            QStringLiteral(
                "INSERT INTO FeeMonthCrt (SNO, Mont, Clos, DDate) VALUES (1, 'Jan-2026', 1, ?), "
                "(2, 'Feb-2026', 0, ?)"),
            {QDate(2026, 1, 10), QDate(2026, 2, 12)});
        // CurExamID is taken from the active exam's EXID, here 2.
        db->exec(QStringLiteral("INSERT INTO Exams (SNO, EXID, Exam, Act, SchSession) VALUES (1, "
                                "2, 'Mid', 1, '2026-27')"));
        Session s(*db);
        s.loadGlobals();
        QCOMPARE(s.SchoolName, QStringLiteral("Model School"));
        QCOMPARE(s.SchoolPhone, QStringLiteral("042-111"));
        QCOMPARE(s.SchoolAddress, QStringLiteral("Mall Road Lahore"));
        QCOMPARE(s.SchoolCode, 27);
        QCOMPARE(s.RegTag, QStringLiteral("MSL"));
        QCOMPARE(s.CurFeeMonth, QStringLiteral("Feb-2026"));
        QCOMPARE(s.FeeDueDate, QDate(2026, 2, 12));
        QCOMPARE(s.CurExamID, qint64(2));
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "test_session.moc"
