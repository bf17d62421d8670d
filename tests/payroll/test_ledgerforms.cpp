/*
 * Drives the advance, security and salary report forms as a user would, on a school whose two
 * employees each had 1000 security withheld from their May-2025 salaries. Each test builds its own
 * Office, which owns the database, settings in a temporary directory, and a form context whose
 * messages are recorded. This lets message texts and counts be checked after each keypress or
 * click. One test opens the forms from the main window's menu with the staff accounts view right
 * off and then on. The others type into named child widgets and check both the screen and the
 * tables.
 */
#include "FormProbe.h"
#include "LedgerFixture.h"
#include "MessageRecorder.h"
#include "ScreenFit.h"
#include "core/Access.h"
#include "core/LocalSettings.h"
#include "core/db/DataHelpers.h"
#include "core/gui/FormKit.h"
#include "core/gui/FormRegistry.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/MainWindow.h"
#include "core/gui/report/ReportPreview.h"
#include "payroll/StaffLedgers.h"
#include "payroll/forms/AdvanceForm.h"
#include "payroll/forms/PayrollForms.h"
#include "payroll/forms/SalaryReportForm.h"
#include "payroll/forms/SecurityForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {
FormRegistry &registry()
{
    // Built once on first use and shared by every test; the payroll forms are registered inside
    // the lambda, so the static is complete before any caller sees it.
    static FormRegistry r = [] {
        FormRegistry reg;
        registerPayrollForms(reg);
        return reg;
    }();
    return r;
}

// Employees 1 Ahmed Ali and 2 Ahmed Raza with a month's security withheld, and a form's
// context whose messages are recorded.
struct Office
{
    // Declaration order matters: school comes before context, which uses its session, and dir
    // before settings, whose file lives in it.
    LedgerSchool school;
    QTemporaryDir dir;
    LocalSettings settings{dir.filePath(QStringLiteral("local.ini"))};
    AppContext context{school.session, settings, recordedMessages()};
    MessageRecorder messages;

    Office()
    {
        // the Staff menu opens once the school has classes
        school.db->exec(QStringLiteral("INSERT INTO Classes (ClassID, Name, CLevel, ELID) VALUES "
                                       "(1, 'One', 'S', 1)"));
        school.addEmployee(1, QStringLiteral("Ahmed Ali"));
        school.addEmployee(2, QStringLiteral("Ahmed Raza"));
        // May-2025 is the only month and is left open; the security test expects it as the form's
        // shown month.
        school.addMonth(QStringLiteral("May-2025"), false);
        // Total 29000 with 1000 withheld, so each salary shows a security balance of 1000 to pay
        // back.
        school.addSalary(1, QStringLiteral("May-2025"), QStringLiteral("2025-26"), 29000, 1000);
        school.addSalary(2, QStringLiteral("May-2025"), QStringLiteral("2025-26"), 29000, 1000);
    }
    Database &db() { return *school.db; }
};

int rows(QTableView *grid)
{
    // A view with no model yet counts as empty instead of dereferencing null.
    return grid->model() ? grid->model()->rowCount() : 0;
}

// A ledger date as the date boxes write it ("15-Jun-2025"), on either engine.
bool isShownDate(const QVariant &cell)
{
    // The cell must hold text, not a date value, and parse with the C locale, so month
    // abbreviations don't depend on the system language.
    return cell.typeId() == QMetaType::QString &&
           QLocale::c().toDate(cell.toString(), QStringLiteral("dd-MMM-yyyy")).isValid();
}

void press(QWidget &form, const char *button)
{
    QTest::mouseClick(child<QPushButton>(form, button), Qt::LeftButton);
}
} // namespace

class TestLedgerForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void formsOpenFromTheirMenuItemsWithTheViewRight_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("advances") << "mnuAdvancePayments"
                                  << "frmAdv"
                                  << QStringList{"cmdSave", "cmdDelete", "cmdReport", "cmdClear",
                                                 "cmdClose"};
        QTest::newRow("security") << "mnuStaffSecurityDeposite"
                                  << "frmSecurity"
                                  << QStringList{"cmdSave", "cmdClear", "cmdReport", "cmdClose"};
        QTest::newRow("salary report") << "mnuSalaryReport"
                                       << "frmSalaryRep" << QStringList{"cmdReport", "cmdClose"};
    }
    void formsOpenFromTheirMenuItemsWithTheViewRight()
    {
        QFETCH(QString, action);
        QFETCH(QString, form);
        QFETCH(QStringList, commands);
        // Each data row runs twice on fresh state: without the view right the form must not open
        // and the refusal is shown; with it the form opens silently and must fit a small screen.
        for (const bool canView : {false, true}) {
            Office office;
            MessageRecorder &messages = office.messages;
            MainWindow window(registry(), office.settings, recordedMessages());
            window.setLoginWidget(new QLabel("login"));
            window.show();
            // The database moves from the fixture into the window, leaving office.school.db empty;
            // a new session on it gets every right, then the view right of staff accounts is set
            // from canView.
            auto db = std::move(office.school.db);
            auto session = std::make_unique<Session>(*db);
            session->loadGlobals();
            session->CurRights.fill(SectionRights{true, true, true, true});
            session->CurRights[size_t(Access::rightsIndex(Access::RightsSection::StaffAccounts))]
                .view = canView;
            window.startSession(std::move(db), std::move(session));
            // Messages from starting the session are cleared, so only the menu item's reaction is
            // checked.
            messages.clear();

            QAction *item = window.itemAction(action);
            QVERIFY(item);
            item->trigger();
            ChildForm *opened = nullptr;
            // The opened form is found among the MDI subwindows by object name and cast to
            // ChildForm.
            for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
                if (sub->widget() && sub->widget()->objectName() == form)
                    opened = qobject_cast<ChildForm *>(sub->widget());
            if (!canView) {
                QVERIFY(!opened);
                QCOMPARE(messages.lastText(), Access::NoViewSection);
                continue;
            }
            QVERIFY(opened);
            QVERIFY2(messages.entries.isEmpty(), qPrintable(messages.texts().join('\n')));
            // Shown normal rather than maximised before fitsSmallScreen checks the form with its
            // listed buttons.
            opened->parentWidget()->showNormal();
            QVERIFY(fitsSmallScreen(*opened, commands));
        }
    }

    // From the keyboard: a name that matches two, the pick, an advance, then its deletion.
    void advanceIsGivenAndDeletedFromTheKeyboard()
    {
        Office o;
        AdvanceForm form(o.context);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *eid = child<QLineEdit>(form, "txtEID");
        // 'ahmed' matches both employees, so the search list opens instead of loading one.
        typeThenEnter(eid, "ahmed");
        QVERIFY(child<QGroupBox>(form, "fraSearch")->isVisible());
        auto *matches = child<QTableView>(form, "gridSearch");
        QCOMPARE(rows(matches), 2);
        // Choosing the second match (row 1) and pressing Return loads employee 2 and hides the
        // list.
        matches->setCurrentIndex(matches->model()->index(1, 1));
        QTest::keyClick(matches, Qt::Key_Return);
        QVERIFY(!child<QGroupBox>(form, "fraSearch")->isVisible());
        QCOMPARE(child<QLineEdit>(form, "txtName")->text(), QString("Ahmed Raza"));

        auto *amount = child<MoneyBox>(form, "txtNewAdv");
        // Loading the employee puts focus on the amount; Return there moves it to Save, and Return
        // on Save asks exactly one confirmation before the record is saved.
        QCOMPARE(QApplication::focusWidget(), amount);
        QTest::keyClicks(amount, "1500");
        QCOMPARE(child<QLineEdit>(form, "txtTotal")->text(), QString("1500"));
        QTest::keyClick(amount, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(form, "cmdSave"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(o.messages.entries.size(), 1);
        QCOMPARE(o.messages.lastText(), QString("Do you want to save the record?"));
        QCOMPARE(advanceOutstanding(o.db(), 2), 1500.0);
        // After saving, Save is disabled and the ledger has one row whose date column (3) holds a
        // shown date.
        QVERIFY(!child<QPushButton>(form, "cmdSave")->isEnabled());
        auto *ledger = child<QTableView>(form, "gridLedger");
        QCOMPARE(rows(ledger), 1);
        QVERIFY(isShownDate(FormKit::cell(ledger, 0, 3)));

        // a second advance the same day, then the first is deleted by name
        press(form, "cmdClear");
        // The id 2 loads the employee directly, without the search list.
        typeThenEnter(eid, "2");
        QTest::keyClicks(amount, "700");
        press(form, "cmdSave");
        QCOMPARE(rows(ledger), 2);
        // Row 0 is the 1500 advance; deleting it asks one confirmation naming the amount with two
        // decimals, leaving 700 outstanding and a single Advance row.
        ledger->setCurrentIndex(ledger->model()->index(0, 2));
        o.messages.clear();
        press(form, "cmdDelete");
        QCOMPARE(o.messages.entries.size(), 1);
        QVERIFY(o.messages.lastText().contains("1500.00"));
        QCOMPARE(rows(ledger), 1);
        QCOMPARE(advanceOutstanding(o.db(), 2), 700.0);
        QCOMPARE(CountRecords(o.db(), "Advance", ""), qint64(1));
    }

    // The balance shown is what can be paid back, once.
    void securityPaymentIsCheckedAndNotSavedTwice()
    {
        Office o;
        SecurityForm form(o.context);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(child<QLabel>(form, "lblMonth")->text(), QString("May-2025"));
        typeThenEnter(child<QLineEdit>(form, "txtEID"), "raza");
        QCOMPARE(child<QLineEdit>(form, "txtName")->text(), QString("Ahmed Raza"));
        // The balance is the 1000 withheld in May; a payment of 1200 gives net -200 and is refused
        // with focus kept on the amount.
        QCOMPARE(child<QLineEdit>(form, "txtBalance")->text(), QString("1000"));
        auto *payment = child<MoneyBox>(form, "txtPayment");
        QCOMPARE(QApplication::focusWidget(), payment);

        QTest::keyClicks(payment, "1200");
        QCOMPARE(child<QLineEdit>(form, "txtNet")->text(), QString("-200"));
        press(form, "cmdSave");
        QCOMPARE(o.messages.lastText(), QString("Correct the amount please."));
        QCOMPARE(QApplication::focusWidget(), payment);

        // selectAll makes the new keys replace 1200 instead of appending to it.
        payment->selectAll();
        QTest::keyClicks(payment, "1000");
        o.messages.clear();
        press(form, "cmdSave");
        QCOMPARE(o.messages.texts(), QStringList{"Do you want to save this record."});
        QCOMPARE(securityBalance(o.db(), 2), 0.0);
        QCOMPARE(child<QLabel>(form, "lblTotPaid")->text(), QString("1000.00"));
        auto *history = child<QTableView>(form, "gridHistory");
        // History holds at least the withholding and the repayment, and every date cell (column 2)
        // must be shown text.
        QVERIFY(rows(history) >= 2);
        for (int row = 0; row < rows(history); ++row)
            QVERIFY(isShownDate(FormKit::cell(history, row, 2)));

        // Saving again against the balance already shown is refused because the stored balance
        // changed; one paid row exists and employee 1's balance is untouched.
        press(form, "cmdSave");
        QVERIFY(o.messages.lastText().contains("changed after it was shown"));
        QCOMPARE(CountRecords(o.db(), "StaffSecurity", "Paid <> 0"), qint64(1));
        QCOMPARE(securityBalance(o.db(), 1), 1000.0);
    }

    void salaryReportMovesToMonthAndPrints()
    {
        Office o;
        // Jun-2025 is added open after May, and both month boxes start on it.
        o.school.addMonth("Jun-2025", false);
        SalaryReportForm form(o.context);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *from = child<QComboBox>(form, "cboFromMonth");
        auto *to = child<QComboBox>(form, "cboToMonth");
        // Items end with the month name after a space, so only the last section is compared.
        QCOMPARE(from->currentText().section(' ', -1), QString("Jun-2025"));
        QCOMPARE(to->currentText().section(' ', -1), QString("Jun-2025"));
        from->setCurrentIndex(1);
        to->setCurrentIndex(1);
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Down);
        // After From moves by the keyboard, the To box shows Jun-2025.
        QCOMPARE(to->currentText().section(' ', -1), QString("Jun-2025"));

        typeThenEnter(child<QLineEdit>(form, "txtEID"), "1");
        // Id 1 shows the name with the designation in brackets; Report then opens one preview
        // inside the form and shows no message.
        QCOMPARE(child<QLabel>(form, "lblEmployee")->text(), QString("Ahmed Ali  ( Teacher )"));
        press(form, "cmdReport");
        QVERIFY2(o.messages.entries.isEmpty(), qPrintable(o.messages.lastText()));
        QCOMPARE(form.findChildren<ReportPreview *>().size(), 1);

        // An unknown id is reported only when Report is pressed.
        typeThenEnter(child<QLineEdit>(form, "txtEID"), "99");
        press(form, "cmdReport");
        QCOMPARE(o.messages.lastText(), QString("Employee does not exist with ID=99"));
    }

    // With the search list hidden the heading, the search line and the fields stay together
    // at the top of a tall window; the list, when shown, pushes the fields down only so far.
    void salaryReportKeepsItsHeadingWithItsFields()
    {
        Office o;
        SalaryReportForm form(o.context);
        form.resize(1300, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Vertical space from the bottom of upper to the top of lower, with both mapped into form
        // coordinates.
        const auto gapAbove = [&form](const char *upper, const char *lower) {
            return child<QWidget>(form, lower)->mapTo(&form, QPoint(0, 0)).y() -
                   child<QWidget>(form, upper)->mapTo(&form, QPoint(0, 0)).y() -
                   child<QWidget>(form, upper)->height();
        };
        QVERIFY(gapAbove("lblHeading", "txtSearch") < 30);
        QVERIFY(gapAbove("txtSearch", "cboSession") < 30);
        // Searching for 'a' opens the list; the fields may then sit lower, but by less than 260
        // pixels.
        typeThenEnter(child<QLineEdit>(form, "txtSearch"), "a");
        QVERIFY(child<QWidget>(form, "gridSearch")->isVisible());
        QVERIFY(gapAbove("txtSearch", "cboSession") < 260);
    }
};

QTEST_MAIN(TestLedgerForms)
#include "test_ledgerforms.moc"
