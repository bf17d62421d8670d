#include "SchoolCtlRunner.h"
#include "TestDb.h"

#include "core/db/DataHelpers.h"
#include "tools/demo/DemoSchool.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Run = CtlRun;

Run ctl(const QStringList &args)
{
    return runSchoolCtl(QStringLiteral(SCHOOLCTL), args);
}
} // namespace

class TestFeesCtl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestDb::requireEngine();
        if (ctl({"fees", "--help"}).code != 0)
            QSKIP("this schoolctl has no fees command");
    }

    void aMonthEndToEnd()
    {
        DbUrl url;
        auto db = TestDb::createInstalled(&url);
        DemoOptions opt;
        opt.students = 60;
        fillDemoSchool(*db, opt);
        const QString u = url.toString();
        const QString month = QDate::currentDate().toString(QStringLiteral("MMM-yyyy"));

        Run r = ctl({"--db", u, "fees", "generate", "--heads", "adm,transport:15,fine:5:10000"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("Fee for the month :%1 generated").arg(month)),
                 qPrintable(r.out));
        QCOMPARE(CountRecords(*db, "MonthFee", "Mont = ?", {month}), qint64(60));
        QCOMPARE(LookupValue(*db, "FeeMonthCrt", "TrDays", "Mont = ?", {month}).toInt(), 15);

        r = ctl({"--db", u, "fees", "pay", "--student", "1", "--amount", "500", "--receipt", "12"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.err.isEmpty());
        r = ctl({"--db", u, "fees", "pay", "--student", "2", "--amount", "5", "--receipt", "12",
                 "--date", "2025-04-11"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.err.contains(QLatin1String("already used")));
        QCOMPARE(LookupValue(*db, "MonthFee", "Rec", "STID = 1").toLongLong(), qint64(500));
        QCOMPARE(LookupValue(*db, "RecDetail", "dat", "STID = 2").toDate(), QDate(2025, 4, 11));

        r = ctl({"--db", u, "fees", "check"});
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        db->exec(QStringLiteral("UPDATE MonthFee SET Bal = Bal + 1 WHERE STID = 3"));
        r = ctl({"--db", u, "fees", "check"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains(QStringLiteral("student 3 %1: Bal").arg(month)), qPrintable(r.out));

        r = ctl({"--db", u, "fees", "pay", "--student", "9999", "--amount", "5"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QLatin1String("not on roll")));
        r = ctl({"--db", u, "fees", "close"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(ctl({"--db", u, "fees", "close"}).code, 1);
    }

    void helpAndUsageErrors()
    {
        for (const char *sub : {"generate", "close", "pay", "check"}) {
            const Run r = ctl({"fees", sub, "--help"});
            QCOMPARE(r.code, 0);
            QVERIFY2(r.out.contains(
                         QStringLiteral("schoolctl [--db URL] fees %1").arg(QLatin1String(sub))),
                     sub);
        }
        const QString u = TestDb::emptyUrl().toString();
        QCOMPARE(ctl({"--db", u, "fees", "generate", "--heads", "adm,bogus"}).code, 2);
        QCOMPARE(ctl({"--db", u, "fees", "pay", "--student", "1"}).code, 2);
        QCOMPARE(ctl({"--db", u, "fees", "frobnicate"}).code, 2);
    }
};

QTEST_GUILESS_MAIN(TestFeesCtl)
#include "test_feesctl.moc"
