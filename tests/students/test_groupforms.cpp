/*
 * GUI tests for the student grouping, parental instruction and complaint forms, run on a small
 * seeded school whose messages are read back through a MessageRecorder. One test opens each form
 * from its main-window menu item, first without and then with the view right for its section, and
 * checks that the form fits a small screen. The other tests drive a form directly through its
 * named child widgets with clicks and keystrokes. They check both the database rows and the
 * recorded messages. Office builds a fresh school and context for each test, so no state carries
 * from one test to the next.
 */
#include "FormProbe.h"
#include "MessageRecorder.h"
#include "ScreenFit.h"
#include "StudentFixture.h"
#include "core/Access.h"
#include "core/LocalSettings.h"
#include "core/db/DataHelpers.h"
#include "core/gui/ClassSectionPicker.h"
#include "core/gui/DashboardForm.h"
#include "core/gui/FormKit.h"
#include "core/gui/FormRegistry.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/MainWindow.h"
#include "core/gui/report/ReportPreview.h"
#include "students/forms/ComplaintsForm.h"
#include "students/forms/ParentalInstForm.h"
#include "students/forms/StudentForms.h"
#include "students/forms/StudentGroupForm.h"
#include "students/forms/StudentTabRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Builds the form registry once on the first call and returns that same instance on every later
// call.
FormRegistry &registry()
{
    static FormRegistry r = [] {
        FormRegistry reg;
        // The tab registry is static, so it outlives this lambda and is made only once.
        static StudentTabRegistry tabs;
        registerStudentForms(reg, tabs);
        // The dashboard factory calls registry() again. This works because the factory runs only
        // when a dashboard is created, after the static has finished initialising.
        reg.add("frmDashB", [](AppContext &c) { return new DashboardForm(c, &registry()); });
        return reg;
    }();
    return r;
}

// The small school with students 1 to 3 on roll in One-A and 4 struck off, every right of
// sections 1 and 14, and a form's context whose messages are recorded.
struct Office
{
    SmallSchool school;
    // Members are initialised in declaration order. The temporary directory therefore exists
    // before the settings path is taken from it, and the school and settings exist before the
    // context refers to them.
    QTemporaryDir dir;
    LocalSettings settings{dir.filePath(QStringLiteral("local.ini"))};
    AppContext context{school.session, settings, recordedMessages()};
    MessageRecorder messages;

    Office()
    {
        school.addStudent(1, 1, true, QStringLiteral("Ahmed Ali"));
        school.addStudent(2, 2, true, QStringLiteral("Bilal Khan"));
        school.addStudent(3, 3, true, QStringLiteral("Sara Noor"));
        // The false flag makes student 4 not active; the class lists below leave this struck-off
        // student out.
        school.addStudent(4, 4, false, QStringLiteral("Old Boy"));
        school.setRights(14, {true, true, true, true});
    }
    // An empty condition counts every row of the table.
    qint64 count(const char *table, const QString &condition = {}) const
    {
        return CountRecords(*school.db, QString::fromLatin1(table), condition);
    }
};

// Enter on a grid row, as the keyboard picks it.
void enterOnRow(QTableView *grid, int row)
{
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, 1));
    QTest::keyClick(grid, Qt::Key_Return);
}

int rows(QTableView *grid)
{
    return grid->model()->rowCount();
}
} // namespace

class TestGroupForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void formsOpenFromTheirMenuItemsWithTheViewRight_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("section");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("groups") << "mnuStudentGrouping"
                                << "frmStdGroup" << 1
                                << QStringList{"cmdReport", "cmdRemove", "cmdClose"};
        QTest::newRow("instructions")
            << "mnuParentalInstructions"
            << "frmParInst" << 14
            << QStringList{"cmdSave", "cmdClear", "cmdDelete", "cmdReport", "cmdClose"};
        QTest::newRow("complaints")
            << "mnuComplaints"
            << "frmComplaints" << 14
            << QStringList{"cmdSave", "cmdClear", "cmdPrint", "cmdDelete", "cmdEdit", "cmdClose"};
    }
    void formsOpenFromTheirMenuItemsWithTheViewRight()
    {
        QFETCH(QString, action);
        QFETCH(QString, form);
        QFETCH(int, section);
        QFETCH(QStringList, commands);
        // Each data row runs twice, first with the view right for the form's section withheld and
        // then with it granted, on a fresh school and window each time.
        for (const bool canView : {false, true}) {
            Office office;
            MessageRecorder &messages = office.messages;
            MainWindow window(registry(), office.settings, recordedMessages());
            window.setLoginWidget(new QLabel("login"));
            window.show();
            // The database moves out of the school into the window's session, so office.school.db
            // is null from here on.
            auto db = std::move(office.school.db);
            auto session = std::make_unique<Session>(*db);
            session->loadGlobals();
            // Every right is granted first, then only view is set for the tested section.
            // CurRights is indexed from zero, so section 14 is entry 13.
            session->CurRights.fill(SectionRights{true, true, true, true});
            session->CurRights[size_t(section - 1)].view = canView;
            window.startSession(std::move(db), std::move(session));
            // Messages from starting the session are discarded, so only those caused by the menu
            // item are checked.
            messages.clear();

            QAction *item = window.itemAction(action);
            QVERIFY(item);
            item->trigger();
            ChildForm *opened = nullptr;
            // The opened form is found by its object name among the MDI sub-windows.
            for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
                if (sub->widget() && sub->widget()->objectName() == form)
                    opened = qobject_cast<ChildForm *>(sub->widget());
            // Without the view right, no sub-window holds the form and the last message is the
            // no-view notice.
            if (!canView) {
                QVERIFY(!opened);
                QCOMPARE(messages.lastText(), Access::NoViewSection);
                continue;
            }
            QVERIFY(opened);
            QVERIFY2(messages.entries.isEmpty(), qPrintable(messages.texts().join('\n')));
            // The sub-window is restored to normal size before fitsSmallScreen checks the form
            // with the named commands.
            opened->parentWidget()->showNormal();
            QVERIFY(fitsSmallScreen(*opened, commands));
        }
    }

    void groupsAreMadeFilledAndDeletedOnlyEmpty()
    {
        Office o;
        StudentGroupForm form(o.context);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *tabs = child<QTabWidget>(form, "tabs");
        tabs->setCurrentIndex(StudentGroupForm::AddGroupTab);
        // The add tab offers 1 as the number of the first new group.
        QCOMPARE(child<QLineEdit>(form, "txtGID")->text(), QString("1"));
        // from the keyboard: the name, Enter to "Save", Enter on it
        typeThenEnter(child<QLineEdit>(form, "txtGroupName"), "Sports");
        // Enter in the name box moves focus to Save, so the next Enter saves.
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(form, "cmdSave"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY2(o.messages.entries.isEmpty(), qPrintable(o.messages.lastText()));
        QCOMPARE(LookupValue(*o.school.db, "STGroup", "GroupName", "GID = 1").toString(),
                 QString("Sports"));

        // pick the group, list class One and move the first student (by name) into it
        tabs->setCurrentIndex(StudentGroupForm::GroupTab);
        QVERIFY(FormKit::selectKey(child<QComboBox>(form, "cboGroup"), 1));
        auto *students = child<QTableView>(form, "gridStudents");
        // The student grid stays empty until a class is picked.
        QCOMPARE(rows(students), 0);
        QVERIFY(child<ClassSectionPicker>(form, "pickStudents")->select(1));
        // Class One lists its three on-roll students and leaves student 4 out.
        QCOMPARE(rows(students), 3);
        // Enter on a student row moves that student into the selected group by setting
        // Student.GID.
        enterOnRow(students, 0);
        QCOMPARE(LookupValue(*o.school.db, "Student", "GID", "STID = 1").toLongLong(), qint64(1));
        auto *members = child<QTableView>(form, "gridMembers");
        QCOMPARE(rows(members), 1);

        // The report opens as a ReportPreview child of the form.
        child<QPushButton>(form, "cmdReport")->click();
        QCOMPARE(form.findChildren<ReportPreview *>().size(), 1);

        // a group with a student, and General with the others (one struck off), are not deleted
        tabs->setCurrentIndex(StudentGroupForm::AddGroupTab);
        auto *groups = child<QTableView>(form, "gridGroups");
        // Row 1 is Sports with its one member. Row 0 is General with students 2 and 3 and
        // struck-off student 4, so the expected counts are 1 and 3.
        for (const auto &[row, expected] : {std::pair{1, 1}, {0, 3}}) {
            enterOnRow(groups, row);
            o.messages.clear();
            child<QPushButton>(form, "cmdDelete")->click();
            // Each refused delete records two messages: the confirmation question, then the
            // refusal that gives the member count.
            QCOMPARE(o.messages.entries.size(), 2);
            QCOMPARE(o.messages.entries.at(0).text, QString("Do you want  to delete this group?"));
            QCOMPARE(o.messages.entries.at(1).title, QString("Delete"));
            QCOMPARE(o.messages.lastText(), QString("This group contains %1 records therefore "
                                                    "cannot be deleted.")
                                                .arg(expected));
        }
        QCOMPARE(o.count("STGroup"), qint64(2));

        // back to General, then the empty group goes
        tabs->setCurrentIndex(StudentGroupForm::GroupTab);
        // Selecting the only member lets Remove send student 1 back to group 0.
        members->setCurrentIndex(members->model()->index(0, 1));
        child<QPushButton>(form, "cmdRemove")->click();
        QCOMPARE(LookupValue(*o.school.db, "Student", "GID", "STID = 1").toLongLong(), qint64(0));
        QCOMPARE(rows(members), 0);
        tabs->setCurrentIndex(StudentGroupForm::AddGroupTab);
        enterOnRow(groups, 1);
        o.messages.clear();
        child<QPushButton>(form, "cmdDelete")->click();
        // The now-empty group raises only the confirmation and is deleted, leaving one group.
        QCOMPARE(o.messages.texts(), QStringList{"Do you want  to delete this group?"});
        QCOMPARE(o.count("STGroup"), qint64(1));
    }

    void groupFormFollowsTheRights()
    {
        Office o;
        // Section 1 keeps only its fourth right, which leaves Report as the only enabled command
        // checked here.
        o.school.setRights(1, {false, false, false, true});
        StudentGroupForm form(o.context);
        QVERIFY(!child<QPushButton>(form, "cmdSave")->isEnabled());
        QVERIFY(!child<QPushButton>(form, "cmdRemove")->isEnabled());
        QVERIFY(!child<QPushButton>(form, "cmdDelete")->isEnabled());
        QVERIFY(child<QPushButton>(form, "cmdReport")->isEnabled());
        // without Edit a group is not loaded for renaming
        child<QTabWidget>(form, "tabs")->setCurrentIndex(StudentGroupForm::AddGroupTab);
        enterOnRow(child<QTableView>(form, "gridGroups"), 0);
        QCOMPARE(child<QLineEdit>(form, "txtGroupName")->text(), QString());
        // nor is a student moved
        QVERIFY(child<ClassSectionPicker>(form, "pickStudents")->select(1));
        child<QTabWidget>(form, "tabs")->setCurrentIndex(StudentGroupForm::GroupTab);
        enterOnRow(child<QTableView>(form, "gridStudents"), 0);
        // Moving a student is refused with the no-save notice, and all four students stay in group
        // 0.
        QCOMPARE(o.messages.lastText(), Access::NoSave);
        QCOMPARE(o.count("Student", "GID = 0"), qint64(4));
    }

    // Two saves without "Clear" leave one instruction holding the second text.
    void instructionSavedTwiceIsOneInstruction()
    {
        Office o;
        ParentalInstForm form(o.context);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *students = child<QTableView>(form, "gridStudents");
        // Only the three on-roll students are listed.
        QCOMPARE(rows(students), 3);
        enterOnRow(students, 1);
        // Row 1 is student 2, and lblSNO shows 1 as the number the next instruction will take.
        QCOMPARE(child<QLabel>(form, "lblSTID")->text(), QString("2"));
        QCOMPARE(child<QLabel>(form, "lblSNO")->text(), QString("1"));

        auto *detail = child<QPlainTextEdit>(form, "txtDetail");
        child<QLineEdit>(form, "txtPName")->setText("Akram Khan");
        child<QLineEdit>(form, "txtRelation")->setText("Father");
        detail->setPlainText("Pick up at 1; not 2");
        child<QPushButton>(form, "cmdSave")->click();
        // The Urdu text checks that non-Latin text is stored and read back unchanged.
        detail->setPlainText("والد صاحب ایک بجے لے جائیں گے");
        child<QPushButton>(form, "cmdSave")->click();
        QVERIFY2(o.messages.entries.isEmpty(), qPrintable(o.messages.lastText()));
        QCOMPARE(o.count("ParentalInst"), qint64(1));
        QCOMPARE(LookupValue(*o.school.db, "ParentalInst", "Detail", "StID = 2").toString(),
                 QString("والد صاحب ایک بجے لے جائیں گے"));
        QCOMPARE(rows(child<QTableView>(form, "gridInstructions")), 1);

        child<QPushButton>(form, "cmdReport")->click();
        QCOMPARE(form.findChildren<ReportPreview *>().size(), 1);

        // "Clear" starts the next one; an empty box is refused with the focus on it
        child<QPushButton>(form, "cmdClear")->click();
        // After Clear the form offers instruction number 2.
        QCOMPARE(child<QLabel>(form, "lblSNO")->text(), QString("2"));
        child<QLineEdit>(form, "txtPName")->setText("Akram Khan");
        // The relation box is empty here, so Save is refused and moves focus to it; the count
        // stays at one.
        child<QPushButton>(form, "cmdSave")->click();
        QCOMPARE(o.messages.lastText(), QString("Fill the box please."));
        QCOMPARE(o.messages.entries.last().title, QString("Empty?"));
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(form, "txtRelation"));
        QCOMPARE(o.count("ParentalInst"), qint64(1));
    }

    void complaintFoundByIdSavedEditedPrintedDeleted()
    {
        Office o;
        ComplaintsForm form(o.context);
        form.show();
        auto *stid = child<QLineEdit>(form, "txtSTID");
        // Typing an ID and pressing Enter looks the student up and shows the name and the next
        // complaint number, 1.
        typeThenEnter(stid, "2");
        QCOMPARE(child<QLabel>(form, "lblName")->text(), QString("Bilal Khan"));
        QCOMPARE(child<QLabel>(form, "lblCpID")->text(), QString("1"));
        child<QLineEdit>(form, "txtCompBy")->setText("Class teacher");
        child<QPlainTextEdit>(form, "txtDetails")->setPlainText("Fighting in the \"break\"");
        child<QPushButton>(form, "cmdSave")->click();
        QVERIFY2(o.messages.entries.isEmpty(), qPrintable(o.messages.lastText()));
        auto *grid = child<QTableView>(form, "gridComplaints");
        QCOMPARE(rows(grid), 1);

        // Edit loads the row; Save changes it
        child<QPushButton>(form, "cmdClear")->click();
        // A row must be current in the complaint grid before Edit; column 6 of row 0 selects the
        // only complaint.
        grid->setCurrentIndex(grid->model()->index(0, 6));
        child<QPushButton>(form, "cmdEdit")->click();
        QCOMPARE(child<QLineEdit>(form, "txtCompBy")->text(), QString("Class teacher"));
        child<QLineEdit>(form, "txtResolved")->setText("Parents called");
        child<QPushButton>(form, "cmdSave")->click();
        // Saving after Edit updates complaint 1 rather than adding a second one.
        QCOMPARE(o.count("Complaints"), qint64(1));
        QCOMPARE(LookupValue(*o.school.db, "Complaints", "Resolved", "CpID = 1").toString(),
                 QString("Parents called"));

        // The row is made current again before Print and again before Delete.
        grid->setCurrentIndex(grid->model()->index(0, 6));
        child<QPushButton>(form, "cmdPrint")->click();
        QCOMPARE(form.findChildren<ReportPreview *>().size(), 1);

        o.messages.clear();
        grid->setCurrentIndex(grid->model()->index(0, 6));
        child<QPushButton>(form, "cmdDelete")->click();
        // Delete records only the confirmation text and removes the row.
        QCOMPARE(o.messages.texts(), QStringList{"Do ypu want to delete this record?"});
        QCOMPARE(o.count("Complaints"), qint64(0));

        // the search finds a struck-off student, the save refuses him
        typeThenEnter(stid, "Old");
        // Searching by the text Old rather than by an ID matches student 4 by name.
        QCOMPARE(child<QLabel>(form, "lblName")->text(), QString("Old Boy"));
        child<QLineEdit>(form, "txtCompBy")->setText("Class teacher");
        child<QPlainTextEdit>(form, "txtDetails")->setPlainText("Late");
        child<QPushButton>(form, "cmdSave")->click();
        // Saving for a struck-off student is refused with Record not found, and nothing is
        // written.
        QCOMPARE(o.messages.lastText(), QString("Record not found"));
        QCOMPARE(o.count("Complaints"), qint64(0));
    }
};

// QTEST_MAIN creates a full GUI application, which these widget tests need.
QTEST_MAIN(TestGroupForms)
#include "test_groupforms.moc"
