/*
 * Tests month fee generation end to end: which months may be generated, how transport, late fines,
 * hostel heads and concessions are charged, what a re-generation keeps from the counter, how
 * RecalcFee rebuilds the running totals, and how batches report failures, cancel and resume. Each
 * test builds its own FeeSchool, calls generateFees with a GenerationRequest made by request(),
 * then reads MonthFee through the fixture, and many end with checkFees finding no violations.
 * Refusals throw a Refusal and must leave the fingerprint unchanged. A single student's failure
 * instead comes back in the GenerationResult, while the other students' records are kept.
 */
#include "FeeFixture.h"

#include "core/Refusal.h"
#include "fees/FeeCheck.h"
#include "fees/FeeGeneration.h"
#include "fees/FeeStructure.h"
#include "fees/Payments.h"

#include <QTest>

namespace {

// Sets the given criteria flags and puts the due date on the 10th of the month; all other criteria
// keep their defaults.
GenerationRequest request(const QString &month, std::initializer_list<MonthFlag> flags = {})
{
    GenerationRequest r;
    r.month = Month::parse(month);
    for (MonthFlag f : flags)
        r.criteria.set(f, true);
    r.criteria.dueDate = r.month.day(10);
    return r;
}

// Joins every checkFees violation into one text, so comparing with an empty string prints them all
// on failure.
QString violations(Database &db)
{
    QStringList out;
    for (const FeeViolation &v : checkFees(db))
        out << v.toString();
    return out.join(QLatin1Char('\n'));
}

// Makes a statement fail for one student, the way a full disk or a broken row would.
void failInsertsFor(Database &db, qint64 stid)
{
    // PostgreSQL needs a trigger function plus a trigger that calls it, while the other branch
    // uses SQLite's RAISE(ABORT). Both raise "disk full" before a SessionFee insert, only for rows
    // of the given STID.
    if (db.isPostgres()) {
        db.exec(QStringLiteral("CREATE FUNCTION fail_fee() RETURNS trigger AS $$ BEGIN "
                               "RAISE EXCEPTION 'disk full'; END $$ LANGUAGE plpgsql"));
        db.exec(QStringLiteral("CREATE TRIGGER fail_fee BEFORE INSERT ON SessionFee FOR EACH ROW "
                               "WHEN (NEW.STID = %1) EXECUTE FUNCTION fail_fee()")
                    .arg(stid));
    } else {
        db.exec(
            QStringLiteral("CREATE TRIGGER fail_fee BEFORE INSERT ON SessionFee WHEN NEW.STID = %1 "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                .arg(stid));
    }
}

} // namespace

class TestFeeGeneration : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void monthChoices_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("lastMonth");
        QTest::addColumn<int>("lastClosed");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("selected");
        // With no months recorded, the choices are the previous, current and next month around
        // today, with today's month selected.
        QTest::newRow("empty table in January")
            << QDate(2025, 1, 20) << QString() << 0
            << QStringList{"Dec-2024", "Jan-2025", "Feb-2025"} << "Jan-2025";
        // December wraps into January of the next year.
        QTest::newRow("empty table in December")
            << QDate(2024, 12, 3) << QString() << 0
            << QStringList{"Nov-2024", "Dec-2024", "Jan-2025"} << "Dec-2024";
        // An open month is the only choice, even when today is months later.
        QTest::newRow("open month")
            << QDate(2025, 6, 1) << "Apr-2025" << 0 << QStringList{"Apr-2025"} << "Apr-2025";
        // After a closed month, only the month that follows it is offered, however far today has
        // moved on.
        QTest::newRow("December closed")
            << QDate(2025, 6, 1) << "Dec-2024" << 1 << QStringList{"Jan-2025"} << "Jan-2025";
    }
    void monthChoices()
    {
        QFETCH(QDate, today);
        QFETCH(QString, lastMonth);
        QFETCH(int, lastClosed);
        QFETCH(QStringList, items);
        QFETCH(QString, selected);
        FeeSchool s(today);
        if (!lastMonth.isEmpty()) {
            // A closed Jan-2020 row under SNO 1 comes first, so the choice must follow the row
            // with SNO 2, not the earliest one.
            s.db->exec(QStringLiteral(
                "INSERT INTO FeeMonthCrt (SNO, Mont, Clos) VALUES (1, 'Jan-2020', 1)"));
            s.db->exec(QStringLiteral("INSERT INTO FeeMonthCrt (SNO, Mont, Clos) VALUES (2, ?, ?)"),
                       {lastMonth, lastClosed});
        }
        const MonthChoice c = feeMonthChoices(*s.db, today);
        QStringList got;
        for (const Month &m : c.items)
            got << m.toString();
        QCOMPARE(got, items);
        QCOMPARE(c.selected.toString(), selected);
        // monthOpen is true only when the last row is still open.
        QCOMPARE(c.monthOpen, !lastMonth.isEmpty() && lastClosed == 0);
    }

    void transport_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("schoolCode");
        QTest::addColumn<bool>("single");
        // TransFT and TransCT keep two decimals; TransF, the amount charged, is whole
        QTest::addColumn<QList<double>>("expected"); // TransFT, TransCT, TransF
        // With the setup's 1000 fare and 200 concession, 15 of 30 days gives 1000 × 15 / 30 = 500
        // and 200 × 15 / 30 = 100, and the charge is 500 - 100 = 400.
        QTest::newRow("15 of 30 days")
            << "Apr-2025" << 15 << 0 << false << QList<double>{500, 100, 400};
        QTest::newRow("whole month")
            << "Apr-2025" << 30 << 0 << false << QList<double>{1000, 200, 800};
        // 1000 × 10 / 30 = 333.33 and 200 × 10 / 30 = 66.67; their difference, 266.66, is charged
        // as the whole number 267.
        QTest::newRow("10 of 30 days rounds")
            << "Apr-2025" << 10 << 0 << false << QList<double>{333.33, 66.67, 267};
        // Without code 27, May still counts 30 days, so 30 days is the whole fare.
        QTest::newRow("30 days of May")
            << "May-2025" << 30 << 0 << false << QList<double>{1000, 200, 800};
        // school code 27 counts the month's own days
        QTest::newRow("code 27: 30 of May's 31")
            << "May-2025" << 30 << 27 << false << QList<double>{967.74, 193.55, 774};
        QTest::newRow("code 27: all of May")
            << "May-2025" << 31 << 27 << false << QList<double>{1000, 200, 800};
        // The single-student generation charges the whole fare, whatever the transport days.
        QTest::newRow("one student: whole fare")
            << "Apr-2025" << 15 << 0 << true << QList<double>{1000, 200, 800};
    }
    void transport()
    {
        QFETCH(QString, month);
        QFETCH(int, days);
        QFETCH(int, schoolCode);
        QFETCH(bool, single);
        QFETCH(QList<double>, expected);
        FeeSchool s;
        s.session->SchoolCode = schoolCode;
        s.addClass(1, 1000);
        s.addVehicle(7, 1000);
        s.addStudent(1, "Rider", 1, false, 7);
        s.addStudent(2, "Walker", 1, false, 0);
        StudentConcession c;
        c.stid = 1;
        c.heads.insert("TransF", {"Optional", 200});
        c.reason = "Staff child";
        // Saving the concession also sets the student's Conc column, checked below.
        Concessions::save(*s.db, c);

        GenerationRequest r = request(month, {MonthFlag::Transp});
        r.criteria.transportDays = days;
        QVERIFY(generateFees(*s.db, *s.session, r).ok());
        if (single) {
            // Removing every record first leaves GenerateMonthFeeForStudent to write student 1's
            // record on its own.
            s.db->exec(QStringLiteral("DELETE FROM MonthFee"));
            QVERIFY(GenerateMonthFeeForStudent(*s.db, *s.session, 1));
        }
        const auto cell = [&](const char *column) {
            return LookupValue(*s.db, "MonthFee", column, "STID = 1").toDouble();
        };
        QCOMPARE((QList<double>{cell("TransFT"), cell("TransCT"), cell("TransF")}), expected);
        QCOMPARE(LookupValue(*s.db, "MonthFee", "TransC", "STID = 1").toString(),
                 QStringLiteral("Optional"));
        // The total is tuition 1000 plus the whole-number fare charged.
        QCOMPARE(s.value("Total", 1, month), 1000 + expected.at(2));
        QCOMPARE(s.value("TransF", 2, month), qint64(0)); // no vehicle, no fare
        QCOMPARE(LookupValue(*s.db, "Student", "Conc", "STID = 1").toInt(), 1);
        QCOMPARE(violations(*s.db), QString());
    }

    void lateFine_data()
    {
        QTest::addColumn<qint64>("prev");
        QTest::addColumn<qint64>("fine");
        // Exactly at the threshold there is no fine, so the balance must be above 10000. Above it
        // the fine is 5 % of the previous balance, 12000 × 5 / 100 = 600, and an advance gets
        // none.
        QTest::newRow("at the threshold") << qint64(10000) << qint64(0);
        QTest::newRow("above it") << qint64(12000) << qint64(600);
        QTest::newRow("an advance") << qint64(-12000) << qint64(0);
    }
    void lateFine()
    {
        QFETCH(qint64, prev);
        QFETCH(qint64, fine);
        FeeSchool s;
        s.addClass(1, 1000);
        s.addStudent(1, "Late", 1);
        s.addClosedMonth(1, 1, "Mar-2025", prev);
        GenerationRequest r = request("Apr-2025");
        r.criteria.fine = true;
        r.criteria.finePercent = 5;
        r.criteria.fineThreshold = 10000;
        QVERIFY(generateFees(*s.db, *s.session, r).ok());
        QCOMPARE(s.value("Prev", 1, "Apr-2025"), prev);
        QCOMPARE(s.value("LtFine", 1, "Apr-2025"), fine);
        QCOMPARE(s.value("Bal", 1, "Apr-2025"), prev + 1000 + fine);
        // Generation stores the threshold, as text, in the info row with SNO 24.
        QCOMPARE(LookupValue(*s.db, "info", "Valu2", "SNO = 24").toString(),
                 QStringLiteral("10000"));
        QCOMPARE(violations(*s.db), QString());
    }

    void hostelHeadsOnlyForHostelStudents()
    {
        FeeSchool s;
        s.addClass(1, 1000, {{"HostelFee", 4000}, {"HostelAdm", 3000}, {"HostelProm", 1000}});
        s.addStudent(1, "Day scholar", 1, false);
        s.addStudent(2, "Boarder", 1, true);
        QVERIFY(
            generateFees(*s.db, *s.session,
                         request("Apr-2025", {MonthFlag::HFee, MonthFlag::HAdm, MonthFlag::HProm}))
                .ok());
        for (const char *col :
             {"HostelFee", "HostelAdm", "HostelProm", "HostelFT", "HostelAdT", "HostelPT"})
            QCOMPARE(s.value(col, 1, "Apr-2025"), qint64(0));
        QCOMPARE(s.value("Total", 1, "Apr-2025"), qint64(1000));
        // The boarder pays 1000 + 4000 + 3000 + 1000 = 9000.
        QCOMPARE(s.value("Total", 2, "Apr-2025"), qint64(9000));
    }

    void regenerationKeepsWhatTheCounterChanged()
    {
        FeeSchool s;
        s.addClass(1, 1000, {{"StatF", 250}, {"ExamF", 500}});
        s.addStudent(1, "Kept", 1);
        s.addStudent(2, "Other", 1);
        s.addClosedMonth(1, 1, "Mar-2025", 20000);
        GenerationRequest r = request("Apr-2025", {MonthFlag::Stat});
        r.criteria.fine = true;
        r.criteria.finePercent = 5;
        r.criteria.fineThreshold = 10000;
        QVERIFY(generateFees(*s.db, *s.session, r).ok());
        // The 20000 brought from March is above 10000, so the fine is 20000 × 5 / 100 = 1000.
        QCOMPARE(s.value("LtFine", 1, "Apr-2025"), qint64(1000));
        QCOMPARE(s.value("StatF", 1, "Apr-2025"), qint64(250));

        // the counter: a hand fine, a discount, a stationery amount, an edited late fine, a payment
        Payments::correct(*s.db, *s.session,
                          {1,
                           {},
                           {{"Disc", 30}, {"StatF", 777}, {"LtFine", 99}},
                           QStringLiteral("sister's fees")});
        // The hand fine is written straight into the record, so RecalcFee is needed to bring the
        // totals in line before the payment.
        s.db->exec(
            QStringLiteral("UPDATE MonthFee SET Fine = 50 WHERE STID = 1 AND Mont = 'Apr-2025'"));
        RecalcFee(*s.db, 1);
        // Takes 300 from student 1 under receipt 11.
        Payments::pay(*s.db, *s.session, {1, 300, 11, {}, {}, false, {}, {}});
        // SNO is kept to show that the re-generation updates the row in place instead of inserting
        // a new one.
        const qint64 snoBefore = s.value("SNO", 1, "Apr-2025");

        // a new head applies now, and the class's criteria are not saved by a one-class run
        const FeeCriteria fine = r.criteria;
        // Exam is added, the fine settings are copied over, and the run is limited to class 1
        // section 1.
        r = request("Apr-2025", {MonthFlag::Stat, MonthFlag::Exam});
        r.criteria.fine = fine.fine;
        r.criteria.finePercent = fine.finePercent;
        r.criteria.fineThreshold = fine.fineThreshold;
        r.classId = 1;
        r.secId = 1;
        QVERIFY(generateFees(*s.db, *s.session, r).ok());
        QCOMPARE(s.value("ExamF", 1, "Apr-2025"), qint64(500));
        QCOMPARE(s.value("Fine", 1, "Apr-2025"), qint64(50));
        QCOMPARE(s.value("Disc", 1, "Apr-2025"), qint64(30));
        QCOMPARE(s.value("Rec", 1, "Apr-2025"), qint64(300));
        QCOMPARE(s.value("StatF", 1, "Apr-2025"), qint64(777));
        QCOMPARE(s.value("LtFine", 1, "Apr-2025"), qint64(99));
        QCOMPARE(s.value("SNO", 1, "Apr-2025"), snoBefore);
        // Total = 1000 tuition + 500 exam + 777 stationery + 50 hand fine - 30 discount + 99 late
        // fine = 2396.
        QCOMPARE(s.value("Total", 1, "Apr-2025"), qint64(1000 + 500 + 777 + 50 - 30 + 99));
        // The one-class run leaves the month's saved Exam flag at 0.
        QCOMPARE(LookupValue(*s.db, "FeeMonthCrt", "Exam", "Mont = 'Apr-2025'").toInt(), 0);

        // asked to, the late fine is recomputed; everything else still stays
        r.updateFineOnRegeneration = true;
        QVERIFY(generateFees(*s.db, *s.session, r).ok());
        // With updateFineOnRegeneration, the late fine returns to the computed 1000, while the
        // counter's stationery and the payment stay.
        QCOMPARE(s.value("LtFine", 1, "Apr-2025"), qint64(1000));
        QCOMPARE(s.value("StatF", 1, "Apr-2025"), qint64(777));
        QCOMPARE(s.value("Rec", 1, "Apr-2025"), qint64(300));
        QCOMPARE(CountRecords(*s.db, "MonthFee", "Mont = 'Apr-2025'"), qint64(2));
        QCOMPARE(violations(*s.db), QString());
    }

    void recalcFee_data()
    {
        QTest::addColumn<int>("months");
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
        QTest::newRow("five") << 5;
    }
    void recalcFee()
    {
        QFETCH(int, months);
        FeeSchool s;
        s.addClass(1, 1000);
        s.addStudent(1, "Chain", 1);
        // stale totals everywhere: each month charges 100, receives 10, and claims Prev 7
        for (int i = 1; i <= months; ++i)
            s.db->exec(
                QStringLiteral(
                    "INSERT INTO MonthFee (STID, SNO, Mont, TutionF, Fine, Disc, LtFine, Total, "
                    "Prev, GTotal, Rec, Bal) VALUES (1, ?, ?, 100, 0, 0, 0, 1, 7, 1, 10, 1)"),
                {i, Month(2025, i).toString()});
        // One call recomputes the student's whole chain of months.
        RecalcFee(*s.db, 1);
        // Only the last three months are recomputed: for five months the window starts at month 3,
        // for one or two months at month 1.
        const int first = months > 2 ? months - 2 : 1;
        qint64 bal = 0;
        for (int i = 1; i <= months; ++i) {
            const QString m = Month(2025, i).toString();
            if (i < first) {
                QCOMPARE(s.value("Total", 1, m), qint64(1)); // outside the window: untouched
                continue;
            }
            // The window's first month keeps its stored Prev of 7, and later months take the
            // previous balance. For five months: month 3 gives GTotal 107 and Bal 97, month 4 Prev
            // 97 and Bal 187, month 5 Prev 187 and Bal 277.
            const qint64 prev = i == first ? 7 : bal;
            QCOMPARE(s.value("Total", 1, m), qint64(100));
            QCOMPARE(s.value("Prev", 1, m), prev);
            QCOMPARE(s.value("GTotal", 1, m), 100 + prev);
            bal = 100 + prev - 10;
            QCOMPARE(s.value("Bal", 1, m), bal);
        }
    }

    void failingStudentIsReportedAndOthersKept_data()
    {
        QTest::addColumn<bool>("databaseFault");
        QTest::newRow("a statement fails") << true;
        QTest::newRow("class without structure") << false;
    }
    void failingStudentIsReportedAndOthersKept()
    {
        QFETCH(bool, databaseFault);
        FeeSchool s;
        s.addClass(1, 1000);
        // databaseFault decides whether class 2 has a structure. With one, the trigger fails the
        // insert; without one, the missing structure fails student 4.
        s.addClass(2, 2000, {}, databaseFault);
        for (int i = 1; i <= 7; ++i)
            s.addStudent(i, QStringLiteral("Student %1").arg(i), i == 4 ? 2 : 1);
        if (databaseFault)
            failInsertsFor(*s.db, 4);
        GenerationRequest r = request("Apr-2025");
        // Seven students in batches of three make three batches of 3, 3 and 1, so progress is
        // called three times.
        r.batchSize = 3;
        int calls = 0;
        r.progress = [&](int done, int total) {
            ++calls;
            // Always true here, so the run never cancels.
            return done <= total;
        };
        const GenerationResult res = generateFees(*s.db, *s.session, r);
        QVERIFY(!res.ok());
        // Six records and six SessionFee rows are kept. Student 4 has neither, so its MonthFee row
        // is not kept when its SessionFee insert fails.
        QCOMPARE(res.generated, 6);
        QCOMPARE(res.failed.size(), 1);
        QVERIFY2(res.failed.first().startsWith(QLatin1String("Student 4 (ID 4)")),
                 qPrintable(res.failed.first()));
        QVERIFY(!res.message.endsWith(QLatin1String("generated")));
        QVERIFY(res.message.contains(QLatin1String("Student 4")));
        // A missing structure adds warnings; a database fault adds none.
        QCOMPARE(res.warnings.isEmpty(), databaseFault);
        QCOMPARE(calls, 3);
        QCOMPARE(CountRecords(*s.db, "MonthFee", "Mont = 'Apr-2025'"), qint64(6));
        QCOMPARE(CountRecords(*s.db, "MonthFee", "STID = 4"), qint64(0));
        QCOMPARE(CountRecords(*s.db, "SessionFee", QString()), qint64(6));
        QCOMPARE(violations(*s.db), QString());
        // the admission's single record fails the same way, and says why
        try {
            // Generating student 4 alone hits the same cause, and the refusal text names it.
            GenerateMonthFeeForStudent(*s.db, *s.session, 4);
            QFAIL("the record was written");
        } catch (const Refusal &e) {
            QVERIFY2(e.text.contains(databaseFault ? "disk full" : "does not have fee structure"),
                     qPrintable(e.text));
        }
        QCOMPARE(CountRecords(*s.db, "MonthFee", "STID = 4"), qint64(0));
    }

    void cancelStopsBetweenBatches()
    {
        FeeSchool s;
        s.addClass(1, 1000);
        for (int i = 1; i <= 5; ++i)
            s.addStudent(i, QStringLiteral("S%1").arg(i), 1);
        GenerationRequest r = request("Apr-2025");
        r.batchSize = 2;
        // Returning false after the first batch stops the run: its two records stay and the result
        // is marked cancelled.
        r.progress = [](int, int) { return false; };
        const GenerationResult res = generateFees(*s.db, *s.session, r);
        QVERIFY(res.cancelled);
        QCOMPARE(res.generated, 2);
        QCOMPARE(CountRecords(*s.db, "MonthFee", QString()), qint64(2));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("openMonth");
        QTest::addColumn<bool>("students");
        QTest::addColumn<QString>("message");
        // An open month refuses generation of a different month.
        QTest::newRow("another month is open") << "May-2025"
                                               << "Apr-2025" << true << "close it";
        // Aug-2025 is not among the months offered.
        QTest::newRow("not offered") << "Aug-2025"
                                     << "" << true << "can be generated for";
        QTest::newRow("no students") << "Apr-2025"
                                     << "" << false << "There is No Student present";
    }
    void refusals()
    {
        QFETCH(QString, month);
        QFETCH(QString, openMonth);
        QFETCH(bool, students);
        QFETCH(QString, message);
        FeeSchool s;
        s.addClass(1, 1000);
        if (students)
            s.addStudent(1, "One", 1);
        if (!openMonth.isEmpty())
            s.db->exec(QStringLiteral("INSERT INTO FeeMonthCrt (SNO, Mont, Clos) VALUES (1, ?, 0)"),
                       {openMonth});
        // Taken after the setup, so the refused call is shown to write nothing.
        const QByteArray before = s.fingerprint();
        try {
            generateFees(*s.db, *s.session, request(month));
            QFAIL("generation was not refused");
        } catch (const Refusal &e) {
            QVERIFY2(e.text.contains(message), qPrintable(e.text));
        }
        QCOMPARE(s.fingerprint(), before);
    }

    void closingTheMonthOpensTheNext()
    {
        FeeSchool s;
        s.addClass(1, 1000);
        s.addStudent(1, "New", 1);
        // The Adm flag is saved in the month's FeeMonthCrt row, and the session's CurFeeMonth
        // becomes the month.
        QVERIFY(generateFees(*s.db, *s.session, request("Apr-2025", {MonthFlag::Adm})).ok());
        QCOMPARE(s.session->CurFeeMonth, QStringLiteral("Apr-2025"));
        QCOMPARE(LookupValue(*s.db, "FeeMonthCrt", "Adm", "Mont = 'Apr-2025'").toInt(), 1);
        // Closing returns the closed month, clears student 1's NewStd, empties CurFeeMonth and
        // makes May-2025 the month offered next.
        QCOMPARE(closeActiveMonth(*s.db, *s.session).toString(), QStringLiteral("Apr-2025"));
        QCOMPARE(LookupValue(*s.db, "Student", "NewStd", "STID = 1").toInt(), 0);
        QVERIFY(s.session->CurFeeMonth.isEmpty());
        QCOMPARE(feeMonthChoices(*s.db, s.session->today()).selected.toString(),
                 QStringLiteral("May-2025"));
        // A second close with no open month is refused, and generating one student then returns
        // false.
        QVERIFY_THROWS_EXCEPTION(Refusal, closeActiveMonth(*s.db, *s.session));
        QVERIFY(!GenerateMonthFeeForStudent(*s.db, *s.session, 1)); // no open month: nothing to do
    }

    void feeStructureSaving()
    {
        FeeSchool s;
        s.addClass(1, 1000, {}, false);
        FeeStructureInput in;
        in.classId = 1;
        in.session = s.session->CurSession;
        // EventF and HostelFee are blank: EventF is refused first, with its field, and then
        // HostelFee.
        in.boxes = {
            {"PromotF", "10"}, {"RegF", "20"}, {"CompF", "30"}, {"EventF", ""}, {"HostelFee", ""}};
        try {
            FeeStructures::save(*s.db, *s.session, in);
            QFAIL("saved without the event fee");
        } catch (const Refusal &e) {
            QCOMPARE(e.text, QStringLiteral("Enter Fee Please"));
            QCOMPARE(e.field, QStringLiteral("EventF"));
        }
        in.boxes["EventF"] = "40";
        QVERIFY_THROWS_EXCEPTION(Refusal, FeeStructures::save(*s.db, *s.session, in)); // hostel fee
        in.boxes["HostelFee"] = "50";
        // a box that is not an amount is refused, never saved as 0
        for (const char *typed : {"3O", "-30", "1e3", "۳۰"}) {
            in.boxes["CompF"] = QString::fromUtf8(typed);
            try {
                FeeStructures::save(*s.db, *s.session, in);
                QFAIL(typed);
            } catch (const Refusal &e) {
                QCOMPARE(e.field, QStringLiteral("CompF"));
            }
        }
        // None of the refused saves wrote a Fee row.
        QCOMPARE(CountRecords(*s.db, "Fee", QString()), qint64(0));
        in.boxes["CompF"] = "30";
        // A blank tuition box is accepted, unlike the event and hostel boxes.
        in.boxes["TutionF"] = "  ";
        const qint64 id = FeeStructures::save(*s.db, *s.session, in);
        // saving the class again updates its one row of the session
        in.boxes["TutionF"] = "1500";
        // The second save returns the same id and still leaves one Fee row.
        QCOMPARE(FeeStructures::save(*s.db, *s.session, in), id);
        QCOMPARE(CountRecords(*s.db, "Fee", QString()), qint64(1));
        const auto loaded = FeeStructures::load(*s.db, 1, s.session->CurSession);
        QVERIFY(loaded);
        QCOMPARE(loaded->amount("TutionF"), qint64(1500));
        // A head with no box loads as 0.
        QCOMPARE(loaded->amount("HostelProm"), qint64(0));
        QCOMPARE(loaded->className, QStringLiteral("Class 1"));
        // A session other than the current one is refused.
        in.session = QStringLiteral("1999-00");
        QVERIFY_THROWS_EXCEPTION(Refusal, FeeStructures::save(*s.db, *s.session, in));
    }

    void concessionNeedsAReason()
    {
        FeeSchool s;
        s.addClass(1, 1000);
        s.addStudent(1, "One", 1);
        StudentConcession c;
        c.stid = 1;
        // Half of 1255 gives 628.
        c.heads.insert("TutionF", {"Half", Concessions::amountFor("Half", 1255, 0)});
        QCOMPARE(c.head("TutionF").amount, qint64(628));
        // Without a reason nothing is saved, and Conc stays 0.
        QVERIFY_THROWS_EXCEPTION(Refusal, Concessions::save(*s.db, c));
        QCOMPARE(CountRecords(*s.db, "Concession", QString()), qint64(0));
        QCOMPARE(LookupValue(*s.db, "Student", "Conc", "STID = 1").toInt(), 0);
        c.reason = "Orphan";
        Concessions::save(*s.db, c);
        QCOMPARE(Concessions::load(*s.db, 1)->head("TutionF").kind, QStringLiteral("Half"));
        QVERIFY(generateFees(*s.db, *s.session, request("Apr-2025")).ok());
        // The concession is the fixed amount of 628, taken from class 1's tuition of 1000, which
        // leaves 372.
        QCOMPARE(s.value("TutionF", 1, "Apr-2025"), qint64(1000 - 628));
        Concessions::remove(*s.db, 1);
        // After removal, the single-student rebuild restores full tuition, sets TutionC to None
        // and sets Conc to 0.
        QVERIFY(GenerateMonthFeeForStudent(*s.db, *s.session, 1));
        QCOMPARE(s.value("TutionF", 1, "Apr-2025"), qint64(1000));
        QCOMPARE(LookupValue(*s.db, "MonthFee", "TutionC", "STID = 1").toString(),
                 QStringLiteral("None"));
        QCOMPARE(s.value("Conc", 1, "Apr-2025"), qint64(0));
    }

    void checkFindsBrokenInvariants()
    {
        FeeSchool s;
        s.addClass(1, 1000);
        s.addStudent(1, "One", 1);
        s.addStudent(2, "Two", 1);
        QVERIFY(generateFees(*s.db, *s.session, request("Apr-2025")).ok());
        // After a 400 payment every rule holds; each later update breaks one.
        Payments::pay(*s.db, *s.session, {1, 400, 5, {}, {}, false, {}, {}});
        QCOMPARE(violations(*s.db), QString());
        // Changing tuition without its total breaks "Total" for student 2.
        s.db->exec(QStringLiteral("UPDATE MonthFee SET TutionF = 900 WHERE STID = 2"));
        // A receipt balance of 1 breaks the receipt chain.
        s.db->exec(QStringLiteral("UPDATE RecDetail SET Bal = 1 WHERE STID = 1"));
        // Rec no longer matches the receipts and SessionFee is not updated, which gives "Rec" and
        // two SessionFee rules.
        s.db->exec(
            QStringLiteral("UPDATE MonthFee SET Rec = 450, Bal = GTotal - 450 WHERE STID = 1"));
        // what a receipt prints besides the record: its receipt list and the session summary
        s.db->exec(QStringLiteral("UPDATE MonthFee SET CRNo = '5,9' WHERE STID = 1"));
        // Changing AprF gives student 2 a SessionFee rule.
        s.db->exec(QStringLiteral("UPDATE SessionFee SET AprF = 1 WHERE STID = 2"));
        // The expected list is ordered by student, then by rule, so the comparison needs checkFees
        // to report them in that order.
        QStringList rules;
        for (const FeeViolation &v : checkFees(*s.db))
            rules << QStringLiteral("%1 %2").arg(v.stid).arg(v.rule);
        // student 1's Rec changed without its summary: AprR and AprB disagree
        QCOMPARE(rules, (QStringList{"1 CRNo", "1 Rec", "1 Receipt chain", "1 SessionFee",
                                     "1 SessionFee", "2 SessionFee", "2 Total"}));
    }

    // A first generation stopped after some batches (the program killed) and run again gives
    // exactly the records of a generation that was never interrupted, late fines included.
    void interruptedFirstGenerationIsFinished()
    {
        // The same setup runs twice, once for an uninterrupted run and once for a run cut short,
        // so their fingerprints can be compared.
        const auto build = [](FeeSchool &s) {
            s.addClass(1, 1000, {{"ExamF", 300}});
            s.addVehicle(7, 900);
            for (int i = 1; i <= 7; ++i) {
                // Odd-numbered students ride vehicle 7, and March balances rise by 1500, from 9500
                // for student 1 to 18500 for student 7.
                s.addStudent(i, QStringLiteral("S%1").arg(i), 1, false, i % 2 ? 7 : 0);
                s.addClosedMonth(i, 1, "Mar-2025", 8000 + 1500 * i);
            }
        };
        GenerationRequest r = request("Apr-2025", {MonthFlag::Transp, MonthFlag::Exam});
        r.criteria.transportDays = 15;
        r.criteria.fine = true;
        r.criteria.finePercent = 5;
        r.criteria.fineThreshold = 10000;
        r.batchSize = 2;

        FeeSchool whole;
        build(whole);
        QVERIFY(generateFees(*whole.db, *whole.session, r).ok());
        QVERIFY(!firstGenerationUnfinished(*whole.db, r.month));
        // Student 7's 18500 is above 10000, so the fine is 18500 × 5 / 100 = 925.
        QCOMPARE(whole.value("LtFine", 7, "Apr-2025"), qint64(925));

        FeeSchool cut;
        build(cut);
        GenerationRequest killed = r;
        // With batches of two, the throw after the second batch leaves four records, as a killed
        // program would.
        killed.progress = [](int done, int) {
            if (done >= 4)
                throw std::runtime_error("killed");
            return true;
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, generateFees(*cut.db, *cut.session, killed));
        QCOMPARE(CountRecords(*cut.db, "MonthFee", "Mont = 'Apr-2025'"), qint64(4));
        QVERIFY(firstGenerationUnfinished(*cut.db, r.month));

        // run again as the form and the command line do: with the month's saved criteria
        Session again(*cut.db);
        again.setToday(cut.session->today());
        again.loadGlobals();
        GenerationRequest rerun = request("Apr-2025");
        rerun.criteria = loadFeeCriteria(*cut.db, again, rerun.month);
        const GenerationResult res = generateFees(*cut.db, again, rerun);
        QVERIFY2(res.ok(), qPrintable(res.message));
        // The result reports a resumed first generation, and its message says the earlier run had
        // not finished.
        QVERIFY(res.firstGeneration);
        QVERIFY(res.resumed);
        QVERIFY2(res.message.contains(QLatin1String("had not finished")), qPrintable(res.message));
        QVERIFY(!firstGenerationUnfinished(*cut.db, r.month));
        // The finished records match the uninterrupted run exactly.
        QCOMPARE(cut.fingerprint(), whole.fingerprint());
        QCOMPARE(violations(*cut.db), QString());

        // a later run is a re-generation again
        const GenerationResult later = generateFees(*cut.db, again, rerun);
        QVERIFY(!later.firstGeneration);
        QVERIFY(!later.resumed);
        QCOMPARE(cut.fingerprint(), whole.fingerprint());
    }

    // The "update fine" option governs a re-generation with the fine on; with the fine off the
    // month charges no late fine.
    void regenerationWithoutFineClearsTheLateFine()
    {
        FeeSchool s;
        s.addClass(1, 1000);
        s.addStudent(1, "Late", 1);
        s.addClosedMonth(1, 1, "Mar-2025", 12000);
        GenerationRequest r = request("Apr-2025");
        r.criteria.fine = true;
        r.criteria.finePercent = 5;
        r.criteria.fineThreshold = 10000;
        QVERIFY(generateFees(*s.db, *s.session, r).ok());
        QCOMPARE(s.value("LtFine", 1, "Apr-2025"), qint64(600));
        // With the fine off, the re-generation clears the late fine, and Bal becomes 12000 + 1000
        // = 13000.
        r.criteria.fine = false;
        QVERIFY(generateFees(*s.db, *s.session, r).ok());
        QCOMPARE(s.value("LtFine", 1, "Apr-2025"), qint64(0));
        QCOMPARE(s.value("Bal", 1, "Apr-2025"), qint64(13000));
        QCOMPARE(violations(*s.db), QString());
    }
};

QTEST_GUILESS_MAIN(TestFeeGeneration)
#include "test_feegeneration.moc"
