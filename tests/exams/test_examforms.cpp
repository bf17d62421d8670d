/*
 * Runs the subject, examination and marks entry forms against the ExamSchool database, through a
 * FormSchool that adds temporary local settings, an application context and a message recorder.
 * The tests cover opening forms from menu items according to rights and unique access keys across
 * the forms. They also cover saving and refusing subjects, saving, closing and deleting
 * examinations, and typing marks down the grid and saving them. Further tests read marks aloud
 * through a fake speaker, export the sheet, refresh rows for a student who changed class, and
 * check that marks cannot be typed without the needed rights. Each test builds its own school, so
 * no state is shared between them.
 */
#include "ExamFixture.h"
#include "FormProbe.h"
#include "MessageRecorder.h"

#include "core/LocalSettings.h"
#include "core/MainCommands.h"
#include "core/gui/ChildForm.h"
#include "core/gui/FormRegistry.h"
#include "exams/Examinations.h"
#include "exams/forms/ExamForm.h"
#include "exams/forms/ExamForms.h"
#include "exams/forms/MarksEntryForm.h"
#include "exams/forms/MarksSpeaker.h"
#include "exams/forms/SubjectForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A voice for the tests: none installed, or one that remembers what it was asked to say.
class FakeSpeaker : public MarksSpeaker
{
public:
    // failAt: the engine breaks down at that text, as it does without sound output
    explicit FakeSpeaker(bool available, int failAt = -1) : m_available(available), m_failAt(failAt)
    {
    }
    // An empty reason means a voice is available; the form shows the returned text when there is
    // none.
    QString unavailableReason() override
    {
        return m_available ? QString() : QStringLiteral("No text-to-speech voice is installed.");
    }
    // Everything happens synchronously: reading(i) fires for each text in turn, and at index
    // m_failAt failed fires and the loop stops. finished is emitted in both cases. For example,
    // with failAt 0 the sequence is reading(0), failed, finished.
    void speak(const QStringList &texts) override
    {
        spoken = texts;
        for (int i = 0; i < texts.size(); ++i) {
            Q_EMIT reading(i);
            if (i == m_failAt) {
                Q_EMIT failed(QStringLiteral("no sound output device"));
                break;
            }
        }
        Q_EMIT finished();
    }
    // Because speaking ends inside speak(), there is never anything to stop and isSpeaking is
    // always false.
    void stop() override {}
    bool isSpeaking() const override { return false; }
    // Holds the texts of the last speak call, so a test can compare exactly what the form asked to
    // read.
    QStringList spoken;

private:
    bool m_available;
    // Set to -1 when the engine should never fail.
    int m_failAt;
};

// Gathers the text of every QLabel under the form, so a test can count captions such as "Active
// Exam".
QStringList labelTexts(QWidget &form)
{
    QStringList texts;
    for (const QLabel *label : form.findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

// dir must stay declared before settings, because settings takes its file path from the temporary
// directory.
struct FormSchool : ExamSchool
{
    QTemporaryDir dir;
    LocalSettings settings{dir.filePath(QStringLiteral("local.ini"))};
    AppContext context{session, settings, recordedMessages()};
    MessageRecorder messages;

    // Access::rightsIndex turns the section into its slot in CurRights, so only that section's
    // four flags change.
    void setExamRights(Access::RightsSection section, SectionRights rights)
    {
        session.CurRights[size_t(Access::rightsIndex(section))] = rights;
    }
};

// Returns the first menu item that opens the given form, or null when none does.
const MainCommands::Item *itemForForm(const QString &form)
{
    for (const MainCommands::Item &item : MainCommands::items())
        if (item.form == form)
            return &item;
    return nullptr;
}

// qobject_cast yields null when the grid's model is not a QStandardItemModel.
QStandardItemModel *gridModel(QWidget &form, const char *grid)
{
    return qobject_cast<QStandardItemModel *>(child<QTableView>(form, grid)->model());
}

// The model's column of a grid column of marks entry (the running number comes first).
int marksColumn(MarksEntry::Column c)
{
    // For example, the first MarksEntry column (0) is model column 1.
    return int(c) + 1;
}
} // namespace

class TestExamForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void formsOpenFromTheirMenuItemsByRights_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("section");
        // Subjects and examinations share the ExaminationBasics rights, while marks entry uses
        // ExamResults.
        QTest::newRow("subjects") << "frmSubject" << int(Access::RightsSection::ExaminationBasics);
        QTest::newRow("exams") << "frmExam" << int(Access::RightsSection::ExaminationBasics);
        QTest::newRow("marks") << "frmMarksEntry" << int(Access::RightsSection::ExamResults);
    }
    void formsOpenFromTheirMenuItemsByRights()
    {
        QFETCH(QString, form);
        QFETCH(int, section);
        FormSchool s;
        FormRegistry registry;
        registerExamForms(registry);
        QVERIFY(registry.has(form));
        const MainCommands::Item *item = itemForForm(form);
        QVERIFY(item);

        // With every right cleared, the menu item is refused outright.
        s.session.CurRights.fill({});
        QCOMPARE(int(MainCommands::decideItem(s.session, *item).kind),
                 int(MainCommands::Decision::Kind::Refuse));
        // Only the fourth flag of the form's own section is set; the comment below treats this as
        // viewing only.
        s.setExamRights(Access::RightsSection(section), {false, false, false, true});
        const MainCommands::Decision open = MainCommands::decideItem(s.session, *item);
        QCOMPARE(int(open.kind), int(MainCommands::Decision::Kind::Open));
        // The registry creates the form by the name the decision returned, and activate receives
        // the decision's arguments.
        std::unique_ptr<ChildForm> opened(registry.create(open.form, s.context));
        QVERIFY(opened);
        opened->activate(open.args);
        // viewing only: nothing that writes is offered
        for (const char *name : {"cmdSave", "cmdDelete"})
            if (auto *button = opened->findChild<QPushButton *>(name))
                QVERIFY2(!button->isEnabled(), name);
        // Opening with view-only rights must not raise any message.
        QVERIFY(s.messages.entries.isEmpty());
    }

    // Alt and a letter reaches one control: a letter shared by two (the class picker's
    // "Class" and the form's "Close") only moves between them.
    void accessKeysAreUnique_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("mode");
        // These forms have a single mode, so an empty mode is passed.
        for (const char *name : {"frmSubject", "frmExam", "frmMarksEntry", "frmResultCompile"})
            QTest::newRow(name) << name << QString();
        // frmDMC is checked once per mode, because each mode shows a different set of buttons.
        QTest::newRow("frmDMC dmc") << "frmDMC"
                                    << "dmc";
        QTest::newRow("frmDMC progress") << "frmDMC"
                                         << "progress";
    }
    void accessKeysAreUnique()
    {
        QFETCH(QString, form);
        QFETCH(QString, mode);
        FormSchool s;
        FormRegistry registry;
        registerExamForms(registry);
        std::unique_ptr<ChildForm> opened(registry.create(form, s.context));
        QVERIFY(opened);
        opened->activate({{QStringLiteral("mode"), mode}});
        QMap<QString, QString> owner;
        for (QWidget *w : opened->findChildren<QWidget *>()) {
            QString text;
            if (auto *label = qobject_cast<QLabel *>(w))
                text = label->text();
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                text = button->text();
            // QKeySequence::mnemonic reads the letter after an ampersand; text with no ampersand
            // yields an empty key.
            const QString key = QKeySequence::mnemonic(text).toString();
            // Widgets hidden relative to the form cannot take the key, so only those visible to it
            // are compared.
            if (key.isEmpty() || !w->isVisibleTo(opened.get()))
                continue;
            // On a clash, the failure message names the key, the control that claimed it first and
            // the second one.
            QVERIFY2(
                !owner.contains(key),
                qPrintable(QStringLiteral("%1 on %2 and %3").arg(key, owner.value(key), text)));
            owner.insert(key, text);
        }
        // A form with no access keys at all would otherwise pass without comparing anything.
        QVERIFY(!owner.isEmpty());
    }

    void subjectFormSavesEditsAndRefuses()
    {
        FormSchool s;
        SubjectForm form(s.context);
        form.activate({});
        // Activating with no arguments starts on the current session and proposes subject id 1.
        QCOMPARE(child<QComboBox>(form, "cboSession")->currentText(), s.session.CurSession);
        QCOMPARE(child<QLineEdit>(form, "txtSBID")->text(), QString("1"));
        QVERIFY(!child<QPushButton>(form, "cmdCopy")->isEnabled()); // the first class

        // The quote is dropped from the name, and the spaces and dot are dropped from the short
        // name below.
        typeThenEnter(child<QLineEdit>(form, "txtSubject"), QStringLiteral("Maths'"));
        QCOMPARE(child<QLineEdit>(form, "txtSubject")->text(), QString("Maths")); // no quote
        typeThenEnter(child<QLineEdit>(form, "txtShortName"), QStringLiteral("Ma th.s"));
        QCOMPARE(child<QLineEdit>(form, "txtShortName")->text(), QString("Maths"));
        typeThenEnter(child<QLineEdit>(form, "txtMTotal"), QStringLiteral("75"));
        // A pass mark of 80 against a total of 75 is refused, and nothing reaches the Subjects
        // table.
        typeThenEnter(child<QLineEdit>(form, "txtMPass"), QStringLiteral("80"));
        child<QPushButton>(form, "cmdSave")->click();
        QCOMPARE(s.messages.lastText(),
                 QString("Passing marks should not be greater that total Marks."));
        QCOMPARE(s.count("Subjects"), qint64(0));

        // Once the pass mark is 25 the save succeeds: one row is written, the grid shows it and
        // the proposed id moves on to 2.
        typeThenEnter(child<QLineEdit>(form, "txtMPass"), QStringLiteral("25"));
        child<QPushButton>(form, "cmdSave")->click();
        QCOMPARE(s.count("Subjects", "ClassID = 1 AND Subject = 'Maths' AND MTotal = 75"),
                 qint64(1));
        QCOMPARE(gridModel(form, "grdSubjects")->rowCount(), 1);
        QCOMPARE(child<QLineEdit>(form, "txtSBID")->text(), QString("2"));
        QVERIFY(!form.hasUnsavedChanges());

        // the same name again is refused
        typeThenEnter(child<QLineEdit>(form, "txtSubject"), QStringLiteral("Maths"));
        typeThenEnter(child<QLineEdit>(form, "txtShortName"), QStringLiteral("M2"));
        typeThenEnter(child<QLineEdit>(form, "txtMTotal"), QStringLiteral("50"));
        typeThenEnter(child<QLineEdit>(form, "txtMPass"), QStringLiteral("20"));
        child<QPushButton>(form, "cmdSave")->click();
        QCOMPARE(s.messages.lastText(),
                 QString("Subject with this name already exist for this class. Can not add."));

        // a click on the row edits it, keeping its own names
        child<QPushButton>(form, "cmdClear")->click();
        child<QTableView>(form, "grdSubjects")
            ->setCurrentIndex(gridModel(form, "grdSubjects")->index(0, 1));
        child<QPushButton>(form, "cmdEdit")->click();
        QCOMPARE(child<QLineEdit>(form, "txtSubject")->text(), QString("Maths"));
        QCOMPARE(child<QLineEdit>(form, "txtSBID")->text(), QString("1"));
        typeThenEnter(child<QLineEdit>(form, "txtMTotal"), QStringLiteral("100"));
        child<QPushButton>(form, "cmdSave")->click();
        QCOMPARE(LookupValue(*s.db, "Subjects", "MTotal", "SBID = 1").toInt(), 100);
        // The edit updated row 1 in place rather than adding a second row.
        QCOMPARE(s.count("Subjects"), qint64(1));

        // without the Edit right a row click says so
        s.setExamRights(Subjects::RightsSection, {true, false, true, true});
        form.activate({});
        child<QTableView>(form, "grdSubjects")
            ->setCurrentIndex(gridModel(form, "grdSubjects")->index(0, 1));
        // The button is enabled by hand, so the click reaches the form's own rights check.
        child<QPushButton>(form, "cmdEdit")->setEnabled(true);
        child<QPushButton>(form, "cmdEdit")->click();
        QCOMPARE(s.messages.lastText(),
                 QString("You do not have the rights to edit in this Section."));

        // the next class may take the first class's subjects
        s.setExamRights(Subjects::RightsSection, {true, true, true, true});
        // Index 1 is class Two, which has no subjects yet, so copying from class One is offered.
        child<QComboBox>(form, "cboClass")->setCurrentIndex(1);
        QVERIFY(child<QPushButton>(form, "cmdCopy")->isEnabled());
        child<QPushButton>(form, "cmdCopy")->click();
        QCOMPARE(s.count("Subjects", "ClassID = 2"), qint64(1));
        // After the copy class Two has subjects of its own, and Copy is disabled again.
        QVERIFY(!child<QPushButton>(form, "cmdCopy")->isEnabled());
    }

    void examFormSavesClosesAndDeletes()
    {
        FormSchool s;
        // The subject belongs to class 1 only, so saving the examination creates mark rows only
        // for that class's students.
        s.addSubject(1, 1, "English", "Eng");
        ExamForm form(s.context);
        auto *save = child<QPushButton>(form, "cmdSave");
        auto *closeActive = child<QPushButton>(form, "cmdCloseActive");
        QVERIFY(save->isEnabled());
        QVERIFY(!closeActive->isEnabled());
        QCOMPARE(child<QLineEdit>(form, "txtEXID")->text(), QString("1"));

        save->click();
        // Saving with an empty name is refused and asks for the exam name.
        QCOMPARE(s.messages.lastText(), QString("Enter Exam Name Please."));
        typeThenEnter(child<QLineEdit>(form, "txtExam"), QStringLiteral("First Term"));
        save->click();
        QCOMPARE(s.count("Exams", "Act = 1 AND Exam = 'First Term'"), qint64(1));
        // Class 1 has four active students (1 to 4; student 7 is withdrawn) and one subject: 4 × 1
        // = 4 mark rows.
        QCOMPARE(s.count("StdExam"), qint64(4));
        QCOMPARE(s.session.CurExamID, qint64(1));
        QCOMPARE(child<QLabel>(form, "lblActiveExam")->text(), QString("First Term"));
        // the captions stay beside their values
        QCOMPARE(labelTexts(form).filter("Active Exam").size(), 2);
        QCOMPARE(child<QLabel>(form, "lblPercent")->text(), QString("100%"));
        // While an examination is active, Save is disabled and only closing it is offered.
        QVERIFY(!save->isEnabled());
        QVERIFY(closeActive->isEnabled());

        // a click on the active exam offers Delete; No keeps it
        Q_EMIT child<QTableView>(form, "grdExams")
            ->clicked(gridModel(form, "grdExams")->index(0, 1));
        QVERIFY(child<QPushButton>(form, "cmdDelete")->isEnabled());
        // A queued No answers the confirmation, so the examination and its rows stay.
        s.messages.answers = {false};
        child<QPushButton>(form, "cmdDelete")->click();
        QCOMPARE(s.messages.lastText(), QString("Are you sure to delete this Examination?"));
        QCOMPARE(s.count("Exams"), qint64(1));

        // A Yes is queued before closing.
        s.messages.answers = {true};
        closeActive->click();
        QCOMPARE(s.count("Exams", "Act = 1"), qint64(0));
        // With no active examination left, Save is offered again and the next id is proposed.
        QCOMPARE(s.session.CurExamID, qint64(0));
        QVERIFY(save->isEnabled());
        QCOMPARE(child<QLineEdit>(form, "txtEXID")->text(), QString("2"));
        QCOMPARE(s.count("StdExam"), qint64(4)); // closing keeps the marks
    }

    void marksAreTypedDownTheGridAndSavedTogether()
    {
        FormSchool s;
        // English has no practical, so the practical option stays disabled while it is the
        // selected subject.
        s.addSubject(1, 1, "English", "Eng", 50, 17);
        s.addSubject(1, 2, "Physics", "Phy", 75, 25, 25);
        // saveNewExam returns a Refused value that is empty on success, so the negation asserts
        // that the save worked.
        QVERIFY(!Examinations::saveNewExam(s.session, "First Term"));
        MarksEntryForm form(s.context);
        auto *grid = child<QTableView>(form, "grdMarks");
        auto *model = gridModel(form, "grdMarks");
        // Section A of class 1 holds students 1 and 2; the withdrawn student 7 gets no row.
        QCOMPARE(child<QLabel>(form, "lblRecords")->text(), QString("2  Records"));
        QVERIFY(!child<QRadioButton>(form, "optPractical")->isEnabled());
        QCOMPARE(child<QLabel>(form, "lblExam")->text(), QString("First Term"));
        QVERIFY(labelTexts(form).contains("Exam:"));
        const int obtained = marksColumn(MarksEntry::ObtainedColumn);
        QCOMPARE(grid->currentIndex(), model->index(0, obtained));
        QVERIFY(
            !(model->item(0, marksColumn(MarksEntry::NameColumn))->flags() & Qt::ItemIsEditable));

        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        grid->setFocus();
        // the first key opens the cell's editor, which takes the rest
        QTest::keyClick(grid, '4');
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClicks(editor, "5");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(grid->currentIndex().row(), 1); // Enter went down, into the next editor
        editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        // Only "A" is kept from "Ax", as row 1's obtained value shows below.
        QTest::keyClicks(editor, "Ax");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(model->item(0, obtained)->text(), QString("45"));
        QCOMPARE(model->item(0, marksColumn(MarksEntry::WordsColumn))->text(),
                 QString("Forty Five"));
        QCOMPARE(model->item(1, obtained)->text(), QString("A"));
        QCOMPARE(model->item(1, marksColumn(MarksEntry::GrandObtainedColumn))->text(),
                 QString("A"));
        QVERIFY(form.hasUnsavedChanges());
        // Typed marks stay in the grid until Save, so no stored row differs from its initial 0
        // yet.
        QCOMPARE(s.count("StdExam", "MObt <> '0'"), qint64(0)); // nothing written yet

        child<QPushButton>(form, "cmdSave")->click();
        QVERIFY(!form.hasUnsavedChanges());
        // rows by roll number: student 2 (roll 2) first, then student 1 (roll 101)
        QCOMPARE(LookupValue(*s.db, "StdExam", "MObt", "STID = 2 AND SBID = 1").toString(),
                 QString("45"));
        QCOMPARE(LookupValue(*s.db, "StdExam", "inWords", "STID = 1 AND SBID = 1").toString(),
                 QString("Absent"));

        // above the maximum: said at once, kept for correcting, and never saved
        grid->setCurrentIndex(model->index(0, obtained));
        // 51 is above the English maximum of 50, so the form warns straight away.
        model->item(0, obtained)->setText("51");
        QVERIFY(s.messages.lastText().contains("Obtained marks cannot be greater that total"));
        QCOMPARE(model->item(0, obtained)->text(), QString("51"));
        // Saving again leaves the stored 45 unchanged, and the form still has unsaved changes.
        child<QPushButton>(form, "cmdSave")->click();
        QCOMPARE(LookupValue(*s.db, "StdExam", "MObt", "STID = 2 AND SBID = 1").toString(),
                 QString("45"));
        QVERIFY(form.hasUnsavedChanges());
    }

    void marksAreReadAloudOrTheMissingVoiceIsSaid()
    {
        FormSchool s;
        s.addSubject(1, 1, "English", "Eng", 50, 17);
        QVERIFY(!Examinations::saveNewExam(s.session, "First Term"));
        // Student 1 gets 33 while student 2 keeps 0, so the spoken order shows the row order.
        s.db->exec("UPDATE StdExam SET MObt = '33' WHERE STID = 1");
        MarksEntryForm form(s.context);

        // The form owns whatever speaker it is given, so each FakeSpeaker is handed over with new.
        form.setSpeaker(new FakeSpeaker(false));
        child<QPushButton>(form, "cmdSpeak")->click();
        QCOMPARE(s.messages.lastText(), QString("No text-to-speech voice is installed."));

        auto *voice = new FakeSpeaker(true);
        form.setSpeaker(voice);
        child<QPushButton>(form, "cmdSpeak")->click();
        // The texts follow the grid rows, student 2 then student 1. The current row follows each
        // reading signal and ends on row 1.
        QCOMPARE(voice->spoken, QStringList({"0", "33"}));
        QCOMPARE(child<QTableView>(form, "grdMarks")->currentIndex().row(), 1);

        // an engine that breaks down says so, and the button is ready again
        s.messages.clear();
        // With failAt 0 the engine fails on the first text. The single warning, the current row 0
        // and the restored Spee&k caption all come from the failed and finished signals.
        form.setSpeaker(new FakeSpeaker(true, 0));
        child<QPushButton>(form, "cmdSpeak")->click();
        QCOMPARE(s.messages.entries.size(), 1);
        QCOMPARE(s.messages.entries.last().kind, QString("warning"));
        QCOMPARE(s.messages.lastText(),
                 QString("The marks could not be read aloud: no sound output device"));
        QCOMPARE(child<QTableView>(form, "grdMarks")->currentIndex().row(), 0);
        QCOMPARE(child<QPushButton>(form, "cmdSpeak")->text(), QString("Spee&k"));
    }

    void marksSheetExportsOrSaysThereIsNothing()
    {
        FormSchool s;
        s.addSubject(1, 1, "English", "Eng", 50, 17);
        QVERIFY(!Examinations::saveNewExam(s.session, "First Term"));
        MarksEntryForm form(s.context);
        // Exporting finishes asynchronously, so the exported signal is awaited for up to 30
        // seconds. Its first argument tells whether the export succeeded.
        QSignalSpy done(&form, &MarksEntryForm::exported);
        const QString path = s.dir.filePath("marks.xlsx");
        form.exportTo(path);
        QVERIFY(done.wait(30000));
        QCOMPARE(done.last().at(0).toBool(), true);
        QVERIFY(QFile::exists(path));

        child<QComboBox>(form, "cboClass")->setCurrentIndex(1); // class 2 has no subjects
        QCOMPARE(child<QLabel>(form, "lblRecords")->text(), QString("0  Records"));
        // With zero rows nothing is written and only the message is shown.
        form.exportTo(s.dir.filePath("none.xlsx"));
        QCOMPARE(s.messages.lastText(), QString("Zero records to export"));
    }

    void movedStudentsGetTheirRowsByRefresh()
    {
        FormSchool s;
        s.addSubject(1, 1, "English", "Eng", 50, 17);
        s.addSubject(2, 1, "English", "Eng", 50, 17);
        QVERIFY(!Examinations::saveNewExam(s.session, "First Term"));
        // Student 1 changes class only after the examination created his class 1 mark row.
        s.db->exec("UPDATE Student SET ClassID = 2, SecID = 3 WHERE STID = 1");
        MarksEntryForm form(s.context);
        child<QComboBox>(form, "cboClass")->setCurrentIndex(1);
        // Class 2 lists only students 5 and 6 until Refresh, while a Refresh button is visible.
        QCOMPARE(child<QLabel>(form, "lblRecords")->text(), QString("2  Records"));
        auto *refresh = child<QPushButton>(form, "cmdRefresh");
        QVERIFY(!refresh->isHidden());
        refresh->click();
        QCOMPARE(child<QLabel>(form, "lblRecords")->text(), QString("3  Records"));
        QVERIFY(refresh->isHidden());
        // Refresh moves the one existing row into class 2 rather than adding a second row for the
        // student.
        QCOMPARE(s.count("StdExam", "STID = 1"), qint64(1));
        QCOMPARE(s.count("StdExam", "STID = 1 AND ClassID = 2"), qint64(1));
    }

    void marksCannotBeTypedWithoutBothRights()
    {
        FormSchool s;
        s.addSubject(1, 1, "English", "Eng", 50, 17);
        QVERIFY(!Examinations::saveNewExam(s.session, "First Term"));
        // Only the second and fourth flags of the marks section are set.
        s.setExamRights(MarksEntry::RightsSection, {false, true, false, true});
        MarksEntryForm form(s.context);
        auto *model = gridModel(form, "grdMarks");
        // The grid still lists both students, but the obtained cell is read-only and Save is
        // disabled.
        QCOMPARE(model->rowCount(), 2);
        QVERIFY(!(model->item(0, marksColumn(MarksEntry::ObtainedColumn))->flags() &
                  Qt::ItemIsEditable));
        QVERIFY(!child<QPushButton>(form, "cmdSave")->isEnabled());
    }
};

// Creates the application object that widget tests need and runs every private slot of
// TestExamForms.
QTEST_MAIN(TestExamForms)
#include "test_examforms.moc"
