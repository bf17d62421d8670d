/*
 * Drives the payroll staff forms through their widgets, found by object name, against a fresh
 * staff database for each test, and checks what reaches the tables and the recorded messages. Most
 * tests build an Office, open a form on its context and call activate. They then type, click or
 * emit signals, and compare widget text, grid row counts and record counts. The main-window test
 * instead starts a full session with chosen rights and opens forms through menu actions or a
 * dashboard decision. Rights changed through the staff room after a form is open still govern that
 * form's later clicks.
 */
#include "FormProbe.h"
#include "MessageRecorder.h"
#include "ScreenFit.h"
#include "StaffFixture.h"
#include "TestImages.h"
#include "core/Access.h"
#include "core/LocalSettings.h"
#include "core/MainCommands.h"
#include "core/db/DataHelpers.h"
#include "core/gui/FormRegistry.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/ListFill.h"
#include "core/gui/MainWindow.h"
#include "core/gui/report/ReportPreview.h"
#include "core/pictures/PersonPicture.h"
#include "payroll/forms/EmpForm.h"
#include "payroll/forms/ExpCertForm.h"
#include "payroll/forms/PayrollForms.h"
#include "payroll/forms/StaffCategForm.h"
#include "payroll/forms/StaffForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Built on the first call and shared by every test in the process, so the payroll forms are
// registered a single time. The lambda fills a local registry, which then initialises the static.
FormRegistry &registry()
{
    static FormRegistry r = [] {
        FormRegistry reg;
        registerPayrollForms(reg);
        return reg;
    }();
    return r;
}

// The staff room with one class (the main window's staff menu needs one) and a form context
// whose messages are recorded.
struct Office
{
    StaffRoom room;
    QTemporaryDir dir;
    // Declared after dir because members initialise in declaration order, and the settings file
    // path comes from the temporary directory.
    LocalSettings settings{dir.filePath(QStringLiteral("local.ini"))};
    // Needs room.session and settings, so it must stay below both. Its messages go to
    // recordedMessages(), the same sink the main window is given in the first test.
    AppContext context{room.session, settings, recordedMessages()};
    MessageRecorder messages;

    Office()
    {
        room.db->exec("INSERT INTO Classes (ClassID, Name, ELID) VALUES (1, 'One', 1)");
        // Section A is tied to class 1 through ClassID.
        room.db->exec("INSERT INTO Sect (SecID, NAME, ClassID) VALUES (1, 'A', 1)");
    }
    // An empty condition counts every row of the table, as in count("Emp").
    qint64 count(const char *table, const QString &condition = {}) const
    {
        return CountRecords(*room.db, QString::fromLatin1(table), condition);
    }
};

// Searches the MDI sub-windows for the one whose widget has the given objectName. It returns null
// when none matches or the widget is not a ChildForm, so a refused open shows up as null.
ChildForm *openedForm(MainWindow &window, const QString &name)
{
    for (QMdiSubWindow *sub : window.mdiArea()->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == name)
            return qobject_cast<ChildForm *>(sub->widget());
    return nullptr;
}

// Item data and key are compared as strings, so the integer keys passed by tests match whatever
// type the combo stores. With no match the current index is left as it was; if several items
// match, the last one wins.
void pickKey(QComboBox *box, const QVariant &key)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).toString() == key.toString())
            box->setCurrentIndex(i);
}
} // namespace

class TestStaffForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    // Each menu item opens its form with the staff section's View right and refuses without;
    // the experience certificate and the dashboard's "School Staff" ask for nothing.
    void formsOpenFromTheMainWindow_data()
    {
        QTest::addColumn<QString>("command"); // menu item, or "dash:" and a dashboard key
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("needsView");
        // The button names handed to fitsSmallScreen together with the opened form.
        QTest::addColumn<QStringList>("commands");
        const QStringList record = {"cmdSave", "cmdDelete", "cmdClear", "cmdClose"};
        QTest::newRow("categories") << "mnuStaffCategories"
                                    << "frmStaffCateg" << true << record;
        QTest::newRow("designations") << "mnuDesignations"
                                      << "frmDesignation" << true << record;
        QTest::newRow("registration")
            << "mnuStaffRegistration"
            << "frmEmp" << true
            << QStringList{"cmdSave",  "cmdClear",    "cmdReport",      "cmdSalarySection",
                           "cmdClose", "cmdAddImage", "cmdDeleteImage", "cmdDownloadImage"};
        // All three staff-report menu items open frmStaff, so they share one button list.
        const QStringList listing = {"cmdList", "cmdStatement", "cmdSalarySlip", "cmdClose"};
        QTest::newRow("staff listing") << "mnuStaffListing"
                                       << "frmStaff" << true << listing;
        QTest::newRow("staff statement") << "mnuStaffStatement"
                                         << "frmStaff" << true << listing;
        QTest::newRow("salary statement") << "mnuSalaryStatement"
                                          << "frmStaff" << true << listing;
        QTest::newRow("experience certificate")
            << "mnuTeachingExperienceCertificate"
            << "frmExpCert" << false << QStringList{"cmdCertificate", "cmdClose"};
        // Dashboard rows are run through MainCommands::decideDashboard with the text after "dash:"
        // rather than through a menu action.
        QTest::newRow("school staff") << "dash:cmdSchoolStaff"
                                      << "frmEmp" << false << QStringList{"cmdSave", "cmdClose"};
    }
    void formsOpenFromTheMainWindow()
    {
        QFETCH(QString, command);
        QFETCH(QString, form);
        QFETCH(bool, needsView);
        QFETCH(QStringList, commands);
        // Each row runs twice, first without and then with View, each time with a new office and
        // window, so nothing from the refused pass carries over.
        for (const bool canView : {false, true}) {
            Office office;
            QVERIFY(!office.room.registerNew(1).refusal);
            MainWindow window(registry(), office.settings, recordedMessages());
            window.setLoginWidget(new QLabel("login"));
            window.show();
            // The database moves out of the room into the window's session. From here
            // office.room.db is empty, so office.count cannot be used inside this loop.
            auto db = std::move(office.room.db);
            auto session = std::make_unique<Session>(*db);
            session->loadGlobals();
            // Every right is granted, then only View on the StaffBasics section is set for the
            // pass, so any refusal can come only from View.
            session->CurRights.fill(SectionRights{true, true, true, true});
            session->CurRights[size_t(Access::rightsIndex(Access::RightsSection::StaffBasics))]
                .view = canView;
            // A raw pointer is kept because the session's ownership passes to the window on the
            // next line; the window keeps it alive for decideDashboard.
            Session *s = session.get();
            window.startSession(std::move(db), std::move(session));
            // Clears what startup recorded, so the checks below see only messages from opening the
            // form.
            office.messages.clear();

            if (command.startsWith("dash:")) {
                // mid(5) drops the prefix: "dash:cmdSchoolStaff" becomes "cmdSchoolStaff".
                window.carryOut(MainCommands::decideDashboard(*s, command.mid(5)));
            } else {
                QAction *item = window.itemAction(command);
                QVERIFY(item);
                // The item must be enabled even in the pass without View; the refusal comes only
                // once it is triggered.
                QVERIFY(item->isEnabled());
                item->trigger();
            }
            ChildForm *opened = openedForm(window, form);
            // Only rows marked as needing View are refused, so the certificate and dashboard rows
            // must open in both passes.
            if (needsView && !canView) {
                QVERIFY(!opened);
                QCOMPARE(office.messages.lastText(), Access::NoViewSection);
                continue;
            }
            QVERIFY(opened);
            QVERIFY2(office.messages.entries.isEmpty(),
                     qPrintable(office.messages.texts().join('\n')));
            // Takes the sub-window out of any maximised state before the small-screen check.
            opened->parentWidget()->showNormal();
            QVERIFY(fitsSmallScreen(*opened, commands));
        }
    }

    void categoryFormSavesAndRefusesDeletingWhatIsInUse()
    {
        Office o;
        StaffCategForm form(o.context);
        form.activate({});
        auto *id = child<QLineEdit>(form, "txtCID");
        // A suggested ID of 3 on a fresh office means two categories exist already; each save
        // moves the suggestion on by one, to 4.
        QCOMPARE(id->text(), QString("3"));
        typeThenEnter(child<QLineEdit>(form, "txtCategName"), "Visiting Faculty");
        child<QPushButton>(form, "cmdSave")->click();
        QCOMPARE(LookupValue(*o.room.db, "StaffCateg", "CategName", "CID = 3").toString(),
                 QString("Visiting Faculty"));
        QCOMPARE(id->text(), QString("4"));

        // category 1 holds designations: refused before any question
        auto *grid = child<QTableView>(form, "gridCategories");
        QCOMPARE(grid->model()->rowCount(), 3);
        // Emitting clicked on row 0 loads category 1, as the ID box then shows.
        Q_EMIT grid->clicked(grid->model()->index(0, 1));
        QCOMPARE(id->text(), QString("1"));
        child<QPushButton>(form, "cmdDelete")->click();
        // Only the in-use message appears, with no confirmation question, and the count stays at
        // 3.
        QCOMPARE(o.messages.texts(), QStringList{"This Category is in use. Cannot delete."});
        QCOMPARE(o.count("StaffCateg"), qint64(3));

        o.messages.clear();
        // Setting the ID directly targets category 3, the one just saved. The confirmation is
        // recorded and the delete goes through, taking the count from 3 to 2.
        id->setText("3");
        child<QPushButton>(form, "cmdDelete")->click();
        QCOMPARE(o.messages.texts(), QStringList{"Do you want to delete this category?"});
        QCOMPARE(o.count("StaffCateg"), qint64(2));

        // without Edit a row is not loaded
        o.room.setRights(12, {true, false, true, true});
        o.messages.clear();
        Q_EMIT grid->clicked(grid->model()->index(1, 1));
        QCOMPARE(o.messages.lastText(), Access::NoEdit);
    }

    void registrationWithPhotographAndTakenId()
    {
        Office o;
        EmpForm form(o.context);
        form.activate({});
        // On an empty Emp table the first suggested employee ID is 1.
        QCOMPARE(child<QLineEdit>(form, "txtEID")->text(), QString("1"));
        child<QLineEdit>(form, "txtName")->setText("Nadia Perveen");
        child<QLineEdit>(form, "txtFName")->setText("Ghulam Haider");
        child<QComboBox>(form, "cboGender")->setCurrentText("Female");
        child<QLineEdit>(form, "txtAcademic")->setText("M.Sc.");
        child<QLineEdit>(form, "txtProf")->setText("B.Ed.");
        // Category 1 and designation 2 are chosen by key, not by visible text.
        pickKey(child<QComboBox>(form, "cboCategory"), 1);
        pickKey(child<QComboBox>(form, "cboDesignation"), 2);
        QTemporaryDir dir;
        const QString file = dir.filePath("photo.png");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A 30 by 36 PNG, which setPhotoFromFile accepts and shows in imgPhoto once saved.
        f.write(pngOf(Qt::green, 30, 36));
        f.close();
        QVERIFY(form.setPhotoFromFile(file));
        child<QPushButton>(form, "cmdSave")->click();
        // A single save writes the employee plus one BalSheet row and one EmpPic row for EID 1,
        // with designation 2 stored as DgID.
        QCOMPARE(o.messages.texts(), QStringList{"Saved"});
        QCOMPARE(o.count("Emp"), qint64(1));
        QCOMPARE(o.count("BalSheet", "EID = 1"), qint64(1));
        QCOMPARE(o.count("EmpPic", "EID = 1"), qint64(1));
        QCOMPARE(LookupValue(*o.room.db, "Emp", "DgID", "EID = 1").toInt(), 2);
        QVERIFY(!child<QLabel>(form, "imgPhoto")->pixmap().isNull());

        // a new record under the same number is refused and changes nothing
        o.messages.clear();
        // Clear empties the form. Typing ID 1 again makes this a new record that collides with the
        // saved one.
        child<QPushButton>(form, "cmdClear")->click();
        child<QLineEdit>(form, "txtEID")->setText("1");
        child<QLineEdit>(form, "txtName")->setText("Someone Else");
        child<QLineEdit>(form, "txtFName")->setText("X");
        child<QLineEdit>(form, "txtAcademic")->setText("B.A.");
        child<QLineEdit>(form, "txtProf")->setText("None");
        child<QPushButton>(form, "cmdSave")->click();
        // Exactly one message, naming whoever holds the ID, and the stored name is left unchanged.
        QCOMPARE(o.messages.entries.size(), 1);
        QVERIFY(o.messages.lastText().contains("already belongs to Nadia Perveen"));
        QCOMPARE(LookupValue(*o.room.db, "Emp", "Name", "EID = 1").toString(),
                 QString("Nadia Perveen"));

        // Enter in the ID opens the record; the list finds it by the start of the name
        typeThenEnter(child<QLineEdit>(form, "txtEID"), "1");
        QCOMPARE(child<QLineEdit>(form, "txtName")->text(), QString("Nadia Perveen"));
        QCOMPARE(child<QLineEdit>(form, "txtAcademic")->text(), QString("M.Sc."));
        QCOMPARE(child<QLineEdit>(form, "txtProf")->text(), QString("B.Ed."));
        QCOMPARE(child<QComboBox>(form, "cboGender")->currentText(), QString("Female"));
        QCOMPARE(listKey(child<QComboBox>(form, "cboDesignation")).toInt(), 2);
        child<QTabWidget>(form, "tabs")->setCurrentIndex(EmpForm::ListTab);
        // "nad" matches the start of "Nadia Perveen" regardless of case; "zz" matches nothing and
        // empties the grid.
        typeThenEnter(child<QLineEdit>(form, "txtSearch"), "nad");
        QCOMPARE(child<QTableView>(form, "gridEmployees")->model()->rowCount(), 1);
        typeThenEnter(child<QLineEdit>(form, "txtSearch"), "zz");
        QCOMPARE(child<QTableView>(form, "gridEmployees")->model()->rowCount(), 0);
    }

    // A staff photograph is held to the students' size, refused with the same words, and
    // nothing is written for the refusal, whether the employee is new or saved.
    void oversizePhotographIsRefusedAsAStudents()
    {
        Office o;
        // Employee 4 is saved beforehand, so the loop covers both an unsaved ID (1) and a saved
        // one (4).
        QVERIFY(!o.room.registerNew(4).refusal);
        EmpForm form(o.context);
        form.activate({});
        QTemporaryDir dir;
        const QString big = dir.filePath("big.jpg");
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(61446, 'x')); // 60.01 KB
        f.close();
        // CheckPictureSize on the same byte count gives the students' refusal, and the form's
        // warning must equal it in title and text.
        const Refused studentRule = CheckPictureSize(61446);
        QVERIFY(studentRule);
        for (const QString &eid : {QString("1"), QString("4")}) {
            typeThenEnter(child<QLineEdit>(form, "txtEID"), eid);
            o.messages.clear();
            // The call returns false, shows exactly one warning, leaves the picture empty and
            // marks nothing as unsaved.
            QVERIFY(!form.setPhotoFromFile(big));
            QCOMPARE(o.messages.entries.size(), 1);
            QCOMPARE(o.messages.entries.last().kind, QString("warning"));
            QCOMPARE(o.messages.entries.last().title, studentRule->title);
            QCOMPARE(o.messages.lastText(), QString("Image Size must not be greater than 60 KB."));
            QCOMPARE(o.messages.lastText(), studentRule->text);
            QVERIFY(child<QLabel>(form, "imgPhoto")->pixmap().isNull());
            QVERIFY(!form.hasUnsavedChanges());
        }
        // Neither ID gets an EmpPic row.
        QCOMPARE(o.count("EmpPic"), qint64(0));
    }

    // "SMS to:Mobile Number" is coloured as the students' mobile number; the marker beside
    // "Active" is green while ticked and red when not, which also opens the leaving date.
    void mobileNumberAndActiveMarkerShowTheirState()
    {
        Office o;
        EmpForm form(o.context);
        form.activate({});
        auto *mobile = child<QLineEdit>(form, "txtSmsContact");
        // An empty colour means no background should be set. A short "03" start, ten digits and
        // empty text stay plain. Eleven digits starting "03" take one colour, while eleven digits
        // with another start, or a "12" start, take the other.
        const QList<std::pair<QString, QString>> cases = {{"03", ""},
                                                          {"0300123456", ""},
                                                          {"03001234567", "#c8f5c8"},
                                                          {"04001234567", "#f8c8c8"},
                                                          {"12", "#f8c8c8"},
                                                          {"", ""}};
        for (const auto &[typed, colour] : cases) {
            mobile->setText(typed);
            // Checks first whether any background is set, then checks the colour value only where
            // one is expected; the typed text labels any failure.
            QCOMPARE(mobile->styleSheet().contains("background"), !colour.isEmpty());
            if (!colour.isEmpty())
                QVERIFY2(mobile->styleSheet().contains(colour), qPrintable(typed));
        }
        auto *active = child<QCheckBox>(form, "chkActive");
        auto *marker = child<QLabel>(form, "lblActiveMark");
        auto *leaving = child<QLineEdit>(form, "txtLeaving");
        // A new record starts active, with the leaving date locked.
        QVERIFY(active->isChecked());
        // The ticked stylesheet is captured and compared later, so the test does not depend on its
        // exact text.
        const QString green = marker->styleSheet();
        QVERIFY(!leaving->isEnabled());
        active->setChecked(false);
        QVERIFY(marker->styleSheet() != green);
        QVERIFY(leaving->isEnabled());
        active->setChecked(true);
        QCOMPARE(marker->styleSheet(), green);
    }

    // Enter walks the record's entries and never lands on the photograph's buttons; Tab still
    // reaches them after the commands.
    void enterSkipsThePhotographButtons()
    {
        Office o;
        EmpForm form(o.context);
        // The form must be the active window before setFocus and key clicks can move focus.
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *remarks = child<QLineEdit>(form, "txtRemarks");
        remarks->setFocus();
        // Return in txtRemarks moves focus on to txtSmsTo.
        QTest::keyClick(remarks, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(form, "txtSmsTo"));
        child<QPushButton>(form, "cmdClose")->setFocus();
        // Tab from cmdClose lands on cmdAddImage, so the photograph buttons follow the commands in
        // tab order.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(form, "cmdAddImage"));
    }

    void registrationFollowsTheRights()
    {
        Office o;
        o.room.setRights(12, {false, false, false, true});
        o.room.setRights(13, {true, true, true, false});
        EmpForm form(o.context);
        form.activate({});
        // With these two rights sets, saving, the picture buttons and the salary section are off
        // while the report stays available.
        QVERIFY(!child<QPushButton>(form, "cmdSave")->isEnabled());
        QVERIFY(!child<QPushButton>(form, "cmdAddImage")->isEnabled());
        QVERIFY(!child<QPushButton>(form, "cmdDeleteImage")->isEnabled());
        QVERIFY(child<QPushButton>(form, "cmdReport")->isEnabled());
        QVERIFY(!child<QPushButton>(form, "cmdSalarySection")->isEnabled());
    }

    void staffListingListsAtOnceAndPrints()
    {
        Office o;
        QVERIFY(!o.room.registerNew(1).refusal);
        // Employee 1 is registered with defaults and employee 2 as Bilal set to Male, so the Male
        // filter leaves one row of two.
        StaffRecords::Employee man = StaffRoom::minimal("Bilal");
        man.gender = "Male";
        QVERIFY(!o.room.registerNew(2, man).refusal);
        {
            // The first form lives in its own scope and is destroyed before the rights are cut.
            StaffForm form(o.context);
            form.activate({});
            auto *grid = child<QTableView>(form, "gridStaff");
            // The grid fills on activate, without pressing List.
            QCOMPARE(grid->model()->rowCount(), 2);
            child<QRadioButton>(form, "optMale")->setChecked(true);
            child<QPushButton>(form, "cmdList")->click();
            QCOMPARE(grid->model()->rowCount(), 1);
            child<QPushButton>(form, "cmdStatement")->click();
            // Statement opens one ReportPreview as a child of the form and records no message.
            QCOMPARE(form.findChildren<ReportPreview *>().size(), 1);
            QVERIFY(o.messages.entries.isEmpty());
        }
        o.room.setRights(12, {true, true, true, false});
        o.room.setRights(13, {true, true, true, false});
        StaffForm form(o.context);
        form.activate({});
        // With the fourth flag off in both sections, activate lists nothing and every report
        // button is disabled.
        QCOMPARE(child<QTableView>(form, "gridStaff")->model()->rowCount(), 0);
        QVERIFY(!child<QPushButton>(form, "cmdList")->isEnabled());
        QVERIFY(!child<QPushButton>(form, "cmdStatement")->isEnabled());
        QVERIFY(!child<QPushButton>(form, "cmdSalarySlip")->isEnabled());
    }

    void experienceCertificateFromSearchToPrint()
    {
        Office o;
        StaffRecords::Employee e = StaffRoom::minimal("Nadia Perveen");
        QVERIFY(!o.room.registerNew(4, e).refusal);
        ExpCertForm form(o.context);
        form.activate({});
        auto *grid = child<QTableView>(form, "gridEmployees");
        // activate lists every employee at once; the name box then filters on any part of the
        // name, so "perv" is found inside "Nadia Perveen".
        QCOMPARE(grid->model()->rowCount(), 1);
        typeThenEnter(child<QLineEdit>(form, "txtName"), "zz");
        QCOMPARE(grid->model()->rowCount(), 0);
        typeThenEnter(child<QLineEdit>(form, "txtName"), "perv");
        QCOMPARE(grid->model()->rowCount(), 1);
        // A row must be current before the certificate button can act on it.
        grid->setCurrentIndex(grid->model()->index(0, 1));
        auto *button = child<QPushButton>(form, "cmdCertificate");
        // The first click fills the certificate tab from the chosen row and relabels the button
        // &Print; the next click prints.
        button->click();
        QCOMPARE(child<QTabWidget>(form, "tabs")->currentIndex(), int(ExpCertForm::CertificateTab));
        QCOMPARE(button->text(), QString("&Print"));
        QCOMPARE(child<QLineEdit>(form, "txtCertName")->text(), QString("Nadia Perveen"));
        QCOMPARE(child<QLabel>(form, "lblOpening")->text(),
                 QString("This is to Certify that Mst."));
        // The name may be edited before printing; printing then records no message and adds one
        // preview.
        child<QLineEdit>(form, "txtCertName")->setText("Nadia P. Khan");
        button->click();
        QVERIFY2(o.messages.entries.isEmpty(), qPrintable(o.messages.texts().join('\n')));
        QCOMPARE(form.findChildren<ReportPreview *>().size(), 1);

        // an emptied box is refused, nothing printed
        child<QLineEdit>(form, "txtCertName")->clear();
        // With the name emptied, a click records one message and the preview count stays at one.
        button->click();
        QCOMPARE(o.messages.entries.size(), 1);
        QCOMPARE(form.findChildren<ReportPreview *>().size(), 1);
    }
};

QTEST_MAIN(TestStaffForms)
#include "test_staffforms.moc"
