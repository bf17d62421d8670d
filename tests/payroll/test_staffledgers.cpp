/*
 * Exercises the staff ledgers directly through their functions on a LedgerSchool database:
 * advances, security deposits, staff search and salary-sheet selection. The tests check refusals,
 * stored rows and report output. The ledger functions return a Refused value that is empty on
 * success, so acceptance is asserted with !call and refusals are read through field and text. Two
 * helpers read the Advance ledger and a report's rows back as strings for comparison. One test
 * runs two threads on separate connections to the same database to show that repayments made
 * against a shown balance never overdraw it. Another checks that the demo generator gives the same
 * ledgers for the same seed.
 */
#include "LedgerFixture.h"
#include "TestDb.h"
#include "core/db/DataHelpers.h"
#include "core/db/SqlQuery.h"
#include "core/report/ReportDocument.h"
#include "core/report/ReportFormats.h"
#include "payroll/Advances.h"
#include "payroll/SalaryReports.h"
#include "payroll/SecurityDeposits.h"
#include "payroll/StaffLedgers.h"
#include "payroll/StaffSearch.h"
#include "tools/demo/DemoStaffLedgers.h"

#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QThread>

namespace {
// "SNO:Credit:Debit:Bal" of each ledger row, in order.
QStringList ledger(Database &db, qint64 eid)
{
    // Ordered by SNO so the list follows entry order. For example, an advance of 5000 then a
    // recovery of 1500 read as "1:5000:0:5000" and "2:0:1500:3500".
    SqlQuery q(db, QStringLiteral("SELECT SNO, Credit, Debit, Bal FROM Advance WHERE EID = ? "
                                  "ORDER BY SNO"));
    q.exec({eid});
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1:%2:%3:%4")
                    .arg(q.value(0).toLongLong())
                    .arg(q.value(1).toLongLong())
                    .arg(q.value(2).toLongLong())
                    .arg(q.value(3).toLongLong());
    return rows;
}

// Runs the report's own SQL with its binds and reads the columns by name, giving strings such as
// "1 Nov-2025"; every other column is ignored.
QStringList rowsOf(Database &db, const ReportRequest &r)
{
    SqlQuery q(db, r.sql);
    q.exec(r.binds);
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2")
                    .arg(q.value(QStringLiteral("EID")).toLongLong())
                    .arg(q.value(QStringLiteral("Mont")).toString());
    return rows;
}
} // namespace

class TestStaffLedgers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    // What cannot be an amount or an employee is refused with a message and writes nothing.
    void hostileEntriesAreRefused_data()
    {
        QTest::addColumn<QString>("eid");
        QTest::addColumn<QString>("amount");
        // Names the field the refusal must point at, "amount" or "employee".
        QTest::addColumn<QString>("field");
        QTest::newRow("empty amount") << "1"
                                      << ""
                                      << "amount";
        QTest::newRow("zero") << "1"
                              << "0"
                              << "amount";
        QTest::newRow("NaN") << "1"
                             << "NaN"
                             << "amount";
        QTest::newRow("infinity") << "1"
                                  << "inf"
                                  << "amount";
        QTest::newRow("1e300") << "1"
                               << "1e300"
                               << "amount";
        QTest::newRow("past the range") << "1"
                                        << "1000000000000"
                                        << "amount";
        QTest::newRow("negative") << "1"
                                  << "-500"
                                  << "amount";
        // Text that would end an SQL statement must be refused as an amount and not run, which the
        // zero Advance count then shows.
        QTest::newRow("SQL text") << "1"
                                  << "500); DELETE FROM Advance; --"
                                  << "amount";
        QTest::newRow("quote") << "1"
                               << "5'00"
                               << "amount";
        // Digits in another script are refused too, not read as 500.
        QTest::newRow("Urdu digits") << "1" << QString::fromUtf8("۵۰۰") << "amount";
        QTest::newRow("Urdu words") << "1" << QString::fromUtf8("پانچ سو") << "amount";
        QTest::newRow("empty employee") << ""
                                        << "500"
                                        << "employee";
        QTest::newRow("negative employee") << "-1"
                                           << "500"
                                           << "employee";
        // Well formed, but no employee 99 exists.
        QTest::newRow("missing employee") << "99"
                                          << "500"
                                          << "employee";
        QTest::newRow("SQL employee") << "1 OR 1=1"
                                      << "500"
                                      << "employee";
        QTest::newRow("Urdu employee") << QString::fromUtf8("احمد") << "500"
                                       << "employee";
    }
    void hostileEntriesAreRefused()
    {
        QFETCH(QString, eid);
        QFETCH(QString, amount);
        QFETCH(QString, field);
        LedgerSchool school;
        school.addEmployee(1, "Ahmed");
        school.addMonth("May-2025");
        // Employee 1 has 1000 withheld in May, so the deposit balance starts at 1000.
        school.addSalary(1, "May-2025", "2025-26", 29000, 1000);
        Database &db = *school.db;

        // Both functions take the raw typed strings and must validate them themselves.
        const Refused advance = Advances::give(db, school.session, eid, amount);
        QVERIFY(advance);
        QVERIFY(!advance->text.isEmpty());
        QCOMPARE(advance->field, field);
        QCOMPARE(CountRecords(db, "Advance", ""), qint64(0));

        // pay is given the shown balance of 1000. A refusal must leave only the row the salary
        // wrote, and the balance at 1000.
        const Refused payment = SecurityDeposits::pay(db, school.session, eid, amount, 1000);
        QVERIFY(payment);
        QVERIFY(!payment->text.isEmpty());
        QCOMPARE(payment->field, field);
        QCOMPARE(CountRecords(db, "StaffSecurity", ""), qint64(1));
        QCOMPARE(securityBalance(db, 1), 1000.0);
    }

    // Advances of 5,000 and 2,000 less recoveries of 1,500 leave 5,500; 1,000 more is 6,500.
    void balancesFollowAdvancesAndRecoveries()
    {
        LedgerSchool school;
        school.addEmployee(1, "Ahmed");
        school.addEmployee(2, "Bilal");
        Database &db = *school.db;
        QVERIFY(!Advances::give(db, school.session, "1", "5000"));
        QVERIFY(!Advances::give(db, school.session, "1", "2000"));
        // Writes a debit of 1500 into the ledger for Jun-2025.
        school.addRecovery(1, "Jun-2025", 1500);
        QVERIFY(!Advances::give(db, school.session, "2", "800"));

        const auto account = Advances::account(db, 1);
        QVERIFY(account);
        // 5000 + 2000 - 1500 = 5500; employee 2's 800 is kept separate.
        QCOMPARE(account->balance, qint64(5500));
        QCOMPARE(advanceOutstanding(db, 1), 5500.0);
        // totalAdvance adds typed text to a balance: 5500 + 1000 = 6500. "10OO", written with
        // letter O's, is no number and gives nullopt.
        QCOMPARE(Advances::totalAdvance(account->balance, "1000"), std::optional<qint64>(6500));
        QCOMPARE(Advances::totalAdvance(account->balance, "10OO"), std::nullopt);

        qint64 sno = 0;
        // The optional last argument receives the new entry's serial; three entries exist already,
        // so it is 4.
        QVERIFY(!Advances::give(db, school.session, "1", "1000", &sno));
        QCOMPARE(sno, qint64(4));
        // the recovery written by generation got its balance when the ledger was worked out again
        QCOMPARE(ledger(db, 1),
                 (QStringList{"1:5000:0:5000", "2:2000:0:7000", "3:0:1500:5500", "4:1000:0:6500"}));
        QCOMPARE(advanceOutstanding(db, 1), 6500.0);
        QCOMPARE(advanceOutstanding(db, 2), 800.0);
        // The new row carries the employee's name, Jun-2025 (the recovery's month), the fixture's
        // today and the session user.
        SqlQuery row(db, "SELECT Name, Mont, Dat, USR FROM Advance WHERE EID = 1 AND SNO = 4");
        row.exec();
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), QString("Ahmed"));
        QCOMPARE(row.value(1).toString(), QString("Jun-2025"));
        QCOMPARE(row.value(2).toDate(), LedgerSchool::Today);
        QCOMPARE(row.value(3).toString(), QString("office"));

        // an employee who has left gets no advance
        school.addEmployee(3, "Gone", 1, false);
        // The refusal is dereferenced directly because this call is expected to refuse.
        QCOMPARE(Advances::give(db, school.session, "3", "100")->field, Advances::FieldEmployee);
    }

    // Delete removes the one advance asked about, never the ledger, and never what salary
    // generation recovered or what has been recovered from.
    void deleteRemovesOnlyTheNamedEntry()
    {
        LedgerSchool school;
        school.addEmployee(1, "Ahmed");
        school.addEmployee(2, "Bilal");
        Database &db = *school.db;
        QVERIFY(!Advances::give(db, school.session, "1", "5000"));
        school.addRecovery(1, "Jun-2025", 1500);
        QVERIFY(!Advances::give(db, school.session, "1", "2000"));
        QVERIFY(!Advances::give(db, school.session, "2", "700"));

        // Entry 3 is the 2000 advance given after the recovery; the question shows the amount with
        // two decimals.
        const auto entry = Advances::entry(db, 1, 3);
        QVERIFY(entry);
        QVERIFY(Advances::deleteQuestion(*entry).contains("2000.00"));
        // Removing it leaves employee 1 with rows 1 and 2, the balance back at 3500, and employee
        // 2 untouched.
        QVERIFY(!Advances::remove(db, 1, 3));
        QCOMPARE(ledger(db, 1), (QStringList{"1:5000:0:5000", "2:0:1500:3500"}));
        QCOMPARE(ledger(db, 2), QStringList{"1:700:0:700"});

        // a recovery, an advance recovered from, an entry that is not there: refused, kept
        QVERIFY(Advances::remove(db, 1, 2));
        QVERIFY(Advances::remove(db, 1, 1));
        QVERIFY(Advances::remove(db, 1, 9));
        QCOMPARE(ledger(db, 1), (QStringList{"1:5000:0:5000", "2:0:1500:3500"}));
        // Employee 2's only advance has not been recovered from, so it can go, leaving an empty
        // ledger.
        QVERIFY(!Advances::remove(db, 2, 1));
        QCOMPARE(ledger(db, 2), QStringList());
    }

    // A repayment never takes the deposit below zero and the same one is never saved twice.
    void securityRepayments()
    {
        LedgerSchool school;
        school.addEmployee(1, "Ahmed");
        school.addEmployee(2, "Bilal");
        Database &db = *school.db;
        school.addMonth("Apr-2025");
        school.addMonth("May-2025", false);
        school.addSalary(1, "Apr-2025", "2024-25", 29000, 1000);
        school.addSalary(1, "May-2025", "2025-26", 29000, 1000);
        school.addSalary(2, "May-2025", "2025-26", 29000, 500);

        auto account = SecurityDeposits::account(db, 1);
        QVERIFY(account);
        // Two withholdings of 1000 give employee 1 a deposit balance of 2000.
        QCOMPARE(account->balance(), qint64(2000));
        // netBalance subtracts typed text from a balance: 2000 - 500 = 1500.
        QCOMPARE(SecurityDeposits::netBalance(2000, "500"), std::optional<qint64>(1500));

        // 2001 is more than the 2000 shown, so it is refused and no payment row is written.
        const Refused tooMuch = SecurityDeposits::pay(db, school.session, "1", "2001", 2000);
        QVERIFY(tooMuch);
        QCOMPARE(tooMuch->text, QString("Correct the amount please."));
        QCOMPARE(CountRecords(db, "StaffSecurity", "Kind = 'P'"), qint64(0));

        qint64 sno = 0;
        QVERIFY(!SecurityDeposits::pay(db, school.session, "1", "500", 2000, &sno));
        QCOMPARE(sno, qint64(1));
        // the same payment pressed again: the balance it was made against is gone
        QVERIFY(SecurityDeposits::pay(db, school.session, "1", "500", 2000));
        QCOMPARE(CountRecords(db, "StaffSecurity", "EID = 1 AND Kind = 'P'"), qint64(1));
        // the rest, equal to the balance, is accepted
        QVERIFY(!SecurityDeposits::pay(db, school.session, "1", "1500", 1500, &sno));
        QCOMPARE(sno, qint64(2));
        QCOMPARE(securityBalance(db, 1), 0.0);
        QCOMPARE(SecurityDeposits::pay(db, school.session, "1", "1", 0)->text,
                 QString("Correct the amount please."));
        // Employee 2's 500 is untouched by employee 1's repayments.
        QCOMPARE(securityBalance(db, 2), 500.0);

        // repayments are entered under the open salary month, told apart from its deduction
        SqlQuery q(db, "SELECT Mont, Security, Paid, Kind FROM StaffSecurity WHERE EID = 1 "
                       "AND SNO = 2");
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("May-2025"));
        // The repayment row holds nothing in Security and the amount in Paid, with KindPayment
        // marking it apart from the month's deduction.
        QCOMPARE(q.value(1).toLongLong(), qint64(0));
        QCOMPARE(q.value(2).toLongLong(), qint64(1500));
        QCOMPARE(q.value(3).toString(), SecurityDeposits::KindPayment);
        // Once every month is closed, paymentMonth no longer gives May-2025 and returns Jun-2025
        // for the fixture's today.
        db.exec("UPDATE MonthCrt SET Clos = 1");
        QCOMPARE(SecurityDeposits::paymentMonth(db, LedgerSchool::Today).toString(),
                 QString("Jun-2025"));
    }

    // Two computers paying back the same deposit at once: each payment is made against the
    // balance it saw, so together they never pay back more than was withheld.
    void twoComputersRepayAtOnce()
    {
        LedgerSchool school;
        school.addEmployee(1, "Ahmed");
        school.addMonth("May-2025");
        school.addSalary(1, "May-2025", "2025-26", 29000, 1000);
        // ready counts threads that are set up; go then releases both together, so their payments
        // overlap.
        QSemaphore ready;
        QSemaphore go;
        QStringList errors;
        QMutex errorsLock;
        // Each thread writes only its own slot, so the counts need no lock.
        int paidTimes[2] = {0, 0};
        auto computer = [&](int which) {
            // Captures by reference, so the semaphores, error list and counts must outlive both
            // threads; the waits below keep them alive until the threads finish.
            return QThread::create([&, which] {
                try {
                    // Each thread opens its own connection through the school's url and has its
                    // own Session, as a second computer would.
                    auto db = TestDb::reopen(school.url);
                    Session session(*db);
                    session.setToday(LedgerSchool::Today);
                    ready.release();
                    go.acquire();
                    for (int i = 0; i < 8; ++i) {
                        // Reads the balance and then pays against it. A payment by the other
                        // thread in between makes this one a refusal instead of an overdraw.
                        const qint64 shown = SecurityDeposits::account(*db, 1)->balance();
                        if (!SecurityDeposits::pay(*db, session, "1", "150", shown))
                            ++paidTimes[which];
                    }
                } catch (const std::exception &e) {
                    QMutexLocker l(&errorsLock);
                    errors << QString::fromUtf8(e.what());
                    // Also releases ready here, so a thread that fails before signalling readiness
                    // does not leave acquire(2) waiting.
                    ready.release();
                }
            });
        };
        // QThread::create returns threads that are not yet started; each unique_ptr deletes its
        // thread at the end of the test, after the waits.
        std::unique_ptr<QThread> a(computer(0));
        std::unique_ptr<QThread> b(computer(1));
        a->start();
        b->start();
        ready.acquire(2);
        go.release(2);
        // Waits up to a minute for each thread; a timeout fails the test.
        QVERIFY(a->wait(60000));
        QVERIFY(b->wait(60000));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        // 1,000 holds six payments of 150 and no seventh
        QCOMPARE(paidTimes[0] + paidTimes[1], 6);
        // 1000 - 6 × 150 = 100 are left, too little for a seventh payment.
        QCOMPARE(securityBalance(*school.db, 1), 100.0);
        QCOMPARE(CountRecords(*school.db, "StaffSecurity", "Kind = 'P'"), qint64(6));
        // The distinct serials equal the row count, so no two payments took the same serial.
        QCOMPARE(school.db->scalar("SELECT COUNT(DISTINCT SNO) FROM StaffSecurity WHERE Kind = 'P'")
                     .toLongLong(),
                 qint64(6));
    }

    // Typing a name part or a number finds the employees the office means.
    void staffSearch()
    {
        LedgerSchool school;
        school.addEmployee(12, "Zafar");
        // Employee 3 is named "12 Khan", so "12" finds both his name and employee 12's number.
        // Results come in EID order, 3 before 12.
        school.addEmployee(3, "12 Khan");
        // Employee 4 is added as having left, which Standing::Left and Standing::Present tell
        // apart.
        school.addEmployee(4, "Ali Raza", 3, false);
        school.addEmployee(5, "Salima", 1);
        Database &db = *school.db;
        using namespace StaffSearch;
        auto ids = [&](const QString &text, NameMatch match, Standing standing) {
            QList<qint64> out;
            for (const StaffMatch &m : find(db, text, match, standing))
                out << m.eid;
            return out;
        };
        QCOMPARE(ids("12", NameMatch::BeginsWith, Standing::All), (QList<qint64>{3, 12}));
        QCOMPARE(ids("ali", NameMatch::BeginsWith, Standing::All), QList<qint64>{4});
        // Contains also finds "Salima" through the "ali" inside it, and matching ignores case.
        QCOMPARE(ids("ali", NameMatch::Contains, Standing::All), (QList<qint64>{4, 5}));
        QCOMPARE(ids("ali", NameMatch::Contains, Standing::Left), QList<qint64>{4});
        QCOMPARE(ids("ali", NameMatch::Contains, Standing::Present), QList<qint64>{5});
        // "%" is matched as a literal character, not a wildcard, so it finds nothing; the quoted
        // SQL text likewise finds nothing.
        QCOMPARE(ids("%", NameMatch::Contains, Standing::All), QList<qint64>{});
        QCOMPARE(ids("' OR 1=1 --", NameMatch::Contains, Standing::All), QList<qint64>{});
    }

    // The salary sheet's choices, months across a year end included, give the right rows.
    void salarySheetSelection_data()
    {
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<qint64>("category");
        QTest::addColumn<qint64>("designation");
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QStringList>("rows");
        // Rows come by employee, then in calendar order of the months, not in MonthCrt serial
        // order; Dec-2025 has a higher serial than Jan-2026 yet comes first.
        const QStringList all{"1 Mar-2025", "1 Nov-2025", "1 Dec-2025", "1 Jan-2026", "2 Dec-2025",
                              "2 Jan-2026", "3 Nov-2025", "3 Dec-2025", "3 Jan-2026"};
        QTest::newRow("nothing chosen") << ""
                                        << ""
                                        << "" << qint64(0) << qint64(0) << qint64(0) << all;
        // employee 2 joined in December: his first row is his serial 1, still in the range
        QTest::newRow("across the year end")
            << ""
            << "Dec-2025"
            << "Jan-2026" << qint64(0) << qint64(0) << qint64(0)
            << QStringList{"1 Dec-2025", "1 Jan-2026", "2 Dec-2025",
                           "2 Jan-2026", "3 Dec-2025", "3 Jan-2026"};
        QTest::newRow("from a month on") << ""
                                         << "Jan-2026"
                                         << "" << qint64(0) << qint64(0) << qint64(0)
                                         << QStringList{"1 Jan-2026", "2 Jan-2026", "3 Jan-2026"};
        // Only the March row belongs to the 2024-25 session.
        QTest::newRow("session") << "2024-25"
                                 << ""
                                 << "" << qint64(0) << qint64(0) << qint64(0)
                                 << QStringList{"1 Mar-2025"};
        QTest::newRow("category") << ""
                                  << ""
                                  << "" << qint64(2) << qint64(0) << qint64(0)
                                  << QStringList{"3 Nov-2025", "3 Dec-2025", "3 Jan-2026"};
        QTest::newRow("designation")
            << "2025-26"
            << ""
            << "" << qint64(1) << qint64(2) << qint64(0) << QStringList{"2 Dec-2025", "2 Jan-2026"};
        // A range whose start and end are the same month selects that one month.
        QTest::newRow("employee and month")
            << ""
            << "Nov-2025"
            << "Nov-2025" << qint64(0) << qint64(0) << qint64(1) << QStringList{"1 Nov-2025"};
    }
    void salarySheetSelection()
    {
        QFETCH(QString, session);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(qint64, category);
        QFETCH(qint64, designation);
        QFETCH(qint64, employee);
        QFETCH(QStringList, rows);
        LedgerSchool school;
        Database &db = *school.db;
        school.addEmployee(1, "Ahmed", 1);
        school.addEmployee(2, "Bilal", 2);
        school.addEmployee(3, "Clerk", 3);
        // January's month was opened before December's was written again: serials out of order
        school.addMonth("Mar-2025");
        school.addMonth("Nov-2025");
        school.addMonth("Jan-2026");
        // Added after January, so December's serial is the higher of the two.
        school.addMonth("Dec-2025");
        school.addSalary(1, "Mar-2025", "2024-25", 100);
        for (const char *m : {"Nov-2025", "Dec-2025", "Jan-2026"}) {
            school.addSalary(1, m, "2025-26", 100);
            school.addSalary(3, m, "2025-26", 100);
        }
        school.addSalary(2, "Dec-2025", "2025-26", 100);
        school.addSalary(2, "Jan-2026", "2025-26", 100);

        // Turns a month name into its MonthCrt serial; empty text means no bound and gives
        // nullopt.
        auto monthSno = [&](const QString &m) -> std::optional<qint64> {
            if (m.isEmpty())
                return std::nullopt;
            return LookupValue(db, "MonthCrt", "SNO", "Mont = ?", {m}).toLongLong();
        };
        SalaryReports::Selection s;
        s.session = session;
        s.fromMonth = monthSno(from);
        s.toMonth = monthSno(to);
        // A zero in the data means nothing chosen, so the optional is left unset.
        if (category)
            s.category = category;
        if (designation)
            s.designation = designation;
        if (employee)
            s.employee = employee;
        // check must accept every data row before the sheet is built.
        QVERIFY(!SalaryReports::check(db, s));
        const ReportRequest r = SalaryReports::salarySheet(db, s);
        QCOMPARE(rowsOf(db, r), rows);
        // the report prints those rows, with the choice in its header
        const ReportDocument doc = ReportDocument::build(db, r);
        // The CSV has one line per row plus one more line.
        QCOMPARE(ReportToCsv(doc).count(QLatin1Char('\n')), rows.size() + 1);
        // When a start month is chosen, Label2 carries " From :" followed by its name.
        if (!from.isEmpty())
            QVERIFY(r.labels.value("Label2").toString().contains(" From :" + from));
    }

    void salarySheetRefusesWhatItCannotMean()
    {
        LedgerSchool school;
        Database &db = *school.db;
        school.addEmployee(1, "Ahmed");
        SalaryReports::Selection s;
        // addMonth returns the month's serial. January 2026 gets the lower serial here, yet the
        // range is refused on the from month, so check goes by the months themselves rather than
        // their serials.
        s.fromMonth = school.addMonth("Jan-2026");
        s.toMonth = school.addMonth("Dec-2025");
        QCOMPARE(SalaryReports::check(db, s)->field, SalaryReports::FieldFromMonth);
        s.toMonth = s.fromMonth;
        // 77 is no employee and is refused on the employee field; employee 1 over a single month
        // passes.
        s.employee = 77;
        QCOMPARE(SalaryReports::check(db, s)->field, SalaryReports::FieldEmployee);
        s.employee = 1;
        QVERIFY(!SalaryReports::check(db, s));
    }

    void ledgerReportsPrintTheirRows()
    {
        LedgerSchool school;
        Database &db = *school.db;
        school.addEmployee(1, "Ahmed");
        school.addMonth("May-2025");
        school.addSalary(1, "May-2025", "2025-26", 29000, 1000);
        QVERIFY(!Advances::give(db, school.session, "1", "5000"));
        school.addRecovery(1, "Jun-2025", 1500);
        QVERIFY(!SecurityDeposits::pay(db, school.session, "1", "400", 1000));

        const QString adv = ReportToCsv(ReportDocument::build(db, Advances::report(db, 1)));
        // The advance and the recovery make two rows, giving three lines in all; amounts print
        // with thousands separators, as "5,000".
        QCOMPARE(adv.count(QLatin1Char('\n')), 3);
        QVERIFY(adv.contains("5,000"));
        const QString sd = ReportToCsv(ReportDocument::build(db, SecurityDeposits::report(db, 1)));
        QCOMPARE(sd.count(QLatin1Char('\n')), 3);
        // 1000 withheld less 400 repaid leaves 600.00 in the report's balance label.
        QCOMPARE(SecurityDeposits::report(db, 1).labels.value("LbBalance").toString(),
                 QString("600.00"));
    }

    // The demo's ledgers go through the same rules, the same seed giving the same entries.
    void demoLedgersAreDeterministic()
    {
        LedgerSchool none;
        // A school with no employees gets nothing from the generator.
        const DemoLedgers empty = addDemoStaffLedgers(*none.db, LedgerSchool::Today, 7);
        QCOMPARE(empty.advances + empty.securitySheets + empty.repayments, 0);

        QStringList first;
        // Two fresh schools with the same twelve employees and seed 7 must give identical ledgers
        // and the same total repaid.
        for (int run = 0; run < 2; ++run) {
            LedgerSchool school;
            Database &db = *school.db;
            school.addMonth("May-2025");
            for (int eid = 1; eid <= 12; ++eid) {
                school.addEmployee(eid, QStringLiteral("Staff %1").arg(eid));
                school.addSalary(eid, "May-2025", "2025-26", 29000, 1000);
            }
            const DemoLedgers made = addDemoStaffLedgers(db, LedgerSchool::Today, 7);
            QVERIFY(made.advances > 0);
            QVERIFY(made.repayments > 0);
            QStringList all;
            for (int eid = 1; eid <= 12; ++eid) {
                all << ledger(db, eid);
                // No generated deposit goes below zero, and the outstanding advance equals the Bal
                // of the ledger's last row by SNO.
                QVERIFY(securityBalance(db, eid) >= 0);
                QCOMPARE(advanceOutstanding(db, eid),
                         LastValue(db, "Advance", "Bal", "EID = ?", "SNO", {eid}).toDouble());
            }
            // The total repaid across all employees is appended, so repayments are compared as
            // well as advances.
            all << QString::number(SumMoneyValue(db, "SELECT Paid FROM StaffSecurity"));
            if (run == 0)
                first = all;
            else
                QCOMPARE(all, first);
        }
    }
};

// Runs without a widget application, as these tests open no forms.
QTEST_GUILESS_MAIN(TestStaffLedgers)
#include "test_staffledgers.moc"
