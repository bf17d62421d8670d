/*
 * Runs the schoolctl program as a separate process against a fresh test database. It calls init
 * with a password read from a file, then level, demo and upgrade, and checks the rows left in the
 * database. It also checks the exit codes and messages for help and bad input. Per these
 * assertions, 0 means success, 1 means a valid request was refused, and 2 means a usage error.
 */
#include "SchoolCtlRunner.h"
#include "TestDb.h"
#include "core/db/DataHelpers.h"
#include "core/db/Upgrader.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Run = CtlRun;

Run ctl(const QStringList &args)
{
    // SCHOOLCTL is a build-time macro holding the program's path; runSchoolCtl also points the
    // data and settings folders at a temporary folder.
    return runSchoolCtl(QStringLiteral(SCHOOLCTL), args);
}
} // namespace

class TestSchoolCtl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void makesADemoSchool()
    {
        // Only a URL is made here, so init has to create the tables itself.
        const DbUrl url = TestDb::emptyUrl();
        const QString u = url.toString();
        QTemporaryDir dir;
        const QString pwFile = dir.filePath(QStringLiteral("pw"));
        QFile f(pwFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The password goes through a file rather than the command line; the check below makes
        // sure it is never printed.
        f.write("s3cret-admin\n");
        f.close();

        Run r = ctl({"--db", u, "init", "--admin-password-file", pwFile});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(!r.out.contains(QLatin1String("s3cret")));
        r = ctl({"--db", u, "level"});
        // level prints just the schema level, and a new init must already be at
        // Upgrader::CurrentLevel.
        QCOMPARE(r.out.trimmed(), QString::number(Upgrader::CurrentLevel));
        r = ctl({"--db", u, "demo", "--students", "120"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        r = ctl({"--db", u, "upgrade"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The upgrade runs right after init and demo, and its output must contain this exact text.
        QVERIFY(r.out.contains(QLatin1String("Steps run: N")));

        auto db = Database::open(url);
        // 120 active students, matching --students 120, plus the fixed numbers of classes,
        // sections and levels the demo must create.
        QCOMPARE(CountRecords(*db, "Student", "ACT = 1"), qint64(120));
        QCOMPARE(CountRecords(*db, "Classes", QString()), qint64(10));
        QCOMPARE(CountRecords(*db, "Sect", QString()), qint64(20));
        QCOMPARE(CountRecords(*db, "ELevels", QString()), qint64(2));
        // Ten fee rows for the active session; for the bus, concession and sibling data, any rows
        // at all will do.
        QVERIFY(CountRecords(*db, "Fee",
                             "SchSession = (SELECT SchSession FROM Sessions WHERE Act = 1)") == 10);
        QVERIFY(CountRecords(*db, "Student", "BusID > 0") > 0);
        QVERIFY(CountRecords(*db, "Concession", QString()) > 0);
        QVERIFY(CountRecords(*db, "Sibling", QString()) > 0);
        // No demo student is missing a name, father's name, birth date or cell number.
        QCOMPARE(CountRecords(*db, "Student",
                              "Name IS NULL OR FName IS NULL OR DoB IS NULL OR CellNo IS NULL"),
                 qint64(0));

        // a second demo or a second init on the same school is refused, and says so
        r = ctl({"--db", u, "demo", "--students", "5"});
        QCOMPARE(r.code, 1);
        QVERIFY(!r.err.isEmpty());
        r = ctl({"--db", u, "init"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QLatin1String("already")));
    }

    void helpAndErrors()
    {
        for (const char *cmd : {"init", "upgrade", "level", "demo"}) {
            // Each subcommand answers --help with exit code 0 and the usage text.
            const Run r = ctl({cmd, "--help"});
            QCOMPARE(r.code, 0);
            QVERIFY2(r.out.contains(QLatin1String("Usage: schoolctl")), cmd);
        }
        QCOMPARE(ctl({"--help"}).code, 0);
        Run r = ctl({"frobnicate"});
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains(QLatin1String("Unknown command")));
        // A URL scheme the program does not take is a usage error (2).
        r = ctl({"--db", "mysql://x/y", "level"});
        QCOMPARE(r.code, 2);
        QVERIFY(!r.err.isEmpty());
        const QString missing = QDir::tempPath() + "/no-school-here-" +
                                QString::number(QCoreApplication::applicationPid()) + ".db";
        r = ctl({"--db", "sqlite:" + missing, "level"});
        QCOMPARE(r.code, 1);
        // a command that only reads creates no database at a mistyped path
        QVERIFY2(r.err.contains(QLatin1String("no database file")), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(missing));
        r = ctl({"demo", "--students", "many"});
        // A count that is not a number is a usage error (2).
        QCOMPARE(r.code, 2);
    }
};

QTEST_GUILESS_MAIN(TestSchoolCtl)
#include "test_schoolctl.moc"
