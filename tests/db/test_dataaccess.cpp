/*
 * Tests the database helpers, RowWriter, SqlQuery and Transaction against a freshly installed test
 * database in each slot. They cover serial numbers and lookups, money sums beyond 32 bits, bound
 * values kept exactly, RowWriter batches, case-insensitive result columns and nested transactions.
 * Two further checks open more connections to the same database: serials taken by concurrent
 * writers, and rows of the General table that stay private to each connection.
 */
#include "TestDb.h"
#include "core/db/DataHelpers.h"
#include "core/db/RowWriter.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

#include <QSet>
#include <QTest>
#include <QThread>

#include <atomic>

class TestDataAccess : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all slots, so every test needs the engine TestDb::requireEngine asks for.
    void initTestCase() { TestDb::requireEngine(); }

    void serialsAndLookups()
    {
        auto db = TestDb::createInstalled();
        {
            Transaction tx(*db);
            // The serial is the largest id plus 1, and 1 on an empty table. With ids 7 and 3 it is
            // 8. When no row matches the condition NextSerialWhere gives 1, while Fee < 200
            // matches only id 7, so the strict form gives 8.
            QCOMPARE(NextSerial(tx, "TripFee", "ID"), qint64(1));
            db->exec(QStringLiteral(
                "INSERT INTO TripFee (ID, Name, Fee) VALUES (7, 'R', 100), (3, 'S', 250)"));
            QCOMPARE(NextSerial(tx, "TripFee", "ID"), qint64(8));
            QCOMPARE(NextSerialWhere(tx, "TripFee", "ID", "Fee > ?", {1000}), qint64(1));
            QCOMPARE(NextSerialWhereStrict(tx, "TripFee", "ID", "Fee < ?", {200}), qint64(8));
            tx.commit();
        }
        // After the commit, peeking outside a transaction gives the same 8.
        QCOMPARE(PeekNextSerial(*db, "TripFee", "ID"), qint64(8));
        QVERIFY(LookupValue(*db, "TripFee", "Name", "ID = ?", {99}).isNull());
        QCOMPARE(LookupValue(*db, "TripFee", "Name", "ID = ?", {3}).toString(),
                 QStringLiteral("S"));
        QCOMPARE(CountRecords(*db, "TripFee", "Fee >= ?", {100}), qint64(2));
        // LastValue takes the last row in the given order: by Fee descending that is the 100 fee,
        // "R". With no matching row the result reads as 0.
        QCOMPARE(LastValue(*db, "TripFee", "Name", "ID > 0", "Fee DESC").toString(),
                 QStringLiteral("R"));
        QCOMPARE(LastValue(*db, "TripFee", "Name", "ID > 100", "ID").toInt(), 0);
    }

    void sumMoney()
    {
        auto db = TestDb::createInstalled();
        // A NULL fee adds nothing and an all-NULL sum prints "0.00".
        db->exec(QStringLiteral("INSERT INTO TripFee (ID, Name, Fee) VALUES (1, 'A', NULL)"));
        QCOMPARE(SumMoney(*db, QStringLiteral("SELECT Fee FROM TripFee")), QStringLiteral("0.00"));
        // beyond what a 32-bit or single-precision total can hold exactly
        db->exec(QStringLiteral(
            "INSERT INTO TripFee (ID, Name, Fee) VALUES (2, 'B', 3000000001), (3, 'C', 17)"));
        QCOMPARE(SumMoneyValue(*db, QStringLiteral("SELECT Fee FROM TripFee")), qint64(3000000018));
        // A bound condition that matches no row also sums to "0.00".
        QCOMPARE(SumMoney(*db, QStringLiteral("SELECT Fee FROM TripFee WHERE ID > ?"), {5}),
                 QStringLiteral("0.00"));
    }

    // Text that looks like SQL is stored and matched as plain values when bound, and a lookalike
    // condition matches no row.
    void hostileTextIsJustText()
    {
        auto db = TestDb::createInstalled();
        const QString nasty = QStringLiteral("O'Brien\"; DROP TABLE Student; -- ' OR '1'='1");
        db->exec(
            QStringLiteral(
                "INSERT INTO Student (STID, SNO, Name, FName, Address) VALUES (1, 1, ?, ?, ?)"),
            {nasty, nasty, nasty});
        QCOMPARE(LookupValue(*db, "Student", "Name", "STID = ?", {1}).toString(), nasty);
        QCOMPARE(LookupValue(*db, "Student", "Address", "Name = ?", {nasty}).toString(), nasty);
        QCOMPARE(CountRecords(*db, "Student", "FName = ?", {nasty}), qint64(1));
        QCOMPARE(CountRecords(*db, "Student", "Name = ?", {QStringLiteral("x' OR '1'='1")}),
                 qint64(0));
        QVERIFY(db->hasTable(QStringLiteral("Student")));
        // names of tables and columns are never taken from text
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 LookupValue(*db, "Student; DROP TABLE Student", "Name", "1 = 1"));
        // An order clause carrying a second statement is rejected with invalid_argument.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, LastValue(*db, "Student", "Name", "1 = 1",
                                                                  "Name; DELETE FROM Student"));
    }

    // Bound values read back as they went in, and a bound duplicate is a unique violation,
    // whichever way the engine's writes bind them.
    void boundWritesKeepTheirValues()
    {
        auto db = TestDb::createInstalled();
        // 9'000'000'000 is beyond 32 bits, so the id must survive binding as a 64-bit value.
        const qint64 id = 9'000'000'000LL;
        const QString urdu = QString::fromUtf8("علی حسن");
        // The byte string is built with an explicit length of 7 because it holds a zero byte.
        const QByteArray bytes("\x89PNG\0\x01\xff", 7);
        db->exec(QStringLiteral("INSERT INTO Student (STID, SNO, Name, FName, DOB, ACT) VALUES "
                                "(?, ?, ?, ?, ?, ?)"),
                 {id, 1, urdu, QString(), QDate(2015, 3, 9), true});
        db->exec(QStringLiteral("INSERT INTO StdPic (STID, Picture) VALUES (?, ?)"), {id, bytes});
        SqlQuery update(*db, QStringLiteral("UPDATE Student SET Address = ? WHERE STID > ?"));
        // Binding empty text and 0 updates the one row; the second exec reuses the statement with
        // STID > id, which matches nothing.
        QCOMPARE(update.exec({QStringLiteral(""), 0}).rowsAffected(), 1);
        QCOMPARE(update.exec({QStringLiteral("x"), id}).rowsAffected(), 0);

        SqlQuery q(*db, QStringLiteral("SELECT STID, Name, FName, DOB, ACT, Address FROM Student"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value("STID").toLongLong(), id);
        QCOMPARE(q.value("Name").toString(), urdu);
        QVERIFY(q.value("FName").isNull());
        QCOMPARE(q.value("DOB").toDate(), QDate(2015, 3, 9));
        QCOMPARE(q.value("ACT").toInt(), 1);
        // Empty text is stored as empty text, not as NULL.
        QVERIFY(!q.value("Address").isNull());
        QCOMPARE(q.value("Address").toString(), QString());
        QCOMPARE(LookupValue(*db, "StdPic", "Picture", "STID = ?", {id}).toByteArray(), bytes);
        // The second picture row with the same STID must fail, and the error must be recognised as
        // a unique violation.
        try {
            db->exec(QStringLiteral("INSERT INTO StdPic (STID, Picture) VALUES (?, ?)"),
                     {id, bytes});
            QFAIL("a duplicate picture row was stored");
        } catch (const DbError &e) {
            QVERIFY2(e.isUniqueViolation(), qPrintable(e.message()));
        }
    }

    // Several rows travel as arrays on a server, one row by the plain statement: text that
    // looks like array or SQL syntax, Urdu and NULL arrive as they were given, either way.
    void rowWriterWritesEveryKind()
    {
        auto db = TestDb::createInstalled();
        const QStringList names{
            QStringLiteral("a\"b\\c"), QStringLiteral("{x,y}"), QString::fromUtf8("علی حسن"),
            QStringLiteral("'); DROP TABLE TripFee; --"), QStringLiteral("NULL")};
        db->exec(QStringLiteral("INSERT INTO Student (STID, SNO, Name) VALUES (1, 1, 'A'), "
                                "(2, 2, 'B'), (3, 3, 'C')"));
        Transaction tx(*db);
        // Five awkward names plus a NULL name for id 99 go in one flush, and the writer is empty
        // afterwards.
        RowWriter insert = RowWriter::insert(*db, "TripFee", {"ID", "Name", "Fee"});
        for (int i = 0; i < names.size(); ++i)
            insert.add({i + 1, names.at(i), 100 * (i + 1)});
        insert.add({99, QVariant(), 5});
        insert.flush();
        QVERIFY(insert.isEmpty());
        // Update rows are {Fee, ID}: ids 1 and 2 get fees 7 and 8 in one flush, and id 4 gets 9
        // alone in a second flush, so both the several-row and the one-row form run.
        RowWriter update = RowWriter::update(*db, "TripFee", {"Fee"}, {"ID"});
        for (const QList<QVariantList> &rows :
             {QList<QVariantList>{{7, 1}, {8, 2}}, QList<QVariantList>{{9, 4}}}) {
            for (const QVariantList &r : rows)
                update.add(r);
            update.flush();
        }
        RowWriter remove = RowWriter::remove(*db, "TripFee", {"ID"});
        remove.add({3});
        remove.flush();
        // Keyed on STID and SchSession. The first flush inserts fees 10 and 20; the second updates
        // student 1 to 11 and inserts 30; the third, a single row, updates student 2 to 21. That
        // totals 62 over 3 rows.
        RowWriter upsert = RowWriter::upsert(*db, "SessionFee", {"STID", "SchSession", "DecF"},
                                             {"STID", "SchSession"});
        upsert.add({1, "2026", 10});
        upsert.add({2, "2026", 20});
        upsert.flush();
        upsert.add({1, "2026", 11});
        upsert.add({3, "2026", 30});
        upsert.flush();
        upsert.add({2, "2026", 21});
        upsert.flush();
        tx.commit();

        for (int i = 0; i < names.size(); ++i) {
            // Id 3 was deleted above, so its name is skipped.
            if (i + 1 == 3)
                continue;
            QCOMPARE(LookupValue(*db, "TripFee", "Name", "ID = ?", {i + 1}).toString(),
                     names.at(i));
        }
        QVERIFY(LookupValue(*db, "TripFee", "Name", "ID = 99").isNull());
        QCOMPARE(CountRecords(*db, "TripFee", "ID = 3"), qint64(0));
        QCOMPARE(SumMoneyValue(*db, QStringLiteral("SELECT Fee FROM TripFee WHERE ID IN (1, 2, "
                                                   "4)")),
                 qint64(7 + 8 + 9));
        QCOMPARE(SumMoneyValue(*db, QStringLiteral("SELECT DecF FROM SessionFee ORDER BY STID")),
                 qint64(11 + 21 + 30));
        QCOMPARE(CountRecords(*db, "SessionFee", QString()), qint64(3));
        // Key columns that are not among the written columns, and rows with the wrong number of
        // values, are rejected with invalid_argument.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 RowWriter::upsert(*db, "SessionFee", {"STID"}, {"SchSession"}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, insert.add({1, "short"}));
    }

    void resultColumnsByNameIgnoreCase()
    {
        auto db = TestDb::createInstalled();
        db->exec(QStringLiteral("INSERT INTO TripFee (ID, Name, Fee) VALUES (4, 'Route', 900)"));
        SqlQuery q(*db, QStringLiteral("SELECT ID, Name AS RoutName, Fee FROM TripFee"));
        q.exec();
        QVERIFY(q.next());
        // Columns are found by alias regardless of case, and an unknown name throws out_of_range.
        QCOMPARE(q.value("routname").toString(), QStringLiteral("Route"));
        QCOMPARE(q.value("ROUTNAME").toString(), QStringLiteral("Route"));
        QCOMPARE(q.value("Fee").toLongLong(), qint64(900));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, q.value("Fees"));
    }

    // A committed inner transaction is still undone when the outer one fails: nothing remains and
    // the depth is back to 0.
    void failedWorkLeavesNothing()
    {
        auto db = TestDb::createInstalled();
        try {
            Transaction tx(*db);
            db->exec(QStringLiteral("INSERT INTO TripFee (ID, Name, Fee) VALUES (1, 'A', 1)"));
            {
                Transaction inner(*db);
                db->exec(QStringLiteral("INSERT INTO TripFee (ID, Name, Fee) VALUES (2, 'B', 2)"));
                inner.commit();
            }
            db->exec(QStringLiteral("INSERT INTO TripFee (ID, Name, Fee) VALUES (1, 'dup', 1)"));
            tx.commit();
            QFAIL("a duplicate key was accepted");
        } catch (const DbError &e) {
            QVERIFY(e.isUniqueViolation());
        }
        QCOMPARE(CountRecords(*db, "TripFee", QString()), qint64(0));
        QCOMPARE(db->transactionDepth(), 0);

        // a failed inner part rolls back alone and the outer work goes on
        Transaction tx(*db);
        // Here the inner duplicate rolls back only its own part; the outer transaction goes on and
        // commits ids 1 and 2.
        db->exec(QStringLiteral("INSERT INTO TripFee (ID, Name, Fee) VALUES (1, 'A', 1)"));
        try {
            Transaction inner(*db);
            db->exec(QStringLiteral("INSERT INTO TripFee (ID, Name, Fee) VALUES (1, 'again', 1)"));
            inner.commit();
        } catch (const DbError &) {
        }
        db->exec(QStringLiteral("INSERT INTO TripFee (ID, Name, Fee) VALUES (2, 'B', 2)"));
        tx.commit();
        QCOMPARE(CountRecords(*db, "TripFee", QString()), qint64(2));
    }

    // Two threads, each with its own connection, take 40 serials apiece inside transactions. Since
    // a duplicate id fails the insert, 80 rows with a largest id of 80 means the serials are
    // exactly 1 to 80 with none shared.
    void twoComputersNeverShareASerial()
    {
        DbUrl url;
        TestDb::createInstalled(&url);
        constexpr int perWriter = 40;
        std::atomic<int> failures{0};
        QList<QThread *> writers;
        for (int w = 0; w < 2; ++w) {
            // The lambda captures url and failures by reference; both outlive the threads because
            // every thread is waited for below.
            writers << QThread::create([&url, &failures, w] {
                try {
                    auto db = TestDb::reopen(url);
                    for (int i = 0; i < perWriter; ++i) {
                        Transaction tx(*db);
                        const qint64 id = NextSerial(tx, "TripFee", "ID");
                        QThread::usleep(200); // widen the window between reading and writing
                        db->exec(
                            QStringLiteral("INSERT INTO TripFee (ID, Name, Fee) VALUES (?, ?, 0)"),
                            {id, QStringLiteral("writer %1").arg(w)});
                        tx.commit();
                    }
                } catch (const std::exception &e) {
                    qWarning("%s", e.what());
                    ++failures;
                }
            });
        }
        for (QThread *t : writers)
            t->start();
        for (QThread *t : writers) {
            t->wait();
            // Each thread is deleted only after wait() has returned.
            delete t;
        }
        QCOMPARE(failures.load(), 0);
        auto db = TestDb::reopen(url);
        QCOMPARE(CountRecords(*db, "TripFee", QString()), qint64(2 * perWriter));
        QCOMPARE(db->scalar(QStringLiteral("SELECT MAX(ID) FROM TripFee")).toLongLong(),
                 qint64(2 * perWriter));
    }

    // Rows in General belong to the connection that wrote them: b's delete and insert leave a's
    // row in place, and b counts only its own row.
    void scratchRowsArePrivateToAConnection()
    {
        DbUrl url;
        auto a = TestDb::createInstalled(&url);
        auto b = TestDb::reopen(url);
        a->exec(QStringLiteral("INSERT INTO General (SNO, Name1) VALUES (1, 'mine')"));
        b->exec(QStringLiteral("DELETE FROM General"));
        b->exec(QStringLiteral("INSERT INTO General (SNO, Name1) VALUES (1, 'theirs')"));
        QCOMPARE(LookupValue(*a, "General", "Name1", "SNO = 1").toString(), QStringLiteral("mine"));
        QCOMPARE(CountRecords(*b, "General", QString()), qint64(1));
    }
};

QTEST_GUILESS_MAIN(TestDataAccess)
#include "test_dataaccess.moc"
