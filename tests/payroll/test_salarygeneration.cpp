/*
 * Tests salary generation, the function that turns each employee's standing sheet into a month's
 * salary row and posts the matching advance and security ledger entries. Each test seeds its own
 * PayrollSchool, runs generateSalaries for a month (through the helpers, or with a request
 * carrying a batch size, a progress callback or a failure hook), and checks the salary rows, the
 * sheets, the ledger balances and checkSalaries. A month can only be generated again while it is
 * open, and the next month only after it is closed through SalaryMonths::close. Refused requests
 * throw a Refusal and leave the database fingerprint unchanged. Failures inside one employee's
 * work are reported in the result's failed list instead.
 */
#include "PayrollFixture.h"

#include "core/Money.h"
#include "core/Refusal.h"
#include "payroll/SalaryChain.h"
#include "payroll/SalaryCheck.h"
#include "payroll/SalaryGeneration.h"
#include "payroll/SalaryMonths.h"
#include "payroll/SalaryRecords.h"
#include "payroll/StaffLedgers.h"

#include <QTest>

namespace {

// Builds a request for the month with every other field at its default and returns the result
// without checking it.
SalaryGenerationResult generate(PayrollSchool &s, const Month &m)
{
    SalaryGenerationRequest r;
    r.month = m;
    return generateSalaries(*s.db, *s.session, r);
}

// QVERIFY2 returns only from this helper, so the caller goes on after a failed generation; the
// result's message is printed on failure.
void generateOk(PayrollSchool &s, const Month &m)
{
    const SalaryGenerationResult r = generate(s, m);
    QVERIFY2(r.ok(), qPrintable(r.message()));
}

// Every consistency violation, one per line. An empty string means the database passed every
// check.
QString violations(PayrollSchool &s)
{
    return checkSalaries(*s.db).join(QLatin1Char('\n'));
}

const Month Jan(2025, 1);
const Month Feb(2025, 2);
const Month Mar(2025, 3);

} // namespace

class TestSalaryGeneration : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    // The pay for the days worked, out of 30, halves away from zero.
    void payForTheDays_data()
    {
        QTest::addColumn<qint64>("gross");
        QTest::addColumn<int>("days");
        QTest::addColumn<qint64>("pay");
        // 25,000 × 15 / 30 = 12,500. 25,001 × 15 / 30 = 12,500.5, which rounds up to 12,501.
        // Thirty-one days pay more than the gross, 30,000 × 31 / 30 = 31,000.
        QTest::newRow("15 of 30 on 25,000") << qint64(25000) << 15 << qint64(12500);
        QTest::newRow("a full month") << qint64(25000) << 30 << qint64(25000);
        QTest::newRow("half a unit rounds up") << qint64(25001) << 15 << qint64(12501);
        QTest::newRow("31 days") << qint64(30000) << 31 << qint64(31000);
        QTest::newRow("no days") << qint64(30000) << 0 << qint64(0);
    }
    void payForTheDays()
    {
        QFETCH(qint64, gross);
        QFETCH(int, days);
        QFETCH(qint64, pay);
        PayrollSchool s;
        s.addEmployee(1, "Teacher", gross, {0, 0, 100, 50, 0, 0});
        generateOk(s, Jan);
        // The first generation takes the full gross, since the office has not yet set the days.
        QCOMPARE(s.salary("Pay", 1, "Jan-2025"), gross);
        // the office sets the days; a re-generation keeps them
        SalaryEdit e;
        e.eid = 1;
        e.month = Jan;
        e.days = days;
        e.prevC = 100;
        e.pother = 50;
        // The office's edit sets the days and also keeps the two additions of 100 and 50.
        SalaryRecords::save(*s.db, *s.session, e);
        generateOk(s, Jan);
        QCOMPARE(s.salary("Dys", 1, "Jan-2025"), qint64(days));
        QCOMPARE(s.salary("Pay", 1, "Jan-2025"), pay);
        // The total is the day pay plus the two additions of 100 and 50. This sheet has no
        // deductions.
        QCOMPARE(s.salary("Total", 1, "Jan-2025"), pay + 150);
        QCOMPARE(violations(s), QString());
    }

    // An advance of 1,500 with 1,000 a month: 1,000 then 500 then nothing.
    void advanceIsRecoveredMonthByMonth()
    {
        PayrollSchool s;
        s.addEmployee(1, "Teacher", 20000, {1000, 0, 0, 0, 0, 0});
        s.giveAdvance(1, 1500);
        struct Step
        {
            Month month;
            qint64 recovered, sheetAfter, outstanding;
        };
        // Recovery is the smaller of the sheet's 1,000 and what is outstanding. January takes
        // 1,000 of 1,500, leaving 500 outstanding, and the sheet's recovery drops to that 500.
        // February takes the last 500. March has nothing left to take.
        const Step steps[] = {{Jan, 1000, 500, 500}, {Feb, 500, 0, 0}, {Mar, 0, 0, 0}};
        for (const Step &step : steps) {
            const QString m = step.month.toString();
            // Each later month can only be generated once the one before it is closed.
            if (step.month != Jan)
                SalaryMonths::close(*s.db, step.month.previous());
            generateOk(s, step.month);
            QCOMPARE(s.salary("DAdv", 1, m), step.recovered);
            QCOMPARE(s.salary("Total", 1, m), 20000 - step.recovered);
            QCOMPARE(s.sheet("DAdv", 1), step.sheetAfter);
            QCOMPARE(advanceOutstanding(*s.db, 1), double(step.outstanding));
            // The Advance ledger's debit for the month equals the salary row's recovery.
            QCOMPARE(SumMoneyValue(*s.db,
                                   QStringLiteral("SELECT Debit FROM Advance WHERE EID = 1 AND "
                                                  "Mont = ?"),
                                   {m}),
                     step.recovered);
        }
        QCOMPARE(violations(s), QString());
    }

    // Total deducts what is recovered, not the sheet's whole deduction.
    void recoveryStopsAtTheOutstandingAdvance()
    {
        PayrollSchool s;
        s.addEmployee(1, "Teacher", 20000, {3000, 0, 0, 0, 0, 0});
        s.giveAdvance(1, 800);
        s.addEmployee(2, "Clerk", 10000, {500, 0, 0, 0, 0, 0}); // no advance at all
        generateOk(s, Jan);
        // The sheet asks for 3,000 but only 800 is outstanding, so 800 is recovered and the total
        // is 20,000 − 800 = 19,200.
        QCOMPARE(s.salary("DAdv", 1, "Jan-2025"), qint64(800));
        QCOMPARE(s.salary("Total", 1, "Jan-2025"), qint64(19200));
        QCOMPARE(s.salary("DAdv", 2, "Jan-2025"), qint64(0));
        QCOMPARE(s.salary("Total", 2, "Jan-2025"), qint64(10000));
        // The sheet's recovery is cut to what is still outstanding, which is now nothing.
        QCOMPARE(s.sheet("DAdv", 1), qint64(0));
        // An employee with no advance gets no Advance ledger entry, even though his sheet asks for
        // 500.
        QCOMPARE(CountRecords(*s.db, "Advance", "EID = 2"), qint64(0));
        QCOMPARE(violations(s), QString());
    }

    void unpaidBalanceIsCarried()
    {
        PayrollSchool s;
        s.addEmployee(1, "Teacher", 20000);
        generateOk(s, Jan);
        const SalaryRow paid = SalaryRecords::pay(*s.db, *s.session, 1, Jan, 15000);
        // The balance is the total less the amount paid: 20,000 − 15,000 = 5,000.
        QCOMPARE(paid.bal, qint64(5000));
        SalaryMonths::close(*s.db, Jan);
        generateOk(s, Feb);
        QCOMPARE(s.salary("PrevT", 1, "Feb-2025"), qint64(5000));
        // February carries January's 5,000 as PrevT, so the new balance is 20,000 + 5,000 =
        // 25,000.
        QCOMPARE(s.salary("Bal", 1, "Feb-2025"), qint64(25000));
        // an over-payment is carried as a negative balance
        SalaryRecords::pay(*s.db, *s.session, 1, Feb, 30000);
        // Paying 30,000 against 25,000 leaves −5,000, and no refusal is raised.
        QCOMPARE(s.salary("Bal", 1, "Feb-2025"), qint64(-5000));
        QCOMPARE(violations(s), QString());
    }

    void monthOffered_data()
    {
        QTest::addColumn<QStringList>("months"); // created in order; the last one open or not
        QTest::addColumn<bool>("lastClosed");
        QTest::addColumn<QString>("offered");
        QTest::newRow("none: the month of today") << QStringList() << false << "Jan-2025";
        QTest::newRow("open month") << QStringList{"Nov-2024", "Dec-2024"} << false << "Dec-2024";
        QTest::newRow("December closed: January next year")
            << QStringList{"Nov-2024", "Dec-2024"} << true << "Jan-2025";
        QTest::newRow("June closed") << QStringList{"Jun-2024"} << true << "Jul-2024";
    }
    void monthOffered()
    {
        QFETCH(QStringList, months);
        QFETCH(bool, lastClosed);
        QFETCH(QString, offered);
        PayrollSchool s;
        for (int i = 0; i < months.size(); ++i) {
            const Month m = Month::parse(months.at(i));
            // Every month but the last is closed. The last one is closed only when the row says
            // so.
            const bool closed = i + 1 < months.size() || lastClosed;
            s.db->exec(QStringLiteral("INSERT INTO MonthCrt (SNO, Mont, Yr, MonthNo, Clos) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       {i + 1, m.toString(), m.year(), m.month(), closed ? 1 : 0});
        }
        // With no months the month of today is offered. An open month is offered itself. A closed
        // month is followed by the next one, rolling December over to January of the next year.
        QCOMPARE(SalaryMonths::offered(*s.db, s.session->today()).toString(), offered);
    }

    // The same month twice gives the same figures and ledgers as once; payments of security
    // in the month are never touched.
    void regenerationIsRepeatable()
    {
        PayrollSchool s;
        s.addEmployee(1, "Teacher", 25000, {1000, 500, 0, 0, 0, 0});
        s.giveAdvance(1, 1500);
        s.addEmployee(2, "Clerk", 12000, {2000, 300, 100, 0, 50, 20});
        s.giveAdvance(2, 2000);
        s.addEmployee(3, "Guard", 9000, {0, 200, 0, 0, 0, 0});
        generateOk(s, Jan);
        SalaryRecords::pay(*s.db, *s.session, 1, Jan, 10000);
        s.paySecurityBack(3, "Jan-2025", 150);
        // Snapshot of every row after one generation plus a payment and a security pay-back. The
        // two later runs must reproduce it exactly.
        const QStringList once = s.rows();
        generateOk(s, Jan);
        QCOMPARE(s.rows(), once);
        generateOk(s, Jan);
        QCOMPARE(s.rows(), once);
        // Guard's 200 security less the 150 paid back leaves 50. The repeated runs did not deduct
        // again or touch the pay-back.
        QCOMPARE(securityBalance(*s.db, 3), 50.0);
        // Teacher's 1,500 less one month's 1,000 leaves 500. Clerk's 2,000 is recovered in full,
        // so the recovery was applied only once.
        QCOMPARE(advanceOutstanding(*s.db, 1), 500.0);
        QCOMPARE(advanceOutstanding(*s.db, 2), 0.0);
        QCOMPARE(violations(s), QString());
    }

    // The deduction row follows the sheet; the month's payment rows stay as they are, and
    // the deposit never falls below what was paid back.
    void securityDeductionLeavesPaymentsAlone()
    {
        PayrollSchool s;
        s.addEmployee(1, "Teacher", 20000, {0, 1000, 0, 0, 0, 0});
        // A deposit of 1,000 already held from December, before the January generation.
        s.db->exec(QStringLiteral("INSERT INTO StaffSecurity (EID, Mont, Security, Paid, DedMont) "
                                  "VALUES (1, 'Dec-2024', 1000, 0, 'Dec-2024')"));
        generateOk(s, Jan);
        s.paySecurityBack(1, "Jan-2025", 300);
        const auto deduction = [&] {
            return LookupValue(*s.db, "StaffSecurity", "Security",
                               "EID = 1 AND DedMont = 'Jan-2025'");
        };
        const auto payments = [&] {
            // The regex keeps the snapshot lines that have an empty field three from the end. The
            // size check below confirms it picks out exactly the one pay-back row.
            return snapshot(*s.db, {"StaffSecurity"})
                .filter(QRegularExpression("\\|\\|[^|]*\\|[^|]*$"));
        };
        const QStringList paid = payments();
        QCOMPARE(paid.size(), 1);
        struct Step
        {
            qint64 dsec;
            QVariant row;
            qint64 balance;
        };
        // Starting from 1,000 held and 300 paid back. A deduction of 400 leaves 1,100. A deduction
        // of 0 removes the month's row and leaves 700. A deduction of 1,000 leaves 1,700.
        const Step steps[] = {{400, 400, 1100}, {0, QVariant(), 700}, {1000, 1000, 1700}};
        for (const Step &step : steps) {
            s.db->exec(QStringLiteral("UPDATE BalSheet SET DSec = ? WHERE EID = 1"), {step.dsec});
            generateOk(s, Jan);
            QCOMPARE(deduction().isNull(), step.row.isNull());
            QCOMPARE(deduction().toLongLong(), step.row.toLongLong());
            QCOMPARE(s.salary("Total", 1, "Jan-2025"), 20000 - step.dsec);
            QCOMPARE(securityBalance(*s.db, 1), double(step.balance));
            QCOMPARE(payments(), paid);
        }
        // with 1,700 paid back the month's deduction of 1,000 cannot go
        s.paySecurityBack(1, "Jan-2025", 1400);
        s.db->exec(QStringLiteral("UPDATE BalSheet SET DSec = 0 WHERE EID = 1"));
        const QByteArray before = s.fingerprint();
        const SalaryGenerationResult r = generate(s, Jan);
        // The refusal for this employee is reported in the failed list, not thrown, and his rows
        // stay as they were.
        QCOMPARE(r.failed.size(), 1);
        QVERIFY2(r.failed.first().startsWith("Teacher (ID 1): 1700.00 of the security"),
                 qPrintable(r.failed.first()));
        QCOMPARE(s.fingerprint(), before);
        QCOMPARE(violations(s), QString());
    }

    // Employees are read and written a batch at a time; the batch size never changes a figure.
    void batchesGiveTheSameRows()
    {
        QStringList first;
        // A batch of one, of two, and one large enough to hold all five employees. Each builds the
        // same fresh school and runs the same sequence, so any difference in rows comes from the
        // batch size.
        for (int batchSize : {1, 2, 250}) {
            PayrollSchool s;
            s.addEmployee(1, "Teacher", 25000, {1000, 500, 0, 0, 0, 0});
            s.giveAdvance(1, 1500);
            s.addEmployee(2, "Clerk", 12000, {3000, 300, 100, 40, 50, 20});
            s.giveAdvance(2, 800);
            s.addEmployee(3, "Guard", 9000, {0, 200, 0, 0, 0, 0});
            s.addEmployee(4, "New Clerk", 0, {}, false);
            s.addEmployee(5, "Driver", 15000, {500, 0, 0, 0, 0, 0});
            const auto run = [&](const Month &m) {
                SalaryGenerationRequest r;
                r.month = m;
                r.batchSize = batchSize;
                const SalaryGenerationResult result = generateSalaries(*s.db, *s.session, r);
                QVERIFY2(result.ok(), qPrintable(result.message()));
                // Four employees have a sheet, so each run generates four rows and names New Clerk
                // as the only one without a sheet.
                QCOMPARE(result.generated, 4);
                QCOMPARE(result.withoutSheet, QStringList{"New Clerk (ID 4)"});
            };
            run(Jan);
            SalaryRecords::pay(*s.db, *s.session, 1, Jan, 10000);
            s.paySecurityBack(3, "Jan-2025", 150);
            run(Jan);
            SalaryMonths::close(*s.db, Jan);
            // An advance given in February for Driver, who has a recovery of 500 on his sheet.
            s.giveAdvance(5, 2000, "Feb-2025");
            run(Feb);
            // the sheet changed after the generation: a second run follows it
            s.db->exec(QStringLiteral("UPDATE BalSheet SET DSec = 100, Pay = 26000 WHERE EID = 1"));
            run(Feb);
            // every deduction row of the month goes at once
            s.db->exec(QStringLiteral("UPDATE BalSheet SET DSec = 0"));
            // Setting every sheet's security to zero must remove all of February's deduction rows
            // in a single run.
            run(Feb);
            QCOMPARE(CountRecords(*s.db, "StaffSecurity", "DedMont = 'Feb-2025'"), qint64(0));
            QCOMPARE(violations(s), QString());
            const QStringList rows = s.rows();
            if (first.isEmpty())
                first = rows;
            else
                QCOMPARE(rows, first);
        }
        // Guards against the loop never filling first.
        QVERIFY(!first.isEmpty());
    }

    // Entries after the month's own rows (an advance given after the generation, a salary row
    // of a later month) have their balances carried on when the month is generated again.
    void laterEntriesAreRebalanced()
    {
        PayrollSchool s;
        s.addEmployee(1, "Teacher", 20000, {1000, 0, 0, 0, 0, 0});
        s.giveAdvance(1, 1500);
        s.addEmployee(2, "Clerk", 12000);
        generateOk(s, Jan);
        // An advance dated Jan-2025 but entered after the January generation, so its ledger entry
        // comes after the month's recovery entry.
        s.giveAdvance(1, 2000, "Jan-2025");
        // A February row for Clerk whose PrevT of 12,000 matches January's balance before the
        // sheet changes.
        s.db->exec(
            QStringLiteral("INSERT INTO MonthSalary (SNO, EID, Name, Mont, GPay, Dys, Pay, "
                           "PrevC, Pother, DAdv, DOP, Dother, DSec, Total, PrevT, Paid, Bal) "
                           "VALUES (2, 2, 'Clerk', 'Feb-2025', 100, 30, 100, 0, 0, 0, 0, 0, "
                           "0, 100, 12000, 0, 12100)"));
        s.db->exec(QStringLiteral("UPDATE BalSheet SET DAdv = 1200 WHERE EID = 1"));
        s.db->exec(QStringLiteral("UPDATE BalSheet SET Pay = 13000 WHERE EID = 2"));
        generateOk(s, Jan);
        QCOMPARE(s.salary("DAdv", 1, "Jan-2025"), qint64(1200));
        QCOMPARE(LastValue(*s.db, "Advance", "Bal", "EID = 1", "SNO").toLongLong(),
                 qint64(1500 - 1200 + 2000));
        QCOMPARE(s.salary("PrevT", 2, "Feb-2025"), qint64(13000));
        // January's new unpaid total of 13,000 becomes February's PrevT, and February's balance
        // becomes its own 100 plus 13,000.
        QCOMPARE(s.salary("Bal", 2, "Feb-2025"), qint64(13100));
        QCOMPARE(violations(s), QString());
    }

    // Progress is told after each batch; stopping keeps the batches written and no more.
    void stoppedBetweenBatches()
    {
        PayrollSchool s;
        for (int eid = 1; eid <= 5; ++eid)
            s.addEmployee(eid, QStringLiteral("Employee %1").arg(eid), 10000);
        SalaryGenerationRequest r;
        r.month = Jan;
        r.batchSize = 2;
        QList<int> told;
        r.progress = [&](int done, int total) {
            told << done << total;
            // Returning false asks the generation to stop after the batch just reported.
            return false;
        };
        const SalaryGenerationResult result = generateSalaries(*s.db, *s.session, r);
        QVERIFY(result.cancelled);
        // Only one report was made: two of five done, after the first batch.
        QCOMPARE(told, (QList<int>{2, 5}));
        QCOMPARE(result.generated, 2);
        QCOMPARE(CountRecords(*s.db, "MonthSalary", "1 = 1"), qint64(2));
        QVERIFY(result.message().contains("2 of 5 employees written"));
        QCOMPARE(violations(s), QString());
    }

    void employeesWithoutASheetAreNamed()
    {
        PayrollSchool s;
        s.addEmployee(1, "Teacher", 20000);
        s.addEmployee(2, "New Clerk", 0, {}, false);
        // The last argument keeps Left out of both the generated count and the list of those
        // without a sheet.
        s.addEmployee(3, "Left", 5000, {}, true, false);
        const SalaryGenerationResult r = generate(s, Jan);
        QVERIFY(r.ok());
        QCOMPARE(r.generated, 1);
        QCOMPARE(r.withoutSheet, QStringList{"New Clerk (ID 2)"});
        QVERIFY(r.message().contains("New Clerk (ID 2)"));
        QCOMPARE(CountRecords(*s.db, "MonthSalary", "1 = 1"), qint64(1));
    }

    // A failure in the middle of an employee's month leaves none of his rows written and
    // keeps the others'.
    void failureInTheMiddleLeavesNothing()
    {
        PayrollSchool s;
        s.addEmployee(1, "Teacher", 20000, {1000, 500, 0, 0, 0, 0});
        s.giveAdvance(1, 1500);
        s.addEmployee(2, "Clerk", 12000, {1000, 200, 0, 0, 0, 0});
        s.giveAdvance(2, 3000);
        s.addEmployee(3, "Guard", 9000);
        SalaryGenerationRequest r;
        r.month = Jan;
        // Hook run after each employee's salary row is written. Throwing here for employee 2 lands
        // after his row but before the rest of his month.
        r.afterSalaryRow = [](qint64 eid) {
            if (eid == 2)
                throw std::runtime_error("power cut");
        };
        const QStringList clerkBefore = s.rowsOf(2);
        const SalaryGenerationResult result = generateSalaries(*s.db, *s.session, r);
        // The exception's text is reported against the employee's name and id, and the generation
        // carries on with the others.
        QCOMPARE(result.failed, QStringList{"Clerk (ID 2): power cut"});
        QCOMPARE(result.generated, 2);
        QCOMPARE(CountRecords(*s.db, "MonthSalary", "EID = 2"), qint64(0));
        QCOMPARE(s.rowsOf(2), clerkBefore);
        QCOMPARE(s.salary("Total", 3, "Jan-2025"), qint64(9000));
        // Teacher's work was kept: 1,000 of his 1,500 was recovered, leaving 500 on his sheet.
        QCOMPARE(s.sheet("DAdv", 1), qint64(500));

        // the month's second run writes him in full
        generateOk(s, Jan);
        // The second run with no hook writes Clerk's full month: 12,000 − 1,000 − 200 = 10,800.
        QCOMPARE(s.salary("Total", 2, "Jan-2025"), qint64(12000 - 1000 - 200));
        QCOMPARE(violations(s), QString());
    }

    void typedMonthsAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("spaces") << "   ";
        QTest::newRow("full month name") << "January-2025";
        QTest::newRow("two-digit year") << "Jan-25";
        QTest::newRow("month number") << "01-2025";
        QTest::newRow("negative year") << "Jan--202";
        QTest::newRow("sql") << "Jan-2025'; DROP TABLE Emp; --";
        QTest::newRow("quotes") << "'Jan'-2025";
        QTest::newRow("urdu") << QString::fromUtf8("جنوری-2025");
        QTest::newRow("other digits") << QString::fromUtf8("Jan-٢٠٢٥");
        // One hundred thousand characters, to make sure a huge input is refused rather than taken
        // as a month.
        QTest::newRow("huge") << QString(100000, QLatin1Char('J'));
    }
    void typedMonthsAreRefused()
    {
        QFETCH(QString, text);
        try {
            SalaryMonths::parseTyped(text);
            // Reached only if parseTyped returns normally instead of throwing a Refusal.
            QFAIL("the month was taken");
        } catch (const Refusal &e) {
            QVERIFY(e.text.contains("for example Jan-2025"));
        }
    }

    void monthsOutOfTurnAreRefused_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<bool>("closeJanuary");
        QTest::addColumn<QString>("message");
        QTest::newRow("another month while one is open")
            << "Feb-2025" << false << "Jan-2025 is still open";
        QTest::newRow("a closed month") << "Jan-2025" << true << "is closed";
        QTest::newRow("before the last month") << "Dec-2024" << true << "comes before";
    }
    void monthsOutOfTurnAreRefused()
    {
        QFETCH(QString, month);
        QFETCH(bool, closeJanuary);
        QFETCH(QString, message);
        PayrollSchool s;
        s.addEmployee(1, "Teacher", 20000);
        generateOk(s, Jan);
        if (closeJanuary)
            SalaryMonths::close(*s.db, Jan);
        const QByteArray before = s.fingerprint();
        // Unlike failures for one employee, a month out of turn throws a Refusal before anything
        // is written, as the fingerprint check after it shows.
        try {
            generate(s, Month::parse(month));
            QFAIL("the generation was not refused");
        } catch (const Refusal &e) {
            QVERIFY2(e.text.contains(message), qPrintable(e.text));
        }
        QCOMPARE(s.fingerprint(), before);
    }

    void checkNamesEachViolation_data()
    {
        QTest::addColumn<QString>("tamper");
        QTest::addColumn<QString>("named");
        QTest::newRow("total") << "UPDATE MonthSalary SET Total = Total + 1 WHERE EID = 1 AND "
                                  "Mont = 'Jan-2025'"
                               << "Salary of employee 1 for Jan-2025: Total";
        QTest::newRow("balance") << "UPDATE MonthSalary SET Bal = 7 WHERE EID = 2 AND "
                                    "Mont = 'Feb-2025'"
                                 << "Salary of employee 2 for Feb-2025: Bal 7";
        QTest::newRow("carried")
            << "UPDATE MonthSalary SET PrevT = 0, Bal = Total - Paid WHERE EID = 1 AND "
               "Mont = 'Feb-2025'"
            << "Salary of employee 1 for Feb-2025: PrevT 0 is not the previous month's Bal";
        QTest::newRow("pay") << "UPDATE MonthSalary SET Dys = 10 WHERE EID = 2 AND "
                                "Mont = 'Jan-2025'"
                             << "Salary of employee 2 for Jan-2025: Pay";
        QTest::newRow("advance ledger") << "UPDATE Advance SET Bal = 0 WHERE EID = 1 AND SNO = 1"
                                        << "Advance of employee 1, entry 1: Bal 0";
        QTest::newRow("security below zero")
            << "INSERT INTO StaffSecurity (EID, Mont, Security, Paid) VALUES (2, 'Feb-2025', 0, "
               "9999)"
            << "Security of employee 2: balance";
        QTest::newRow("two open months") << "UPDATE MonthCrt SET Clos = 0"
                                         << "Salary months: Jan-2025, Feb-2025 are open";
    }
    void checkNamesEachViolation()
    {
        QFETCH(QString, tamper);
        QFETCH(QString, named);
        PayrollSchool s;
        s.addEmployee(1, "Teacher", 20000, {1000, 0, 0, 0, 0, 0});
        s.giveAdvance(1, 1500);
        s.addEmployee(2, "Clerk", 12000, {0, 500, 0, 0, 0, 0});
        generateOk(s, Jan);
        SalaryRecords::pay(*s.db, *s.session, 1, Jan, 5000);
        SalaryMonths::close(*s.db, Jan);
        generateOk(s, Feb);
        // Baseline: January paid in part and closed, February generated, and no violation before
        // the tamper.
        QCOMPARE(violations(s), QString());
        s.db->exec(tamper);
        const QStringList v = checkSalaries(*s.db);
        // The tamper must make at least one violation that contains the expected text naming the
        // table, employee, month and column.
        QVERIFY2(!v.filter(named).isEmpty(), qPrintable(v.join('\n')));
    }
};

QTEST_GUILESS_MAIN(TestSalaryGeneration)
#include "test_salarygeneration.moc"
