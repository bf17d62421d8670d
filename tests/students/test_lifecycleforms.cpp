/*
 * Drives the student lifecycle forms (withdrawal, re-admission, sessions and promotion map,
 * withdrawal balance and withdrawal report) against a demo school database built afresh for each
 * test. Most tests build a School fixture, then work each form through its child widgets by object
 * name. They then check two things: the messages the recorder collected and the rows left in the
 * database. The rights test instead builds a full MainWindow with the student and fee forms
 * registered, so it can trigger the real menu and toolbar commands. Confirmation questions take
 * their answer from the recorder's queued answers. A false answer followed by a second click
 * therefore covers both the declined and the accepted path.
 */
#include "FormProbe.h"
#include "MessageRecorder.h"
#include "ScreenFit.h"
#include "TestDb.h"

#include "core/LocalSettings.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/gui/DashboardForm.h"
#include "core/gui/FormKit.h"
#include "core/gui/FormRegistry.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/MainWindow.h"
#include "fees/forms/FeeForms.h"
#include "fees/forms/WithdrawalBalanceForm.h"
#include "fees/forms/WithdrawalReportForm.h"
#include "students/Withdrawal.h"
#include "students/forms/ReadmissionForm.h"
#include "students/forms/SessionForm.h"
#include "students/forms/StudentForms.h"
#include "students/forms/StudentTabRegistry.h"
#include "students/forms/WithdrawalForm.h"
#include "tools/demo/DemoSchool.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Every fixture uses this date as the session's today and the demo data's today, so expected dates
// stay fixed whatever day the tests run. Examples are the withdrawal date, the "15-Jun-2025" text
// and the report's three-month default range.
const QDate Today(2025, 6, 15);

// The demo school (ten classes of two sections) with the given rights in section 1.
struct School
{
    // Declared before session because Session is constructed from *db. Members are destroyed in
    // reverse order, so the database outlives the session that refers to it.
    std::unique_ptr<Database> db;
    std::unique_ptr<Session> session;
    // Must stay declared before settings, whose initializer calls dir.filePath; members are
    // initialized in declaration order.
    QTemporaryDir dir;
    LocalSettings settings{dir.filePath(QStringLiteral("local.ini"))};
    // Built last in the constructor because it binds the session, the settings and the opener,
    // which must already exist.
    std::unique_ptr<AppContext> context;
    // Tests queue answers here for confirmation questions and read entries, titles and lastText
    // back after each action.
    MessageRecorder messages;
    // Names of the forms the context's opener was asked to open.
    QStringList opened;

    // Form opener that records each requested name and returns nullptr, so no child form is ever
    // created by a request.
    struct Opener : FormOpener
    {
        // Set by the School constructor to the owning School's opened list.
        QStringList *opened;
        ChildForm *openForm(const QString &name, const QVariantMap &) override
        {
            *opened << name;
            return nullptr;
        }
    } opener;

    // Default rights switch on all four flags. Tests that check a refusal pass a set with one flag
    // cleared.
    explicit School(SectionRights rights = {true, true, true, true})
    {
        db = TestDb::createInstalled();
        // Forty students across the demo school, with the demo data dated Today.
        DemoOptions opt;
        opt.students = 40;
        opt.today = Today;
        fillDemoSchool(*db, opt);
        session = std::make_unique<Session>(*db);
        session->setToday(Today);
        session->loadGlobals();
        // Index 0 holds the rights the fixture's comment calls section 1. The tests below show the
        // flag order: clearing the first flag yields the "rights to Save" refusal, and clearing
        // the second yields the "rights to edit" one.
        session->CurRights[0] = rights;
        opener.opened = &opened;
        context = std::make_unique<AppContext>(
            AppContext{*session, settings, recordedMessages(), &opener});
    }

    // Thin wrapper over CountRecords on the fixture's database. Tests call it with only a table
    // name when they want that whole table's count.
    qint64 count(const QString &table, const QString &where = {}, const QVariantList &binds = {})
    {
        return CountRecords(*db, table, where, binds);
    }
    // Reads one column of the row keyed by STID. It serves both Student and WithDraw, since both
    // are looked up by STID here.
    QVariant value(const QString &table, const QString &column, qint64 stid)
    {
        return LookupValue(*db, table, column, QStringLiteral("STID = ?"), {stid});
    }
};

// The row of the grid whose column holds key; -1 when none does.
int rowOf(QTableView *grid, int column, const QVariant &key)
{
    // Compares the cells as strings so a qint64 key matches whether the model holds a number or
    // text. The first matching row wins.
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        if (grid->model()->index(r, column).data().toString() == key.toString())
            return r;
    }
    return -1;
}

// Makes the row current, as a click or the arrow keys do.
void pickRow(QTableView *grid, int row)
{
    // Column 1 is used only to form a valid index in the row. The tests then expect the form to
    // fill its detail fields from the new current row. A row of -1 gives an invalid index and so
    // clears the current row.
    grid->setCurrentIndex(grid->model()->index(row, 1));
}

// Request for a withdrawal dated Today and issued by "Office". Tests pass it to
// Withdrawal::withdraw and treat a false result as success, hence the QVERIFY(!...) wrappers.
Withdrawal::Request leaving(qint64 stid)
{
    Withdrawal::Request r;
    r.stid = stid;
    r.date = Today;
    r.issuedBy = QStringLiteral("Office");
    return r;
}
} // namespace

class TestLifecycleForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test function, so every test assumes the database engine check
    // has passed.
    void initTestCase() { TestDb::requireEngine(); }

    void formsOpenFromTheirCommandsWithTheirRights_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("form");
        QTest::addColumn<SectionRights>("rights");
        QTest::addColumn<bool>("opens");
        // Four rights sets: none, view (fourth flag only), edit (second flag only) and all. Each
        // row pairs a command with the form it should open and says whether that set is enough.
        const SectionRights none{false, false, false, false};
        const SectionRights view{false, false, false, true};
        const SectionRights edit{false, true, false, false};
        const SectionRights all{true, true, true, true};
        QTest::newRow("withdrawal menu, view") << "mnuWithdrawal"
                                               << "frmWD" << view << true;
        QTest::newRow("withdrawal menu, none") << "mnuWithdrawal"
                                               << "frmWD" << edit << false;
        QTest::newRow("withdraw button, view") << "tbMP"
                                               << "frmWD" << view << true;
        QTest::newRow("withdraw button, none") << "tbMP"
                                               << "frmWD" << none << false;
        QTest::newRow("re-admission, view only") << "mnuReAdmission"
                                                 << "oldRecord" << view << false;
        QTest::newRow("re-admission, all") << "mnuReAdmission"
                                           << "oldRecord" << all << true;
        QTest::newRow("sessions, edit") << "mnuSessionsandPromotion"
                                        << "frmSession" << edit << true;
        QTest::newRow("sessions, view") << "mnuSessionsandPromotion"
                                        << "frmSession" << view << false;
        // The balances form opens even with no rights at all.
        QTest::newRow("balances, no rights") << "mnuWithdrawalStudentsBalance"
                                             << "frmWDBal" << none << true;
    }

    void formsOpenFromTheirCommandsWithTheirRights()
    {
        QFETCH(QString, action);
        QFETCH(QString, form);
        QFETCH(SectionRights, rights);
        QFETCH(bool, opens);
        // A local recorder, separate from any School fixture, collects the messages this window
        // raises through recordedMessages().
        MessageRecorder messages;
        QTemporaryDir dir;
        LocalSettings settings(dir.filePath("school.conf"));
        // The registry is declared before the window, so it outlives it. The dashboard factory
        // below captures the registry by reference and stays valid for the window's lifetime.
        FormRegistry registry;
        StudentTabRegistry tabs;
        registerStudentForms(registry, tabs);
        registerFeeForms(registry, tabs);
        registry.add("frmDashB",
                     [&registry](AppContext &c) { return new DashboardForm(c, &registry); });
        MainWindow window(registry, settings, recordedMessages());
        window.show();
        auto db = TestDb::createInstalled();
        DemoOptions opt;
        opt.students = 10;
        opt.today = Today;
        fillDemoSchool(*db, opt);
        auto session = std::make_unique<Session>(*db);
        session->loadGlobals();
        session->CurRights[0] = rights;
        // The window takes ownership of the database and the session; both local pointers are
        // empty afterwards.
        window.startSession(std::move(db), std::move(session));
        // Drops whatever startup reported, so the checks below count only the messages caused by
        // triggering the command.
        messages.clear();

        // Menu items resolve through itemAction. Commands it does not know, such as the toolbar
        // button, are looked up as a QAction child by object name.
        QAction *a = window.itemAction(action);
        if (!a)
            a = window.findChild<QAction *>(action);
        QVERIFY2(a, qPrintable(action));
        a->trigger();
        ChildForm *opened = nullptr;
        // Scans the MDI sub-windows for a widget named after the expected form. If several match,
        // the last one wins.
        for (QMdiSubWindow *sub : window.mdiArea()->subWindowList()) {
            if (sub->widget() && sub->widget()->objectName() == form)
                opened = qobject_cast<ChildForm *>(sub->widget());
        }
        QCOMPARE(opened != nullptr, opens);
        // A refused command must raise exactly one message, titled "User Rights", and open
        // nothing.
        if (!opens) {
            QCOMPARE(messages.entries.size(), 1);
            QCOMPARE(messages.entries[0].title, QString("User Rights"));
            return;
        }
        QVERIFY2(messages.entries.isEmpty(), qPrintable(messages.texts().join('\n')));
        // Only the withdrawal form is checked for its report button. The report form must then
        // appear somewhere under the MDI area.
        if (form == QLatin1String("frmWD")) {
            // "Report Section" opens the withdrawal report beside it
            child<QPushButton>(*opened, "cmdReport")->click();
            QVERIFY(window.mdiArea()->findChild<WithdrawalReportForm *>());
        }
    }

    void formsFitASmallScreen()
    {
        // All five forms are built on the same fixture. Each must satisfy fitsSmallScreen for the
        // named widgets that matter most on that form.
        School s;
        WithdrawalForm wd(*s.context);
        QVERIFY(fitsSmallScreen(wd, {"cmdSave", "cmdReport", "cmdExport", "cmdClose",
                                     "grdWithdrawals", "cboSignedBy"}));
        ReadmissionForm old(*s.context);
        QVERIFY(fitsSmallScreen(
            old, {"cmdReadmit", "cmdPrint", "cmdExport", "cmdClose", "grdFees", "grdSiblings"}));
        SessionForm sessions(*s.context);
        QVERIFY(fitsSmallScreen(sessions,
                                {"cmdSave", "cmdPromote", "cmdRefresh", "cmdClose", "optPassed"}));
        WithdrawalBalanceForm bal(*s.context);
        QVERIFY(fitsSmallScreen(bal, {"cmdReport", "cmdExport", "cmdClose"}));
        WithdrawalReportForm rep(*s.context);
        QVERIFY(fitsSmallScreen(rep, {"cmdReport", "cmdClose", "dtpFrom", "dtpTo"}));
    }

    void withdrawingOneOfTwoSiblingsDissolvesThePair()
    {
        School s;
        const qint64 stid = 3, brother = 4;
        // Rebuilds sibling group 9001 from students 3 and 4 only, so the check after saving can
        // see the whole pair removed.
        s.db->exec("DELETE FROM Sibling WHERE STID IN (3, 4)");
        s.db->exec("INSERT INTO Sibling (STID, SBGID) VALUES (3, 9001), (4, 9001)");
        const QString name = s.value("Student", "Name", stid).toString();
        const qint64 classId = s.value("Student", "ClassID", stid).toLongLong();

        WithdrawalForm form(*s.context);
        auto *students = child<QTableView>(form, "grdStudents");
        // Narrows the student list to his class, then searches by his name, before picking his
        // row.
        QVERIFY(FormKit::selectKey(child<QComboBox>(form, "cboClass"), classId));
        typeThenEnter(child<QLineEdit>(form, "txtSearch"), name);
        const int row = rowOf(students, 1, stid);
        QVERIFY2(row >= 0, "the student is not listed");
        pickRow(students, row);
        QCOMPARE(child<QLineEdit>(form, "txtSTID")->text(), QString::number(stid));
        QCOMPARE(child<QLineEdit>(form, "txtName")->text(), name);

        // refusals: nothing written
        child<QRadioButton>(form, "optOther")->setChecked(true);
        QVERIFY(child<QLineEdit>(form, "txtReason")->isEnabled());
        child<QPushButton>(form, "cmdSave")->click();
        QCOMPARE(s.messages.lastText(), QString("Enter withdrawal reason, please."));
        QTest::keyClicks(child<QLineEdit>(form, "txtReason"), "Moved to Karachi");
        child<QPushButton>(form, "cmdSave")->click();
        QCOMPARE(s.messages.lastText(), QString("Inter Issued by please"));
        QTest::keyClicks(child<QLineEdit>(form, "txtIssuedBy"), "Office Clerk");
        // The false answer declines the "Struck off" confirmation. The test then expects no
        // WithDraw row and ACT still 1.
        s.messages.answers = {false};
        child<QPushButton>(form, "cmdSave")->click();
        QCOMPARE(s.messages.entries.last().title, QString("Struck off"));
        QCOMPARE(s.count("WithDraw", "STID = ?", {stid}), 0);
        QCOMPARE(s.value("Student", "ACT", stid).toInt(), 1);

        // With the queue empty, the next question is expected to be accepted. The single recorded
        // entry is that question, so the save raises no other message.
        s.messages.clear();
        child<QPushButton>(form, "cmdSave")->click();
        QCOMPARE(s.messages.entries.size(), 1); // the question only
        QCOMPARE(s.value("Student", "ACT", stid).toInt(), 0);
        QCOMPARE(s.value("Student", "SLC", stid).toInt(), 3);
        QCOMPARE(s.value("WithDraw", "Reason", stid).toString(), QString("Moved to Karachi"));
        QCOMPARE(s.value("WithDraw", "IssuedBy", stid).toString(), QString("Office Clerk"));
        QCOMPARE(s.value("WithDraw", "SignedBy", stid).toString(), QString("Principal"));
        QCOMPARE(s.value("WithDraw", "SchSession", stid).toString(), s.session->CurSession);
        QCOMPARE(s.value("WithDraw", "DOW", stid).toDate(), Today);
        // Both members' sibling rows go, not only the leaver's, because a pair of one is no longer
        // a group.
        QCOMPARE(s.count("Sibling", "STID IN (?, ?)", {stid, brother}), 0);
        // the lists moved him from left to right
        QCOMPARE(rowOf(students, 1, stid), -1);
        QVERIFY(rowOf(child<QTableView>(form, "grdWithdrawals"), 2, stid) >= 0);
        QVERIFY(child<QLineEdit>(form, "txtSTID")->text().isEmpty());
    }

    void withdrawalNeedsTheSaveRight()
    {
        School s({false, true, true, true});
        WithdrawalForm form(*s.context);
        // The button is disabled without the first rights flag. Calling save() directly then
        // checks that the method refuses on its own as well.
        QVERIFY(!child<QPushButton>(form, "cmdSave")->isEnabled());
        auto *students = child<QTableView>(form, "grdStudents");
        pickRow(students, 0);
        child<QLineEdit>(form, "txtIssuedBy")->setText("Office");
        form.save();
        QCOMPARE(s.messages.lastText(),
                 QString("You do not have the rights to Save in this Section."));
        QCOMPARE(s.count("WithDraw"), 0);
    }

    void exportWritesTheSessionsWithdrawals()
    {
        School s;
        WithdrawalForm form(*s.context);
        QTemporaryDir dir;
        const QString empty = dir.filePath("empty.xlsx");
        // The flag written starts true, so a false result can only come from the callback.
        bool ended = false, written = true;
        form.exportTo(empty, [&](bool ok) {
            ended = true;
            written = ok;
        });
        // Export reports through its callback, so the test polls for up to thirty seconds until
        // the callback has run.
        QVERIFY(QTest::qWaitFor([&] { return ended; }, 30000));
        QVERIFY(!written);
        // No withdrawal exists yet in the session, so the export is refused with this message.
        QCOMPARE(s.messages.lastText(), QString("Zero records to export"));

        // Withdraws student 5 outside the form, which was built earlier. The test still expects
        // the next export to find a record and write a non-empty file.
        QVERIFY(!Withdrawal::withdraw(*s.session, leaving(5)));
        const QString path = dir.filePath("wd.xlsx");
        ended = false;
        form.exportTo(path, [&](bool ok) {
            ended = true;
            written = ok;
        });
        QVERIFY(QTest::qWaitFor([&] { return ended; }, 30000));
        QVERIFY(written);
        QVERIFY(QFileInfo(path).size() > 0);
    }

    void readmissionListsTheStudentAgain()
    {
        School s;
        const qint64 stid = 6;
        QVERIFY(!Withdrawal::withdraw(*s.session, leaving(stid)));
        // an older session's leaver, shown only under "All"
        s.db->exec("INSERT INTO Sessions (SNID, SNYr, SchSession, Act) VALUES (0, 23, "
                   "'2023-24', 0)");
        QVERIFY(!Withdrawal::withdraw(*s.session, leaving(7)));
        s.db->exec("UPDATE WithDraw SET SchSession = '2023-24' WHERE STID = 7");

        ReadmissionForm form(*s.context);
        auto *session = child<QComboBox>(form, "cboSession");
        // The combo opens on the current session; index 0 is the entry the comment above calls
        // "All".
        QCOMPARE(session->currentText(), s.session->CurSession);
        auto *grid = child<QTableView>(form, "grdStruckOff");
        QVERIFY(rowOf(grid, 1, stid) >= 0);
        QCOMPARE(rowOf(grid, 1, 7), -1);
        session->setCurrentIndex(0);
        QVERIFY(rowOf(grid, 1, 7) >= 0);

        // Re-admit stays disabled until a struck-off row is picked, and becomes disabled again
        // once that row is gone.
        QVERIFY(!child<QPushButton>(form, "cmdReadmit")->isEnabled());
        pickRow(grid, rowOf(grid, 1, stid));
        QCOMPARE(child<QLineEdit>(form, "txtSTID")->text(), QString::number(stid));
        // The withdrawal date appears as day, short month and year, here Today.
        QCOMPARE(child<QLineEdit>(form, "txtDOW")->text(), QString("15-Jun-2025"));
        QVERIFY(child<QTableView>(form, "grdFees")->model()->columnCount() > 0);
        // taken back into another class than he left
        QVERIFY(FormKit::selectKey(child<QComboBox>(form, "cboClass"), 2));
        QVERIFY(FormKit::selectKey(child<QComboBox>(form, "cboSection"), 4));
        // First click: declining the "ReAdmit" question leaves ACT at 0. Second click: the empty
        // queue accepts the question.
        s.messages.answers = {false};
        child<QPushButton>(form, "cmdReadmit")->click();
        QCOMPARE(s.messages.entries.last().title, QString("ReAdmit"));
        QCOMPARE(s.value("Student", "ACT", stid).toInt(), 0);
        child<QPushButton>(form, "cmdReadmit")->click();
        QCOMPARE(s.value("Student", "ACT", stid).toInt(), 1);
        QCOMPARE(s.value("Student", "ClassID", stid).toInt(), 2);
        QCOMPARE(s.value("Student", "SecID", stid).toInt(), 4);
        QCOMPARE(s.value("Student", "SchSession", stid).toString(), s.session->CurSession);
        // Re-admission deletes the withdrawal row, puts him back on roll in the chosen class and
        // section, and moves him to the current session.
        QCOMPARE(s.count("WithDraw", "STID = ?", {stid}), 0);
        QCOMPARE(rowOf(grid, 1, stid), -1);
        QVERIFY(!child<QPushButton>(form, "cmdReadmit")->isEnabled());

        // on roll again: the withdrawal form lists him
        WithdrawalForm wd(*s.context);
        QVERIFY(rowOf(child<QTableView>(wd, "grdStudents"), 1, stid) >= 0);
    }

    void readmissionNeedsTheEditRight()
    {
        School s({true, false, true, true});
        QVERIFY(!Withdrawal::withdraw(*s.session, leaving(6)));
        ReadmissionForm form(*s.context);
        auto *grid = child<QTableView>(form, "grdStruckOff");
        pickRow(grid, rowOf(grid, 1, 6));
        // Without the second flag, re-admit is disabled while print stays enabled. readmit()
        // called directly still refuses and leaves ACT at 0.
        QVERIFY(!child<QPushButton>(form, "cmdReadmit")->isEnabled());
        QVERIFY(child<QPushButton>(form, "cmdPrint")->isEnabled());
        form.readmit();
        QCOMPARE(s.messages.lastText(),
                 QString("You do not have the rights to edit in this Section."));
        QCOMPARE(s.value("Student", "ACT", 6).toInt(), 0);
    }

    void mapSavesAndRefreshes()
    {
        School s;
        SessionForm form(*s.context);
        // opening made the map, every row unsaved
        QCOMPARE(s.count("Promotion", "SchSession = ?", {s.session->CurSession}), 20);
        QCOMPARE(s.count("Promotion", "PClassName IS NULL"), 20);
        QCOMPARE(child<QLabel>(form, "lblActive")->text(), s.session->CurSession);

        auto *pclass = child<QComboBox>(form, "cboPClass");
        QVERIFY(FormKit::selectKey(child<QComboBox>(form, "cboClass"), 3));
        // Only the next class is offered as a target.
        QCOMPARE(pclass->count(), 1); // only the next class
        QCOMPARE(pclass->currentData().toInt(), 4);
        QVERIFY(FormKit::selectKey(child<QComboBox>(form, "cboSection"), 6));
        // section B goes to section B
        QCOMPARE(child<QComboBox>(form, "cboPSection")->currentData().toInt(), 8);
        child<QPushButton>(form, "cmdSave")->click();
        QCOMPARE(LookupValue(*s.db, "Promotion", "PSecID", "ClassID = 3 AND SecID = 6").toInt(), 8);
        QVERIFY(!LookupValue(*s.db, "Promotion", "PClassName", "ClassID = 3 AND SecID = 6")
                     .toString()
                     .isEmpty());
        // the highest class leaves
        QVERIFY(FormKit::selectKey(child<QComboBox>(form, "cboClass"), 10));
        QCOMPARE(pclass->count(), 1);
        QCOMPARE(pclass->currentData().toInt(), 0);
        QCOMPARE(pclass->currentText(), QString("0      Withdraw"));

        // Declining the refresh keeps the one row saved above, leaving 19 unsaved. Accepting
        // clears it back to 20, and the grid still shows all twenty rows.
        s.messages.answers = {false};
        child<QPushButton>(form, "cmdRefresh")->click();
        QCOMPARE(s.messages.entries.last().title, QString("Refresh"));
        QCOMPARE(s.count("Promotion", "PClassName IS NULL"), 19);
        child<QPushButton>(form, "cmdRefresh")->click();
        QCOMPARE(s.count("Promotion", "PClassName IS NULL"), 20);
        QCOMPARE(child<QTableView>(form, "grdMap")->model()->rowCount(), 20);
    }

    void promotionRunsThroughTheForm()
    {
        School s;
        const QString oldSession = s.session->CurSession;
        // Counts taken before promotion: everyone on roll, the top class that will leave, and one
        // section whose students should move up together.
        const qint64 onRoll = s.count("Student", "ACT = 1");
        const qint64 leavers = s.count("Student", "ACT = 1 AND ClassID = 10");
        const qint64 fromThree = s.count("Student", "ACT = 1 AND ClassID = 3 AND SecID = 5");

        // no active examination: only "all students"
        s.db->exec(QStringLiteral("DELETE FROM StdExamSummary"));
        s.db->exec(QStringLiteral("DELETE FROM StdExam"));
        s.db->exec(QStringLiteral("DELETE FROM Exams"));
        s.session->loadGlobals();
        SessionForm form(*s.context);
        QVERIFY(!child<QRadioButton>(form, "optPassed")->isEnabled());
        auto *promote = child<QPushButton>(form, "cmdPromote");
        promote->click();
        QCOMPARE(s.messages.entries.last().title, QString("Incomplete Map"));
        QCOMPARE(s.messages.lastText(),
                 QString("Promotion map is incomplete. Please complete it and then try."));

        // every row saved through the form, as the office does
        auto *map = child<QTableView>(form, "grdMap");
        // Clicking a cell makes that row current, and Save stores the targets the form proposes
        // for it. Repeated for every row, this leaves no unsaved row.
        for (int row = 0; row < map->model()->rowCount(); ++row) {
            QTest::mouseClick(map->viewport(), Qt::LeftButton, {},
                              map->visualRect(map->model()->index(row, 2)).center());
            child<QPushButton>(form, "cmdSave")->click();
        }
        QCOMPARE(s.count("Promotion", "PClassName IS NULL"), 0);

        // An unclosed fee month blocks promotion with a "Close it first" message. The session
        // count staying at 1 shows nothing was opened.
        s.db->exec("INSERT INTO FeeMonthCrt (SNO, Mont, Clos) VALUES (1, 'Jun-2025', 0)");
        s.messages.clear();
        promote->click();
        QVERIFY2(s.messages.lastText().contains("Close it first"),
                 qPrintable(s.messages.lastText()));
        QCOMPARE(s.count("Sessions"), 1);
        s.db->exec("UPDATE FeeMonthCrt SET Clos = 1");

        // Declining the "Promotion" question also opens nothing. The next click, with the queue
        // empty, accepts it.
        s.messages.answers = {false};
        promote->click();
        QCOMPARE(s.messages.entries.last().title, QString("Promotion"));
        QCOMPARE(s.count("Sessions"), 1);

        s.messages.clear();
        promote->click();
        // Promotion runs in the background, so the test waits up to a minute for isPromoting to
        // turn false before reading results.
        QVERIFY(QTest::qWaitFor([&form] { return !form.isPromoting(); }, 60000));
        QVERIFY2(s.messages.lastText().startsWith("Session " + s.session->CurSession + " is open"),
                 qPrintable(s.messages.texts().join('\n')));
        QVERIFY(s.session->CurSession != oldSession);
        QCOMPARE(LookupValue(*s.db, "Sessions", "SchSession", "Act = 1").toString(),
                 s.session->CurSession);
        // The highest class leaves: on-roll drops by its size, and each leaver gets a "Course
        // Completed" withdrawal.
        QCOMPARE(s.count("Student", "ACT = 1"), onRoll - leavers);
        QCOMPARE(s.count("WithDraw", "Reason = 'Course Completed'"), leavers);
        QCOMPARE(s.count("Student", "ACT = 1 AND ClassID = 4 AND SecID = 7"), fromThree);
        QCOMPARE(s.count("Student", "ACT = 1 AND SchSession <> ?", {s.session->CurSession}), 0);
        // The new session is expected to hold ten fee structures.
        QCOMPARE(s.count("Fee", "SchSession = ?", {s.session->CurSession}), 10);
        // once per opening; the new session has no map until the form opens again
        QVERIFY(!promote->isEnabled());
        QCOMPARE(map->model()->rowCount(), 0);
        QCOMPARE(child<QLabel>(form, "lblActive")->text(), s.session->CurSession);
    }

    void balanceFormsReportAndExport()
    {
        School s;
        // a leaver who owes on his last fee record
        s.db->exec("INSERT INTO MonthFee (STID, SNO, Mont, SchSession, Total, Prev, GTotal, Rec, "
                   "Bal) VALUES (8, 1, 'May-2025', ?, 2000, 0, 2000, 500, 1500)",
                   {s.session->CurSession});
        QVERIFY(!Withdrawal::withdraw(*s.session, leaving(8)));
        // Overwrites the withdrawal's name so the test can check that loading the balance form
        // puts the student's name back.
        s.db->exec("UPDATE WithDraw SET Name = 'Section:' WHERE STID = 8");

        WithdrawalBalanceForm bal(*s.context);
        // the load mended the name an old form wrote
        QCOMPARE(s.value("WithDraw", "Name", 8).toString(),
                 s.value("Student", "Name", 8).toString());
        auto *session = child<QComboBox>(bal, "cboSession");
        // The session combo offers every session, opens on the current one, and the default filter
        // has no class.
        QCOMPARE(session->count(), int(s.count("Sessions")));
        QCOMPARE(session->currentText(), s.session->CurSession);
        QCOMPARE(bal.filter().session, s.session->CurSession);
        QVERIFY(bal.filter().classId.isNull());

        QTemporaryDir dir;
        const QString path = dir.filePath("bal.xlsx");
        // The flag written starts false, so only a successful callback can make the check pass.
        bool ended = false, written = false;
        bal.exportTo(path, [&](bool ok) {
            ended = true;
            written = ok;
        });
        QVERIFY(QTest::qWaitFor([&] { return ended; }, 30000));
        QVERIFY2(written, qPrintable(s.messages.texts().join('\n')));

        s.messages.clear();
        // report() must raise no message at all on this data.
        bal.report();
        QVERIFY2(s.messages.entries.isEmpty(), qPrintable(s.messages.texts().join('\n')));

        WithdrawalReportForm rep(*s.context);
        // The report form defaults to the three months ending Today. A blank session filter means
        // every session.
        QCOMPARE(child<DateBox>(rep, "dtpFrom")->date(), Today.addMonths(-3));
        QCOMPARE(child<DateBox>(rep, "dtpTo")->date(), Today);
        QVERIFY(rep.filter().session.isEmpty()); // blank: every session
        // Moving the start past the end makes the report refuse before running.
        child<DateBox>(rep, "dtpFrom")->setDate(Today.addDays(1));
        child<QPushButton>(rep, "cmdReport")->click();
        QCOMPARE(s.messages.lastText(), QString("The from date is after the to date."));
        // Closes any report preview windows that report() left open as top-level widgets, so none
        // outlives the test.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("ReportPreview"))
                w->close();
    }
};

// Widget tests need a full QApplication, which this macro creates before running the slots.
QTEST_MAIN(TestLifecycleForms)
#include "test_lifecycleforms.moc"
