/*
 * Drives the schoolctl tool's fees commands as a separate process and then checks its exit code,
 * its output and the rows it left in the database. Each slot builds its own installed test
 * database, fills it with demo data, runs the tool through ctl and reads the tables back with
 * CountRecords and LookupValue. The assertions expect exit 0 for success, 1 for a failure or
 * inconsistency found at run time, and 2 for a command line that is refused. initTestCase skips
 * the whole class when the built tool has no fees command.
 */
#include "SchoolCtlRunner.h"
#include "TestDb.h"

#include "core/db/DataHelpers.h"
#include "core/db/Upgrader.h"
#include "tools/demo/DemoSchool.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Run = CtlRun;

// Every test goes through this helper, so each call starts a fresh process of the binary whose
// path the build supplies as SCHOOLCTL.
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
        // The help probe needs no database, so a nonzero exit can only mean the subcommand is
        // absent; that skips the class instead of failing every slot.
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
        // No month is passed on the command line, so generate works on the current month, labelled
        // like "Apr-2025" to match the Mont column.
        const QString month = QDate::currentDate().toString(QStringLiteral("MMM-yyyy"));

        // The heads string asks for admission, transport for 15 days, and a 5 percent fine with a
        // threshold of 10000; the 15 is read back from TrDays below.
        Run r = ctl({"--db", u, "fees", "generate", "--heads", "adm,transport:15,fine:5:10000"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("Fee for the month :%1 generated").arg(month)),
                 qPrintable(r.out));
        // One MonthFee row for each of the 60 demo students.
        QCOMPARE(CountRecords(*db, "MonthFee", "Mont = ?", {month}), qint64(60));
        QCOMPARE(LookupValue(*db, "FeeMonthCrt", "TrDays", "Mont = ?", {month}).toInt(), 15);

        r = ctl({"--db", u, "fees", "pay", "--student", "1", "--amount", "500", "--receipt", "12"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.err.isEmpty());
        // Receipt 12 was already used by student 1, so this payment still succeeds with exit 0 but
        // warns on stderr, while the first payment left stderr empty.
        r = ctl({"--db", u, "fees", "pay", "--student", "2", "--amount", "5", "--receipt", "12",
                 "--date", "2025-04-11"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.err.contains(QLatin1String("already used")));
        QCOMPARE(LookupValue(*db, "MonthFee", "Rec", "STID = 1").toLongLong(), qint64(500));
        QCOMPARE(LookupValue(*db, "RecDetail", "dat", "STID = 2").toDate(), QDate(2025, 4, 11));

        r = ctl({"--db", u, "fees", "check"});
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
        // Student 3's balance is changed behind the tool's back, so check must exit 1 and name the
        // student, the month and the Bal column.
        db->exec(QStringLiteral("UPDATE MonthFee SET Bal = Bal + 1 WHERE STID = 3"));
        r = ctl({"--db", u, "fees", "check"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains(QStringLiteral("student 3 %1: Bal").arg(month)), qPrintable(r.out));

        // An unknown student is a run-time failure (exit 1), not a usage error.
        r = ctl({"--db", u, "fees", "pay", "--student", "9999", "--amount", "5"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QLatin1String("not on roll")));
        r = ctl({"--db", u, "fees", "close"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // A second close of the same month fails with 1.
        QCOMPARE(ctl({"--db", u, "fees", "close"}).code, 1);
    }

    // What the command line cannot mean is refused (exit 2) and nothing is written.
    void refusesWhatItCannotMean_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("empty --heads on the open month")
            << QStringList{"fees", "generate", "--heads", ""};
        QTest::newRow("a class that does not exist")
            << QStringList{"fees", "generate", "--class", "99", "--section", "99"};
        QTest::newRow("a section of another class")
            << QStringList{"fees", "generate", "--class", "1", "--section", "3"};
        QTest::newRow("a due date in year 25")
            << QStringList{"fees", "generate", "--due", "0025-04-10"};
        QTest::newRow("a payment date in year 3000") << QStringList{
            "fees", "pay", "--student", "1", "--amount", "5", "--date", "3000-01-01"};
        QTest::newRow("a negative receipt number")
            << QStringList{"fees", "pay", "--student", "1", "--amount", "5", "--receipt", "-5"};
        QTest::newRow("a receipt number in words")
            << QStringList{"fees", "pay", "--student", "1", "--amount", "5", "--receipt", "five"};
        QTest::newRow("transport for 40 days")
            << QStringList{"fees", "generate", "--heads", "transport:40"};
        QTest::newRow("a late fine of 101 %")
            << QStringList{"fees", "generate", "--heads", "fine:101"};
    }
    void refusesWhatItCannotMean()
    {
        QFETCH(QStringList, args);
        DbUrl url;
        auto db = TestDb::createInstalled(&url);
        DemoOptions opt;
        opt.students = 5;
        fillDemoSchool(*db, opt);
        const QString u = url.toString();
        // A first generate opens a month. The counts taken next are compared after the refused
        // command to prove it wrote nothing.
        Run r = ctl({"--db", u, "fees", "generate", "--heads", "adm"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const qint64 heads = CountRecords(*db, "FeeMonthCrt", "Adm = 1");
        const qint64 receipts = CountRecords(*db, "RecDetail", QString());
        r = ctl(QStringList{"--db", u} + args);
        QVERIFY2(r.code == 2, qPrintable(r.out + r.err));
        QVERIFY(!r.err.isEmpty());
        QCOMPARE(CountRecords(*db, "FeeMonthCrt", "Adm = 1"), heads);
        QCOMPARE(CountRecords(*db, "RecDetail", QString()), receipts);
    }

    void emptyDbIsRefused()
    {
        // An empty URL given as "--db=" and as "--db" followed by an empty argument must both be
        // refused, with a message naming the option.
        for (const QString &db : {QStringLiteral("--db="), QStringLiteral("--db")}) {
            const QStringList args = db == QLatin1String("--db")
                                         ? QStringList{db, "", "fees", "check"}
                                         : QStringList{db, "fees", "check"};
            const Run r = ctl(args);
            QCOMPARE(r.code, 2);
            QVERIFY2(r.err.contains(QLatin1String("--db")), qPrintable(r.err));
        }
    }

    // Commands that only read create nothing at a mistyped path and work on a read-only copy.
    void readOnlyCommands()
    {
        if (TestDb::isPostgres())
            QSKIP("files of the embedded database");
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("typo/school.db"));
        // The directory typo does not exist. Both read-only commands must fail without creating
        // it.
        for (const QStringList &cmd : {QStringList{"level"}, QStringList{"fees", "check"}}) {
            const Run r = ctl(QStringList{"--db", "sqlite:" + missing} + cmd);
            QVERIFY2(r.code != 0, qPrintable(cmd.join(' ')));
            QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("typo"))));
        }

        const QString file = dir.filePath(QStringLiteral("new/school.db"));
        Run r = ctl({"--db", "sqlite:" + file, "init"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // children's records and password hashes: the owner's alone
        QCOMPARE(QFileInfo(file).permissions() & 0x0FFF, QFile::ReadUser | QFile::WriteUser);
        // The new database's directory must also deny group and others any read or search access.
        QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("new"))).permissions() &
                     (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
                 QFileDevice::Permissions());
        r = ctl({"--db", "sqlite:" + file, "demo", "--students", "5"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        r = ctl({"--db", "sqlite:" + file, "fees", "generate", "--heads", "adm"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The database file is made read-only. level and fees check must still succeed on it, so
        // neither may need to write.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser));
        r = ctl({"--db", "sqlite:" + file, "level"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // A freshly initialised database reports the current schema level.
        QCOMPARE(r.out.trimmed(), QString::number(Upgrader::CurrentLevel));
        r = ctl({"--db", "sqlite:" + file, "fees", "check"});
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    }

    void failedOutputIsAnError()
    {
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full");
        DbUrl url;
        auto db = TestDb::createInstalled(&url);
        QProcess p;
        // Every write to /dev/full fails, so a tool that ignores failed writes to stdout would
        // exit 0 here instead of 1.
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(QStringLiteral(SCHOOLCTL), {"--db", url.toString(), "level"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
    }

    void helpAndUsageErrors()
    {
        for (const char *sub : {"generate", "close", "pay", "check"}) {
            // Help for each subcommand works without --db, exits 0 and prints that subcommand's
            // usage line.
            const Run r = ctl({"fees", sub, "--help"});
            QCOMPARE(r.code, 0);
            QVERIFY2(r.out.contains(
                         QStringLiteral("schoolctl [--db URL] fees %1").arg(QLatin1String(sub))),
                     sub);
        }
        const QString u = TestDb::emptyUrl().toString();
        // An unknown head name, pay without --amount, and an unknown subcommand are each refused
        // with 2.
        QCOMPARE(ctl({"--db", u, "fees", "generate", "--heads", "adm,bogus"}).code, 2);
        QCOMPARE(ctl({"--db", u, "fees", "pay", "--student", "1"}).code, 2);
        QCOMPARE(ctl({"--db", u, "fees", "frobnicate"}).code, 2);
    }
};

QTEST_GUILESS_MAIN(TestFeesCtl)
#include "test_feesctl.moc"
