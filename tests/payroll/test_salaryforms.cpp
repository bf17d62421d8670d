/*
 * Drives the payroll forms through their widgets, found by object name, against a fresh payroll
 * database per test, and checks both what the forms show and what lands in the database. Each test
 * builds a Harness, which seeds the same three employees and a session with every right, and hands
 * the forms an AppContext that sends every message box to the recorder. Tests then read messages
 * back through the recorder, or pre-load its answers for confirmations. Some checks only work once
 * the form is shown and active, because the recomputation they check runs when focus leaves a box.
 */
#include "FormProbe.h"
#include "MessageRecorder.h"
#include "PayrollFixture.h"
#include "ScreenFit.h"

#include "core/LocalSettings.h"
#include "core/gui/FormRegistry.h"
#include "core/gui/InputBoxes.h"
#include "payroll/SalaryCheck.h"
#include "payroll/SalaryGeneration.h"
#include "payroll/forms/PayrollForms.h"
#include "payroll/forms/SalaryAdjForm.h"
#include "payroll/forms/SalaryGenForm.h"
#include "payroll/forms/SalarySheetForm.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Two employees with sheets, one without, and a logged-in user with every right.
struct Harness
{
    // Seeded by the constructor. The LocalSettings file lives in the temporary directory, so no
    // test writes settings outside it.
    PayrollSchool school;
    QTemporaryDir dir;
    LocalSettings settings{dir.filePath(QStringLiteral("local.ini"))};
    MessageRecorder messages;
    std::unique_ptr<AppContext> context;

    // Teacher 1 has 20,000 a month with 1,000 towards an advance of 1,500 and 500 security. Clerk
    // 2 has 12,000. New Guard 3 is added with the flag that leaves him without a sheet. The
    // context is built last because it holds references to the session and the settings.
    Harness()
    {
        school.addEmployee(1, "Teacher", 20000, {1000, 500, 0, 0, 0, 0});
        school.giveAdvance(1, 1500);
        school.addEmployee(2, "Clerk", 12000);
        school.addEmployee(3, "New Guard", 0, {}, false);
        school.session->CurRights.fill({true, true, true, true});
        context = std::make_unique<AppContext>(
            AppContext{*school.session, settings, recordedMessages(), nullptr});
    }

    void generateJanuary()
    {
        SalaryGenerationRequest r;
        r.month = Month(2025, 1);
        // QVERIFY inside a void member returns from this function only, so a failed generation is
        // recorded but the calling test keeps running.
        QVERIFY(generateSalaries(*school.db, *school.session, r).ok());
    }
};

// Clicking Generate only starts the work; the wait polls isGenerating for up to 60 seconds. It
// returns false on timeout, so callers must check the result.
bool generateAndWait(SalaryGenForm &form)
{
    child<QPushButton>(form, "cmdGenerate")->click();
    return QTest::qWaitFor([&form] { return !form.isGenerating(); }, 60000);
}

} // namespace

class TestSalaryForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void registersForms()
    {
        FormRegistry registry;
        registerPayrollForms(registry);
        for (const char *name : {"frmGenerate", "frmEmpSal", "frmSalaryAdj"})
            QVERIFY2(registry.has(QString::fromLatin1(name)), name);
    }

    void formsFitTheScreen()
    {
        Harness h;
        SalaryGenForm gen(*h.context);
        // Each list names the widgets that must still be reachable on a small screen.
        QVERIFY(fitsSmallScreen(gen, {"cmdGenerate", "cmdCloseMonth", "cmdPrint", "cmdClose"}));
        SalaryAdjForm adj(*h.context);
        QVERIFY(fitsSmallScreen(adj, {"txtEID", "txtPaid", "cmdSave", "cmdSlip", "cmdClose"}));
        SalarySheetForm sheet(*h.context);
        QVERIFY(fitsSmallScreen(sheet, {"txtPay", "txtDSec", "cmdSave", "cmdReport", "cmdClose"}));
    }

    // A typed month that is no month is refused; the generation names the employee without a
    // sheet; closing offers the next month.
    void generateAndCloseFromTheForm()
    {
        Harness h;
        SalaryGenForm form(*h.context);
        auto *month = child<QLineEdit>(form, "txtMonth");
        // With no months yet the form offers the month of the session's today, which is Jan-2025
        // in this fixture.
        QCOMPARE(month->text(), QString("Jan-2025"));
        month->setText("Jan-2025'--");
        child<QPushButton>(form, "cmdGenerate")->click();
        // The refused text never starts a generation, so there is nothing to wait for and no
        // MonthCrt row is created.
        QVERIFY(!form.isGenerating());
        QVERIFY(h.messages.lastText().contains("for example Jan-2025"));
        QCOMPARE(CountRecords(*h.school.db, "MonthCrt", "1 = 1"), qint64(0));

        month->setText("Jan-2025");
        // Cleared so that the generation's own message is the only entry counted below.
        h.messages.clear();
        QVERIFY(generateAndWait(form));
        QCOMPARE(h.messages.entries.size(), 1);
        // The completion message is a warning rather than a plain message, because New Guard has
        // no sheet and is named in it.
        QCOMPARE(h.messages.entries.last().kind, QString("warning"));
        QVERIFY(h.messages.lastText().startsWith("Salary Update Completed"));
        QVERIFY(h.messages.lastText().contains("New Guard (ID 3)"));
        // Two rows, for Teacher and Clerk; New Guard is skipped.
        QCOMPARE(CountRecords(*h.school.db, "MonthSalary", "Mont = 'Jan-2025'"), qint64(2));
        QCOMPARE(child<QTableView>(form, "grdMonths")->model()->rowCount(), 1);

        // The queued answer confirms the close prompt; without it the recorder's default answer
        // would decide whether the month closes.
        h.messages.answers = {true};
        child<QPushButton>(form, "cmdCloseMonth")->click();
        QCOMPARE(CountRecords(*h.school.db, "MonthCrt", "Clos = 1"), qint64(1));
        // Once Jan-2025 is closed the form moves its month box on to the next month.
        QCOMPARE(month->text(), QString("Feb-2025"));
    }

    void adjustmentSavesThePayment()
    {
        Harness h;
        h.generateJanuary();
        SalaryAdjForm form(*h.context);
        QCOMPARE(child<QLabel>(form, "lblMonth")->text(), QString("Jan-2025"));
        // nothing loaded: refused, nothing written
        const QByteArray before = h.school.fingerprint();
        child<QPushButton>(form, "cmdSave")->click();
        QVERIFY(h.messages.lastText().startsWith("Load an employee's salary"));
        QCOMPARE(h.school.fingerprint(), before);

        auto *eid = child<QLineEdit>(form, "txtEID");
        typeThenEnter(eid, "Teach");
        QCOMPARE(child<QLineEdit>(form, "txtName")->text(), QString("Teacher"));
        // 20,000 less the advance recovery of 1,000 and security of 500 gives 18,500. The advance
        // balance is the 1,500 given less the 1,000 recovered.
        QCOMPARE(child<QLineEdit>(form, "txtTotal")->text(), QString("18500"));
        QCOMPARE(child<QLineEdit>(form, "txtAdvBal")->text(), QString("500"));

        // leaving a box is what works the month out
        form.show();
        form.activateWindow();
        // Focus-out events are only delivered to an active window, so without this the boxes below
        // would never recompute.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *days = child<QLineEdit>(form, "txtDays");
        days->setFocus();
        days->setText("35");
        child<QLineEdit>(form, "txtPrevC")->setFocus();
        QVERIFY(h.messages.lastText().startsWith("Days more than 31"));
        // Moving focus away from 35 shows the warning and clamps the box to 31.
        QCOMPARE(days->text(), QString("31"));
        days->setText("15");
        days->setFocus();
        child<QLineEdit>(form, "txtPaid")->setFocus();
        // 15 of 30 days on 20,000 gives 10,000. Less 1,000 and 500 that leaves a total of 8,500.
        QCOMPARE(child<QLineEdit>(form, "txtPay")->text(), QString("10000"));
        QCOMPARE(child<QLineEdit>(form, "txtTotal")->text(), QString("8500"));
        child<QLineEdit>(form, "txtPaid")->setText("6000");
        // The balance follows the paid box as it is typed: 8,500 less 6,000 paid leaves 2,500.
        QCOMPARE(child<QLineEdit>(form, "txtBal")->text(), QString("2500"));
        child<QPushButton>(form, "cmdSave")->click();
        QCOMPARE(h.messages.lastText(), QString("Salary Editting Saved"));
        QCOMPARE(h.school.salary("Paid", 1, "Jan-2025"), qint64(6000));
        QCOMPARE(h.school.salary("Bal", 1, "Jan-2025"), qint64(2500));
        QCOMPARE(h.school.salary("Dys", 1, "Jan-2025"), qint64(15));

        // one match: the month's figures come next
        typeThenEnter(eid, "Teach");
        // A search that matches a single employee loads him and puts focus on the days box.
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(form, "txtDays"));

        child<QPushButton>(form, "cmdNext")->click();
        QCOMPARE(child<QLineEdit>(form, "txtName")->text(), QString("Clerk"));
        // The edits through the form leave the ledgers consistent with the salary rows.
        QCOMPARE(checkSalaries(*h.school.db), QStringList());
    }

    // "Salary Section" of the registration form opens its employee; from the name box Enter
    // reaches the list, the pay, and through the sheet to Save, which Enter presses.
    void sheetFormFromTheKeyboard()
    {
        Harness h;
        SalarySheetForm form(*h.context);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        child<QLineEdit>(form, "txtSearch")->setText("Teach");
        // Activation with an employee id opens that employee, Clerk 2, even though the search box
        // says "Teach".
        form.activate({{"eid", 2}});
        QCOMPARE(child<QLabel>(form, "lblName")->text(), QString("Clerk"));
        QCOMPARE(child<QLineEdit>(form, "txtPay")->text(), QString("12000"));

        typeThenEnter(child<QLineEdit>(form, "txtSearch"), "Teach");
        QCOMPARE(child<QLabel>(form, "lblName")->text(), QString("Teacher"));
        // Enter in the search box moves focus on to the pay box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        auto *pay = child<QLineEdit>(form, "txtPay");
        QCOMPARE(QApplication::focusWidget(), pay);
        pay->selectAll(); // the box selects itself on entry a moment later, in the event loop
        QTest::keyClicks(pay, "21000");
        for (int step = 0; step < 8; ++step) // six more boxes, Save, then the press
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(h.messages.lastText(), QString("Salary Information Saved"));
        // The loop's last Enter presses Save, which writes 21,000 to Teacher's sheet.
        QCOMPARE(h.school.sheet("Pay", 1), qint64(21000));
    }

    void sheetFormSavesTheSheet()
    {
        Harness h;
        SalarySheetForm form(*h.context);
        auto *grid = child<QTableView>(form, "grdEmployees");
        // All three employees are listed, New Guard included, even though he has no sheet yet.
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(child<QLabel>(form, "lblCount")->text(), QString("Total Listed : 3"));
        child<QLineEdit>(form, "txtSearch")->setText("Cl");
        // The search filters the grid as it is typed; only Clerk matches "Cl".
        QCOMPARE(grid->model()->rowCount(), 1);
        // Selecting a row loads that employee into the boxes.
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QCOMPARE(child<QLabel>(form, "lblName")->text(), QString("Clerk"));
        QCOMPARE(child<QLineEdit>(form, "txtPay")->text(), QString("12000"));
        child<QLineEdit>(form, "txtPay")->setText("15000");
        child<QLineEdit>(form, "txtDSec")->setText("700");
        // The net is worked out as the boxes change: 15,000 pay less 700 security gives 14,300.
        QCOMPARE(child<QLabel>(form, "lblNet")->text(), QString("14300"));
        child<QPushButton>(form, "cmdSave")->click();
        QCOMPARE(h.messages.lastText(), QString("Salary Information Saved"));
        QCOMPARE(h.school.sheet("Pay", 2), qint64(15000));
        QCOMPARE(h.school.sheet("DSec", 2), qint64(700));
        // a box the money type refuses stops the save
        child<QLineEdit>(form, "txtPay")->setText("-5");
        child<QPushButton>(form, "cmdSave")->click();
        QCOMPARE(h.school.sheet("Pay", 2), qint64(15000));
    }
};

QTEST_MAIN(TestSalaryForms)
#include "test_salaryforms.moc"
