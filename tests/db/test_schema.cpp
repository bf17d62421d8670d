/*
 * Tests installing and checking a school database. A fresh install must create every table and
 * view, seed its starting rows, record the current upgrade level and keep only a hash of the
 * administrator password. Further tests check that a second install is refused, that unique keys
 * reject duplicate rows, that views expose their expected columns, and that view recreation can be
 * repeated, drops views no longer defined and copes with a database that has no tables. Each test
 * opens its own database through TestDb, so no state passes from one test to the next.
 */
#include "TestDb.h"
#include "core/db/DataHelpers.h"
#include "core/db/SchemaInstaller.h"
#include "core/db/SqlQuery.h"
#include "core/db/Upgrader.h"
#include "core/db/ViewInstaller.h"
#include "core/security/AdminPassword.h"

#include <QTest>

class TestSchema : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this slot once before every other test slot, so the engine check happens before
    // any database is opened.
    void initTestCase() { TestDb::requireEngine(); }

    void newDatabaseHasEveryTableAndView()
    {
        auto db = Database::open(TestDb::emptyUrl());
        // The empty database must not count as installed yet; otherwise install would refuse it,
        // as installRefusesAnExistingSchool shows.
        QVERIFY(!SchemaInstaller::isInstalled(*db));
        InstallOptions opt;
        opt.adminPassword = QStringLiteral("first-pw");
        // A fixed date keeps the seeded session predictable: 1 June 2026 gives the active session
        // "2026-27" with SNYr 26, both checked below.
        opt.today = QDate(2026, 6, 1);
        SchemaInstaller::install(*db, opt);

        // the tables every part of the program keeps its records in
        const QStringList expected = {"usr",           "UsrRight",     "info",
                                      "StdPic",        "EmpPic",       "General",
                                      "ELevels",       "Classes",      "Sect",
                                      "Student",       "Sibling",      "Sessions",
                                      "Promotion",     "WithDraw",     "STGroup",
                                      "ParentalInst",  "Complaints",   "TripFee",
                                      "Transport",     "TranspTime",   "Syllabus",
                                      "Fee",           "Concession",   "FeeMonthCrt",
                                      "MonthFee",      "SessionFee",   "RecDetail",
                                      "StdAdmission",  "SiblingDisc",  "Subjects",
                                      "Exams",         "StdExam",      "StdExamSummary",
                                      "DateSheet",     "TempExamCard", "StdExamAll",
                                      "CrossSubject",  "Tests",        "StdTest",
                                      "StdAttendance", "Holidays",     "StaffAttendance",
                                      "StaffCateg",    "Designations", "Emp",
                                      "MonthCrt",      "BalSheet",     "MonthSalary",
                                      "StaffSecurity", "Advance",      "CashBook",
                                      "Bank",          "BStat",        "Exp",
                                      "ExpHead",       "FixAss",       "SMS",
                                      "StdSMS",        "StdSMSDet",    "EmpSMS",
                                      "EmpSMSDet",     "TempStIDCard", "TempEmpIDCard",
                                      "PersonGroup",   "Persons"};
        for (const QString &t : expected)
            QVERIFY2(db->hasTable(t), qPrintable(t));

        // View names are lowercased on both sides because the engine may report them in a
        // different case from the definitions, as PostgreSQL does for unquoted identifiers.
        QStringList views;
        for (const QString &v : db->views())
            views << v.toLower();
        const QStringList expectedViews = {"QstdSMS",        "QStaffSMS",
                                           "QStaff",         "QStdSMSDet",
                                           "DatewiseFee",    "Exam1",
                                           "Exam2",          "Exam3",
                                           "ExamJoint",      "ExClassSubj",
                                           "FeeReminder",    "QClassStdNo",
                                           "QConcessionDet", "QDMCMain",
                                           "QFeeReceipt",    "QFeeReg",
                                           "QSecStdNo",      "QStaff2",
                                           "QFeeReceipt2",   "QFeeReceipt3",
                                           "QStudent",       "QRollNumber",
                                           "StdSibling",     "VehStudents",
                                           "QTrialBalance",  "QStudentAttendance",
                                           "QDistinctExams", "QWithdrawList",
                                           "QDiscDetails",   "QSibFeeTotal",
                                           "QCustRep",       "QCustRepSib",
                                           "QStudFinalBal"};
        for (const QString &v : expectedViews)
            QVERIFY2(views.contains(v.toLower()), qPrintable(v));

        // A new install starts at the current level, so the upgrader finds no step to run on it.
        QCOMPARE(Upgrader::readLevel(*db), Upgrader::CurrentLevel);
        // The info table is seeded with 27 rows numbered 1 to 27; the values read below are spot
        // checks of that seed.
        QCOMPARE(CountRecords(*db, "info", "SNO BETWEEN 1 AND 27"), qint64(27));
        QCOMPARE(LookupValue(*db, "info", "Valu", "SNO = 23").toString(), QStringLiteral("Sunday"));
        QCOMPARE(LookupValue(*db, "info", "Valu", "SNO = 24").toString(), QStringLiteral("33"));
        QCOMPARE(LookupValue(*db, "info", "CHK", "SNO = 6").toInt(), 0);
        QCOMPARE(LookupValue(*db, "STGroup", "GroupName", "GID = 0").toString(),
                 QStringLiteral("General"));
        QCOMPARE(LookupValue(*db, "PersonGroup", "GroupName", "GID = 0").toString(),
                 QStringLiteral("General"));
        QCOMPARE(LookupValue(*db, "ELevels", "LevelName", "ELID = 1").toString(),
                 QStringLiteral("Primary Level"));
        // Sibling discounts are summed as money: rows 2 to 5 together come to 80, and six rows
        // carry a ratio of zero.
        QCOMPARE(SumMoneyValue(*db, "SELECT DRatio FROM SiblingDisc WHERE SNO BETWEEN 2 AND 5"),
                 qint64(80));
        QCOMPARE(CountRecords(*db, "SiblingDisc", "DRatio = 0"), qint64(6));
        QCOMPARE(LookupValue(*db, "Sessions", "SchSession", "Act = 1").toString(),
                 QStringLiteral("2026-27"));
        QCOMPARE(LookupValue(*db, "Sessions", "SNYr", "SNID = 1").toInt(), 26);

        // only a hash of the administrator password is kept
        const QString stored = LookupValue(*db, "info", "Valu2", "SNO = 5").toString();
        // The stored value is an Argon2id encoded hash, recognised by its prefix, and the plain
        // password must not appear anywhere in it.
        QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
        QVERIFY(!stored.contains(QLatin1String("first-pw")));
        QVERIFY(AdminPassword::verify(*db, QStringLiteral("first-pw")));
        // A wrong password must fail to verify, and it must not be reported as the default
        // password either.
        QVERIFY(!AdminPassword::verify(*db, QStringLiteral("Trevo")));
        QVERIFY(!AdminPassword::isDefault(*db, QStringLiteral("Trevo")));
    }

    void installRefusesAnExistingSchool()
    {
        // createInstalled returns a database that already has the schema, so a second install has
        // to throw SchemaError rather than overwrite the school's records.
        auto db = TestDb::createInstalled();
        InstallOptions opt;
        opt.adminPassword = QStringLiteral("x");
        QVERIFY_THROWS_EXCEPTION(SchemaError, SchemaInstaller::install(*db, opt));
    }

    // Each row gives two inserts that collide on one unique key. A column in which the pair
    // differs lies outside that key: the first MonthFee pair differs only in SNO and so exercises
    // the key on student and month, while the second differs only in Mont.
    void keysRefuseCorruptDuplicates_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("fee month of a student")
            << "INSERT INTO MonthFee (STID, SNO, Mont) VALUES (1, 1, 'Jan-2026')"
            << "INSERT INTO MonthFee (STID, SNO, Mont) VALUES (1, 2, 'Jan-2026')";
        QTest::newRow("fee record serial")
            << "INSERT INTO MonthFee (STID, SNO, Mont) VALUES (1, 1, 'Jan-2026')"
            << "INSERT INTO MonthFee (STID, SNO, Mont) VALUES (1, 1, 'Feb-2026')";
        QTest::newRow("receipt detail") << "INSERT INTO RecDetail (STID, SNO) VALUES (1, 1)"
                                        << "INSERT INTO RecDetail (STID, SNO) VALUES (1, 1)";
        QTest::newRow("rights section") << "INSERT INTO UsrRight (USRID, Sect) VALUES (1, 3)"
                                        << "INSERT INTO UsrRight (USRID, Sect) VALUES (1, 3)";
        QTest::newRow("open fee month")
            << "INSERT INTO FeeMonthCrt (SNO, Mont) VALUES (1, 'Jan-2026')"
            << "INSERT INTO FeeMonthCrt (SNO, Mont) VALUES (2, 'Jan-2026')";
        QTest::newRow("student id") << "INSERT INTO Student (STID, SNO, Name) VALUES (5, 5, 'A')"
                                    << "INSERT INTO Student (STID, SNO, Name) VALUES (5, 6, 'B')";
    }

    void keysRefuseCorruptDuplicates()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        auto db = TestDb::createInstalled();
        // A student with STID 1 is inserted first, so the rows that name student 1 refer to an
        // existing student and only the duplicate can fail.
        db->exec(QStringLiteral("INSERT INTO Student (STID, SNO, Name) VALUES (1, 1, 'X')"));
        db->exec(first);
        // The first insert must succeed and the second must throw; reaching QFAIL means the key
        // let the duplicate through.
        try {
            db->exec(second);
            QFAIL("the duplicate was stored");
        } catch (const DbError &e) {
            // Any other database error, such as a missing column, fails the test with its message
            // instead of passing as a rejected duplicate.
            QVERIFY2(e.isUniqueViolation(), qPrintable(e.message()));
        }
    }

    void viewsCarryTheirColumns()
    {
        auto db = TestDb::createInstalled();
        // Columns come back lowercase and in select order, so the comparison checks both their
        // names and their order.
        const QStringList cols = db->columns(QStringLiteral("QFeeReceipt"));
        QCOMPARE(cols, (QStringList{"frecpt", "mont", "regno", "dat", "sname", "cname", "prev",
                                    "total", "gtotal", "rec", "bal", "act", "stid"}));
        QCOMPARE(db->columns(QStringLiteral("QStudFinalBal")),
                 (QStringList{"stid", "classid", "secid", "mont", "bal"}));
        QVERIFY(db->columns(QStringLiteral("QDMCMain")).contains(QStringLiteral("secstdno")));
    }

    void viewRecreationIsRepeatableAndDropsRetiredViews()
    {
        auto db = TestDb::createInstalled();
        // QCFeeReceipt is not among the defined views; it stands for a view the program no longer
        // defines.
        db->exec(QStringLiteral("CREATE VIEW QCFeeReceipt AS SELECT STID FROM Student"));
        // An empty list means no definition failed, and running the recreation twice shows that it
        // succeeds over views that already exist.
        QVERIFY(ViewInstaller::recreateAll(*db).isEmpty());
        QVERIFY(ViewInstaller::recreateAll(*db).isEmpty());
        QVERIFY(!db->columns(QStringLiteral("QDMCMain")).isEmpty());
        // No columns means the undefined view was dropped during recreation.
        QVERIFY(db->columns(QStringLiteral("QCFeeReceipt")).isEmpty());
    }

    void viewsWaitForTheirTables()
    {
        // on a database without tables nothing is created and nothing is thrown
        auto db = Database::open(TestDb::emptyUrl());
        const QStringList failed = ViewInstaller::recreateAll(*db);
        // With no tables, every definition fails, so the failure list holds one entry per
        // definition and no view is left behind.
        QCOMPARE(failed.size(), ViewInstaller::definitions().size());
        QVERIFY(db->views().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
