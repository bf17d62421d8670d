/*
 * Runs the school command-line tool as a separate process on a fixture database to check payroll
 * generation, closing and checking of salary months. Each test passes the database URL with --db
 * and reads the exit code and output. A fingerprint of the salary tables taken before and after
 * shows that refused commands wrote nothing. Exit code 1 marks a refused operation or a broken
 * invariant, and 2 a month argument that is not a month name.
 */
#include "PayrollFixture.h"
#include "SchoolCtlRunner.h"

#include <QTest>

namespace {
CtlRun ctl(const QStringList &args)
{
    // The tool's path comes from the SCHOOLCTL macro.
    return runSchoolCtl(QStringLiteral(SCHOOLCTL), args);
}
} // namespace

class TestPayrollCtl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void monthsEndToEnd()
    {
        PayrollSchool s;
        // Employee 1 has a sheet with dadv 1000 and dsec 500 plus an advance of 1500; employee 2
        // has a pay only.
        s.addEmployee(1, "Teacher", 20000, {1000, 500, 0, 0, 0, 0});
        s.giveAdvance(1, 1500);
        s.addEmployee(2, "Clerk", 12000);
        const QString u = s.url.toString();

        // Generating writes one salary row per sheet, two here, and check then finds no broken
        // invariant.
        CtlRun r = ctl({"--db", u, "payroll", "generate", "--month", "Jan-2025"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains("Salaries of Jan-2025 written: 2."), qPrintable(r.out));
        r = ctl({"--db", u, "payroll", "check"});
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));

        // a month out of turn is refused and writes nothing
        const QByteArray before = s.fingerprint();
        r = ctl({"--db", u, "payroll", "generate", "--month", "Mar-2025"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("Jan-2025 is still open"), qPrintable(r.err));
        QCOMPARE(s.fingerprint(), before);

        r = ctl({"--db", u, "payroll", "close"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.contains("Closed the salary month Jan-2025."));
        // A second close fails, since no month is left open.
        r = ctl({"--db", u, "payroll", "close"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains("no open salary month"));

        // without --month the month after the closed one
        r = ctl({"--db", u, "payroll", "generate"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains("Salaries of Feb-2025 written: 2."), qPrintable(r.out));
        // The test expects February to deduct 500 from the advance.
        QCOMPARE(s.salary("DAdv", 1, "Feb-2025"), qint64(500));

        // Changing PrevT of one row directly makes check name that row and exit with code 1.
        s.db->exec(QStringLiteral("UPDATE MonthSalary SET PrevT = 99 WHERE EID = 2 AND Mont = "
                                  "'Feb-2025'"));
        r = ctl({"--db", u, "payroll", "check"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains("Salary of employee 2 for Feb-2025: PrevT 99"), qPrintable(r.out));
        QVERIFY(r.err.contains("salary invariant(s) broken"));
    }

    void hostileMonthsAreRefused_data()
    {
        QTest::addColumn<QString>("month");
        // None of these is a 'Mmm-yyyy' month name; each must be refused with code 2 and a usage
        // hint, and must leave the tables unchanged.
        QTest::newRow("empty") << "";
        QTest::newRow("sql") << "Jan-2025'; DELETE FROM Emp; --";
        QTest::newRow("quotes") << "\"Jan-2025\"";
        QTest::newRow("urdu") << QString::fromUtf8("جنوری-۲۰۲۵");
        QTest::newRow("negative") << "-1";
        QTest::newRow("huge") << QString(5000, QLatin1Char('9'));
        QTest::newRow("month 13") << "13-2025";
    }
    void hostileMonthsAreRefused()
    {
        QFETCH(QString, month);
        PayrollSchool s;
        s.addEmployee(1, "Teacher", 20000);
        const QByteArray before = s.fingerprint();
        const CtlRun r = ctl({"--db", s.url.toString(), "payroll", "generate", "--month", month});
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("for example Jan-2025"), qPrintable(r.err));
        QCOMPARE(s.fingerprint(), before);
    }
};

QTEST_GUILESS_MAIN(TestPayrollCtl)
#include "test_payrollctl.moc"
