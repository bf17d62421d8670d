/*
 * Checks the dashboard figures registered by Contributions against sums computed directly from the
 * rows of a demo school, to which hand-made fee, expense, staff, salary and withdrawal rows are
 * added. Figures are fetched from a DashboardRegistry by key, given a Database and a Session. An
 * unregistered key yields an empty optional, and the tests rely on this to show that a program
 * with only some subsystems reports the other figures as missing. Further tests cover the fee
 * month caption, the load steps that fill empty info values, how DashboardForm fits and labels its
 * figures, and the school name caption.
 */
#include "Contributions.h"
#include "MessageRecorder.h"
#include "ScreenFit.h"
#include "TestDb.h"
#include "core/Dashboard.h"
#include "core/LocalSettings.h"
#include "core/MainCommands.h"
#include "core/Session.h"
#include "core/db/SqlQuery.h"
#include "core/gui/AppContext.h"
#include "core/gui/DashboardForm.h"
#include "tools/demo/DemoSchool.h"

#include <QHash>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A fixed day keeps the month-based figures independent of the clock.
const QDate Today(2025, 2, 15);

// The defaults make a STID missing from the hash read as an inactive student, so its fee rows are
// skipped.
struct StudentRow
{
    bool active = false;
    qint64 classId = 0;
    qint64 secId = 0;
    QString gender;
};

// A demo school with fee records, expenses, staff, salaries and withdrawals added by hand.
std::unique_ptr<Database> school(QString *sessionOut)
{
    auto db = TestDb::createInstalled();
    DemoOptions opt;
    opt.students = 60;
    opt.today = Today;
    fillDemoSchool(*db, opt);
    const QString session = db->scalar("SELECT SchSession FROM Sessions WHERE Act = 1").toString();
    *sessionOut = session;

    // Students 1 to 5 become inactive, which leaves 55 of the 60 active.
    db->exec("UPDATE Student SET ACT = 0 WHERE STID <= 5");
    // Jan-2025 is closed and Feb-2025 is open, so the session's current fee month becomes
    // Feb-2025.
    db->exec(
        "INSERT INTO FeeMonthCrt (SNO, Mont, Clos) VALUES (1, 'Jan-2025', 1), (2, 'Feb-2025', 0)");
    // Students 1 to 30 get a row for each month. In February every fourth student has a credit of
    // -50, which the outstanding figure must not subtract.
    for (int stid = 1; stid <= 30; ++stid) {
        db->exec(
            "INSERT INTO MonthFee (STID, SNO, Mont, Total, Bal) VALUES (?, 1, 'Jan-2025', ?, ?)",
            {stid, 1000 + stid, stid % 3 == 0 ? 0 : 100 * stid});
        db->exec(
            "INSERT INTO MonthFee (STID, SNO, Mont, Total, Bal) VALUES (?, 2, 'Feb-2025', ?, ?)",
            {stid, 2000 + stid, stid % 4 == 0 ? -50 : 10 * stid});
    }
    // Only the three February 2025 dates count this month, giving 100 + 200 + 3200 = 3500. The
    // last day of January, the first of March and February 2024 all fall outside.
    const std::pair<QDate, int> expenses[] = {
        {QDate(2025, 2, 1), 100}, {QDate(2025, 2, 28), 200},  {QDate(2025, 1, 31), 400},
        {QDate(2025, 3, 1), 800}, {QDate(2024, 2, 10), 1600}, {QDate(2025, 2, 15), 3200},
    };
    int sno = 0;
    for (const auto &[date, amount] : expenses)
        db->exec("INSERT INTO Exp (SNO, Dat, Amount) VALUES (?, ?, ?)", {++sno, date, amount});
    // the demo's own staff give way to four whose figures the test knows
    db->exec("DELETE FROM BalSheet");
    db->exec("DELETE FROM Emp");
    // Employee 3 is inactive. Net pay per employee is Pay + PrevC + Pother - DAdv - DOP - Dother =
    // 20080 × EID - 260, so employees 1, 2 and 4 sum to 20080 × 7 - 780 = 139780.
    const int act[] = {1, 1, 0, 1};
    for (int eid = 1; eid <= 4; ++eid) {
        db->exec("INSERT INTO Emp (EID, Name, ACT) VALUES (?, ?, ?)",
                 {eid, QStringLiteral("Staff %1").arg(eid), act[eid - 1]});
        db->exec("INSERT INTO BalSheet (EID, Pay, PrevC, Pother, DAdv, DOP, Dother) VALUES (?, ?, "
                 "?, ?, ?, ?, ?)",
                 {eid, 20000 * eid, 100 * eid, 50, 300, 20 * eid, 10});
    }
    // Salary paid sums all four rows, across both months and including inactive employee 3, for a
    // total of 13200.
    db->exec("INSERT INTO MonthSalary (SNO, EID, Mont, Paid) VALUES (1, 1, 'Jan-2025', 5000), "
             "(1, 2, 'Jan-2025', 3000), (2, 1, 'Feb-2025', 4500), (1, 3, 'Jan-2025', 700)");
    // Only withdrawals in the active session count; the '2000-01' row does not, which leaves 2.
    db->exec("INSERT INTO WithDraw (SNO, STID, SchSession) VALUES (1, 1, ?), (2, 2, '2000-01'), "
             "(3, 3, ?)",
             {session, session});
    return db;
}

// Aborts the run on an unregistered key instead of returning 0, which could match an expected
// zero.
qint64 figure(const Contributions &c, const QString &key, Database &db, Session &s)
{
    const std::optional<QVariant> v = c.dashboard.value(key, db, s);
    if (!v)
        qFatal("figure %s is not registered", qPrintable(key));
    return v->toLongLong();
}

} // namespace

class TestDashboard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void figuresMatchTheRows()
    {
        QString sessionName;
        auto db = school(&sessionName);
        Session s(*db);
        s.setToday(Today);
        s.loadGlobals();
        // Feb-2025 is the last month with Clos = 0.
        QCOMPARE(s.CurFeeMonth, QStringLiteral("Feb-2025"));

        // the same figures, from the rows themselves
        QHash<qint64, StudentRow> students;
        {
            SqlQuery q(*db, "SELECT STID, ACT, ClassID, SecID, Gender FROM Student");
            q.exec();
            while (q.next())
                students.insert(q.value(0).toLongLong(),
                                {q.value(1).toInt() == 1, q.value(2).toLongLong(),
                                 q.value(3).toLongLong(), q.value(4).toString()});
        }
        // Only the keys are used below: a student's fee row counts only when their section exists
        // in Sect.
        QHash<qint64, qint64> sectionClass;
        {
            SqlQuery q(*db, "SELECT SecID, ClassID FROM Sect");
            q.exec();
            while (q.next())
                sectionClass.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
        }
        qint64 active = 0, male = 0, female = 0;
        for (const StudentRow &st : std::as_const(students)) {
            active += st.active;
            male += st.active && st.gender == QLatin1String("Male");
            female += st.active && st.gender == QLatin1String("Female");
        }
        qint64 outstanding = 0, billed = 0;
        {
            SqlQuery q(*db, "SELECT STID, Mont, Total, Bal FROM MonthFee");
            q.exec();
            while (q.next()) {
                const StudentRow st = students.value(q.value(0).toLongLong());
                // Keeps active students, the current fee month and known sections. Billed adds
                // every total, while outstanding adds only positive balances: student 6's 60
                // counts, but student 8's -50 does not.
                if (!st.active || q.value(1).toString() != QLatin1String("Feb-2025") ||
                    !sectionClass.contains(st.secId))
                    continue;
                billed += q.value(2).toLongLong();
                if (q.value(3).toLongLong() > 0)
                    outstanding += q.value(3).toLongLong();
            }
        }
        qint64 expenses = 0;
        {
            SqlQuery q(*db, "SELECT Dat, Amount FROM Exp");
            q.exec();
            while (q.next()) {
                const QDate d = q.value(0).toDate();
                // Matches Today's year and month, not the session or any other date range.
                if (d.year() == Today.year() && d.month() == Today.month())
                    expenses += q.value(1).toLongLong();
            }
        }
        qint64 netPay = 0;
        {
            SqlQuery q(*db, "SELECT Emp.ACT, Pay, PrevC, Pother, DAdv, DOP, Dother FROM Emp "
                            "INNER JOIN BalSheet ON BalSheet.EID = Emp.EID");
            q.exec();
            while (q.next()) {
                // Only active staff enter net pay.
                if (q.value(0).toInt() == 1)
                    netPay += q.value(1).toLongLong() + q.value(2).toLongLong() +
                              q.value(3).toLongLong() - q.value(4).toLongLong() -
                              q.value(5).toLongLong() - q.value(6).toLongLong();
            }
        }

        const Contributions c;
        const auto f = [&](const QString &key) { return figure(c, key, *db, s); };
        QCOMPARE(f(DashboardFigure::ActiveStudents), active);
        // The literal value pins the fixture too, so the row sums and the figure cannot drift
        // together unnoticed.
        QCOMPARE(f(DashboardFigure::ActiveStudents), 55);
        QCOMPARE(f(DashboardFigure::MaleStudents), male);
        QCOMPARE(f(DashboardFigure::FemaleStudents), female);
        // Every active demo student is Male or Female, so the two counts cover all of them.
        QCOMPARE(male + female, active);
        QCOMPARE(f(DashboardFigure::FeeOutstanding), outstanding);
        // Guards against a fixture in which both sides would be zero.
        QVERIFY(outstanding > 0);
        QCOMPARE(f(DashboardFigure::FeeBilled), billed);
        QCOMPARE(f(DashboardFigure::ExpensesThisMonth), expenses);
        QCOMPARE(f(DashboardFigure::ExpensesThisMonth), 3500);
        QCOMPARE(f(DashboardFigure::ActiveStaff), 3);
        QCOMPARE(f(DashboardFigure::StaffNetPay), netPay);
        QCOMPARE(f(DashboardFigure::SalaryPaid), 5000 + 3000 + 4500 + 700);
        QCOMPARE(f(DashboardFigure::Withdrawals), 2);
    }

    void feeMonthCaption_data()
    {
        QTest::addColumn<QStringList>("openMonths"); // in SNO order
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("caption");
        // A closed Dec-2024 row always sits at SNO 1. With open months the caption is the last of
        // them. With none it is the month after today's month, rolling into the next year in
        // December.
        QTest::newRow("last open month")
            << QStringList{"Jan-2025", "Feb-2025"} << Today << "Feb-2025";
        QTest::newRow("none open") << QStringList{} << Today << "Mar-2025";
        QTest::newRow("none open in December")
            << QStringList{} << QDate(2024, 12, 31) << "Jan-2025";
    }

    void feeMonthCaption()
    {
        QFETCH(QStringList, openMonths);
        QFETCH(QDate, today);
        QFETCH(QString, caption);
        auto db = TestDb::createInstalled();
        db->exec("INSERT INTO FeeMonthCrt (SNO, Mont, Clos) VALUES (1, 'Dec-2024', 1)");
        for (int i = 0; i < openMonths.size(); ++i)
            db->exec("INSERT INTO FeeMonthCrt (SNO, Mont, Clos) VALUES (?, ?, 0)",
                     {i + 2, openMonths[i]});
        Session s(*db);
        s.setToday(today);
        const Contributions c;
        // Dereferenced without a check because Contributions registers FeeMonth.
        QCOMPARE(c.dashboard.value(DashboardFigure::FeeMonth, *db, s)->toString(), caption);
    }

    void loadStepsFillTheGatewayDefaults()
    {
        auto db = TestDb::createInstalled();
        // Eight info values are cleared, then 11 and 13 are given text. The load steps must write
        // '0' only into those still NULL and leave the existing values alone.
        db->exec("UPDATE info SET Valu2 = NULL WHERE SNO IN (12, 13, 14, 15, 16, 17, 18, 22)");
        db->exec("UPDATE info SET Valu2 = 'keep' WHERE SNO = 11");
        db->exec("UPDATE info SET Valu2 = 'set' WHERE SNO = 13");
        Session s(*db);
        const Contributions c;
        c.dashboard.runLoadSteps(*db, s);
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM info WHERE SNO IN (12, 14, 15, 16, 17, 18, 22) "
                            "AND Valu2 = '0'")
                     .toInt(),
                 7);
        QCOMPARE(db->scalar("SELECT Valu2 FROM info WHERE SNO = 13").toString(),
                 QStringLiteral("set"));
        QCOMPARE(db->scalar("SELECT Valu2 FROM info WHERE SNO = 11").toString(),
                 QStringLiteral("keep"));
    }

    void everyShownFigureIsContributed()
    {
        const Contributions c;
        for (const QString &key : {DashboardFigure::ActiveStudents, DashboardFigure::MaleStudents,
                                   DashboardFigure::FemaleStudents, DashboardFigure::Withdrawals,
                                   DashboardFigure::FeeMonth, DashboardFigure::FeeBilled,
                                   DashboardFigure::FeeOutstanding,
                                   DashboardFigure::ExpensesThisMonth, DashboardFigure::ActiveStaff,
                                   DashboardFigure::StaffNetPay, DashboardFigure::SalaryPaid})
            QVERIFY2(c.dashboard.has(key), qPrintable(key));
    }

    void aFigureNobodyContributedIsMissing()
    {
        auto db = TestDb::createInstalled();
        Session s(*db);
        DashboardRegistry registry;
        // An empty registry reports every key as missing rather than as zero.
        QVERIFY(!registry.value(DashboardFigure::ActiveStudents, *db, s));
        registry.runLoadSteps(*db, s); // nothing to run
        registerStudentFigures(registry);
        // After registration the figure is present and equals 0 on a database without students;
        // fee keys stay absent.
        QVERIFY(registry.value(DashboardFigure::ActiveStudents, *db, s));
        QCOMPARE(registry.value(DashboardFigure::ActiveStudents, *db, s)->toLongLong(), 0);
        QVERIFY(!registry.has(DashboardFigure::FeeBilled));
        QVERIFY(!registry.value(DashboardFigure::FeeBilled, *db, s));
        QVERIFY(!registry.value(QStringLiteral("noSuchFigure"), *db, s));
    }

    void formShowsTheFiguresOnASmallScreen()
    {
        QString sessionName;
        auto db = school(&sessionName);
        Session s(*db);
        s.loadGlobals();
        s.setToday(Today);
        QTemporaryDir dir;
        LocalSettings settings(dir.filePath(QStringLiteral("school.conf")));
        const Contributions c;
        // The form reads its figures through the registry passed in the context.
        AppContext context{s, settings, recordedMessages(), nullptr, &c.dashboard};
        MessageRecorder messages;
        DashboardForm form(context);
        form.refresh();

        // The close button, the last figure label and every dashboard button must stay within a
        // small screen.
        QStringList commands{QStringLiteral("cmdClose"), QStringLiteral("lblSalaryPaid")};
        for (const MainCommands::DashButton &b : MainCommands::dashboardButtons())
            commands.append(b.key);
        QVERIFY(fitsSmallScreen(form, commands));
        // Refreshing must raise no messages, whether all figures or only some are present.
        QVERIFY(messages.entries.isEmpty());
        const auto label = [&form](const char *name) {
            return form.findChild<QLabel *>(QLatin1String(name))->text();
        };
        QCOMPARE(label("lblActiveStudents"),
                 QString::number(figure(c, DashboardFigure::ActiveStudents, *db, s)));
        QCOMPARE(label("lblFeeOutstanding"),
                 QString::number(figure(c, DashboardFigure::FeeOutstanding, *db, s)));
        QCOMPARE(label("lblFeeMonth"), QStringLiteral("Feb-2025"));

        // a program without the fee subsystem shows its figures as missing, the others as they are
        DashboardRegistry studentsOnly;
        registerStudentFigures(studentsOnly);
        AppContext partial{s, settings, recordedMessages(), nullptr, &studentsOnly};
        DashboardForm without(partial);
        without.refresh();
        QVERIFY(messages.entries.isEmpty());
        // A missing figure is shown as '-'.
        QCOMPARE(without.findChild<QLabel *>(QStringLiteral("lblFeeOutstanding"))->text(),
                 QStringLiteral("-"));
        QCOMPARE(without.findChild<QLabel *>(QStringLiteral("lblFeeMonth"))->text(),
                 QStringLiteral("-"));
        QCOMPARE(without.findChild<QLabel *>(QStringLiteral("lblActiveStudents"))->text(),
                 label("lblActiveStudents"));
    }

    void nameCaption()
    {
        auto db = TestDb::createInstalled();
        db->exec("UPDATE info SET Valu = 'Green Valley School' WHERE SNO = 2");
        db->exec("UPDATE info SET Valu = 'Lahore' WHERE SNO = 19");
        // The two info values are joined with two spaces.
        QCOMPARE(Dashboard::nameCaption(*db), QStringLiteral("Green Valley School  Lahore"));
    }
};

QTEST_MAIN(TestDashboard)
#include "test_dashboard.moc"
