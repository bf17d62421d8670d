/*
 * Tests the student form and the forms beside it: admission and editing through StudentForm,
 * browsing and search, photographs, unsaved-change tracking, the class and transport forms, and
 * the RecordCommands steps they share. Each test builds a FormHarness whose context records every
 * message, and the recorder's answers list gives the replies to questions. StudentForm gets the
 * test object's StudentTabRegistry, which holds a FakeTab factory registered once in initTestCase.
 * Each form therefore creates a FakeTab, reachable through FakeTab::last, which writes into the
 * same transaction as the student record. Results are checked in the database with LookupValue and
 * CountRecords.
 */
#include "FormProbe.h"
#include "MessageRecorder.h"
#include "StudentFixture.h"
#include "core/Access.h"
#include "core/LocalSettings.h"
#include "core/db/DataHelpers.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/RecordCommands.h"
#include "students/StudentStore.h"
#include "students/forms/AddForm.h"
#include "students/forms/SiblingTab.h"
#include "students/forms/StudentForm.h"
#include "students/forms/StudentTab.h"
#include "students/forms/StudentTabRegistry.h"
#include "students/forms/TransportForm.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A tab as another subsystem adds one: it writes a Sibling row inside the record's save.
class FakeTab : public StudentTab
{
public:
    using StudentTab::StudentTab;
    // The factory sets this to each new FakeTab, so a test reads it right after building its form.
    // The tab is created with the form's widget as parent, and this pointer does not own it.
    static inline FakeTab *last = nullptr;
    // Makes validate refuse, which must stop the save before anything is written.
    bool refuse = false;
    // Makes save throw after its insert, to show that the student row and the tab's row are undone
    // together.
    bool fail = false;
    // IDs passed to load, in order; clear() empties the list.
    QList<qint64> loaded;
    // One entry per saved() call after a completed save: true for an admission, false for an edit
    // of a saved student.
    QList<bool> savedAdmissions;

    QString title() const override { return QStringLiteral("Fake"); }
    void load(const StudentRecord &record) override { loaded << record.stid; }
    void clear() override { loaded.clear(); }
    Refused validate(const StudentRecord &) override
    {
        if (refuse)
            return Refusal{QStringLiteral("Fake"), QStringLiteral("Tab says no"), {}};
        return std::nullopt;
    }
    // Upserts the student's Sibling row with group 1 on admission and group 2 on edit, so the
    // stored value shows which kind of save ran. The insert comes before the throw, so after a
    // failed save the row can only be gone if the transaction was rolled back.
    void save(Transaction &tx, const StudentRecord &saved, bool admitted) override
    {
        tx.db().exec(QStringLiteral("INSERT INTO Sibling (STID, SBGID) VALUES (?, ?) "
                                    "ON CONFLICT (STID) DO UPDATE SET SBGID = excluded.SBGID"),
                     {saved.stid, admitted ? 1 : 2});
        if (fail)
            throw DbError(QStringLiteral("tab failed"));
    }
    void saved(const StudentRecord &, bool admitted) override { savedAdmissions << admitted; }
};

// A form on the small school with the test's messages recorded.
struct FormHarness
{
    SmallSchool school;
    QTemporaryDir dir;
    LocalSettings settings{dir.filePath(QStringLiteral("local.ini"))};
    AppContext context{school.session, settings, recordedMessages()};
    MessageRecorder messages;
};

QString text(QWidget &form, const char *name)
{
    return child<QLineEdit>(form, name)->text();
}

// setText emits textChanged but not textEdited, and no key events are sent.
void type(QWidget &form, const char *name, const QString &value)
{
    child<QLineEdit>(form, name)->setText(value);
}
} // namespace

class TestStudentForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestDb::requireEngine();
        // Registered once for the whole run; each StudentForm built with m_tabs creates a new
        // FakeTab through it and so replaces FakeTab::last.
        m_tabs.add([](AppContext &, QWidget *parent) -> StudentTab * {
            FakeTab::last = new FakeTab(parent);
            return FakeTab::last;
        });
    }

    void admitThenEdit()
    {
        FormHarness h;
        StudentForm form(h.context, &m_tabs);
        FakeTab *tab = FakeTab::last;
        // A new form offers the next free ID, 1 on the empty school, and keeps the tabs disabled
        // until the record exists.
        QCOMPARE(text(form, "txtSTID"), QString("1"));
        QVERIFY(!child<QTabWidget>(form, "tabStudent")->isEnabled());

        type(form, "txtName", "Ahmed Khan");
        type(form, "txtFName", "Akram Khan");
        // The first save is an admission. No message is recorded, and Address is stored as "abc"
        // although none was typed. FakeTab wrote group 1 and was given the new record to load, and
        // the guardian box takes the father's name.
        child<QPushButton>(form, "cmdSave")->click();

        QVERIFY2(h.messages.entries.isEmpty(), qPrintable(h.messages.lastText()));
        QCOMPARE(form.loadedStudent(), std::optional<qint64>(1));
        QCOMPARE(LookupValue(*h.school.db, "Student", "Address", "STID = 1").toString(),
                 QString("abc"));
        QCOMPARE(LookupValue(*h.school.db, "Sibling", "SBGID", "STID = 1").toInt(), 1);
        QCOMPARE(tab->savedAdmissions, QList<bool>{true});
        QCOMPARE(tab->loaded, QList<qint64>{1});
        QVERIFY(child<QTabWidget>(form, "tabStudent")->isEnabled());
        QCOMPARE(text(form, "txtGuardian"), QString("Akram Khan"));

        type(form, "txtAddress", "Canal View");
        // Saving the loaded student again is an edit: it reports Student Record Saved, updates the
        // address, and FakeTab writes group 2 with admitted false.
        form.SaveRecord();
        QCOMPARE(h.messages.lastText(), QString("Student Record Saved"));
        QCOMPARE(LookupValue(*h.school.db, "Student", "Address", "STID = 1").toString(),
                 QString("Canal View"));
        QCOMPARE(LookupValue(*h.school.db, "Sibling", "SBGID", "STID = 1").toInt(), 2);
        QCOMPARE(tab->savedAdmissions, (QList<bool>{true, false}));
    }

    void saveRightAloneCannotChangeARecord()
    {
        FormHarness h;
        // These rights allow saving a new student but not changing one. After the admission Save
        // is disabled, and a direct SaveRecord is refused with Access::NoEdit. ClearRecord returns
        // to a new record and enables Save again.
        h.school.setRights(1, {true, false, false, true});
        StudentForm form(h.context, &m_tabs);
        type(form, "txtName", "Sara Ali");
        type(form, "txtFName", "Ali Raza");
        form.SaveRecord();
        QCOMPARE(CountRecords(*h.school.db, "Student", ""), qint64(1));
        QVERIFY(!child<QPushButton>(form, "cmdSave")->isEnabled());

        type(form, "txtName", "Someone Else");
        form.SaveRecord();
        QCOMPARE(h.messages.lastText(), Access::NoEdit);
        QCOMPARE(LookupValue(*h.school.db, "Student", "Name", "STID = 1").toString(),
                 QString("Sara Ali"));

        form.ClearRecord();
        QVERIFY(child<QPushButton>(form, "cmdSave")->isEnabled());
    }

    void typedWithdrawnIdIsNotOverwritten()
    {
        FormHarness h;
        // The third argument is false, so student 9 is not active. Typing its ID does not load it,
        // and the typed ID is kept.
        h.school.addStudent(9, 1, false, QStringLiteral("Bilal Ahmed"));
        StudentForm form(h.context, &m_tabs);
        type(form, "txtSTID", "9");
        form.lookupTypedId();
        QCOMPARE(form.loadedStudent(), std::nullopt);
        QCOMPARE(text(form, "txtSTID"), QString("9"));

        type(form, "txtName", "New Boy");
        type(form, "txtFName", "New Father");
        // The save under ID 9 is refused with an error naming the existing student and
        // Re-Admission. That row is not overwritten and no row is added.
        form.SaveRecord();
        QCOMPARE(h.messages.entries.size(), 1);
        QCOMPARE(h.messages.entries.first().kind, QString("error"));
        QVERIFY(h.messages.lastText().contains("Bilal Ahmed"));
        QVERIFY(h.messages.lastText().contains("Re-Admission"));
        QCOMPARE(LookupValue(*h.school.db, "Student", "Name", "STID = 9").toString(),
                 QString("Bilal Ahmed"));
        QCOMPARE(CountRecords(*h.school.db, "Student", ""), qint64(1));
    }

    void browsingStopsAtTheEnds()
    {
        FormHarness h;
        h.school.addStudent(11, 1, true);
        h.school.addStudent(12, 2, true);
        h.school.addStudent(13, 3, false);
        // Active students are 11, 12 and 15; 13 is not active.
        h.school.addStudent(15, 5, true);
        StudentForm form(h.context, &m_tabs);
        auto *previous = child<QPushButton>(form, "cmdPrevious");
        auto *next = child<QPushButton>(form, "cmdNext");
        const auto shown = [&] { return form.loadedStudent().value_or(0); };

        // From a new form Previous goes to the last active student, 15. Next there stays on 15 and
        // disables Next, and Previous skips 13 to reach 12. At 11 Previous stays and is disabled,
        // and lblSNO shows 1 for the first position.
        form.PreviousRecord();
        QCOMPARE(shown(), qint64(15));
        form.NextRecord();
        QCOMPARE(shown(), qint64(15));
        QVERIFY(!next->isEnabled());
        form.PreviousRecord();
        QCOMPARE(shown(), qint64(12));
        QVERIFY(next->isEnabled());
        form.PreviousRecord();
        QCOMPARE(shown(), qint64(11));
        form.PreviousRecord();
        QCOMPARE(shown(), qint64(11));
        QVERIFY(!previous->isEnabled());
        QCOMPARE(child<QLabel>(form, "lblSNO")->text(), QString("1"));
        form.NextRecord();
        QCOMPARE(shown(), qint64(12));
    }

    void searchOpensTheStudentPicked()
    {
        FormHarness h;
        h.school.addStudent(21, 1, true, QStringLiteral("Hamza Ali"));
        h.school.addStudent(22, 2, true, QStringLiteral("Hamza Raza"));
        // Student 23 is not active and must not appear in the search grid.
        h.school.addStudent(23, 3, false, QStringLiteral("Hamza Gone"));
        StudentForm form(h.context, &m_tabs);
        auto *grid = child<QTableView>(form, "gridSearch");
        form.show();

        // The name search ignores case and lists only the two active students, showing the grid.
        // Double-clicking row 1 opens 22 and hides the grid.
        type(form, "txtSearch", "hamza");
        QVERIFY(grid->isVisible());
        QCOMPARE(grid->model()->rowCount(), 2);
        Q_EMIT grid->doubleClicked(grid->model()->index(1, 2));
        QCOMPARE(form.loadedStudent(), std::optional<qint64>(22));
        QVERIFY(!grid->isVisible());

        // Searching by father matches both active students. A text of spaces only hides the grid.
        child<QRadioButton>(form, "optSearchFather")->setChecked(true);
        type(form, "txtSearch", "some fath");
        QCOMPARE(grid->model()->rowCount(), 2);
        type(form, "txtSearch", "  ");
        QVERIFY(!grid->isVisible());
    }

    // A new admission's "Admitted to Class:" follows the present class; a continuing
    // student's stays.
    void admittedClassFollowsThePresentClass()
    {
        FormHarness h;
        StudentForm form(h.context, &m_tabs);
        auto *present = child<QComboBox>(form, "cboClass");
        auto *admitted = child<QComboBox>(form, "cboAdmClass");
        // Choosing the second class as present sets the admission class to Two for a new admission
        // and leaves one section to pick. Once Continuing is chosen, changing the present class
        // leaves the admission class alone.
        present->setCurrentIndex(1);
        QCOMPARE(admitted->currentText(), QString("Two"));
        QCOMPARE(child<QComboBox>(form, "cboSection")->count(), 1);
        child<QRadioButton>(form, "optContinuing")->setChecked(true);
        present->setCurrentIndex(0);
        QCOMPARE(admitted->currentText(), QString("Two"));
    }

    // The date boxes take a date typed as they show it; a text that is not a date is refused.
    void datesAreTypedAsShown()
    {
        FormHarness h;
        StudentForm form(h.context, &m_tabs);
        auto *dob = child<DateBox>(form, "dtpDOB");
        dob->selectAll();
        // selectAll followed by keyClicks replaces the whole text as a user would. The dd-MMM-yyyy
        // text is parsed and stored as the date of birth.
        QTest::keyClicks(dob, "01-Jan-2020");
        QCOMPARE(dob->date(), QDate(2020, 1, 1));
        type(form, "txtName", "Hira Noor");
        type(form, "txtFName", "Noor Ahmed");
        form.SaveRecord();
        QCOMPARE(LookupValue(*h.school.db, "Student", "DoB", "STID = 1").toDate(),
                 QDate(2020, 1, 1));

        form.ClearRecord();
        type(form, "txtName", "Sara Noor");
        type(form, "txtFName", "Noor Ahmed");
        dob->selectAll();
        // A misspelled month makes the date invalid; SaveRecord is refused under the Save title
        // and the student count stays 1.
        QTest::keyClicks(dob, "01-Jann-2020");
        QVERIFY(!dob->date().isValid());
        form.SaveRecord();
        QCOMPARE(h.messages.entries.last().title, QString("Save"));
        QCOMPARE(CountRecords(*h.school.db, "Student", ""), qint64(1));
    }

    // Enter in the search box goes to the first match, Enter there opens it.
    void searchEnterTakesTheFirstMatch()
    {
        FormHarness h;
        h.school.addStudent(31, 1, true, QStringLiteral("Hamza Raza"));
        h.school.addStudent(32, 2, true, QStringLiteral("Hamza Ali"));
        h.school.addStudent(33, 3, true, QStringLiteral("Hamza Zaman"));
        StudentForm form(h.context, &m_tabs);
        form.show();
        auto *search = child<QLineEdit>(form, "txtSearch");
        auto *grid = child<QTableView>(form, "gridSearch");

        type(form, "txtSearch", "hamza");
        QCOMPARE(grid->model()->rowCount(), 3);
        // Return in the search box makes row 0 current. Row 0 is student 32, Hamza Ali, not the
        // lowest ID 31. Return in the grid opens it and hides the grid.
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(grid->currentIndex().row(), 0);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(form.loadedStudent(), std::optional<qint64>(32));
        QVERIFY(!grid->isVisible());
    }

    void aTabCanStopOrUndoTheSave()
    {
        FormHarness h;
        StudentForm form(h.context, &m_tabs);
        FakeTab *tab = FakeTab::last;
        type(form, "txtName", "Zain Ali");
        type(form, "txtFName", "Ali Shah");

        // A refusing tab stops the save with its own text.
        tab->refuse = true;
        form.SaveRecord();
        QCOMPARE(h.messages.lastText(), QString("Tab says no"));
        tab->refuse = false;
        // The failing tab throws after writing its Sibling row. The error is shown under Save with
        // the tab's text, and both tables stay empty, so the student row and the tab's row were
        // rolled back together. The form still has no loaded student.
        tab->fail = true;
        form.SaveRecord();
        QCOMPARE(h.messages.entries.last().title, QString("Save"));
        QCOMPARE(h.messages.lastText(), QString("tab failed"));
        QCOMPARE(CountRecords(*h.school.db, "Student", ""), qint64(0));
        QCOMPARE(CountRecords(*h.school.db, "Sibling", ""), qint64(0));
        QCOMPARE(form.loadedStudent(), std::nullopt);
    }

    void photographIsStoredWithTheRecord()
    {
        FormHarness h;
        StudentForm form(h.context, &m_tabs);
        const QString big = h.dir.filePath("big.jpg");
        {
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 61446 bytes is 6 more than 60 × 1024 = 61440, so the file is refused with the 60 KB
            // warning even though its content is not an image.
            f.write(QByteArray(61446, 'x'));
        }
        QVERIFY(!form.setPhotoFromFile(big));
        QCOMPARE(h.messages.entries.last().kind, QString("warning"));
        QCOMPARE(h.messages.lastText(), QString("Image Size must not be greater than 60 KB."));

        const QString small = h.dir.filePath("small.png");
        QImage image(8, 10, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(small));
        // A small image is accepted, but for a new record nothing is written to StdPic until the
        // record is saved.
        QVERIFY(form.setPhotoFromFile(small));
        QCOMPARE(CountRecords(*h.school.db, "StdPic", ""), qint64(0));

        type(form, "txtName", "Hira Noor");
        type(form, "txtFName", "Noor Ahmed");
        form.SaveRecord();
        QFile f(small);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The stored picture must equal the file's bytes, and the photo label shows it.
        QCOMPARE(LookupValue(*h.school.db, "StdPic", "Picture", "STID = 1").toByteArray(),
                 f.readAll());
        QVERIFY(!child<QLabel>(form, "imgPhoto")->pixmap().isNull());
    }

    // For a saved student Add Image writes at once; browsing away and back keeps it.
    void photographOfASavedStudentIsStoredAtOnce()
    {
        FormHarness h;
        h.school.addStudent(11, 1, true);
        h.school.addStudent(12, 2, true);
        StudentForm form(h.context, &m_tabs);
        const QString small = h.dir.filePath("small.png");
        QImage image(8, 10, QImage::Format_RGB32);
        image.fill(Qt::green);
        QVERIFY(image.save(small));
        QFile f(small);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();

        type(form, "txtSTID", "11");
        form.lookupTypedId();
        // For a loaded student setPhotoFromFile writes StdPic at once and leaves no unsaved
        // change.
        QVERIFY(form.setPhotoFromFile(small));
        QCOMPARE(LookupValue(*h.school.db, "StdPic", "Picture", "STID = 11").toByteArray(), bytes);
        QVERIFY(!form.hasUnsavedChanges());

        // Moving to 12 shows no photo, and moving back to 11 shows 11's stored photo again,
        // unchanged in the table.
        form.NextRecord();
        QCOMPARE(form.loadedStudent(), std::optional<qint64>(12));
        QVERIFY(child<QLabel>(form, "imgPhoto")->pixmap().isNull());
        form.PreviousRecord();
        QCOMPARE(form.loadedStudent(), std::optional<qint64>(11));
        QVERIFY(!child<QLabel>(form, "imgPhoto")->pixmap().isNull());
        QCOMPARE(LookupValue(*h.school.db, "StdPic", "Picture", "STID = 11").toByteArray(), bytes);

        // Delete Image removes the row and records a message titled Student Information.
        child<QPushButton>(form, "cmdDeleteImage")->click();
        QCOMPARE(h.messages.entries.last().title, QString("Student Information"));
        QCOMPARE(CountRecords(*h.school.db, "StdPic", ""), qint64(0));
    }

    // What closing asks about: entries changed since the load or clear, a photograph waiting
    // for a new record's save, and nothing once saved.
    void unsavedChangesAreKnown()
    {
        FormHarness h;
        h.school.addStudent(11, 1, true);
        StudentForm form(h.context, &m_tabs);
        QVERIFY(!form.hasUnsavedChanges());
        // Changes count from the last load, clear or save. Typing a name marks the form and
        // ClearRecord resets it. A photograph chosen for a new record marks it while StdPic stays
        // empty.
        type(form, "txtName", "Hira Noor");
        QVERIFY(form.hasUnsavedChanges());
        form.ClearRecord();
        QVERIFY(!form.hasUnsavedChanges());

        const QString small = h.dir.filePath("small.png");
        QImage image(8, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(small));
        QVERIFY(form.setPhotoFromFile(small));
        QVERIFY(form.hasUnsavedChanges());
        QCOMPARE(CountRecords(*h.school.db, "StdPic", ""), qint64(0));

        type(form, "txtSTID", "11");
        // Loading 11 resets the mark; changing the gender sets it and saving clears it.
        form.lookupTypedId();
        QVERIFY(!form.hasUnsavedChanges());
        child<QRadioButton>(form, "optFemale")->setChecked(true);
        QVERIFY(form.hasUnsavedChanges());
        form.SaveRecord();
        QVERIFY(!form.hasUnsavedChanges());
        QCOMPARE(LookupValue(*h.school.db, "Student", "Gender", "STID = 11").toString(),
                 QString("Female"));

        // closing with changes asks first; No keeps the form and its entries
        form.show();
        type(form, "txtRemarks", "Moved to hostel");
        h.messages.clear();
        h.messages.answers = {false};
        // Close with changes asks a question titled Student Information with
        // ChildForm::DiscardQuestion. No keeps the form shown with its text, Yes closes it, and
        // after ClearRecord it closes without asking.
        child<QPushButton>(form, "cmdClose")->click();
        QCOMPARE(h.messages.entries.size(), 1);
        QCOMPARE(h.messages.entries.last().kind, QString("question"));
        QCOMPARE(h.messages.entries.last().title, QString("Student Information"));
        QCOMPARE(h.messages.lastText(), ChildForm::DiscardQuestion);
        QVERIFY(form.isVisible());
        QCOMPARE(text(form, "txtRemarks"), QString("Moved to hostel"));
        h.messages.answers = {true};
        child<QPushButton>(form, "cmdClose")->click();
        QVERIFY(!form.isVisible());
        form.show();
        form.ClearRecord();
        h.messages.clear();
        child<QPushButton>(form, "cmdClose")->click();
        QVERIFY(h.messages.entries.isEmpty());
        QVERIFY(!form.isVisible());

        AddForm classes(h.context);
        QVERIFY(!classes.hasUnsavedChanges());
        // AddForm tracks changes the same way: typing a class name marks it and Save clears it.
        QTest::keyClicks(child<QLineEdit>(classes, "txtClassName"), "Three");
        QVERIFY(classes.hasUnsavedChanges());
        child<QPushButton>(classes, "cmdSave")->click();
        QVERIFY(!classes.hasUnsavedChanges());
    }

    // Every delete question is titled with its form's caption.
    void deleteQuestionsCarryTheCaption()
    {
        FormHarness h;
        h.school.setRights(5, {true, true, true, true});
        // Three No answers are queued for the class, transport and student delete questions; one
        // more is queued below for the sibling tab.
        h.messages.answers = {false, false, false};
        AddForm classes(h.context);
        child<QPushButton>(classes, "cmdDelete")->click();
        TransportForm transport(h.context);
        child<QPushButton>(transport, "cmdDelete")->click();
        h.school.addStudent(11, 1, true);
        StudentForm student(h.context, &m_tabs);
        type(student, "txtSTID", "11");
        student.lookupTypedId();
        child<QPushButton>(student, "cmdDelete")->click();
        h.school.addStudent(12, 2, true);
        h.school.db->exec("INSERT INTO Sibling (STID, SBGID) VALUES (11, 1), (12, 1)");
        // The SiblingTab is parented to the student form. Its delete question is also expected
        // under Student Information, and no Sibling or Student row is deleted.
        auto *siblings = new SiblingTab(h.context, &student);
        siblings->load(*StudentStore::loadStudent(*h.school.db, 11));
        h.messages.answers = {false};
        child<QPushButton>(*siblings, "cmdSibRemove")->click();

        QStringList titles;
        for (const auto &e : h.messages.entries)
            titles << e.kind + ": " + e.title;
        QCOMPARE(titles,
                 (QStringList{"question: Addition Section", "question: Transport Section",
                              "question: Student Information", "question: Student Information"}));
        QCOMPARE(CountRecords(*h.school.db, "Sibling", ""), qint64(2));
        QCOMPARE(CountRecords(*h.school.db, "Student", ""), qint64(2));
    }

    void classesFormTabsNumbersAndRights()
    {
        FormHarness h;
        AddForm form(h.context);
        auto *tabs = child<QTabWidget>(form, "tabs");
        // activate picks a tab by index, and each tab shows its next free ID: 4 for a section, 3
        // for a class.
        form.activate({{"tab", 1}});
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QString("Section"));
        QCOMPARE(text(form, "txtSecID"), QString("4"));

        form.activate({{"tab", 0}});
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QString("Class Addition"));
        QCOMPARE(text(form, "txtClassID"), QString("3"));
        // An empty class name is refused under Null Value.
        child<QPushButton>(form, "cmdSave")->click();
        QCOMPARE(h.messages.entries.last().title, QString("Null Value"));
        QCOMPARE(h.messages.lastText(), QString("Enter Class Name  Please"));

        type(form, "txtClassName", "Three");
        // Saving Three stores class 3, moves the form to the next ID 4 and lists three classes.
        child<QPushButton>(form, "cmdSave")->click();
        QCOMPARE(LookupValue(*h.school.db, "Classes", "Name", "ClassID = 3").toString(),
                 QString("Three"));
        QCOMPARE(text(form, "txtClassID"), QString("4"));
        auto *grid = child<QTableView>(form, "gridClasses");
        QCOMPARE(grid->model()->rowCount(), 3);

        // Without the second right, clicking a grid row loads nothing. With it, row 0 fills in
        // class One with ID 1.
        h.school.setRights(1, {true, false, true, true});
        Q_EMIT grid->clicked(grid->model()->index(0, 1));
        QCOMPARE(text(form, "txtClassName"), QString());
        h.school.setRights(1, {true, true, true, true});
        Q_EMIT grid->clicked(grid->model()->index(0, 1));
        QCOMPARE(text(form, "txtClassName"), QString("One"));
        QCOMPARE(text(form, "txtClassID"), QString("1"));
    }

    void transportFormSavesWhatWasTyped()
    {
        FormHarness h;
        h.school.setRights(5, {true, true, true, true});
        TransportForm form(h.context);
        QCOMPARE(text(form, "txtTripID"), QString("1"));
        type(form, "txtTripName", "City");
        // A fee with words after the number is refused as not an amount, and no TripFee row is
        // written.
        type(form, "txtTripFee", "1500 per month");
        child<QPushButton>(form, "cmdSave")->click();
        QCOMPARE(h.messages.entries.size(), 1);
        QVERIFY(h.messages.lastText().contains("not an amount"));
        QCOMPARE(CountRecords(*h.school.db, "TripFee", ""), qint64(0));
        h.messages.clear();
        type(form, "txtTripFee", "1500");
        // 1500 is saved as trip 1, the form moves on to ID 2 and the grid lists the route.
        child<QPushButton>(form, "cmdSave")->click();
        QVERIFY2(h.messages.entries.isEmpty(), qPrintable(h.messages.lastText()));
        QCOMPARE(LookupValue(*h.school.db, "TripFee", "Fee", "ID = 1").toInt(), 1500);
        QCOMPARE(text(form, "txtTripID"), QString("2"));
        QCOMPARE(child<QTableView>(form, "gridRoutes")->model()->rowCount(), 1);
    }

    // The record forms' shared commands: the right first, the delete question, a refusal
    // focusing its field, a database error under the command's caption.
    void recordCommandsAskInOrder()
    {
        FormHarness h;
        QWidget form;
        auto *name = new QLineEdit(&form);
        auto *other = new QLineEdit(&form);
        // RecordCommands runs on a bare widget with one field mapped to Name. The other box holds
        // focus so that a refusal's focus move can be seen.
        RecordCommands commands(&form, h.context, Access::RightsSection::AdmissionWithdrawal);
        commands.setFields({{QStringLiteral("Name"), name}});
        form.show();
        QApplication::setActiveWindow(&form);
        other->setFocus();
        int ran = 0;
        const auto fine = [&]() -> Refused {
            ++ran;
            return std::nullopt;
        };

        // With these rights both commands refuse before running the action, so ran stays 0.
        h.school.setRights(1, {false, true, false, true});
        QVERIFY(!commands.save(fine));
        QCOMPARE(h.messages.lastText(), Access::NoSave);
        QVERIFY(!commands.remove(QStringLiteral("Delete"), fine));
        QCOMPARE(h.messages.lastText(), Access::NoDelete);
        QCOMPARE(ran, 0);

        h.school.setRights(1, {true, true, true, true});
        h.messages.answers = {false};
        // With full rights remove asks a question titled with its first argument. The queued No
        // stops it and ran stays 0; the next call goes ahead and runs the action once.
        QVERIFY(!commands.remove(QStringLiteral("Delete"), fine));
        QCOMPARE(h.messages.entries.last().kind, QString("question"));
        QCOMPARE(h.messages.entries.last().title, QString("Delete"));
        QCOMPARE(ran, 0);
        QVERIFY(commands.remove(QStringLiteral("Delete"), fine));
        QCOMPARE(ran, 1);

        // A returned Refusal shows its text and focuses the field mapped to its field name.
        QVERIFY(!commands.save([]() -> Refused {
            return Refusal{QStringLiteral("Save"), QStringLiteral("Name is empty"),
                           QStringLiteral("Name")};
        }));
        QCOMPARE(h.messages.lastText(), QString("Name is empty"));
        QCOMPARE(QApplication::focusWidget(), name);
        // A DbError thrown by the action is shown under the command's title, Save.
        QVERIFY(!commands.save([]() -> Refused { throw DbError(QStringLiteral("disk full")); }));
        QCOMPARE(h.messages.entries.last().title, QString("Save"));
        QCOMPARE(h.messages.lastText(), QString("disk full"));
        other->setFocus();
        // A thrown Refusal with no title also gets Save, and its field is focused again after
        // focus was moved away.
        QVERIFY(!commands.save([]() -> Refused {
            throw Refusal({}, QStringLiteral("Name taken"), QStringLiteral("Name"));
        }));
        QCOMPARE(h.messages.entries.last().title, QString("Save"));
        QCOMPARE(h.messages.lastText(), QString("Name taken"));
        QCOMPARE(QApplication::focusWidget(), name);

        // a saved record shown: Save asks for the Edit right
        h.school.setRights(1, {true, false, true, true});
        // setEditing(true) makes Save need the Edit right, so these rights give NoEdit. After
        // setEditing(false) the same rights allow Save, and ran reaches 2.
        commands.setEditing(true);
        QVERIFY(!commands.save(fine));
        QCOMPARE(h.messages.lastText(), Access::NoEdit);
        commands.setEditing(false);
        QVERIFY(commands.save(fine));
        QCOMPARE(ran, 2);
    }

private:
    // One registry for all tests, holding the FakeTab factory added in initTestCase.
    StudentTabRegistry m_tabs;
};

QTEST_MAIN(TestStudentForms)
#include "test_studentforms.moc"
