/*
 * Drives the fee screens against a freshly filled demo school and checks both the widgets and the
 * rows written. The screens are fee generation, fee structure, the payment counter and the fee
 * tabs of the student form. Harness builds an installed test database, fills it with a fixed
 * today, and loads a Session with chosen rights. It wires an AppContext to the recorded messages
 * and a RecordingOpener. The tests find widgets by object name, click or type into them, then read
 * the recorded messages and the database. The counter and student-tab tests call generateJune
 * first, because those screens work on the June MonthFee rows. initTestCase fills m_studentTabs
 * before any StudentForm is built.
 */
#include "DemoLookups.h"
#include "FormProbe.h"
#include "MessageRecorder.h"
#include "ScreenFit.h"
#include "TestDb.h"

#include "core/Access.h"
#include "core/LocalSettings.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/gui/FormRegistry.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/JobRunnerDialog.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"
#include "fees/FeeCheck.h"
#include "fees/FeeGeneration.h"
#include "fees/forms/AdmissionFeeTabs.h"
#include "fees/forms/FeeAdjForm.h"
#include "fees/forms/FeeForms.h"
#include "fees/forms/FeeGenForm.h"
#include "fees/forms/FeeStructureForm.h"
#include "students/forms/StudentForm.h"
#include "students/forms/StudentTabRegistry.h"
#include "tools/demo/DemoSchool.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A fixed today of 15 June 2025 is given to both the demo data and the session. This keeps the
// offered months at May, June and July 2025 and makes June the month generated.
const QDate Today(2025, 6, 15);

// Remembers which sibling forms a form asked for.
struct RecordingOpener : FormOpener
{
    QStringList opened;
    // Only the requested name is recorded. No form is created, so a caller asking for a sibling
    // form gets nullptr back.
    ChildForm *openForm(const QString &name, const QVariantMap &) override
    {
        opened << name;
        return nullptr;
    }
};

// The demo school with a logged-in user holding the given rights in every section.
struct Harness
{
    std::unique_ptr<Database> db;
    std::unique_ptr<Session> session;
    // dir must stay declared before settings. Members are initialised in declaration order, and
    // settings' initializer calls dir.filePath.
    QTemporaryDir dir;
    LocalSettings settings{dir.filePath(QStringLiteral("local.ini"))};
    std::unique_ptr<AppContext> context;
    RecordingOpener opener;
    // Tests read the recorded entries and clear them between steps. They also set answers to
    // decide how the next question is answered: false keeps the month open, true confirms the
    // delete.
    MessageRecorder messages;

    // By default the school has 30 students and every flag of SectionRights is true. The tests
    // pass fewer students or narrower rights where needed.
    explicit Harness(int students = 30, SectionRights rights = {true, true, true, true})
    {
        db = TestDb::createInstalled();
        DemoOptions opt;
        opt.students = students;
        opt.today = Today;
        fillDemoSchool(*db, opt);
        session = std::make_unique<Session>(*db);
        // The session gets today before loadGlobals. Its rights are filled for every section, so
        // each form sees the same rights.
        session->setToday(Today);
        session->loadGlobals();
        session->CurRights.fill(rights);
        // The context is built last because it refers to the session, the settings and the opener
        // already made above.
        context = std::make_unique<AppContext>(
            AppContext{*session, settings, recordedMessages(), &opener});
    }

    // Opens Jun-2025 and generates it for everyone through the domain.
    void generateJune()
    {
        GenerationRequest req;
        req.month = Month(2025, 6);
        req.criteria.dueDate = QDate(2025, 6, 10);
        // Generation goes straight through generateFees, not through the form, so the counter
        // tests start with June opened and billed without any widget involved.
        const GenerationResult r = generateFees(*db, *session, req);
        QVERIFY2(r.ok(), qPrintable(r.message));
    }

    qint64 firstStudent()
    {
        // The lowest STID that has a June row belongs to a student who was billed for June.
        return db->scalar("SELECT MIN(STID) FROM MonthFee WHERE Mont = 'Jun-2025'").toLongLong();
    }

    qint64 june(const char *column, qint64 stid)
    {
        // The column name goes into the lookup text while the STID is bound. This reads one
        // figure, such as Bal or Rec, from the student's June row.
        return LookupValue(*db, "MonthFee", column, "STID = ? AND Mont = 'Jun-2025'", {stid})
            .toLongLong();
    }

    qint64 count(const QString &table, const QString &where = QString(),
                 const QVariantList &binds = {})
    {
        return CountRecords(*db, table, where, binds);
    }
};
qint64 listKeyOf(QComboBox *box)
{
    // The class combo keeps its key in the item data, not in the shown text.
    return box->currentData().toLongLong();
}

// Clicks "Generate Fee" and waits for the generation's job to end.
bool generateAndWait(FeeGenForm &form)
{
    // The click starts the generation as a job and returns at once.
    child<QPushButton>(form, "cmdGenerate")->click();
    // qWaitFor keeps the event loop running for up to 60 seconds until isGenerating turns false.
    // It returns false on a timeout, so the caller's QVERIFY fails.
    return QTest::qWaitFor([&form] { return !form.isGenerating(); }, 60000);
}
} // namespace

class TestFeeForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestDb::requireEngine();
        // StudentForm reads its extra tabs from m_studentTabs, so the admission fee group must be
        // added before the student-tab tests build a form.
        m_studentTabs.addGroup(makeAdmissionFeeTabs);
    }

    void registersFinishedForms()
    {
        FormRegistry registry;
        StudentTabRegistry tabs;
        // Registering the fee forms must make all three of their names known to the registry.
        registerFeeForms(registry, tabs);
        QVERIFY(registry.has("frmFeeGen"));
        QVERIFY(registry.has("frmFee"));
        QVERIFY(registry.has("frmFeeAdj"));
    }

    void generationOpensMonthThenClosesIt()
    {
        Harness h;
        FeeGenForm form(*h.context);
        auto *month = child<QComboBox>(form, "cboMonth");
        // empty month table: previous, current and next month, the current one chosen
        QCOMPARE(month->count(), 3);
        QCOMPARE(month->currentText(), QString("Jun-2025"));
        QVERIFY(!child<QRadioButton>(form, "optSelected")->isEnabled());
        QVERIFY(child<QLabel>(form, "lblActive")->text().isEmpty());

        child<QCheckBox>(form, "chkExam")->setChecked(true);
        // Checking chkExam alone does not enable txtDays; only chkTransp does.
        QVERIFY(!child<QSpinBox>(form, "txtDays")->isEnabled());
        child<QCheckBox>(form, "chkTransp")->setChecked(true);
        QVERIFY(child<QSpinBox>(form, "txtDays")->isEnabled());
        child<QSpinBox>(form, "txtDays")->setValue(15);
        // Changing the criteria marks the form unsaved. A finished generation clears that mark.
        QVERIFY(form.hasUnsavedChanges());
        QVERIFY(generateAndWait(form));
        QVERIFY(!form.hasUnsavedChanges());

        const qint64 active = h.count("Student", "ACT = 1");
        QVERIFY(active > 0);
        QVERIFY2(!h.messages.entries.isEmpty(), "no final message");
        QCOMPARE(h.messages.entries.last().kind, QString("information"));
        QCOMPARE(h.messages.lastText(), QString("Fee for the month :Jun-2025 generated"));
        // Every active student gets exactly one June row, and FeeMonthCrt keeps the Exam criterion
        // as 1.
        QCOMPARE(h.count("MonthFee", "Mont = 'Jun-2025'"), active);
        QCOMPARE(LookupValue(*h.db, "FeeMonthCrt", "Exam", "Mont = 'Jun-2025'").toInt(), 1);
        QCOMPARE(h.session->CurFeeMonth, QString("Jun-2025"));
        // the open month is now the only choice, and a section may be re-generated
        QCOMPARE(month->count(), 1);
        QCOMPARE(child<QLabel>(form, "lblActive")->text(), QString("Jun-2025"));
        QVERIFY(child<QRadioButton>(form, "optSelected")->isEnabled());
        QVERIFY(child<QCheckBox>(form, "chkExam")->isChecked());
        {
            // a form opened later shows the month's saved criteria
            FeeGenForm again(*h.context);
            QVERIFY(child<QCheckBox>(again, "chkExam")->isChecked());
            QVERIFY(!child<QCheckBox>(again, "chkSport")->isChecked());
            QCOMPARE(child<QSpinBox>(again, "txtDays")->value(), 15);
            QCOMPARE(child<DateBox>(again, "dtpDue")->date(), QDate(2025, 6, 10));
        }

        // one class and section: the saved criteria stay as they were
        child<QRadioButton>(form, "optSelected")->setChecked(true);
        child<QCheckBox>(form, "chkExam")->setChecked(false);
        h.messages.clear();
        QVERIFY(generateAndWait(form));
        QCOMPARE(h.messages.lastText(), QString("Fee for the month :Jun-2025 generated"));
        // Re-generating one section with chkExam cleared still leaves the month's saved Exam
        // criterion at 1.
        QCOMPARE(LookupValue(*h.db, "FeeMonthCrt", "Exam", "Mont = 'Jun-2025'").toInt(), 1);

        // The recorder answers no to the close question, so June stays open with Clos = 0.
        h.messages.answers = {false};
        child<QPushButton>(form, "cmdCloseMonth")->click();
        QCOMPARE(h.count("FeeMonthCrt", "Clos = 0"), 1);

        h.messages.clear();
        // After clear, the recorder holds no answers queued for this close question. The month
        // closes, and no active student keeps a nonzero NewStd.
        child<QPushButton>(form, "cmdCloseMonth")->click();
        QCOMPARE(h.messages.entries.first().text, QString("Are you sure to close this month?"));
        QCOMPARE(h.count("FeeMonthCrt", "Clos = 0"), 0);
        QCOMPARE(h.count("Student", "ACT = 1 AND NewStd <> 0"), 0);
        // After closing, the form moves on to July, selects optAll and disables optSelected again,
        // as for a month not yet generated.
        QCOMPARE(month->currentText(), QString("Jul-2025"));
        QVERIFY(child<QRadioButton>(form, "optAll")->isChecked());
        QVERIFY(!child<QRadioButton>(form, "optSelected")->isEnabled());
    }

    void userWithoutRightsIsRefused()
    {
        // These rights lack the first and third flags. Both buttons are disabled, and the direct
        // generate() call below is refused with Access::NoSave.
        Harness h(10, SectionRights{false, true, false, true});
        FeeGenForm form(*h.context);
        QVERIFY(!child<QPushButton>(form, "cmdGenerate")->isEnabled());
        QVERIFY(!child<QPushButton>(form, "cmdCloseMonth")->isEnabled());
        // Calling generate() directly bypasses the disabled button. The form still refuses with
        // one titled message and writes neither the month nor any fee row.
        form.generate();
        QCOMPARE(h.messages.entries.size(), 1);
        QCOMPARE(h.messages.entries.first().title, Access::Title);
        QCOMPARE(h.messages.entries.first().text, Access::NoSave);
        QCOMPARE(h.count("MonthFee"), 0);
        QCOMPARE(h.count("FeeMonthCrt"), 0);
    }

    void generationRefusesWhatItsBoxesCannotMean_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        // 15OO uses the letter O, so the threshold box holds text that is not a number. The two
        // due-date rows give an impossible date and an empty one.
        QTest::newRow("threshold with letters") << "txtFineBal"
                                                << "15OO";
        QTest::newRow("due date that is none") << "dtpDue"
                                               << "31-Feb-2025";
        QTest::newRow("no due date") << "dtpDue"
                                     << "";
    }
    void generationRefusesWhatItsBoxesCannotMean()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        Harness h(10);
        FeeGenForm form(*h.context);
        child<QLineEdit>(form, qPrintable(box))->setText(typed);
        h.messages.clear();
        child<QPushButton>(form, "cmdGenerate")->click();
        // The bad box is refused before any job starts: exactly one error message, and no month
        // row or fee row written.
        QVERIFY(!form.isGenerating());
        QCOMPARE(h.messages.entries.size(), 1);
        QCOMPARE(h.messages.entries[0].kind, QString("error"));
        QCOMPARE(h.count("FeeMonthCrt"), 0);
        QCOMPARE(h.count("MonthFee"), 0);
    }

    void missingStructureWarnsAndGoesOn()
    {
        Harness h(10);
        // The class with the lowest ClassID loses its fee structure for this run only.
        const qint64 cls = h.db->scalar("SELECT MIN(ClassID) FROM Classes").toLongLong();
        h.db->exec("DELETE FROM Fee WHERE ClassID = ?", {cls});
        const QString name =
            h.db->scalar("SELECT Name FROM Classes WHERE ClassID = ?", {cls}).toString();
        FeeGenForm form(*h.context);
        QVERIFY(generateAndWait(form));
        // The warning names the class that has no structure, and the form asks the opener for
        // frmFee. Generation still ends with its information message and writes the other
        // students' rows.
        QVERIFY2(h.messages.texts().contains(
                     QString("Class %1 does not have fee structure. plz define it and then try.")
                         .arg(name)),
                 qPrintable(h.messages.texts().join('\n')));
        QCOMPARE(h.opener.opened, QStringList{"frmFee"});
        QCOMPARE(h.messages.entries.last().kind, QString("information"));
        QVERIFY(h.count("MonthFee") > 0);
    }

    void structureSavesEditsAndValidates()
    {
        Harness h(10);
        h.db->exec("DELETE FROM Fee");
        FeeStructureForm form(*h.context);
        auto *grid = qobject_cast<QStandardItemModel *>(child<QTableView>(form, "grdFee")->model());
        // With the Fee table emptied, the grid starts with no rows, and the first class in the
        // combo is the one saved below.
        QCOMPARE(grid->rowCount(), 0);
        const qint64 firstClass = listKeyOf(child<QComboBox>(form, "cboClass"));

        child<QLineEdit>(form, "txtTutionF")->setText("2500");
        // The Hostel Admission box is left empty here. The save still succeeds, and the box shows
        // 0 afterwards.
        child<QLineEdit>(form, "txtHostelAdm")->setText("");
        child<QPushButton>(form, "cmdSave")->click();
        QVERIFY2(h.messages.entries.isEmpty(), qPrintable(h.messages.lastText()));
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(LookupValue(*h.db, "Fee", "TutionF", "ClassID = ? AND SchSession = ?",
                             {firstClass, h.session->CurSession})
                     .toLongLong(),
                 2500);
        QCOMPARE(child<QLineEdit>(form, "txtHostelAdm")->text(), QString("0"));

        // Clear moves to the next class with every head at 0
        child<QPushButton>(form, "cmdClear")->click();
        // Clear moves the combo to another class and resets the heads to 0, so the next save would
        // be for that class.
        QVERIFY(listKeyOf(child<QComboBox>(form, "cboClass")) != firstClass);
        QCOMPARE(child<QLineEdit>(form, "txtTutionF")->text(), QString("0"));

        // a box the user emptied is refused with the focus put on it
        struct Case
        {
            const char *box;
            const char *message;
        };
        for (const Case &c :
             {Case{"txtPromotF", "Enter Fee Please"}, Case{"txtCompF", "Enter Fee Please"},
              Case{"txtHostelFee", "Enter Hostel Fee Please"}}) {
            h.messages.clear();
            // A box holding only a space is refused with its own message under the title Null
            // Value, and no row is added.
            child<QLineEdit>(form, c.box)->setText(" ");
            child<QPushButton>(form, "cmdSave")->click();
            QCOMPARE(h.messages.lastText(), QString(c.message));
            QCOMPARE(h.messages.entries.last().title, QString("Null Value"));
            QCOMPARE(h.count("Fee"), 1);
            // Each box is reset to 0 after its case, so every later case has exactly one bad box.
            child<QLineEdit>(form, c.box)->setText("0");
        }

        // double-click loads the row for editing; saving overwrites it
        h.messages.clear();
        // loadRow(0) loads the first grid row back into the boxes and the class combo. The save
        // after it overwrites that row, so the Fee count stays at 1.
        form.loadRow(0);
        QCOMPARE(listKeyOf(child<QComboBox>(form, "cboClass")), firstClass);
        QCOMPARE(child<QLineEdit>(form, "txtTutionF")->text(), QString("2500"));
        child<QLineEdit>(form, "txtTutionF")->setText("2700");
        child<QPushButton>(form, "cmdSave")->click();
        QCOMPARE(h.count("Fee"), 1);
        QCOMPARE(LookupValue(*h.db, "Fee", "TutionF", "ClassID = ?", {firstClass}).toLongLong(),
                 2700);

        h.messages.answers = {true};
        // The recorder answers yes to the delete question, which removes the row from both the
        // table and the grid.
        child<QPushButton>(form, "cmdDelete")->click();
        QCOMPARE(h.messages.entries.last().text,
                 QString("Are you sure to delete this fee structure?"));
        QCOMPARE(h.count("Fee"), 0);
        QCOMPARE(grid->rowCount(), 0);
    }

    void structureRightsAndOtherSessions()
    {
        // Only the fourth rights flag is set. Save and Delete are disabled, and the three direct
        // calls below each record one refusal.
        Harness h(5, SectionRights{false, false, false, true});
        FeeStructureForm form(*h.context);
        QVERIFY(!child<QPushButton>(form, "cmdSave")->isEnabled());
        QVERIFY(!child<QPushButton>(form, "cmdDelete")->isEnabled());
        const QByteArray before = h.db->scalar("SELECT COUNT(*) FROM Fee").toByteArray();
        form.save();
        form.remove();
        form.loadRow(0);
        // save, remove and loadRow are refused in that order: no saving, no deleting, and no
        // loading a row for editing.
        QCOMPARE(
            h.messages.texts(),
            QStringList({Access::NoSave, "You do not have the rights to delete from this Section.",
                         Access::NoEdit}));
        QCOMPARE(h.db->scalar("SELECT COUNT(*) FROM Fee").toByteArray(), before);

        // full rights, but an older session is for looking only
        h.session->CurRights.fill(SectionRights{true, true, true, true});
        // An older session is added so the form below can switch to it.
        h.db->exec("INSERT INTO Sessions (SNID, SchSession) VALUES (0, '1999-00')");
        FeeStructureForm later(*h.context);
        auto *sessions = child<QComboBox>(later, "cboSession");
        // A form opened with full rights starts on the current session with Save enabled. Choosing
        // the older session disables Save and Delete, so past structures can only be viewed.
        QCOMPARE(sessions->currentText(), h.session->CurSession);
        QVERIFY(child<QPushButton>(later, "cmdSave")->isEnabled());
        sessions->setCurrentIndex(sessions->findText("1999-00"));
        QVERIFY(!child<QPushButton>(later, "cmdSave")->isEnabled());
        QVERIFY(!child<QPushButton>(later, "cmdDelete")->isEnabled());
    }

    void counterTakesPaymentByKeyboard()
    {
        Harness h(20);
        h.generateJune();
        const qint64 stid = h.firstStudent();
        const qint64 due = h.june("Bal", stid);
        QVERIFY(due > 0);

        FeeAdjForm form(*h.context);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(child<QLabel>(form, "lblMonth")->text(), QString("Jun-2025"));
        QCOMPARE(child<QLabel>(form, "lblDueDate")->text(), QString("Due Date :     10-Jun-2025"));

        auto *id = child<QLineEdit>(form, "txtSTID");
        id->setFocus();
        // Typing the ID and pressing Enter loads the student and moves focus to the receipt
        // number. txtRecNos shows 0 because no receipt exists yet.
        typeThenEnter(id, QString::number(stid));
        QCOMPARE(form.shownStudent(), stid);
        QCOMPARE(child<QLabel>(form, "lblStatus")->text(), QString("Active"));
        QCOMPARE(child<QLabel>(form, "lblNetBalance")->text(), QString::number(due));
        QCOMPARE(child<QLineEdit>(form, "txtRecNos")->text(), QString("0"));

        auto *receipt = child<QLineEdit>(form, "txtRecNo");
        QCOMPARE(QApplication::focusWidget(), receipt);
        typeThenEnter(receipt, "4711");
        auto *amount = child<QLineEdit>(form, "txtAmount");
        QCOMPARE(QApplication::focusWidget(), amount);
        QTest::keyClicks(amount, "700");
        // The balance updates while the amount is typed. With a due of 2500, typing 700 shows
        // 1800.
        QCOMPARE(child<QLabel>(form, "lblBalance")->text(), QString::number(due - 700));
        QTest::keyClick(amount, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(form, "cmdSave"));
        // Return on the focused Save button asks the save question, and the recorder's answer lets
        // it save.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        QCOMPARE(h.messages.texts(),
                 QStringList({"Do you want to save this record?", "Records Saved."}));
        QCOMPARE(h.june("Rec", stid), 700);
        QCOMPARE(h.june("Bal", stid), due - 700);
        QCOMPARE(LookupValue(*h.db, "RecDetail", "RecNo", "STID = ?", {stid}).toLongLong(), 4711);
        // The receipt row keeps the receipt number and a Gtotal equal to the balance before this
        // payment, not after it.
        QCOMPARE(LookupValue(*h.db, "RecDetail", "Gtotal", "STID = ?", {stid}).toLongLong(), due);
        QCOMPARE(child<QLineEdit>(form, "txtRecNos")->text(), QString("4711"));
        // the detail grids' double-click statements find this month and this receipt
        for (const std::optional<ReportRequest> &r :
             {form.monthReportRequest(0), form.receiptReportRequest(0)}) {
            QVERIFY(r.has_value());
            SqlQuery q(*h.db, r->sql);
            q.exec(r->binds);
            QVERIFY2(q.next(), qPrintable(r->layout));
            QCOMPARE(q.value(q.record().indexOf("Rec")).toLongLong(), 700);
        }
        QCOMPARE(child<QLabel>(form, "lblTotalRec")->text(), QString("700"));
        // After saving, focus goes back to the ID box, ready for the next student.
        QCOMPARE(QApplication::focusWidget(), id);
        auto *receipts =
            qobject_cast<QStandardItemModel *>(child<QTableView>(form, "grdReceipts")->model());
        QCOMPARE(receipts->rowCount(), 1);
    }

    // Enter on the save question saves; on a delete question it keeps the record.
    void questionAnswersEnter_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("save question") << true;
        QTest::newRow("delete question") << false;
    }

    void questionAnswersEnter()
    {
        QFETCH(bool, save);
        // The box has no parent, so the unique_ptr owns it. The save flag chooses which button
        // Return presses.
        const std::unique_ptr<QMessageBox> box(
            Messages::questionBox(nullptr, "Receiving", "Do you want to save this record?", save));
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QTest::keyClick(box.get(), Qt::Key_Return);
        QVERIFY(box->clickedButton());
        // Return answers Yes when the box was made for a save and No otherwise. So pressing Enter
        // by mistake never deletes.
        QCOMPARE(box->standardButton(box->clickedButton()),
                 save ? QMessageBox::Yes : QMessageBox::No);
    }

    // An ID nobody has is refused at once and the previous student's figures go; a name in
    // any case loads that student.
    void counterRefusesUnknownIdAtOnce()
    {
        Harness h(20);
        h.generateJune();
        const qint64 stid = h.firstStudent();
        FeeAdjForm form(*h.context);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *id = child<QLineEdit>(form, "txtSTID");
        id->setFocus();
        typeThenEnter(id, QString::number(stid));
        QCOMPARE(form.shownStudent(), stid);
        QVERIFY(child<QLabel>(form, "lblNetBalance")->text() != "0");

        h.messages.clear();
        // An ID nobody has is refused at Enter with one error message that quotes it. The shown
        // student drops to 0, but the typed text and the focus stay.
        typeThenEnter(id, "999999");
        QCOMPARE(h.messages.entries.size(), 1);
        QCOMPARE(h.messages.entries.first().kind, QString("error"));
        QCOMPARE(h.messages.lastText(), QString("There is no student with ID or name \"999999\"."));
        QCOMPARE(form.shownStudent(), 0);
        QCOMPARE(id->text(), QString("999999"));
        QCOMPARE(QApplication::focusWidget(), id);
        // Every label and figure from the previous student is cleared or reset to 0, and Save is
        // disabled, so nothing can be paid to the wrong student.
        for (const char *label : {"lblName", "lblClass", "lblStatus", "lblSibTotal"})
            QVERIFY2(child<QLabel>(form, label)->text().isEmpty(), label);
        for (const char *figure : {"lblNetTotal", "lblNetBalance", "lblTotalRec", "lblBalance"})
            QCOMPARE(child<QLabel>(form, figure)->text(), QString("0"));
        QVERIFY(child<QLineEdit>(form, "txtTutionF")->text().isEmpty());
        QCOMPARE(child<QTableView>(form, "grdMonths")->model()->rowCount(), 0);
        QCOMPARE(child<QTableView>(form, "grdSiblings")->model()->rowCount(), 0);
        QVERIFY(!child<QPushButton>(form, "cmdSave")->isEnabled());

        // a student whose name is part of no other student's name
        const qint64 other =
            h.db->scalar("SELECT MAX(a.STID) FROM Student a WHERE NOT EXISTS (SELECT 1 FROM "
                         "Student b WHERE b.STID <> a.STID AND UPPER(b.Name) LIKE '%' || "
                         "UPPER(a.Name) || '%')")
                .toLongLong();
        QVERIFY(other > 0);
        const QString name = LookupValue(*h.db, "Student", "Name", "STID = ?", {other}).toString();
        typeThenEnter(id, name.toUpper());
        QCOMPARE(form.shownStudent(), other);
        QCOMPARE(child<QLabel>(form, "lblName")->text(), name);
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(form, "txtRecNo"));
    }

    // "15OO" is not 15: the amount box shows at once that it cannot take it, and Enter on
    // Save refuses it with the text named; nothing is written.
    void counterRefusesLettersInTheAmount()
    {
        Harness h(10);
        h.generateJune();
        const qint64 stid = h.firstStudent();
        FeeAdjForm form(*h.context);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // loadStudent is called directly. A freshly loaded student has no unsaved changes.
        QVERIFY(form.loadStudent(stid));
        QVERIFY(!form.hasUnsavedChanges());
        auto *amount = child<QLineEdit>(form, "txtAmount");
        amount->setFocus();
        amount->selectAll();
        QTest::keyClicks(amount, "15OO");
        QCOMPARE(amount->text(), QString("15OO"));
        // The amount box keeps the text 15OO but sets its acceptable property to false and names
        // the text in its tooltip.
        QVERIFY(!amount->property("acceptable").toBool());
        QVERIFY2(amount->toolTip().contains("15OO"), qPrintable(amount->toolTip()));
        QTest::keyClick(amount, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(form, "cmdSave"));
        // Return on Save refuses the amount with one error naming it and sends focus back to the
        // amount box. No receipt is written.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(h.messages.entries.size(), 1);
        QCOMPARE(h.messages.entries.first().kind, QString("error"));
        QVERIFY2(h.messages.lastText().contains("15OO"), qPrintable(h.messages.lastText()));
        QCOMPARE(QApplication::focusWidget(), amount);
        QCOMPARE(h.june("Rec", stid), 0);
        QCOMPARE(h.count("RecDetail"), 0);
        form.hide();

        child<QLineEdit>(form, "txtAmount")->setText("500");
        QVERIFY(form.hasUnsavedChanges());
        // an ID typed over the figures without Enter is not paid
        h.messages.clear();
        // The ID box is changed without Enter, so the loaded student is still the one to be paid.
        // The save is refused with one message and no receipt.
        child<QLineEdit>(form, "txtSTID")->setText(QString::number(stid + 1));
        form.save();
        QCOMPARE(h.messages.entries.size(), 1);
        QCOMPARE(h.count("RecDetail"), 0);
        // With the loaded student's ID back in the box, the same save of 500 goes through and
        // clears the unsaved mark. Editing any box sets the mark again.
        child<QLineEdit>(form, "txtSTID")->setText(QString::number(stid));
        h.messages.clear();
        form.save();
        QCOMPARE(h.messages.lastText(), QString("Records Saved."));
        QCOMPARE(h.june("Rec", stid), 500);
        QVERIFY(!form.hasUnsavedChanges());
        child<QLineEdit>(form, "txtStatF")->setText("75");
        QVERIFY(form.hasUnsavedChanges());
    }

    // The main commands and the counter's boxes in view without scrolling in a maximised
    // child window on 1366x768 and on 1024x768 screens.
    void formsFitTheScreen_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QStringList>("controls");
        const QStringList counter{"txtSTID",   "txtRecNo",  "txtAmount", "lblBalance", "cmdSave",
                                  "cmdUpdate", "cmdClose",  "cmdClear",  "txtTutionF", "txtDisc",
                                  "cmdReport", "txtSearch", "lblName"};
        const QStringList structure{"cboClass",  "txtTutionF", "txtStatF", "cmdSave",
                                    "cmdDelete", "cmdClose",   "grdFee"};
        // The first size is 1366 - 8 by 768 - 150. The row name adds the 8 back, so width 1358
        // becomes "1366x768".
        for (const QSize &size : {QSize(1366 - 8, 768 - 150), SmallWorkspace}) {
            const QString screen = QStringLiteral("%1x768").arg(size.width() + 8);
            QTest::newRow(qPrintable("counter " + screen)) << "frmFeeAdj" << size << counter;
            QTest::newRow(qPrintable("structure " + screen)) << "frmFee" << size << structure;
        }
    }

    void formsFitTheScreen()
    {
        QFETCH(QString, form);
        QFETCH(QSize, size);
        QFETCH(QStringList, controls);
        Harness h(20);
        h.generateJune();
        std::unique_ptr<ChildForm> w;
        if (form == "frmFeeAdj")
            w = std::make_unique<FeeAdjForm>(*h.context);
        else
            w = std::make_unique<FeeStructureForm>(*h.context);
        w->resize(size);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The form must keep the exact size it was given, so the checks below measure that
        // workspace.
        QCOMPARE(w->size(), size);
        for (const QString &name : controls) {
            auto *c = w->findChild<QWidget *>(name);
            QVERIFY2(c && c->isVisible(), qPrintable(name));
            // The control's rectangle is mapped into the form's coordinates. It must lie wholly
            // inside the form and be at least as tall as its minimum size hint.
            const QRect r(c->mapTo(w.get(), QPoint(0, 0)), c->size());
            QVERIFY2(w->rect().contains(r), qPrintable(name));
            QVERIFY2(c->height() >= c->minimumSizeHint().height(), qPrintable(name));
        }
    }

    // Close ends the counter only, never the window holding it.
    void counterCloseClosesTheFormOnly()
    {
        Harness h(5);
        QWidget host;
        // The host owns the form and deletes it with itself.
        auto *form = new FeeAdjForm(*h.context, &host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY(form->isVisible());
        // Close hides the form only; the host window stays shown.
        child<QPushButton>(*form, "cmdClose")->click();
        QVERIFY(!form->isVisible());
        QVERIFY(host.isVisible());
    }

    void counterRefusalsAndCorrection()
    {
        Harness h(10);
        h.generateJune();
        const qint64 stid = h.firstStudent();
        const qint64 due = h.june("Bal", stid);
        FeeAdjForm form(*h.context);
        QVERIFY(form.loadStudent(stid));

        // no amount: refused before the question
        form.save();
        QCOMPARE(h.messages.texts(), QStringList{"Enter received amount, Please"});

        // a discount needs a reason
        h.messages.clear();
        child<QLineEdit>(form, "txtDisc")->setText("150");
        child<QLineEdit>(form, "txtDiscRem")->setText("ab");
        // A discount with the reason "ab" is refused by update, and June's Disc stays at 0.
        form.update();
        QCOMPARE(h.messages.texts(), QStringList{"Enter a valid Reason for discount Please."});
        QCOMPARE(h.june("Disc", stid), 0);

        h.messages.clear();
        child<QLineEdit>(form, "txtDiscRem")->setText("Staff child");
        form.update();
        QCOMPARE(h.messages.texts(),
                 QStringList({"Do you want to save this record?", "Record updated."}));
        // With a proper reason, update saves the discount of 150 and lowers both the stored and
        // the shown balance by it.
        QCOMPARE(h.june("Disc", stid), 150);
        QCOMPARE(h.june("Bal", stid), due - 150);
        QCOMPARE(child<QLabel>(form, "lblNetBalance")->text(), QString::number(due - 150));

        // a student not on file clears the form
        QVERIFY(!form.loadStudent(999999));
        QCOMPARE(child<QLabel>(form, "lblName")->text(), QString());
        QVERIFY(!child<QPushButton>(form, "cmdSave")->isEnabled());
    }

    void counterRights()
    {
        // Only the fourth rights flag is set, so the counter's boxes are read-only.
        Harness h(10, SectionRights{false, false, false, true});
        h.generateJune();
        const qint64 stid = h.firstStudent();
        FeeAdjForm form(*h.context);
        QVERIFY(form.loadStudent(stid));
        QVERIFY(child<QLineEdit>(form, "txtTutionF")->isReadOnly());
        const QByteArray before = h.db->scalar("SELECT COUNT(*) FROM RecDetail").toByteArray();
        child<QLineEdit>(form, "txtAmount")->setText("500");
        form.save();
        form.update();
        // save and update are each refused with Access::NoSave, and no receipt row is added.
        QCOMPARE(h.messages.texts(), QStringList({Access::NoSave, Access::NoSave}));
        QCOMPARE(h.messages.entries.first().title, Access::Title);
        QCOMPARE(h.june("Rec", stid), 0);
        QCOMPARE(h.db->scalar("SELECT COUNT(*) FROM RecDetail").toByteArray(), before);
    }

    void siblingPaymentSpreadsOverTheGroup()
    {
        // Sixty students are used so that the demo school contains at least one sibling group.
        Harness h(60);
        h.generateJune();
        const auto [group, first] = firstActiveSiblingGroup(*h.db);
        QVERIFY2(group > 0, "the demo school has no sibling group");
        FeeAdjForm form(*h.context);
        QVERIFY(form.loadStudent(first));
        QCOMPARE(child<QLabel>(form, "lblSBGID")->text(), QString::number(group));
        auto *grid =
            qobject_cast<QStandardItemModel *>(child<QTableView>(form, "grdSibFee")->model());
        QVERIFY(grid->rowCount() >= 2);
        qint64 total = 0;
        QList<qint64> before;
        for (int r = 0; r < grid->rowCount(); ++r) {
            // Column 0 holds the student ID, column 3 the amount owed and column 4 the share
            // received. Each member's June Rec is read before the payment.
            total += grid->item(r, 3)->text().toLongLong();
            before << h.june("Rec", grid->item(r, 0)->text().toLongLong());
        }
        QCOMPARE(child<QLabel>(form, "lblSibBalance")->text(), QString::number(total));

        // 200 more than the group owes: every member is paid up, the last one takes the rest
        child<QLineEdit>(form, "txtSibReceived")->setText(QString::number(total + 200));
        const int last = grid->rowCount() - 1;
        QCOMPARE(grid->item(last, 4)->text().toLongLong(),
                 grid->item(last, 3)->text().toLongLong() + 200);
        QCOMPARE(child<QLabel>(form, "lblSibNet")->text(), QString("-200"));
        child<QLineEdit>(form, "txtSibRecNo")->setText("88");
        // The shares are copied before the save, so the receipt totals and each member's Rec can
        // be checked against them.
        QList<QPair<qint64, qint64>> shares;
        for (int r = 0; r < grid->rowCount(); ++r)
            shares << qMakePair(grid->item(r, 0)->text().toLongLong(),
                                grid->item(r, 4)->text().toLongLong());
        child<QPushButton>(form, "cmdSibSave")->click();
        QCOMPARE(h.messages.lastText(), QString("Records Saved."));
        // the group's receipt heads the printed sibling receipt
        const std::optional<ReportRequest> receipt = form.siblingReceiptRequest();
        QVERIFY(receipt.has_value());
        // The printed sibling receipt carries the group's receipt number, 88.
        QCOMPARE(receipt->labels.value("LbRecNo").toString(), QString("88"));
        SqlQuery sums(*h.db, receipt->sql);
        sums.exec(receipt->binds);
        QVERIFY(sums.next());
        // The receipt query's RecF must equal every member's Rec before the payment plus its
        // share.
        QCOMPARE(sums.value(sums.record().indexOf("RecF")).toLongLong(), [&] {
            qint64 paid = 0;
            for (int i = 0; i < shares.size(); ++i)
                paid += before[i] + shares[i].second;
            return paid;
        }());
        for (int i = 0; i < shares.size(); ++i) {
            QCOMPARE(h.june("Rec", shares[i].first), before[i] + shares[i].second);
            // Every member gets exactly one receipt row under the group's number 88.
            QCOMPARE(CountRecords(*h.db, "RecDetail", "STID = ? AND RecNo = 88", {shares[i].first}),
                     1);
        }
    }

    void counterReportQueriesRun()
    {
        Harness h(20);
        h.generateJune();
        const qint64 stid = h.firstStudent();
        FeeAdjForm form(*h.context);
        QVERIFY(form.loadStudent(stid));
        // every option's query runs on this engine and finds the student
        for (const char *option :
             {"optFeeReceipt", "optReceiptShort", "optPrevious", "optRegister", "optSibling"}) {
            child<QRadioButton>(form, option)->setChecked(true);
            const std::optional<ReportRequest> r = form.reportRequest();
            QVERIFY2(r.has_value(), option);
            SqlQuery q(*h.db, r->sql);
            q.exec(r->binds);
            QVERIFY2(q.next(), option);
        }
        // no receipts yet: the details report has nothing to print
        child<QRadioButton>(form, "optDetails")->setChecked(true);
        // With no receipt yet, the details option produces no request, and the admission option is
        // disabled.
        QVERIFY(!form.reportRequest().has_value());
        QVERIFY(!child<QRadioButton>(form, "optAdmission")->isEnabled());

        child<QRadioButton>(form, "optPrevious")->setChecked(true);
        QTemporaryDir dir;
        QString error;
        // The previous-months report is written to a PDF file in a temporary folder. Any error
        // text is shown if writing fails.
        QVERIFY2(WriteReportPdf(*h.db, *form.reportRequest(), dir.filePath("st.pdf"), &error),
                 qPrintable(error));
    }

    void counterSearchAndSms()
    {
        Harness h(20);
        h.generateJune();
        const qint64 stid = h.firstStudent();
        const QString name = LookupValue(*h.db, "Student", "Name", "STID = ?", {stid}).toString();
        FeeAdjForm form(*h.context);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        // the name in other letters' case finds it on both engines
        child<QLineEdit>(form, "txtSearch")->setText(name.toLower());
        form.search();
        auto *results = child<QListWidget>(form, "lstSearch");
        QVERIFY(results->isVisible());
        QList<QListWidgetItem *> hits = results->findItems(name, Qt::MatchContains);
        QVERIFY(!hits.isEmpty());
        results->setCurrentItem(hits.first());
        // Several students may share a name. The hit whose UserRole data is this STID is chosen,
        // so Return loads the right one.
        for (QListWidgetItem *hit : hits)
            if (hit->data(Qt::UserRole).toLongLong() == stid)
                results->setCurrentItem(hit);
        QTest::keyClick(results, Qt::Key_Return);
        QVERIFY(!results->isVisible());
        QCOMPARE(form.shownStudent(), stid);

        // The sender records each number and text passed to send, so the test can read them after
        // a save.
        struct RecordingSender : TextMessageSender
        {
            QStringList sent;
            void send(const QString &number, const QString &text) override
            {
                sent << number << text;
            }
        } sender;
        QStringList &sent = sender.sent;
        // The sender is attached to the context here and detached at the end, before this local
        // object goes out of scope.
        h.context->textMessages = &sender;
        child<QCheckBox>(form, "chkSMS")->setChecked(true);
        // Checking chkSMS writes its setting to the Info table at once.
        QCOMPARE(LookupValue(*h.db, "Info", "Valu2", "SNO = 3").toInt(), 1);

        struct Case
        {
            const char *cell;
            bool sends;
        };
        // The cell number 0300 123456 is accepted and receives the message. 3001234567 is rejected
        // with a warning placed between the save question and Records Saved, and the payment is
        // saved anyway.
        for (const Case &c : {Case{"0300 123456", true}, Case{"3001234567", false}}) {
            h.db->exec("UPDATE Student SET CellNo = ? WHERE STID = ?", {c.cell, stid});
            sent.clear();
            h.messages.clear();
            form.loadStudent(stid);
            child<QLineEdit>(form, "txtAmount")->setText("100");
            form.save();
            QCOMPARE(h.messages.lastText(), QString("Records Saved."));
            if (c.sends) {
                QCOMPARE(sent.size(), 2);
                QCOMPARE(sent.first(), QString(c.cell));
                QVERIFY2(sent.last().contains(QString("Fee amount of Rs. 100 is received in "
                                                      "account of %1 Class :")
                                                  .arg(name.toUpper())),
                         qPrintable(sent.last()));
            } else {
                QVERIFY(sent.isEmpty());
                QCOMPARE(h.messages.texts(),
                         QStringList({"Do you want to save this record?",
                                      "Cell Number is not saved or is not in proper format. SMS "
                                      "cannot be sent.",
                                      "Records Saved."}));
            }
        }
        h.context->textMessages = nullptr;
        // The two payments of 100 add up to a June Rec of 200.
        QCOMPARE(h.june("Rec", stid), 200);
    }

    // A new admission gets the open month's record from the Month Fees boxes.
    void admissionGetsTheFirstMonthsFee()
    {
        Harness h;
        h.generateJune();
        StudentForm form(*h.context, &m_studentTabs);
        // The new student's ID is already shown in the form before the save.
        const qint64 stid = child<QLineEdit>(form, "txtSTID")->text().toLongLong();
        child<QLineEdit>(form, "txtName")->setText("Zara Noor");
        child<QLineEdit>(form, "txtFName")->setText("Noor Ahmed");
        child<QPushButton>(form, "cmdSave")->click();
        QCOMPARE(h.messages.lastText(), QString("Fee for the Student :Zara Noor generated"));
        QCOMPARE(h.count("MonthFee", "STID = ?", {stid}), qint64(1));
        QVERIFY(h.june("Total", stid) > 0);
        // The first month's record starts unpaid, with its balance equal to its GTotal. checkFees
        // must then report no inconsistency.
        QCOMPARE(h.june("Bal", stid), h.june("GTotal", stid));
        QVERIFY(checkFees(*h.db).isEmpty());
    }

    void transportAndHostelTabs()
    {
        Harness h;
        h.generateJune();
        const qint64 stid =
            h.db->scalar("SELECT MIN(STID) FROM Student WHERE BusID = 0 AND Hostel = 0")
                .toLongLong();
        // The first vehicle by VID is paired with its route's trip fee, which the fare label must
        // show.
        SqlQuery bus(*h.db, "SELECT Transport.VID, TripFee.Fee FROM Transport INNER JOIN TripFee "
                            "ON Transport.Rout = TripFee.ID ORDER BY Transport.VID");
        bus.exec();
        QVERIFY(bus.next());
        const qint64 vid = bus.value(0).toLongLong();
        const qint64 fare = bus.value(1).toLongLong();

        StudentForm form(*h.context, &m_studentTabs);
        form.activate({{"stid", stid}});
        // The extra tabs are taken by position: 0 is transport, 1 is concession and 2 is the month
        // fees.
        QWidget &transport = *form.extraTabs().at(0);
        QWidget &concession = *form.extraTabs().at(1);
        QWidget &month = *form.extraTabs().at(2);
        QVERIFY(!child<QLineEdit>(transport, "txtVehicle")->isEnabled());
        QVERIFY(!child<QComboBox>(concession, "cmbKindTransF")->isEnabled());
        QVERIFY(!child<QCheckBox>(month, "chkApply8")->isEnabled()); // "Hostel Fee"

        child<QCheckBox>(transport, "chkTransport")->setChecked(true);
        auto *vehicle = child<QLineEdit>(transport, "txtVehicle");
        vehicle->setText(QString::number(vid));
        // Enter in the vehicle box looks up the route and shows its fare.
        QTest::keyClick(vehicle, Qt::Key_Return);
        QCOMPARE(child<QLabel>(transport, "lblFare")->text(), QString::number(fare));
        child<QPushButton>(transport, "cmdSaveStructure")->click();
        QVERIFY2(h.messages.lastText().startsWith("Transport and hostel saved"),
                 qPrintable(h.messages.lastText()));
        QCOMPARE(LookupValue(*h.db, "Student", "BusID", "STID = ?", {stid}).toLongLong(), vid);
        child<QCheckBox>(concession, "chkConcession")->setChecked(true);
        QVERIFY(child<QComboBox>(concession, "cmbKindTransF")->isEnabled());

        // "Avail Hostel" writes at once, and only with the Save or Edit right
        h.session->CurRights[0] = {false, false, false, true};
        // Rights without Save or Edit make the hostel click undo itself. A NoSave message appears
        // and the stored Hostel stays 0.
        child<QCheckBox>(transport, "chkHostel")->click();
        QCOMPARE(h.messages.lastText(), Access::NoSave);
        QVERIFY(!child<QCheckBox>(transport, "chkHostel")->isChecked());
        QCOMPARE(LookupValue(*h.db, "Student", "Hostel", "STID = ?", {stid}).toInt(), 0);
        h.session->CurRights[0] = {false, true, false, true};
        // With Edit, the same click writes Hostel = 1 at once and enables the month tab's hostel
        // fee box.
        child<QCheckBox>(transport, "chkHostel")->click();
        QCOMPARE(LookupValue(*h.db, "Student", "Hostel", "STID = ?", {stid}).toInt(), 1);
        QVERIFY(child<QCheckBox>(month, "chkApply8")->isEnabled());
        QVERIFY(checkFees(*h.db).isEmpty());
    }

    void concessionTabNeedsAReason()
    {
        Harness h;
        h.generateJune();
        const qint64 stid =
            h.db->scalar("SELECT MIN(STID) FROM Student WHERE Conc = 0").toLongLong();
        const qint64 tuition = h.june("TutionFT", stid);
        QVERIFY(tuition > 0);
        StudentForm form(*h.context, &m_studentTabs);
        form.activate({{"stid", stid}});
        QWidget &concession = *form.extraTabs().at(1);
        child<QCheckBox>(concession, "chkConcession")->setChecked(true);
        child<QComboBox>(concession, "cmbKindTutionF")->setCurrentText("Half");
        // Half tuition rounds up: a tuition of 2501 gives a concession of 1251.
        QCOMPARE(child<QLineEdit>(concession, "txtConcTutionF")->text().toLongLong(),
                 (tuition + 1) / 2);
        child<QPushButton>(concession, "cmdSaveStructure")->click();
        // Without a reason the concession is refused. No Concession row is written, and the
        // student's Conc stays 0.
        QCOMPARE(h.messages.lastText(), QString("Enter reason for concession please."));
        QCOMPARE(h.count("Concession", "STID = ?", {stid}), qint64(0));
        QCOMPARE(LookupValue(*h.db, "Student", "Conc", "STID = ?", {stid}).toInt(), 0);

        child<QLineEdit>(concession, "txtReason")->setText("Orphan");
        child<QPushButton>(concession, "cmdSaveStructure")->click();
        QCOMPARE(h.count("Concession", "STID = ?", {stid}), qint64(1));
        // Once saved, June's TutionF becomes the tuition read before less the concession.
        // Following the example above, that is 2501 - 1251 = 1250.
        QCOMPARE(h.june("TutionF", stid), tuition - (tuition + 1) / 2);
        QVERIFY(checkFees(*h.db).isEmpty());
    }

    void generationCanBeCancelled()
    {
        Harness h(60);
        FeeGenForm form(*h.context);
        // a write lock held elsewhere keeps the generation at its first write, so Cancel is
        // pressed before any batch is written
        auto blocker = TestDb::reopen(h.db->url());
        // A second connection opens a transaction and updates a row of info, holding a write lock.
        // The generation then waits at its first write.
        blocker->exec("BEGIN");
        blocker->exec("UPDATE info SET Valu2 = Valu2 WHERE SNO = 24");
        child<QPushButton>(form, "cmdGenerate")->click();
        QVERIFY(form.isGenerating());
        QVERIFY(!child<QPushButton>(form, "cmdGenerate")->isEnabled());
        QVERIFY(!child<QGroupBox>(form, "fraCriteria")->isEnabled());
        auto *progress = form.findChild<JobRunnerDialog *>();
        QVERIFY(progress && progress->isVisible());
        // Cancel is pressed while the job is blocked. The rollback then releases the lock so the
        // job can reach its stop.
        child<QPushButton>(*progress, "cmdCancel")->click();
        blocker->exec("ROLLBACK");
        QVERIFY(QTest::qWaitFor([&form] { return !form.isGenerating(); }, 60000));
        QCOMPARE(h.messages.entries.last().kind, QString("warning"));
        QVERIFY2(h.messages.lastText().contains("stopped before the rest"),
                 qPrintable(h.messages.lastText()));
        const qint64 written = h.count("MonthFee");
        QVERIFY(written > 0);
        // The job stops after writing some rows but before writing one for every active student,
        // and ends with a warning.
        QVERIFY(written < h.count("Student", "ACT = 1"));
        // QTRY_VERIFY keeps waiting until the progress dialog is gone. The Generate button and the
        // criteria must then be enabled again.
        QTRY_VERIFY(!form.findChild<JobRunnerDialog *>());
        QVERIFY(child<QPushButton>(form, "cmdGenerate")->isEnabled());
        QVERIFY(child<QGroupBox>(form, "fraCriteria")->isEnabled());
    }

private:
    // The tabs registry is filled once in initTestCase and shared by every StudentForm these tests
    // build.
    StudentTabRegistry m_studentTabs;
};

// QTEST_MAIN creates a full application, which the widget tests need for showing windows, focus
// and key clicks.
QTEST_MAIN(TestFeeForms)
#include "test_feeforms.moc"
