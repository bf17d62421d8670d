/*
 * Tests the database upgrader. A level stored in info row 25 decides which lettered steps
 * Upgrader::run performs, while runAll performs all of them. The tests build older database shapes
 * by dropping columns, indexes, tables or views, then check that the steps restore them without
 * losing rows. Other tests cover the login mode chosen by run's third argument, which calls the
 * bounded receipt repair hook and rebuilds views only when they are missing or stale, and the
 * tidying of sibling groups on each run. The snapshot helper fingerprints table contents so that
 * repeated upgrades can be shown to leave existing rows unchanged.
 */
#include "TestDb.h"
#include "core/db/DataHelpers.h"
#include "core/db/DbError.h"
#include "core/db/SqlQuery.h"
#include "core/db/Upgrader.h"
#include "core/db/ViewInstaller.h"
#include "tools/demo/DemoSchool.h"

#include <QCryptographicHash>
#include <QTest>

namespace {
// A fingerprint of every row of every table, to prove an update changed nothing.
QMap<QString, QByteArray> snapshot(Database &db)
{
    // The result maps each lowercased table name to a SHA-256 hash of its sorted rows. Lowercase
    // keys let two snapshots match even if the engine reports table names in a different case.
    QMap<QString, QByteArray> out;
    QStringList tables = db.tables();
    tables.sort(Qt::CaseInsensitive);
    for (const QString &t : tables) {
        // SQLite's internal tables are skipped because the engine maintains them itself and they
        // hold no school data.
        if (t.startsWith(QLatin1String("sqlite_")))
            continue;
        SqlQuery q(db, QStringLiteral("SELECT * FROM %1").arg(t));
        q.exec();
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            // Cells are joined with the unit separator character, which is unlikely to occur in
            // data, so cells "a","bc" and "ab","c" produce different rows.
            rows << cells.join(QLatin1Char('\x1f'));
        }
        // Rows are sorted before hashing so the fingerprint does not depend on the order in which
        // the engine returns them.
        rows.sort();
        out.insert(t.toLower(), QCryptographicHash::hash(rows.join(QLatin1Char('\n')).toUtf8(),
                                                         QCryptographicHash::Sha256));
    }
    return out;
}
} // namespace

class TestUpgrade : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void levelSelectsSteps_data()
    {
        QTest::addColumn<QString>("level"); // "" = no row 25
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("after");
        // The step list shrinks as the level rises: no row or level 0 runs all 19 steps, 105
        // starts at T, and 123 runs only N. Each of these ends at level 123.
        QTest::newRow("no row") << QString() << "Z Y X W V U T S R Q P O M L I F E K N" << 123;
        QTest::newRow("0") << "0"
                           << "Z Y X W V U T S R Q P O M L I F E K N" << 123;
        QTest::newRow("105") << "105"
                             << "T S R Q P O M L I F E K N" << 123;
        QTest::newRow("111") << "111"
                             << "M L I F E K N" << 123;
        QTest::newRow("112") << "112"
                             << "L I F E K N" << 123;
        QTest::newRow("113") << "113"
                             << "I F E K N" << 123;
        QTest::newRow("116") << "116"
                             << "F E K N" << 123;
        QTest::newRow("121") << "121"
                             << "E K N" << 123;
        QTest::newRow("122") << "122"
                             << "K N" << 123;
        QTest::newRow("123") << "123"
                             << "N" << 123;
        // Levels 50 and 200 select no step and are reported back unchanged as the level after.
        QTest::newRow("50") << "50"
                            << "" << 50;
        QTest::newRow("200") << "200"
                             << "" << 200;
    }

    void levelSelectsSteps()
    {
        QFETCH(QString, level);
        QFETCH(QString, steps);
        QFETCH(int, after);
        auto db = TestDb::createInstalled();
        // A null level deletes row 25 entirely, which selects the same steps as level 0; any other
        // value, even "0", is written into the row.
        if (level.isNull())
            db->exec(QStringLiteral("DELETE FROM info WHERE SNO = 25"));
        else
            db->exec(QStringLiteral("UPDATE info SET Valu = ? WHERE SNO = 25"), {level});
        const UpgradeReport r = Upgrader::run(*db);
        QCOMPARE(r.stepsRun.join(QLatin1Char(' ')), steps);
        QCOMPARE(r.levelAfter, after);
        // No view may fail to rebuild, whichever chain of steps ran.
        QVERIFY(r.viewFailures.isEmpty());
    }

    void updateAllChangesNoExistingRow()
    {
        auto db = TestDb::createInstalled();
        DemoOptions opt;
        // Sixty demo students give the tables rows to fingerprint, so a step that rewrote existing
        // data would change the snapshot.
        opt.students = 60;
        fillDemoSchool(*db, opt);
        const auto before = snapshot(*db);
        // Two rounds show that all 19 steps can run again on an already current database and still
        // leave every fingerprinted row as it was.
        for (int round = 0; round < 2; ++round) {
            const UpgradeReport r = Upgrader::runAll(*db);
            QCOMPARE(r.stepsRun.size(), 19);
            QCOMPARE(r.levelAfter, 123);
            QCOMPARE(snapshot(*db), before);
        }
    }

    void olderShapeGainsItsColumns()
    {
        auto db = TestDb::createInstalled();
        db->exec(
            QStringLiteral("INSERT INTO Student (STID, SNO, Name, ACT) VALUES (1, 1, 'Old', 1)"));
        // an older database: views gone, a column and a table missing
        for (const auto &view : ViewInstaller::definitions())
            db->exec(db->dialect().dropView(view.first));
        db->exec(QStringLiteral("ALTER TABLE Student DROP COLUMN Nationality"));
        db->exec(QStringLiteral("DROP TABLE TempStIDCard"));
        const UpgradeReport r = Upgrader::run(*db);
        // At the current level only step N runs, and it alone must add the missing table back and
        // restore the missing column; the existing student gets the value "Pakistani".
        QCOMPARE(r.stepsRun, QStringList{QStringLiteral("N")});
        QVERIFY(db->hasTable(QStringLiteral("TempStIDCard")));
        QCOMPARE(LookupValue(*db, "Student", "Nationality", "STID = 1").toString(),
                 QStringLiteral("Pakistani"));
    }

    // Months of a database from before the generation state finished their first generation.
    void olderFeeMonthsCountAsFinished()
    {
        auto db = TestDb::createInstalled();
        // Without GenDone the fee months have the older shape, and level 111 makes the chain start
        // at M.
        db->exec(QStringLiteral("ALTER TABLE FeeMonthCrt DROP COLUMN GenDone"));
        db->exec(QStringLiteral("INSERT INTO FeeMonthCrt (SNO, Mont, Clos) VALUES (1, 'Mar-2025', "
                                "1), (2, 'Apr-2025', 0)"));
        db->exec(QStringLiteral("UPDATE info SET Valu = '111' WHERE SNO = 25"));
        const UpgradeReport r = Upgrader::run(*db);
        QCOMPARE(r.stepsRun,
                 (QStringList{QStringLiteral("M"), QStringLiteral("L"), QStringLiteral("I"),
                              QStringLiteral("F"), QStringLiteral("E"), QStringLiteral("K"),
                              QStringLiteral("N")}));
        // Both months, the closed one and the open one, end up marked as generated.
        QCOMPARE(CountRecords(*db, "FeeMonthCrt", "GenDone = 1"), qint64(2));
        QCOMPARE(r.levelAfter, 123);
    }

    // Whole-unit transport shares of an older database take decimals and keep their values.
    void transportSharesGainDecimals()
    {
        auto db = TestDb::createInstalled();
        // PostgreSQL will not change the type of a column that a view depends on, so the views are
        // dropped before the transport columns are turned back into whole-number BIGINT. SQLite
        // needs no change because it does not strictly enforce declared column types.
        if (db->isPostgres()) {
            ViewInstaller::dropAll(*db);
            db->exec(QStringLiteral("ALTER TABLE MonthFee ALTER COLUMN TransFT TYPE BIGINT, "
                                    "ALTER COLUMN TransCT TYPE BIGINT"));
        }
        db->exec(QStringLiteral(
            "INSERT INTO MonthFee (STID, SNO, Mont, TransFT, TransCT) VALUES (1, 1, 'Apr-2025', "
            "1000, 200)"));
        db->exec(QStringLiteral("UPDATE info SET Valu = '112' WHERE SNO = 25"));
        // The third argument selects the login mode, which must still convert the columns and
        // rebuild the views dropped above.
        const UpgradeReport r = Upgrader::run(*db, {}, true);
        QVERIFY(r.viewFailures.isEmpty());
        // The old whole value 1000 must come through the conversion unchanged.
        QCOMPARE(LookupValue(*db, "MonthFee", "TransFT", "STID = 1").toDouble(), 1000.0);
        // Storing 333.33 and 66.67 and reading them back shows that the columns now keep decimals
        // instead of whole units.
        db->exec(QStringLiteral("UPDATE MonthFee SET TransFT = ?, TransCT = ? WHERE STID = 1"),
                 {333.33, 66.67});
        QCOMPARE(LookupValue(*db, "MonthFee", "TransFT", "STID = 1").toDouble(), 333.33);
        QCOMPARE(LookupValue(*db, "MonthFee", "TransCT", "STID = 1").toDouble(), 66.67);
        QVERIFY(!db->columns(QStringLiteral("QConcessionDet")).isEmpty());
    }

    // Security rows of a database from before their kinds: a repayment is told apart from
    // the month's deduction by what it carries, and no row is lost.
    void olderSecurityRowsGainTheirKind()
    {
        auto db = TestDb::createInstalled();
        db->exec(QStringLiteral("INSERT INTO Emp (EID, Name, ACT) VALUES (1, 'A', 1)"));
        // Dropping the serial key, SNO and Kind gives the older shape, and level 116 makes the
        // chain start at F.
        db->exec(QStringLiteral("DROP INDEX uq_staffsecurity_eid_sno"));
        db->exec(QStringLiteral("ALTER TABLE StaffSecurity DROP COLUMN SNO"));
        db->exec(QStringLiteral("ALTER TABLE StaffSecurity DROP COLUMN Kind"));
        db->exec(QStringLiteral("INSERT INTO StaffSecurity (EID, Mont, dat, Security, Paid) VALUES "
                                "(1, 'Apr-2025', '2025-04-30', 1000, 0), "
                                "(1, 'Apr-2025', '2025-04-30', 0, 400)"));
        db->exec(QStringLiteral("UPDATE info SET Valu = '116' WHERE SNO = 25"));
        const UpgradeReport r = Upgrader::run(*db);
        QCOMPARE(r.stepsRun, (QStringList{QStringLiteral("F"), QStringLiteral("E"),
                                          QStringLiteral("K"), QStringLiteral("N")}));
        // The row carrying a security amount becomes kind S and the row carrying a payment becomes
        // kind P, so both rows survive.
        QCOMPARE(CountRecords(*db, "StaffSecurity", "Kind = 'S' AND Security = 1000"), qint64(1));
        QCOMPARE(CountRecords(*db, "StaffSecurity", "Kind = 'P' AND Paid = 400"), qint64(1));
        // repayments now get serials the key keeps apart
        db->exec(QStringLiteral("INSERT INTO StaffSecurity (EID, SNO, Kind) VALUES (1, 1, 'P')"));
        // The same employee and serial a second time must now be refused, showing that the key on
        // EID and SNO is in place again.
        QVERIFY_THROWS_EXCEPTION(
            DbError, db->exec(QStringLiteral("INSERT INTO StaffSecurity (EID, SNO, Kind) "
                                             "VALUES (1, 1, 'P')")));
    }

    // Security ledgers of a database from before the deduction key: a month's single row with
    // nothing paid is its deduction; payments, and rows that cannot be told apart, are not.
    void olderSecurityDeductionsGainTheirKey()
    {
        auto db = TestDb::createInstalled();
        db->exec(QStringLiteral("INSERT INTO Emp (EID, Name, ACT) VALUES (1, 'A', 1)"));
        db->exec(QStringLiteral("DROP INDEX uq_staffsecurity_eid_dedmont"));
        db->exec(QStringLiteral("ALTER TABLE StaffSecurity DROP COLUMN DedMont"));
        // Jan-2025 has one unpaid row and one payment, so the unpaid row is its deduction.
        // Feb-2025 has two identical unpaid rows that cannot be told apart, so neither of them
        // gets DedMont.
        db->exec(QStringLiteral("INSERT INTO StaffSecurity (EID, Mont, Security, Paid) VALUES "
                                "(1, 'Jan-2025', 500, 0), (1, 'Jan-2025', 0, 200), "
                                "(1, 'Feb-2025', 500, 0), (1, 'Feb-2025', 500, 0)"));
        db->exec(QStringLiteral("UPDATE info SET Valu = '116' WHERE SNO = 25"));
        const UpgradeReport r = Upgrader::run(*db);
        QCOMPARE(r.levelAfter, 123);
        QCOMPARE(CountRecords(*db, "StaffSecurity", "DedMont = 'Jan-2025' AND Security = 500"),
                 qint64(1));
        // The three rows left without a deduction month are the January payment and both February
        // rows.
        QCOMPARE(CountRecords(*db, "StaffSecurity", "DedMont IS NULL"), qint64(3));
    }

    // Instructions of a database from before their key: rows that share a student's number
    // (or have none) are renumbered after his last one, and every row is kept.
    void olderInstructionsAreRenumberedNotLost()
    {
        auto db = TestDb::createInstalled();
        db->exec(QStringLiteral("INSERT INTO Student (STID, SNO, Name, ACT) VALUES (1, 1, 'A', 1), "
                                "(2, 2, 'B', 1)"));
        db->exec(QStringLiteral("DROP INDEX uq_parentalinst_stid_sno"));
        // On PostgreSQL, SNO is made nullable so that a row without a number can be inserted
        // below. SQLite runs no statement here, and the row without a number is added only on
        // PostgreSQL.
        const QString older = db->isPostgres()
                                  ? QStringLiteral("ALTER TABLE ParentalInst ALTER COLUMN SNO "
                                                   "DROP NOT NULL")
                                  : QString();
        if (!older.isEmpty())
            db->exec(older);
        // student 1: number 1 three times (one row an exact copy), 2 once, one without a
        // number; student 2: nothing shared
        db->exec(QStringLiteral(
            "INSERT INTO ParentalInst (StID, SNO, Dat, PName, Relation, Detail) VALUES "
            "(1, 1, '2025-01-05', 'Akram', 'Father', 'Pick up at 1'), "
            "(1, 1, '2025-01-05', 'Akram', 'Father', 'Pick up at 1'), "
            "(1, 1, '2025-02-01', 'Saima', 'Mother', 'No sweets'), "
            "(1, 2, '2025-03-01', 'Akram', 'Father', 'Van only'), "
            "(2, 1, '2025-01-09', 'Bilal', 'Uncle', 'Asthma')"));
        if (db->isPostgres())
            db->exec(QStringLiteral("INSERT INTO ParentalInst (StID, SNO, Dat, PName, Relation, "
                                    "Detail) VALUES (1, NULL, '2025-04-01', 'Akram', 'Father', "
                                    "'Late on Fridays')"));
        // Reads every instruction without its SNO and sorts the rows, so the comparison shows that
        // rows are kept even though their numbers change.
        const auto rowsOf = [&db] {
            SqlQuery q(*db, QStringLiteral("SELECT StID, Dat, PName, Relation, Detail FROM "
                                           "ParentalInst"));
            q.exec();
            QStringList rows;
            while (q.next())
                rows << QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(q.value(0).toString(), q.value(1).toDate().toString(Qt::ISODate),
                                 q.value(2).toString(), q.value(3).toString(),
                                 q.value(4).toString());
            rows.sort();
            return rows;
        };
        const QStringList before = rowsOf();
        db->exec(QStringLiteral("UPDATE info SET Valu = '112' WHERE SNO = 25"));

        const UpgradeReport r = Upgrader::run(*db);
        QCOMPARE(r.stepsRun,
                 (QStringList{QStringLiteral("L"), QStringLiteral("I"), QStringLiteral("F"),
                              QStringLiteral("E"), QStringLiteral("K"), QStringLiteral("N")}));
        QCOMPARE(rowsOf(), before);
        // Student 2 has one row, so student 1 owns all the others, and after renumbering they must
        // run from 1 to n with no gap or repeat. On SQLite that means 4 rows numbered 1 to 4; on
        // PostgreSQL it means 5.
        const qint64 ofFirst = before.count() - 1;
        QCOMPARE(
            db->scalar("SELECT COUNT(DISTINCT SNO) FROM ParentalInst WHERE StID = 1").toLongLong(),
            ofFirst);
        QCOMPARE(db->scalar("SELECT MAX(SNO) FROM ParentalInst WHERE StID = 1").toLongLong(),
                 ofFirst);
        // The row that alone held number 2 keeps it, since only shared numbers are moved after the
        // student's last one.
        QCOMPARE(LookupValue(*db, "ParentalInst", "Detail", "StID = 1 AND SNO = 2").toString(),
                 QStringLiteral("Van only"));
        // Student 2's single row keeps number 1.
        QCOMPARE(LookupValue(*db, "ParentalInst", "SNO", "StID = 2").toLongLong(), qint64(1));
        // the key now holds
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 db->exec(QStringLiteral("INSERT INTO ParentalInst (StID, SNO) "
                                                         "VALUES (2, 1)")));
        // and a second update changes nothing
        db->exec(QStringLiteral("UPDATE info SET Valu = '112' WHERE SNO = 25"));
        // A second upgrade from level 112 must leave the renumbered rows as they are.
        Upgrader::run(*db);
        QCOMPARE(rowsOf(), before);
    }

    // At login the receipt repair is the bounded one; "Database Update" runs the full one.
    void loginRunsTheBoundedReceiptRepair()
    {
        auto db = TestDb::createInstalled();
        QStringList calls;
        UpgradeHooks hooks;
        // Each hook records which repair ran, so the order of entries shows which mode used which
        // repair.
        hooks.reconcileReceipts = [&](Database &) { calls << QStringLiteral("full"); };
        hooks.reconcileOpenMonth = [&](Database &) { calls << QStringLiteral("open month"); };
        Upgrader::run(*db, hooks, true);
        Upgrader::run(*db, hooks);
        // The login run, made first, called only the open-month repair, and the full run called
        // only the full receipt repair.
        QCOMPARE(calls, (QStringList{QStringLiteral("open month"), QStringLiteral("full")}));
    }

    // A login rebuilds views only when one is missing or stale; "Database Update" always does.
    void loginRecreatesOnlyMissingOrStaleViews()
    {
        auto db = TestDb::createInstalled();
        // Replaces QFeeReceipt with a view of one column x, so the view still exists but no longer
        // matches its definition.
        auto tamper = [&] {
            db->exec(db->dialect().dropView(QStringLiteral("QFeeReceipt")));
            db->exec(QStringLiteral("CREATE VIEW QFeeReceipt AS SELECT 1 AS x"));
        };
        const QStringList receiptColumns = db->columns(QStringLiteral("QFeeReceipt"));

        tamper();
        Upgrader::run(*db, {}, true);
        // The login run keeps the tampered view, which exists and shows no sign of being stale;
        // the full run that follows restores the original columns.
        QCOMPARE(db->columns(QStringLiteral("QFeeReceipt")), QStringList{QStringLiteral("x")});
        Upgrader::run(*db);
        QCOMPARE(db->columns(QStringLiteral("QFeeReceipt")), receiptColumns);

        // A missing view is enough for the login run to rebuild it.
        db->exec(db->dialect().dropView(QStringLiteral("QDMCMain")));
        QVERIFY(Upgrader::run(*db, {}, true).viewFailures.isEmpty());
        QVERIFY(!db->columns(QStringLiteral("QDMCMain")).isEmpty());

        // views made by another version of the program
        tamper();
        // Replacing QViewsVersion with a different fingerprint marks the views as made by another
        // version, so the login run rebuilds them and QFeeReceipt gets its columns back.
        db->exec(db->dialect().dropView(QStringLiteral("QViewsVersion")));
        db->exec(QStringLiteral("CREATE VIEW QViewsVersion AS SELECT 'older' AS Fingerprint"));
        Upgrader::run(*db, {}, true);
        QCOMPARE(db->columns(QStringLiteral("QFeeReceipt")), receiptColumns);
    }

    void everyLoginTidiesSiblingGroups()
    {
        auto db = TestDb::createInstalled();
        // Student 4 has ACT = 0, and this is what removes it from group 8.
        db->exec(QStringLiteral("INSERT INTO Student (STID, SNO, Name, ACT) VALUES (1, 1, 'A', 1), "
                                "(2, 2, 'B', 1), (3, 3, 'C', 1), (4, 4, 'D', 0), (5, 5, 'E', 1)"));
        // group 7: two active children stay; group 8: one active and one withdrawn; group 9: alone
        db->exec(QStringLiteral(
            "INSERT INTO Sibling (STID, SBGID) VALUES (1, 7), (2, 7), (3, 8), (4, 8), (5, 9)"));
        Upgrader::run(*db);
        // After one run, group 7 keeps both active children, student 4 has left group 8, and group
        // 9, which had a single member, is gone.
        QCOMPARE(CountRecords(*db, "Sibling", "SBGID = 7"), qint64(2));
        QCOMPARE(CountRecords(*db, "Sibling", "STID = 4"), qint64(0));
        QCOMPARE(CountRecords(*db, "Sibling", "SBGID = 9"), qint64(0));
        // the group left with one member goes at the next login
        Upgrader::run(*db);
        QCOMPARE(CountRecords(*db, "Sibling", "SBGID = 8"), qint64(0));
    }

    void receiptRepairRunsInTheChain()
    {
        auto db = TestDb::createInstalled();
        int calls = 0;
        UpgradeHooks hooks;
        hooks.reconcileReceipts = [&](Database &) { ++calls; };
        // A full run without the login flag calls the full receipt repair exactly once.
        Upgrader::run(*db, hooks);
        QCOMPARE(calls, 1);
    }
};

QTEST_GUILESS_MAIN(TestUpgrade)
#include "test_upgrade.moc"
