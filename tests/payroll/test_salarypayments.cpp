/*
 * Tests the month editing and payment paths of SalaryRecords, the payroll report requests, and
 * payments made on two connections at once. Each test starts from makeStaff, which leaves January
 * generated for two employees. A test edits the month row through a SalaryEdit built from a loaded
 * row, or calls pay with an amount. Refused edits and payments throw a Refusal, and a failure
 * partway through an edit also rolls back. In both cases the whole-database fingerprint must be
 * unchanged. checkSalaries must find no violation after each successful change.
 */
#include "PayrollFixture.h"

#include "core/Money.h"
#include "core/Refusal.h"
#include "core/report/ReportDocument.h"
#include "core/report/ReportFormats.h"
#include "payroll/SalaryCheck.h"
#include "payroll/SalaryGeneration.h"
#include "payroll/SalaryMonths.h"
#include "payroll/SalaryRecords.h"
#include "payroll/SalaryReportRequests.h"
#include "payroll/StaffLedgers.h"

#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QThread>

namespace {

const Month Jan(2025, 1);

// Teacher 1: 20,000 a month, 1,000 a month towards an advance of 5,000, 500 security.
// Clerk 2: 12,000, nothing else. January is generated.
void makeStaff(PayrollSchool &s)
{
    s.addEmployee(1, "Teacher", 20000, {1000, 500, 0, 0, 0, 0});
    s.giveAdvance(1, 5000);
    s.addEmployee(2, "Clerk", 12000);
    SalaryGenerationRequest r;
    r.month = Jan;
    QVERIFY(generateSalaries(*s.db, *s.session, r).ok());
}

// Copies every editable figure from a loaded row. paidLoaded and paid both start at the stored
// amount, so an edit that leaves paid alone changes no payment.
SalaryEdit editOf(const SalaryRow &row)
{
    SalaryEdit e;
    e.eid = row.eid;
    e.month = Month::parse(row.month);
    e.days = row.days;
    e.prevC = row.prevC;
    e.pother = row.pother;
    e.dadv = row.dadv;
    e.dop = row.dop;
    e.dother = row.dother;
    e.dsec = row.dsec;
    e.paidLoaded = row.paid;
    e.paid = row.paid;
    return e;
}

QString violations(PayrollSchool &s)
{
    return checkSalaries(*s.db).join(QLatin1Char('\n'));
}

} // namespace

class TestSalaryPayments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    // The month's deduction columns and Total are written together, and the ledgers follow.
    void editWritesDeductionsAndTotalTogether()
    {
        PayrollSchool s;
        makeStaff(s);
        SalaryEdit e = editOf(*SalaryRecords::loadRow(*s.db, 1, Jan));
        e.days = 15;
        e.prevC = 700;
        e.dadv = 2000;
        e.dop = 100;
        e.dsec = 0;
        e.paid = 4000;
        const SalaryRow row = SalaryRecords::save(*s.db, *s.session, e);
        QCOMPARE(row.pay, qint64(10000));
        // 15 of 30 days on 20,000 gives 10,000. Adding 700 and taking 2,000 and 100 gives 8,600,
        // and paying 4,000 leaves a balance of 4,600.
        QCOMPARE(row.total, qint64(10000 + 700 - 2000 - 100));
        QCOMPARE(row.dadv, qint64(2000));
        QCOMPARE(row.dop, qint64(100));
        QCOMPARE(row.dsec, qint64(0));
        QCOMPARE(row.paid, qint64(4000));
        QCOMPARE(row.bal, row.total - 4000);
        // The month's recovery of 2,000 replaces the generation's 1,000, leaving 5,000 − 2,000 =
        // 3,000 outstanding.
        QCOMPARE(advanceOutstanding(*s.db, 1), 3000.0);
        // The security deduction set to zero removes the generation's 500 deposit.
        QCOMPARE(securityBalance(*s.db, 1), 0.0);
        // the standing sheet is not the month's
        QCOMPARE(s.sheet("DAdv", 1), qint64(1000));
        QCOMPARE(violations(s), QString());
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<qint64>("dadv");
        QTest::addColumn<qint64>("paid");
        QTest::addColumn<qint64>("other");
        QTest::addColumn<QString>("month");
        QTest::addColumn<qint64>("eid");
        QTest::addColumn<QString>("message");
        // One above the largest money amount accepted.
        const qint64 tooBig = MaxMoney + 1;
        QTest::newRow("32 days") << 32 << qint64(1000) << qint64(0) << qint64(0) << "Jan-2025"
                                 << qint64(1) << "Days more than 31";
        QTest::newRow("negative days") << -1 << qint64(1000) << qint64(0) << qint64(0) << "Jan-2025"
                                       << qint64(1) << "Days more than 31";
        QTest::newRow("negative deduction") << 30 << qint64(-5) << qint64(0) << qint64(0)
                                            << "Jan-2025" << qint64(1) << "an amount of 0 to";
        QTest::newRow("huge deduction") << 30 << tooBig << qint64(0) << qint64(0) << "Jan-2025"
                                        << qint64(1) << "an amount of 0 to";
        QTest::newRow("huge payment") << 30 << qint64(1000) << tooBig << qint64(0) << "Jan-2025"
                                      << qint64(1) << "an amount of 0 to";
        QTest::newRow("negative other") << 30 << qint64(1000) << qint64(0) << qint64(-1)
                                        << "Jan-2025" << qint64(1) << "an amount of 0 to";
        // The edit replaces the month's own recovery, so the limit is the full 5,000 outstanding
        // before January, not the 4,000 left after it.
        QTest::newRow("recovery above the advance")
            << 30 << qint64(6000) << qint64(0) << qint64(0) << "Jan-2025" << qint64(1)
            << "The advance outstanding is 5000.00";
        QTest::newRow("a month not open") << 30 << qint64(1000) << qint64(0) << qint64(0)
                                          << "Feb-2025" << qint64(1) << "open salary month";
        // Employee 9 has no salary row for the month.
        QTest::newRow("no row loaded") << 30 << qint64(0) << qint64(0) << qint64(0) << "Jan-2025"
                                       << qint64(9) << "Load an employee";
    }
    void refusalsWriteNothing()
    {
        QFETCH(int, days);
        QFETCH(qint64, dadv);
        QFETCH(qint64, paid);
        QFETCH(qint64, other);
        QFETCH(QString, month);
        QFETCH(qint64, eid);
        QFETCH(QString, message);
        PayrollSchool s;
        makeStaff(s);
        const QByteArray before = s.fingerprint();
        SalaryEdit e = editOf(*SalaryRecords::loadRow(*s.db, 1, Jan));
        // Each data row breaks one rule on top of an edit that was loaded correctly.
        e.eid = eid;
        e.month = Month::parse(month);
        e.days = days;
        e.dadv = dadv;
        e.paid = paid;
        e.dother = other;
        try {
            SalaryRecords::save(*s.db, *s.session, e);
            QFAIL("the edit was not refused");
        } catch (const Refusal &r) {
            QVERIFY2(r.text.contains(message), qPrintable(r.text));
        }
        QCOMPARE(s.fingerprint(), before);
    }

    void hostilePaymentsAreRefused_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::newRow("zero") << qint64(0);
        QTest::newRow("negative") << qint64(-100);
        QTest::newRow("huge") << MaxMoney + 1;
        QTest::newRow("most negative") << std::numeric_limits<qint64>::min();
    }
    void hostilePaymentsAreRefused()
    {
        QFETCH(qint64, amount);
        PayrollSchool s;
        makeStaff(s);
        const QByteArray before = s.fingerprint();
        // pay refuses zero, negative and oversized amounts, and the most negative qint64 as well.
        QVERIFY_THROWS_EXCEPTION(Refusal, SalaryRecords::pay(*s.db, *s.session, 2, Jan, amount));
        QCOMPARE(s.fingerprint(), before);
    }

    // Taking back more than is paid cannot make the amount paid negative.
    void paidNeverGoesBelowZero()
    {
        PayrollSchool s;
        makeStaff(s);
        SalaryRecords::pay(*s.db, *s.session, 2, Jan, 3000);
        SalaryEdit e = editOf(*SalaryRecords::loadRow(*s.db, 2, Jan));
        // The save applies paid − paidLoaded to the stored amount. 3,000 stored + (1,000 − 5,000)
        // would leave −1,000, so the save is refused.
        e.paidLoaded = 5000; // loaded before a correction elsewhere
        e.paid = 1000;
        const QByteArray before = s.fingerprint();
        QVERIFY_THROWS_EXCEPTION(Refusal, SalaryRecords::save(*s.db, *s.session, e));
        QCOMPARE(s.fingerprint(), before);
    }

    void failureInTheMiddleLeavesNothing()
    {
        PayrollSchool s;
        makeStaff(s);
        const QByteArray before = s.fingerprint();
        SalaryEdit e = editOf(*SalaryRecords::loadRow(*s.db, 1, Jan));
        e.dadv = 3000;
        e.dsec = 0;
        e.paid = 10000;
        // Throwing once the row is written proves the row and the ledger entries are undone
        // together.
        e.afterRowWritten = [] { throw std::runtime_error("power cut"); };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, SalaryRecords::save(*s.db, *s.session, e));
        QCOMPARE(s.fingerprint(), before);
    }

    // The pay slip and the salary sheet print the month's figures and the ledgers' totals.
    void reportsShowTheMonth()
    {
        PayrollSchool s;
        makeStaff(s);
        s.db->exec(
            QStringLiteral("INSERT INTO StaffCateg (CID, CategName) VALUES (1, 'Teaching')"));
        s.db->exec(QStringLiteral(
            "INSERT INTO Designations (DgID, Designation, CID) VALUES (1, 'Teacher', 1)"));
        s.db->exec(QStringLiteral("UPDATE Emp SET CID = 1, DgID = 1"));
        SalaryRecords::pay(*s.db, *s.session, 1, Jan, 5000);

        const ReportRequest slipRequest = SalaryReportRequests::paySlip(*s.db, 1, Jan);
        // After recovering 1,000 of the 5,000 advance, 4,000 is outstanding. The 500 security
        // deducted is the deposit.
        QCOMPARE(slipRequest.labels.value("Label40").toString(), QString("4000.00"));
        QCOMPARE(slipRequest.labels.value("Label44").toString(), QString("500.00"));
        const ReportDocument slip = ReportDocument::build(*s.db, slipRequest);
        QCOMPARE(slip.rowCount(), 1);
        const QString slipCsv = ReportToCsv(slip);
        // The balance is the total of 18,500 less the 5,000 paid. The regex allows a thousands
        // separator.
        QVERIFY2(slipCsv.contains(QRegularExpression("13,?500")), qPrintable(slipCsv)); // balance

        const ReportDocument sheet =
            ReportDocument::build(*s.db, SalaryReportRequests::salarySheet(*s.db, Jan));
        QCOMPARE(sheet.rowCount(), 2);
        const QString sheetCsv = ReportToCsv(sheet);
        QVERIFY2(sheetCsv.contains("Teacher") && sheetCsv.contains("Clerk"), qPrintable(sheetCsv));

        const ReportDocument standing =
            ReportDocument::build(*s.db, SalaryReportRequests::employeeSheet(*s.db, 1));
        QCOMPARE(standing.rowCount(), 1);
    }

    // Two computers paying the same employee at once: both payments count.
    void twoComputersPayAtOnce()
    {
        PayrollSchool s;
        makeStaff(s);
        constexpr int perComputer = 5;
        // Each thread releases ready once it has loaded the row and then waits on go. Neither can
        // save until both hold the same stale row.
        QSemaphore ready;
        QSemaphore go;
        QStringList errors;
        QMutex errorsLock;
        auto computer = [&](qint64 amount) {
            return QThread::create([&, amount] {
                try {
                    // Each thread opens its own connection and session, as a separate computer
                    // would.
                    auto db = TestDb::reopen(s.url);
                    Session session(*db);
                    session.setToday(s.session->today());
                    session.loadGlobals();
                    // each loaded the row before the other paid
                    const SalaryRow loaded = *SalaryRecords::loadRow(*db, 1, Jan);
                    ready.release();
                    go.acquire();
                    SalaryEdit e = editOf(loaded);
                    // Both threads load paid as 0 and add their own amount. Only a save that
                    // applies the difference, instead of writing the loaded figure back, keeps
                    // both payments.
                    e.paid = loaded.paid + amount;
                    SalaryRecords::save(*db, session, e);
                    for (int i = 1; i < perComputer; ++i)
                        SalaryRecords::pay(*db, session, 1, Jan, amount);
                } catch (const std::exception &e) {
                    QMutexLocker l(&errorsLock);
                    errors << QString::fromUtf8(e.what());
                    // Released on failure too, so the main thread's acquire(2) does not wait
                    // forever.
                    ready.release();
                }
            });
        };
        std::unique_ptr<QThread> a(computer(100));
        std::unique_ptr<QThread> b(computer(7));
        a->start();
        b->start();
        ready.acquire(2);
        go.release(2);
        QVERIFY(a->wait(60000));
        QVERIFY(b->wait(60000));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        // Five payments from each side: 5 × (100 + 7) = 535.
        QCOMPARE(s.salary("Paid", 1, "Jan-2025"), qint64(perComputer * 107));
        QCOMPARE(s.salary("Bal", 1, "Jan-2025"),
                 s.salary("Total", 1, "Jan-2025") - perComputer * 107);
        QCOMPARE(violations(s), QString());
    }
};

QTEST_GUILESS_MAIN(TestSalaryPayments)
#include "test_salarypayments.moc"
