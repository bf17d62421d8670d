/*
 * Tests fee collection against a database that FeeSchool builds: single and sibling payments,
 * refusals, rollback after a failure, admission fees, corrections, receipt reconciliation and
 * several connections writing at once. Each test builds its own school with makeSchool, which
 * generates April. It then calls Payments or FeeCounter and reads columns back through the
 * fixture's value, LookupValue and CountRecords. Most tests end by requiring checkFees to report
 * nothing, so every posting must leave the month, session and receipt tables agreeing. The
 * concurrent tests run Computers threads, each on a connection of its own reopened from the
 * fixture's URL, and use semaphores to make their work overlap.
 */
#include "FeeFixture.h"
#include "Require.h"

#include "core/Refusal.h"
#include "core/db/Upgrader.h"
#include "fees/FeeCheck.h"
#include "fees/FeeGeneration.h"
#include "fees/Payments.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QThread>

namespace {

// Joins checkFees' findings one per line, so an empty string means no fee rule is broken and a
// failing QCOMPARE prints every finding.
QString violations(Database &db)
{
    QStringList out;
    for (const FeeViolation &v : checkFees(db))
        out << v.toString();
    return out.join(QLatin1Char('\n'));
}

// Sets only the student, amount and receipt number; a test that has no receipt in mind gets
// receipt number 0.
PaymentRequest payment(qint64 stid, qint64 amount, qint64 receiptNo = 0)
{
    PaymentRequest r;
    r.stid = stid;
    r.amount = amount;
    r.receiptNo = receiptNo;
    return r;
}

// Class 1 pays 1000 a month, class 2 pays 300; students 1 and 2 are brother and sister,
// student 3 is in no group. April is generated.
void makeSchool(FeeSchool &s)
{
    s.addClass(1, 1000);
    s.addClass(2, 300);
    s.addStudent(1, "Elder", 1);
    s.addStudent(2, "Younger", 2);
    // Student 3 shares class 1 with student 1, so in April students 1 and 3 each owe 1000 and
    // student 2 owes 300; the tests' numbers start from these.
    s.addStudent(3, "Alone", 1);
    // Group 9 is the group the sibling tests pay through; student 3 stays outside it, so a sibling
    // payment naming 3 can be refused.
    s.db->exec(QStringLiteral("INSERT INTO Sibling (STID, SBGID) VALUES (1, 9), (2, 9)"));
    GenerationRequest r;
    r.month = Month(2025, 4);
    r.criteria.dueDate = QDate(2025, 4, 10);
    // REQUIRE stops the test at once if generation fails, since every check after it reads April's
    // records.
    REQUIRE(generateFees(*s.db, *s.session, r).ok());
}

// Closes the open month and generates m with its due date on the 10th; the new month's Prev then
// shows what the closed month left, as overpaymentBecomesAnAdvance checks.
void nextMonth(FeeSchool &s, const Month &m)
{
    closeActiveMonth(*s.db, *s.session);
    GenerationRequest r;
    r.month = m;
    r.criteria.dueDate = m.day(10);
    REQUIRE(generateFees(*s.db, *s.session, r).ok());
}

// Threads that each work on a connection of their own, as office computers do; what they
// throw is collected, and onError runs so that the test does not wait for them forever.
struct Computers
{
    Computers(const DbUrl &url, const QDate &today, std::function<void()> onError = {})
        : url(url), today(today), onError(std::move(onError))
    {
    }

    DbUrl url;
    QDate today;
    std::function<void()> onError;
    QStringList errors;
    QMutex errorsLock;

    // Returns the thread unstarted, so the caller chooses when each one starts; the lambda
    // captures this, so the Computers object must outlive every thread it made.
    std::unique_ptr<QThread> make(const std::function<void(Database &, Session &)> &work)
    {
        return std::unique_ptr<QThread>(QThread::create([this, work] {
            try {
                // Each thread opens its own connection and session with the shared today, so the
                // database sees separate clients rather than one connection shared between
                // threads.
                auto db = TestDb::reopen(url);
                Session session(*db);
                session.setToday(today);
                session.loadGlobals();
                work(*db, session);
            } catch (const std::exception &e) {
                {
                    // Anything thrown, including a failed reopen, ends the thread; the message is
                    // kept for the test to check after wait(), and onError lets a test that is
                    // blocked on a semaphore go on.
                    QMutexLocker l(&errorsLock);
                    errors << QString::fromUtf8(e.what());
                }
                if (onError)
                    onError();
            }
        }));
    }
};

} // namespace

class TestPayments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void paymentPostsEverything()
    {
        FeeSchool s;
        makeSchool(s);
        // Student 1 owes 1000 in April; paying 400 under receipt 501 leaves 600.
        const PaymentResult a = Payments::pay(*s.db, *s.session, payment(1, 400, 501));
        QCOMPARE(a.month, QStringLiteral("Apr-2025"));
        QCOMPARE(a.dueBefore, qint64(1000));
        QCOMPARE(a.dueAfter, qint64(600));
        QVERIFY(!a.duplicateReceiptNo);
        PaymentRequest second = payment(1, 100, 502);
        second.edits = HeadEdits{50, 0, 0, 0, {}}; // a miscellaneous charge typed at the counter
        // The 50 typed at the counter raises the due from 600 to 650 before the 100 is taken, so
        // the balance is 550.
        const PaymentResult b = Payments::pay(*s.db, *s.session, second);
        QCOMPARE(b.dueBefore, qint64(650));
        QCOMPARE(b.bal, qint64(550));
        const std::optional<FeeRecord> rec = Payments::loadRecord(*s.db, 1, "Apr-2025");
        QVERIFY(rec);
        // The record adds up both receipts: Rec 300 + 200... no, 400 + 100 = 500, Total 1000 + 50,
        // CRNo lists the receipt numbers in order and FRecpt keeps the first.
        QCOMPARE(rec->rec, qint64(500));
        QCOMPARE(rec->total, qint64(1050));
        QCOMPARE(rec->crNo, QStringLiteral("501,502"));
        QCOMPARE(rec->fRecpt, qint64(501));
        QCOMPARE(rec->receiptNos, (QList<qint64>{501, 502}));
        // The session summary's April received and balance columns follow the month record.
        QCOMPARE(LookupValue(*s.db, "SessionFee", "AprR", "STID = 1").toLongLong(), qint64(500));
        QCOMPARE(LookupValue(*s.db, "SessionFee", "AprB", "STID = 1").toLongLong(), qint64(550));
        // a receipt number already used this session is accepted, with a warning
        QVERIFY(Payments::pay(*s.db, *s.session, payment(3, 10, 501)).duplicateReceiptNo);
        QCOMPARE(violations(*s.db), QString());
    }

    void overpaymentBecomesAnAdvance()
    {
        FeeSchool s;
        makeSchool(s);
        // Student 3 pays 1500 against 1000, and the balance goes to -500 instead of the payment
        // being refused.
        QCOMPARE(Payments::pay(*s.db, *s.session, payment(3, 1500)).bal, qint64(-500));
        nextMonth(s, Month(2025, 5));
        // The next month carries -500 as Prev, so May's grand total is 1000 - 500 = 500.
        QCOMPARE(s.value("Prev", 3, "May-2025"), qint64(-500));
        QCOMPARE(s.value("GTotal", 3, "May-2025"), qint64(500));
        QCOMPARE(violations(*s.db), QString());
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<qint64>("stid");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<bool>("discountWithoutReason");
        QTest::addColumn<QString>("message");
        QTest::newRow("no amount")
            << qint64(1) << qint64(0) << false << "Enter received amount, Please";
        QTest::newRow("unknown student") << qint64(99) << qint64(10) << false << "not on roll";
        QTest::newRow("no record for the month")
            << qint64(4) << qint64(10) << false << "has no fee record for Apr-2025";
        QTest::newRow("discount without reason")
            << qint64(1) << qint64(10) << true << "valid Reason for discount";
    }
    void refusalsWriteNothing()
    {
        QFETCH(qint64, stid);
        QFETCH(qint64, amount);
        QFETCH(bool, discountWithoutReason);
        QFETCH(QString, message);
        FeeSchool s;
        makeSchool(s);
        s.addStudent(4, "Admitted later", 1);
        // The fingerprint is taken before the attempt, so any row written before the refusal shows
        // up as a difference.
        const QByteArray before = s.fingerprint();
        PaymentRequest r = payment(stid, amount, 7);
        if (discountWithoutReason)
            r.edits = HeadEdits{0, 0, 0, 100, QStringLiteral("ok")};
        try {
            Payments::pay(*s.db, *s.session, r);
            QFAIL("the payment was not refused");
        } catch (const Refusal &e) {
            QVERIFY2(e.text.contains(message), qPrintable(e.text));
        }
        QCOMPARE(s.fingerprint(), before);
    }

    void failureInTheMiddleLeavesNothing()
    {
        FeeSchool s;
        makeSchool(s);
        // A first payment gives the record a receipt, so the rollback is checked against a record
        // that already has postings.
        Payments::pay(*s.db, *s.session, payment(1, 100, 1));
        const QByteArray before = s.fingerprint();
        PaymentRequest r = payment(1, 250, 2);
        r.asAdmissionFee = true;
        // The hook throws after the month record is updated, partway through an admission-fee
        // payment; the fingerprint must still match, so everything written up to that point is
        // undone.
        r.afterMonthFeeUpdate = [] { throw std::runtime_error("power cut"); };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Payments::pay(*s.db, *s.session, r));
        QCOMPARE(s.fingerprint(), before);

        // a sibling payment fails on its second member: the first is not paid either
        int calls = 0;
        // The hook runs once for each member and throws on the second, after member 1's payment
        // went through; that payment must be undone as well.
        SiblingPaymentRequest sr{9, {{1, 100}, {2, 100}}, 3, {}, [&] {
                                     if (++calls == 2)
                                         throw std::runtime_error("power cut");
                                 }};
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Payments::paySiblings(*s.db, *s.session, sr));
        QCOMPARE(s.fingerprint(), before);
        // No transaction is left open on the fixture's connection after the throw.
        QCOMPARE(s.db->transactionDepth(), 0);
    }

    void spread_data()
    {
        QTest::addColumn<QList<qint64>>("balances");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<QList<qint64>>("shares");
        // Each member gets up to their balance in order, and the last takes what is left: 1500
        // over {1000, 300} gives 1000 then 500, and 800 gives 800 then 0. A balance of -200 gets
        // 0, leaving all 500 to the next member; with no members, the 500 is not spread at all.
        QTest::newRow("leftover to the last")
            << QList<qint64>{1000, 300} << qint64(1500) << QList<qint64>{1000, 500};
        QTest::newRow("exact") << QList<qint64>{1000, 300} << qint64(1300)
                               << QList<qint64>{1000, 300};
        QTest::newRow("short") << QList<qint64>{1000, 300} << qint64(800) << QList<qint64>{800, 0};
        QTest::newRow("an advance is not paid back")
            << QList<qint64>{-200, 300} << qint64(500) << QList<qint64>{0, 500};
        QTest::newRow("no members") << QList<qint64>{} << qint64(500) << QList<qint64>{};
    }
    void spread()
    {
        QFETCH(QList<qint64>, balances);
        QFETCH(qint64, received);
        QFETCH(QList<qint64>, shares);
        QCOMPARE(Payments::spreadSiblingPayment(balances, received), shares);
    }

    void siblingPayment()
    {
        FeeSchool s;
        makeSchool(s);
        // the elder's record carries counter edits; the sibling payment must not copy them
        Payments::correct(*s.db, *s.session,
                          {1, {}, {{"StatF", 40}, {"Disc", 15}}, QStringLiteral("late joiner")});
        // Student 2's group is 9, so both siblings come back, in the order their balances are
        // compared below.
        const QList<SiblingMember> members =
            Payments::siblingMembers(*s.db, *s.session, Payments::siblingGroupOf(*s.db, 2));
        QCOMPARE(members.size(), 2);
        QList<qint64> balances;
        for (const SiblingMember &m : members)
            balances << m.balance;
        // Student 1's 1000, plus StatF 40 and less Disc 15, gives 1025; student 2 owes 300.
        QCOMPARE(balances, (QList<qint64>{1025, 300}));
        // Spreading 1525 gives 1025 to student 1 and the leftover 500 to student 2, which puts
        // student 2 at 300 - 500 = -200.
        const QList<qint64> shares = Payments::spreadSiblingPayment(balances, 1525);
        const SiblingPaymentResult res = Payments::paySiblings(
            *s.db, *s.session, {9, {{1, shares.at(0)}, {2, shares.at(1)}}, 77, {}, {}});
        QCOMPARE(res.payments.size(), 2);
        QCOMPARE(s.value("Rec", 1, "Apr-2025"), qint64(1025));
        QCOMPARE(s.value("Rec", 2, "Apr-2025"), qint64(500));
        QCOMPARE(s.value("Bal", 2, "Apr-2025"), qint64(-200));
        for (const char *col : {"StatF", "Disc", "OtherF", "LtFine"})
            QCOMPARE(s.value(col, 2, "Apr-2025"), qint64(0));
        // One receipt number, 77, covers both members, with one row for each.
        QCOMPARE(CountRecords(*s.db, "RecDetail", "RecNo = 77"), qint64(2));
        // Student 3 is not in group 9, so that sibling payment is refused.
        QVERIFY_THROWS_EXCEPTION(
            Refusal, Payments::paySiblings(*s.db, *s.session, {9, {{3, 10}}, 78, {}, {}}));
        QCOMPARE(violations(*s.db), QString());
    }

    void admissionFeeOncePerSession()
    {
        FeeSchool s;
        makeSchool(s);
        PaymentRequest r = payment(1, 700, 1);
        r.asAdmissionFee = true;
        // The first payment marked as an admission fee records 700; the second, in the same
        // session, leaves the admission row at 700 and reports that nothing was recorded.
        QVERIFY(!Payments::admissionFeeTaken(*s.db, *s.session, 1));
        QVERIFY(Payments::pay(*s.db, *s.session, r).admissionRecorded);
        r.amount = 300;
        QVERIFY(!Payments::pay(*s.db, *s.session, r).admissionRecorded);
        QVERIFY(Payments::admissionFeeTaken(*s.db, *s.session, 1));
        QCOMPARE(CountRecords(*s.db, "StdAdmission", QString()), qint64(1));
        QCOMPARE(LookupValue(*s.db, "StdAdmission", "AdmFee", "STID = 1").toLongLong(),
                 qint64(700));
        QCOMPARE(s.value("Rec", 1, "Apr-2025"), qint64(1000)); // both payments still count
    }

    void correctionRechainsReceipts()
    {
        FeeSchool s;
        makeSchool(s);
        Payments::pay(*s.db, *s.session, payment(1, 300, 1));
        Payments::pay(*s.db, *s.session, payment(1, 200, 2));
        // A discount whose reason is "no" is refused.
        QVERIFY_THROWS_EXCEPTION(
            Refusal, Payments::correct(*s.db, *s.session, {1, {}, {{"Disc", 100}}, "no"}));
        Payments::correct(
            *s.db, *s.session,
            {1, {}, {{"Disc", 100}, {"ExamF", 40}}, QStringLiteral("  scholarship ")});
        // After receipts of 300 and 200, Disc 100 and ExamF 40 make Total 1000 - 100 + 40 = 940
        // and Bal 940 - 500 = 440; the reason is stored trimmed.
        QCOMPARE(s.value("Total", 1, "Apr-2025"), qint64(940));
        QCOMPARE(s.value("Bal", 1, "Apr-2025"), qint64(440));
        QCOMPARE(LookupValue(*s.db, "MonthFee", "DiscRem", "STID = 1").toString(),
                 QStringLiteral("scholarship"));
        // Receipt 2's Gtotal is worked out again from the corrected total: 940 less receipt 1's
        // 300 gives 640.
        QCOMPARE(LookupValue(*s.db, "RecDetail", "Gtotal", "STID = 1 AND RecNo = 2").toLongLong(),
                 qint64(640));
        QCOMPARE(LookupValue(*s.db, "SessionFee", "AprB", "STID = 1").toLongLong(), qint64(440));
        QCOMPARE(violations(*s.db), QString());
    }

    void studentWhoLeftPaysTheLatestMonth()
    {
        FeeSchool s;
        makeSchool(s);
        nextMonth(s, Month(2025, 5));
        // Student 3 leaves and loses the May record, so the latest record left is April, and a
        // payment goes there.
        s.db->exec(QStringLiteral("UPDATE Student SET ACT = 0 WHERE STID = 3"));
        s.db->exec(QStringLiteral("DELETE FROM MonthFee WHERE STID = 3 AND Mont = 'May-2025'"));
        QCOMPARE(Payments::collectionMonth(*s.db, *s.session, 3), QStringLiteral("Apr-2025"));
        QCOMPARE(Payments::pay(*s.db, *s.session, payment(3, 1000)).month,
                 QStringLiteral("Apr-2025"));
        QCOMPARE(s.value("Bal", 3, "Apr-2025"), qint64(0));
    }

    void reconcileAddsMissingReceipts()
    {
        FeeSchool s;
        makeSchool(s);
        Payments::pay(*s.db, *s.session, payment(1, 100, 5));
        // an old record that shows money received but has no receipt
        s.db->exec(
            QStringLiteral(
                "UPDATE MonthFee SET Rec = 250, Bal = GTotal - 250, RecDate = ? WHERE STID = 3"),
            {QDate(2025, 4, 12)});
        // Reposts student 3's session summary from the edited record; checkFees then finds exactly
        // one problem, the missing receipt.
        PostSessionFee(*s.db, *s.session, 3);
        QCOMPARE(checkFees(*s.db).size(), 1);
        UpgradeHooks hooks;
        hooks.reconcileReceipts = ReconcileReceipts;
        // Upgrader runs the reconcile hook, which adds a receipt with RecNo 0, a balance of 1000 -
        // 250 = 750 and the record's RecDate.
        Upgrader::run(*s.db, hooks);
        QCOMPARE(CountRecords(*s.db, "RecDetail", "STID = 3"), qint64(1));
        QCOMPARE(LookupValue(*s.db, "RecDetail", "RecNo", "STID = 3").toLongLong(), qint64(0));
        QCOMPARE(LookupValue(*s.db, "RecDetail", "Bal", "STID = 3").toLongLong(), qint64(750));
        QCOMPARE(LookupValue(*s.db, "RecDetail", "dat", "STID = 3").toDate(), QDate(2025, 4, 12));
        // A second run adds nothing, and student 1's real receipt is not duplicated.
        QCOMPARE(ReconcileReceipts(*s.db), 0);
        QCOMPARE(CountRecords(*s.db, "RecDetail", "STID = 1"), qint64(1));
        QCOMPARE(violations(*s.db), QString());
    }

    // The repair at login reads the open month only; the full one finds the older months.
    void openMonthRepairLeavesHistoryToTheFullOne()
    {
        FeeSchool s;
        makeSchool(s);
        nextMonth(s, Month(2025, 5));
        for (const char *month : {"Apr-2025", "May-2025"})
            s.db->exec(QStringLiteral("UPDATE MonthFee SET Rec = 100, Bal = GTotal - 100 WHERE "
                                      "STID = 3 AND Mont = ?"),
                       {QString::fromLatin1(month)});
        // Only May, the open month, gets a receipt; April waits for the full reconcile, after
        // which April's CRNo reads 0, the number of the added receipt.
        QCOMPARE(ReconcileOpenMonthReceipts(*s.db), 1);
        QCOMPARE(CountRecords(*s.db, "RecDetail", "STID = 3 AND Mont = 'May-2025'"), qint64(1));
        QCOMPARE(CountRecords(*s.db, "RecDetail", "STID = 3 AND Mont = 'Apr-2025'"), qint64(0));
        QCOMPARE(ReconcileReceipts(*s.db), 1);
        QCOMPARE(CountRecords(*s.db, "RecDetail", "STID = 3 AND Mont = 'Apr-2025'"), qint64(1));
        QCOMPARE(
            LookupValue(*s.db, "MonthFee", "CRNo", "STID = 3 AND Mont = 'Apr-2025'").toString(),
            QStringLiteral("0"));
    }

    void twoCountersAtOnce()
    {
        FeeSchool s;
        makeSchool(s);
        constexpr int perCounter = 4;
        // ready counts threads that hold their FeeCounter and are about to wait on go; onError
        // also releases it, so a thread that throws early cannot leave acquire(2) waiting forever.
        QSemaphore ready;
        QSemaphore go;
        Computers computers(s.url, s.session->today(), [&] { ready.release(); });
        auto counter = [&](qint64 amount) {
            return computers.make([&, amount](Database &db, Session &session) {
                FeeCounter fc(db, session);
                ready.release();
                go.acquire();
                for (int i = 0; i < perCounter; ++i) {
                    // Receipt numbers are amount + i, so the two counters use 100..103 and 10..13
                    // and never collide.
                    fc.pay(payment(1, amount, amount + i));
                    // a sibling payment takes the same student's record too
                    fc.paySiblings({9, {{1, 1}, {2, 1}}, 0, {}, {}});
                }
            });
        };
        std::unique_ptr<QThread> a = counter(100);
        std::unique_ptr<QThread> b = counter(10);
        a->start();
        b->start();
        ready.acquire(2);
        go.release(2);
        QVERIFY(a->wait(60000));
        QVERIFY(b->wait(60000));
        QVERIFY2(computers.errors.isEmpty(), qPrintable(computers.errors.join('\n')));
        // Each round adds 100 + 10 from the two payments and 1 + 1 from the two sibling payments,
        // so 4 × 112 = 448. Student 2 gets 1 per sibling payment, so 4 × 2 = 8. Student 1 gets
        // four receipt rows per round.
        QCOMPARE(s.value("Rec", 1, "Apr-2025"), qint64(perCounter * (100 + 10 + 2)));
        QCOMPARE(s.value("Rec", 2, "Apr-2025"), qint64(perCounter * 2));
        QCOMPARE(CountRecords(*s.db, "RecDetail", "STID = 1"), qint64(perCounter * 4));
        QCOMPARE(SumMoneyValue(*s.db, QStringLiteral("SELECT Rec FROM RecDetail WHERE STID = 1")),
                 qint64(perCounter * 112));
        QCOMPARE(violations(*s.db), QString());
    }

    void regenerationAlongsidePayments()
    {
        FeeSchool s;
        makeSchool(s);
        constexpr int rounds = 6;
        QSemaphore go;
        Computers computers(s.url, s.session->today());
        std::unique_ptr<QThread> counter = computers.make([&](Database &db, Session &session) {
            go.acquire();
            FeeCounter fc(db, session);
            for (int i = 0; i < rounds; ++i)
                fc.pay(payment(1, 10, i + 1));
        });
        std::unique_ptr<QThread> office = computers.make([&](Database &db, Session &session) {
            go.acquire();
            GenerationRequest r;
            r.month = Month(2025, 4);
            // Re-generates April for class 1, section 1, which holds student 1's record, while the
            // counter pays into it.
            r.classId = 1;
            r.secId = 1;
            for (int i = 0; i < rounds; ++i) {
                if (!generateFees(db, session, r).ok())
                    throw std::runtime_error("a re-generation failed");
            }
        });
        counter->start();
        office->start();
        go.release(2);
        QVERIFY(counter->wait(60000));
        QVERIFY(office->wait(60000));
        QVERIFY2(computers.errors.isEmpty(), qPrintable(computers.errors.join('\n')));
        // a re-generation never writes back a Rec it read before a payment
        QCOMPARE(s.value("Rec", 1, "Apr-2025"), qint64(rounds * 10));
        QCOMPARE(violations(*s.db), QString());
    }

    // A new month's arrears come from the latest record, which a payment may be changing
    // at that moment: the generation waits for it and carries what it left.
    void generationWaitsForAPaymentOnTheLatestRecord()
    {
        FeeSchool s;
        if (!s.db->isPostgres())
            QSKIP("SQLite's writer holds the whole database: nothing runs in between");
        makeSchool(s);
        // April is closed before the threads start; the counter still posts to April because its
        // session names April as the fee month.
        closeActiveMonth(*s.db, *s.session);
        QSemaphore inside;
        QSemaphore finish;
        // Both threads run on 15 May; onError releases inside, so the main thread does not wait
        // out the full 30 seconds if the counter fails before its hook.
        Computers computers(s.url, QDate(2025, 5, 15), [&] { inside.release(); });
        std::unique_ptr<QThread> counter = computers.make([&](Database &db, Session &session) {
            session.CurFeeMonth = QStringLiteral("Apr-2025"); // logged in before the close
            PaymentRequest p = payment(1, 100, 77);
            // The hook keeps the payment in progress, with April's month record already updated,
            // until the main thread releases finish.
            p.afterMonthFeeUpdate = [&] {
                inside.release();
                finish.acquire();
            };
            FeeCounter(db, session).pay(p);
        });
        std::unique_ptr<QThread> office = computers.make([&](Database &db, Session &session) {
            GenerationRequest r;
            r.month = Month(2025, 5);
            r.criteria.dueDate = QDate(2025, 5, 10);
            if (!generateFees(db, session, r).ok())
                throw std::runtime_error("the generation failed");
        });
        counter->start();
        QVERIFY(inside.tryAcquire(1, 30000));
        office->start();
        // release the payment once the generation waits for a lock (or has wrongly finished)
        QDeadlineTimer deadline(30000);
        // Polls pg_locks every 10 ms for a lock that has not been granted, the sign that the
        // generation is blocked on the payment; the loop also stops once the office thread has
        // finished or 30 seconds have passed.
        while (!office->isFinished() && !deadline.hasExpired() &&
               s.db->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted"))
                       .toLongLong() == 0)
            QThread::msleep(10);
        finish.release();
        QVERIFY(counter->wait(60000));
        QVERIFY(office->wait(60000));
        QVERIFY2(computers.errors.isEmpty(), qPrintable(computers.errors.join('\n')));
        // The 100 paid leaves April at 900, and May's Prev must carry that 900 rather than the
        // 1000 the record held before the payment.
        QCOMPARE(s.value("Bal", 1, "Apr-2025"), qint64(900));
        QCOMPARE(s.value("Prev", 1, "May-2025"), qint64(900));
        QCOMPARE(violations(*s.db), QString());
    }
};

QTEST_GUILESS_MAIN(TestPayments)
#include "test_payments.moc"
