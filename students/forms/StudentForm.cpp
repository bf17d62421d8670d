/*
 * Edits one student's admission record, together with the extra tabs other subsystems register.
 * The constructor builds the fields, the extra tabs, the command buttons and the search in turn,
 * then clears the form to a blank new record. Loading goes through showStudent: it clears the
 * form, fills the entries with showRecord, marks the student loaded and lets each tab load. Saving
 * reads the entries back with readFields and passes them to StudentStore::saveStudent, along with
 * the pending photograph and a callback that lets the tabs save in the same transaction.
 * m_cleanFields is snapshotted after each clear or load, and hasUnsavedChanges compares against
 * it; previous and next step from the shown serial number m_shownSno.
 */
#include "StudentForm.h"
#include "ui_StudentForm.h"

#include "StudentPickers.h"
#include "StudentReports.h"
#include "StudentTab.h"
#include "StudentTabRegistry.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/gui/ClassSectionPicker.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FieldLooks.h"
#include "core/gui/FormKit.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"
#include "core/gui/PhotoPanel.h"
#include "core/text/AgeText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

#include <limits>

namespace {
// Every Access check on this form uses this section, except the fee record button.
constexpr auto RightsSection = StudentStore::RightsSection;
constexpr auto FeeCollectionSection = Access::RightsSection::FeeCollection;

// Gives the SLC box a caption that states the current answer. It is applied only from the box's
// toggled signal.
QString slcCaption(bool received)
{
    return received ? QStringLiteral("is SLC Received? (Yes)")
                    : QStringLiteral("is SLC Received? (No)");
}

// Key handling of the search box and its drop-down grid.
class SearchKeys : public QObject
{
public:
    // Every key press on the watched widget goes to the handler. True from the handler swallows
    // the key; false lets it reach the widget.
    SearchKeys(QObject *parent, std::function<bool(int key)> handler)
        : QObject(parent), m_handler(std::move(handler))
    {
    }

protected:
    // Events other than key presses pass through untouched.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        return m_handler(static_cast<QKeyEvent *>(event)->key());
    }

private:
    std::function<bool(int)> m_handler;
};

// Both the main keyboard's Return and the keypad's Enter count.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

// The order matters. The extra tabs exist before ClearRecord clears them. fillLists runs before
// ClearRecord, so the admitted class list has items to select. ClearRecord then draws the first
// serial number and STID from the database and takes the clean snapshot.
StudentForm::StudentForm(AppContext &context, const StudentTabRegistry *tabs, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::StudentForm>()),
      m_commands(this, context, RightsSection)
{
    m_ui->setupUi(this);
    setUpFields();
    addExtraTabs(tabs);
    connectCommands();
    setUpSearch();
    fillLists();
    applyRights();
    ClearRecord();
    EnterNavigation::install(this);
}

StudentForm::~StudentForm() = default;

void StudentForm::setUpFields()
{
    Ui::StudentForm &ui = *m_ui;
    // Zero and negative numbers cannot be entered as a student ID.
    ui.txtSTID->setRange(1, std::numeric_limits<qint64>::max());
    ui.dtpDOB->setCaption(QStringLiteral("Date of Birth"));
    ui.dtpDOA->setCaption(QStringLiteral("Date of Admission"));
    // save() calls check on both dates before anything else is read, and a refusal from either
    // stops the save.
    for (DateBox *date : {ui.dtpDOB, ui.dtpDOA})
        date->setRequired(true);
    // Name and father's name take letters only; the mobile number takes digits only.
    ui.txtName->setValidator(LettersOnly(ui.txtName));
    ui.txtFName->setValidator(LettersOnly(ui.txtFName));
    ui.txtCellNo->setValidator(DigitsOnly(ui.txtCellNo));
    // Focusing one of these entries selects its text, so typing replaces the old value.
    FormKit::selectAllOnFocus(ui.txtSTID);
    FormKit::selectAllOnFocus(ui.txtSearch);
    for (QLineEdit *e : std::initializer_list<QLineEdit *>{
             ui.txtRegNo, ui.txtName, ui.txtFName, ui.txtMName, ui.txtLastSchool, ui.txtLastClass,
             ui.txtAddress, ui.txtContact, ui.txtCellNo, ui.txtGuardian, ui.txtGRDContact,
             ui.txtCNIC, ui.txtFormB, ui.txtFOccupation, ui.txtFQual, ui.txtRemarks}) {
        FormKit::selectAllOnFocus(e);
    }
    for (QLineEdit *e : admissionNumberBoxes())
        FormKit::selectAllOnFocus(e);
    // the picker's lists keep the names the office and the tests know them by
    ui.pickClass->classBox()->setObjectName(QStringLiteral("cboClass"));
    ui.pickClass->sectionBox()->setObjectName(QStringLiteral("cboSection"));
    // The picker's own captions are found through their buddies and given this form's wording and
    // mnemonics.
    for (QLabel *caption : ui.pickClass->findChildren<QLabel *>()) {
        if (caption->buddy() == ui.pickClass->classBox())
            caption->setText(QStringLiteral("Present &Class:"));
        else if (caption->buddy() == ui.pickClass->sectionBox())
            caption->setText(QStringLiteral("S&ection:"));
    }
    // These lists accept a pick only, not typed text.
    for (QComboBox *box : {ui.cboReligion, ui.cboNationality, ui.cboAdmClass,
                           ui.pickClass->classBox(), ui.pickClass->sectionBox()})
        FormKit::refuseTyping(box);
    ui.cboReligion->addItems(StudentLists::Religions);
    ui.cboNationality->addItems(StudentLists::Nationalities);
    // shows the class's mark; not a choice of its own
    ui.chkSchoolLevel->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The age label follows every change of the date of birth, including the ones made by
    // ClearRecord and showRecord.
    connect(ui.dtpDOB, &DateBox::dateChanged, this, &StudentForm::updateAge);
    // Picking a present class sets the school-level mark and the open admission-number boxes. For
    // a new admission it also sets the admitted class.
    connect(ui.pickClass, &ClassSectionPicker::classChanged, this,
            &StudentForm::presentClassPicked);
    connect(ui.chkSLC, &QCheckBox::toggled, this,
            [this](bool on) { m_ui->chkSLC->setText(slcCaption(on)); });
    FormKit::colourMobileNumber(ui.txtCellNo);
    // The panel gets three callbacks. The first stores a photograph change for a given STID. The
    // second exports the photograph under the name currently typed. The third hands a refusal to
    // the record commands, so it is shown like any other refusal.
    ui.photoPanel->setUp(messages(), QStringLiteral("student"),
                         {[this](qint64 stid, const PictureChange &change) {
                              return StudentStore::storePhoto(session(), stid, change);
                          },
                          [this](qint64 stid, const QString &baseFolder) {
                              return StudentStore::exportPhoto(db(), stid, m_ui->txtName->text(),
                                                               baseFolder);
                          },
                          [this](const Refusal &refusal) { m_commands.refuse(refusal); }});
    // the photograph's buttons are for the mouse; Tab and Enter stay on the entries
    for (QPushButton *button : ui.photoPanel->findChildren<QPushButton *>())
        button->setFocusPolicy(Qt::ClickFocus);
    connect(ui.photoPanel, &PhotoPanel::pictureChanged, this, &StudentForm::applyRights);
    FormKit::onEnter(ui.txtSTID, [this] { lookupTypedId(); });
}

// A null registry iterates an empty list. Each group factory may yield several tabs, and they are
// added in registry order.
void StudentForm::addExtraTabs(const StudentTabRegistry *registry)
{
    QTabWidget *tabs = m_ui->tabStudent;
    const QList<StudentTabRegistry::GroupFactory> none;
    for (const StudentTabRegistry::GroupFactory &make : registry ? registry->groups() : none) {
        for (StudentTab *tab : make(context(), tabs)) {
            m_extraTabs.append(tab);
            tabs->addTab(tab, tab->title());
        }
    }
    // The tab widget is hidden when no tab was added.
    tabs->setVisible(!m_extraTabs.isEmpty());
}

void StudentForm::connectCommands()
{
    Ui::StudentForm &ui = *m_ui;
    // The third slot has no button and an empty action. The close button gets no action in this
    // list.
    m_commands.attach({ui.cmdSave, ui.cmdDelete, nullptr, ui.cmdClear, ui.cmdClose},
                      {[this] { save(); }, [this] { remove(); }, {}, [this] { ClearRecord(); }});
    m_commands.setDeleteQuestion(QStringLiteral("Are you sure to delete the selected student?"));
    // Pairs each store field name with the widget that holds it, for use by the record commands.
    m_commands.setFields({{StudentStore::FieldStid, ui.txtSTID},
                          {StudentStore::FieldName, ui.txtName},
                          {StudentStore::FieldFatherName, ui.txtFName},
                          {StudentStore::FieldDob, ui.dtpDOB},
                          {StudentStore::FieldDoa, ui.dtpDOA},
                          {StudentStore::FieldClass, ui.pickClass->classBox()},
                          {StudentStore::FieldSection, ui.pickClass->sectionBox()}});
    connect(ui.cmdPrevious, &QPushButton::clicked, this, &StudentForm::previous);
    connect(ui.cmdNext, &QPushButton::clicked, this, &StudentForm::next);
    // The report buttons pass the STID box's current text, not m_loadedStid, so they act on
    // whatever number is typed there.
    connect(ui.cmdFeeRec, &QPushButton::clicked, this,
            [this] { StudentReports::showFeeRecord(context(), this, m_ui->txtSTID->text()); });
    connect(ui.cmdProfile, &QPushButton::clicked, this,
            [this] { StudentReports::showProfile(context(), this, m_ui->txtSTID->text()); });
    connect(ui.cmdPrintAdmForm, &QPushButton::clicked, this,
            [this] { StudentReports::showAdmissionForm(context(), this, m_ui->txtSTID->text()); });
    connect(ui.cmdPrintAdmFormFilled, &QPushButton::clicked, this, [this] {
        StudentReports::showFilledAdmissionForm(context(), this, m_ui->txtSTID->text());
    });
    connect(ui.cmdPrintBlankForm, &QPushButton::clicked, this,
            [this] { StudentReports::showBlankAdmissionForm(context(), this); });
}

void StudentForm::setUpSearch()
{
    Ui::StudentForm &ui = *m_ui;
    FormKit::setUpGrid(ui.gridSearch);
    ui.gridSearch->hide();
    // Enter takes the search to its results, not to the next field
    ui.txtSearch->setProperty(EnterNavigation::OwnEnter, true);
    connect(ui.txtSearch, &QLineEdit::textChanged, this, &StudentForm::searchChanged);
    connect(ui.optSearchName, &QRadioButton::toggled, this, &StudentForm::searchChanged);
    connect(ui.gridSearch, &QTableView::doubleClicked, this, &StudentForm::searchPicked);
    // In the search box, Escape empties the text and hides the grid. Enter moves into the results
    // when there are some. All other keys pass through to the box.
    ui.txtSearch->installEventFilter(new SearchKeys(ui.txtSearch, [this](int key) {
        QTableView *grid = m_ui->gridSearch;
        if (key == Qt::Key_Escape) {
            m_ui->txtSearch->clear();
            hideSearch();
            return true;
        }
        // Example: "Ali" with 3 matching rows; Enter focuses the grid with row 0 selected, and the
        // arrow keys then move to another row.
        if (isEnter(key) && grid->isVisible() && grid->model()->rowCount() > 0) {
            // Enter takes the first match; the arrows pick another
            grid->setFocus();
            grid->selectRow(0);
            return true;
        }
        // Enter with no visible results is still consumed, so it does not move focus to the next
        // field.
        return isEnter(key);
    }));
    // In the grid, Escape hides it but keeps the search text. Enter opens the current row's
    // student. Other keys, including the arrows, reach the grid.
    ui.gridSearch->installEventFilter(new SearchKeys(ui.gridSearch, [this](int key) {
        if (key == Qt::Key_Escape) {
            hideSearch();
            return true;
        }
        if (isEnter(key)) {
            searchPicked(m_ui->gridSearch->currentIndex());
            return true;
        }
        return false;
    }));
}

// Rights are re-read on each activation. A "stid" argument takes the same path as Enter in the
// STID box, so an unknown number starts a new record that carries it.
void StudentForm::activate(const QVariantMap &args)
{
    applyRights();
    const QVariant stid = args.value(QStringLiteral("stid"));
    if (stid.isValid()) {
        m_ui->txtSTID->setText(stid.toString());
        lookupTypedId();
    }
}

// The photograph panel may write only if the user has Edit for a loaded student, or Save for a new
// record. The fee record button follows the fee collection section's View right instead of this
// form's.
void StudentForm::applyRights()
{
    Ui::StudentForm &ui = *m_ui;
    const bool canSave = Access::has(session(), RightsSection, Access::Right::Save);
    const bool canEdit = Access::has(session(), RightsSection, Access::Right::Edit);
    const bool canReport = Access::has(session(), RightsSection, Access::Right::View);
    // Example: with a student loaded, a user who has Save but not Edit gets mayWrite false.
    const bool mayWrite = m_loadedStid ? canEdit : canSave;
    m_commands.applyRights();
    ui.photoPanel->setRights(mayWrite, mayWrite, true);
    ui.txtSearch->setEnabled(canReport);
    ui.cmdProfile->setEnabled(canReport);
    ui.cmdPrintAdmForm->setEnabled(canReport);
    ui.cmdPrintAdmFormFilled->setEnabled(canReport);
    ui.cmdFeeRec->setEnabled(Access::has(session(), FeeCollectionSection, Access::Right::View));
}

void StudentForm::fillLists()
{
    // If the admitted class list fails to fill, the error is reported and the form still opens.
    try {
        FillList(db(), StudentStore::admittedClassListSql(), {}, m_ui->cboAdmClass, false, false);
    } catch (const std::exception &e) {
        messages().error(this, windowTitle(), QString::fromUtf8(e.what()));
    }
    // The picker is filled with its signals blocked, so presentClassPicked does not run during
    // setup.
    QSignalBlocker block(m_ui->pickClass);
    StudentPickers::useClassesAndSections(m_ui->pickClass, db());
}

QList<QLineEdit *> StudentForm::admissionNumberBoxes() const
{
    const Ui::StudentForm &ui = *m_ui;
    return {ui.txtADNo1, ui.txtADNo2, ui.txtADNo3, ui.txtADNo4, ui.txtADNo5};
}

void StudentForm::presentClassPicked()
{
    Ui::StudentForm &ui = *m_ui;
    StudentStore::ClassInfo info;
    try {
        // A failed lookup is not reported; info then keeps its default values.
        info = StudentStore::classInfo(db(), ui.pickClass->classKey());
    } catch (const std::exception &) {
    }
    // "S" in the class level marks the school level.
    ui.chkSchoolLevel->setChecked(info.classLevel == QLatin1String("S"));
    applyLevel(info.levelId);
    // Only a new admission copies the present class into the admitted class; a continuing student
    // keeps its own.
    if (ui.optNewAdmission->isChecked() && !info.name.isEmpty())
        FormKit::selectText(ui.cboAdmClass, info.name);
}

void StudentForm::applyLevel(qint64 levelId)
{
    // The store says how many admission-number boxes the level opens. When it answers 0, the boxes
    // keep their current enabled state.
    const int open = StudentStore::admissionNumberBoxes(levelId);
    if (open == 0)
        return;
    const QList<QLineEdit *> boxes = admissionNumberBoxes();
    // Example: open = 3 enables ADNo1 to ADNo3 and disables ADNo4 and ADNo5.
    for (int i = 0; i < boxes.size(); ++i)
        boxes.at(i)->setEnabled(i < open);
}

void StudentForm::updateAge()
{
    // Age is measured against the session's date, not the system clock.
    m_ui->lblAge->setText(QStringLiteral("Age : ") +
                          AgeText(m_ui->dtpDOB->date(), session().today()));
}

void StudentForm::setLoaded(std::optional<qint64> stid)
{
    // Loaded id, editing mode, tab enablement and rights change together here. The extra tabs can
    // be used only while a student is loaded.
    m_loadedStid = stid;
    m_commands.setEditing(stid.has_value());
    m_ui->tabStudent->setEnabled(stid.has_value());
    applyRights();
}

void StudentForm::ClearRecord()
{
    Ui::StudentForm &ui = *m_ui;
    // Resets every entry to new-record defaults: date of birth four years before the session date,
    // admission today, male, new admission, first list items, boxes unchecked.
    const QDate today = session().today();
    for (QLineEdit *e : std::initializer_list<QLineEdit *>{
             ui.txtSTID, ui.txtRegNo, ui.txtName, ui.txtFName, ui.txtMName, ui.txtLastSchool,
             ui.txtLastClass, ui.txtAddress, ui.txtContact, ui.txtCellNo, ui.txtGuardian,
             ui.txtGRDContact, ui.txtCNIC, ui.txtFormB, ui.txtFOccupation, ui.txtFQual,
             ui.txtRemarks})
        e->clear();
    // Clearing re-enables all five boxes; a later class pick or record load narrows them again.
    for (QLineEdit *e : admissionNumberBoxes()) {
        e->clear();
        e->setEnabled(true);
    }
    ui.optSearchName->setChecked(true);
    hideSearch();
    ui.photoPanel->showPicture(std::nullopt, {});
    for (StudentTab *tab : m_extraTabs)
        tab->clear();
    ui.dtpDOB->setDate(today.addMonths(-48));
    ui.dtpDOA->setDate(today);
    ui.optMale->setChecked(true);
    ui.optNewAdmission->setChecked(true);
    // Guarded because the admitted class list is empty if fillLists failed.
    if (ui.cboAdmClass->count() > 0)
        ui.cboAdmClass->setCurrentIndex(0);
    ui.cboReligion->setCurrentIndex(0);
    ui.cboNationality->setCurrentIndex(0);
    for (QCheckBox *c : {ui.chkSLC, ui.chkScholarship, ui.chkOrphan, ui.chkTeacherSon})
        c->setChecked(false);
    setLoaded(std::nullopt);
    // On a database error, the serial number label and m_shownSno keep their previous values and
    // the STID box stays empty.
    try {
        m_shownSno = StudentStore::nextSno(db());
        ui.lblSNO->setText(QString::number(m_shownSno));
        ui.txtSTID->setText(QString::number(StudentStore::nextStid(db())));
    } catch (const std::exception &) {
    }
    // Re-enables the browsing buttons that previous() or next() disable while they look up a
    // record.
    ui.cmdPrevious->setEnabled(true);
    ui.cmdNext->setEnabled(true);
    updateAge();
    // The snapshot is taken last, after the defaults and fetched numbers are in place, so an
    // untouched cleared form reports no unsaved changes.
    m_cleanFields = readFields();
    ui.txtSTID->setFocus();
}

bool StudentForm::hasUnsavedChanges() const
{
    // Checks the pending photograph first, then each extra tab, and finally compares the entries
    // with the snapshot through StudentRecord equality.
    if (m_ui->photoPanel->pendingChange().action != PictureChange::Action::Keep)
        return true;
    for (const StudentTab *tab : m_extraTabs) {
        if (tab->hasUnsavedChanges())
            return true;
    }
    return !(readFields() == m_cleanFields);
}

void StudentForm::lookupTypedId()
{
    // The store decides whether the trimmed text names a student. A database error is reported and
    // leaves the form as it was.
    const QString typed = m_ui->txtSTID->text().trimmed();
    std::optional<qint64> found;
    try {
        found = StudentStore::lookupStudentId(db(), typed);
    } catch (const std::exception &e) {
        messages().error(this, windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    // When no student is found or loading fails, the form is cleared but the typed number is put
    // back. ClearRecord would otherwise have put the next free STID there, so the typed number
    // becomes the new record's ID.
    if (found && showStudent(*found))
        return;
    ClearRecord();
    m_ui->txtSTID->setText(typed);
    m_ui->txtName->setFocus();
}

// Returns false without touching the form on a database error. Returns false after clearing the
// form when no record exists, so no stale entries remain.
bool StudentForm::showStudent(qint64 stid)
{
    std::optional<StudentRecord> record;
    try {
        record = StudentStore::loadStudent(db(), stid);
    } catch (const std::exception &e) {
        messages().error(this, windowTitle(), QString::fromUtf8(e.what()));
        return false;
    }
    ClearRecord();
    if (!record) {
        m_ui->txtSTID->setFocus();
        return false;
    }
    m_shown = *record;
    showRecord(*record);
    // setLoaded runs before the tabs load, so they are enabled and the rights are right by then.
    setLoaded(stid);
    QByteArray photo;
    try {
        // A failed photograph read is ignored and shows as an empty picture.
        photo = StudentStore::readPhoto(db(), stid);
    } catch (const std::exception &) {
    }
    m_ui->photoPanel->showPicture(stid, photo);
    applyRights();
    for (StudentTab *tab : m_extraTabs)
        tab->load(*record);
    // The snapshot comes after the tabs load. It captures only the form's own entries; each tab
    // tracks its own changes.
    m_cleanFields = readFields();
    return true;
}

void StudentForm::showRecord(const StudentRecord &r)
{
    Ui::StudentForm &ui = *m_ui;
    // m_shownSno is set from the record so previous and next step from this student.
    m_shownSno = r.sno;
    ui.lblSNO->setText(QString::number(r.sno));
    ui.txtSTID->setText(QString::number(r.stid));
    ui.txtRegNo->setText(r.regNo);
    ui.txtName->setText(r.name);
    ui.txtFName->setText(r.fatherName);
    ui.txtMName->setText(r.motherName);
    ui.dtpDOB->setDate(r.dob);
    ui.dtpDOA->setDate(r.doa);
    (r.gender.compare(QLatin1String("Female"), Qt::CaseInsensitive) == 0 ? ui.optFemale
                                                                         : ui.optMale)
        ->setChecked(true);
    FormKit::selectText(ui.cboReligion, r.religion);
    FormKit::selectText(ui.cboNationality, r.nationality);
    // The lists are matched by text, not by key.
    FormKit::selectText(ui.cboAdmClass, r.admClass);
    (r.newAdmission ? ui.optNewAdmission : ui.optContinuing)->setChecked(true);
    {
        // the admitted class was loaded above; picking the class must not replace it
        QSignalBlocker block(ui.pickClass);
        ui.pickClass->select(r.classId, r.secId);
    }
    // The school level comes from the stored record, because the picker's classChanged is blocked
    // above.
    ui.chkSchoolLevel->setChecked(r.classLevel == QLatin1String("S"));
    applyLevel(r.levelId);
    // The record's admissionNumbers are indexed by box position, one to one with the five boxes.
    const QList<QLineEdit *> numbers = admissionNumberBoxes();
    for (int i = 0; i < numbers.size(); ++i)
        numbers.at(i)->setText(r.admissionNumbers[size_t(i)]);
    ui.txtLastSchool->setText(r.lastSchool);
    ui.txtLastClass->setText(r.lastClass);
    ui.chkSLC->setChecked(r.slcReceived);
    ui.txtAddress->setText(r.address);
    ui.txtContact->setText(r.contact);
    ui.txtCellNo->setText(r.cellNo);
    ui.txtGuardian->setText(r.guardian);
    ui.txtGRDContact->setText(r.guardianContact);
    ui.txtCNIC->setText(r.cnic);
    ui.txtFormB->setText(r.formB);
    ui.txtFOccupation->setText(r.occupation);
    ui.txtFQual->setText(r.qualification);
    ui.txtRemarks->setText(r.remarks);
    ui.chkScholarship->setChecked(r.scholarship);
    ui.chkOrphan->setChecked(r.orphan);
    ui.chkTeacherSon->setChecked(r.teacherChild);
    updateAge();
}

StudentRecord StudentForm::readFields() const
{
    const Ui::StudentForm &ui = *m_ui;
    StudentRecord r;
    // The serial number comes from m_shownSno, not from a widget. The STID is not part of the
    // record; save passes the STID box's text separately.
    r.sno = m_shownSno;
    r.regNo = ui.txtRegNo->text();
    r.name = ui.txtName->text();
    r.fatherName = ui.txtFName->text();
    r.motherName = ui.txtMName->text();
    // Anything other than Female checked is read as Male.
    r.gender = ui.optFemale->isChecked() ? QStringLiteral("Female") : QStringLiteral("Male");
    r.dob = ui.dtpDOB->date();
    r.doa = ui.dtpDOA->date();
    r.religion = ui.cboReligion->currentText();
    r.nationality = ui.cboNationality->currentText();
    r.admClass = ui.cboAdmClass->currentText();
    r.classId = ui.pickClass->classKey();
    r.secId = ui.pickClass->sectionKey();
    r.newAdmission = ui.optNewAdmission->isChecked();
    const QList<QLineEdit *> numbers = admissionNumberBoxes();
    for (int i = 0; i < numbers.size(); ++i)
        r.admissionNumbers[size_t(i)] = numbers.at(i)->text();
    r.lastSchool = ui.txtLastSchool->text();
    r.lastClass = ui.txtLastClass->text();
    r.slcReceived = ui.chkSLC->isChecked();
    r.address = ui.txtAddress->text();
    r.contact = ui.txtContact->text();
    r.cellNo = ui.txtCellNo->text();
    r.guardian = ui.txtGuardian->text();
    r.guardianContact = ui.txtGRDContact->text();
    r.cnic = ui.txtCNIC->text();
    r.formB = ui.txtFormB->text();
    r.occupation = ui.txtFOccupation->text();
    r.qualification = ui.txtFQual->text();
    r.remarks = ui.txtRemarks->text();
    r.scholarship = ui.chkScholarship->isChecked();
    r.orphan = ui.chkOrphan->isChecked();
    r.teacherChild = ui.chkTeacherSon->isChecked();
    return r;
}

void StudentForm::SaveRecord()
{
    // The ChildForm entry point runs the same save as the Save button.
    save();
}

void StudentForm::save()
{
    StudentStore::SaveResult result;
    // The steps run inside the record commands' save, which handles refusals: the dates first,
    // then each tab's validate on the read record, then the store's save. A refusal from any step
    // stops the ones after it.
    const bool saved = m_commands.save([&]() -> Refused {
        for (const DateBox *date : {m_ui->dtpDOB, m_ui->dtpDOA}) {
            if (Refused refusal = date->check(QStringLiteral("Save")))
                return refusal;
        }
        const StudentRecord record = readFields();
        for (StudentTab *tab : m_extraTabs) {
            if (Refused refusal = tab->validate(record))
                return refusal;
        }
        result = StudentStore::saveStudent(
            session(), m_ui->txtSTID->text(), record, m_loadedStid,
            m_ui->photoPanel->pendingChange(),
            [this](Transaction &tx, const StudentRecord &saved, bool admitted) {
                for (StudentTab *tab : m_extraTabs)
                    tab->save(tx, saved, admitted);
            });
        return result.refusal;
    });
    if (!saved)
        return;
    // Reloading by the saved STID shows the stored state and resets the clean snapshot. The tabs
    // are told about the save only if that reload succeeded.
    if (showStudent(result.stid)) {
        for (StudentTab *tab : m_extraTabs)
            tab->saved(m_shown, result.admitted);
    }
    // The confirmation box appears only when result.admitted is false.
    if (!result.admitted)
        messages().information(this, QStringLiteral("Save"),
                               QStringLiteral("Student Record Saved"));
}

void StudentForm::remove()
{
    const QString stidText = m_ui->txtSTID->text();
    try {
        // checkDeletable runs before the record commands' delete. Only DbError is caught here.
        if (Refused refusal = StudentStore::checkDeletable(db(), stidText)) {
            m_commands.refuse(*refusal);
            return;
        }
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Delete"), e.message());
        return;
    }
    if (!m_commands.remove(
            [&] { return StudentStore::deleteStudent(db(), stidText.toLongLong()); }))
        return;
    // the fields stay on screen; saving them again admits a new student
    setLoaded(std::nullopt);
}

void StudentForm::PreviousRecord()
{
    previous();
}

void StudentForm::NextRecord()
{
    next();
}

void StudentForm::previous()
{
    // Previous stays disabled when there is no earlier student or the lookup fails, which marks
    // that the end of the list was reached.
    m_ui->cmdPrevious->setEnabled(false);
    m_ui->cmdNext->setEnabled(true);
    std::optional<StudentStore::BrowseStep> step;
    try {
        step = StudentStore::previousStudent(db(), m_shownSno);
    } catch (const std::exception &) {
    }
    if (!step)
        return;
    showStudent(step->stid);
    m_ui->cmdPrevious->setEnabled(true);
    m_ui->cmdNext->setEnabled(true);
}

void StudentForm::next()
{
    // Mirrors previous(): Next stays disabled when there is no later student or the lookup fails.
    m_ui->cmdNext->setEnabled(false);
    m_ui->cmdPrevious->setEnabled(true);
    std::optional<StudentStore::BrowseStep> step;
    try {
        step = StudentStore::nextStudent(db(), m_shownSno);
    } catch (const std::exception &) {
    }
    if (!step)
        return;
    showStudent(step->stid);
    m_ui->cmdNext->setEnabled(true);
    m_ui->cmdPrevious->setEnabled(true);
}

bool StudentForm::setPhotoFromFile(const QString &path)
{
    return m_ui->photoPanel->setPhotoFromFile(path);
}

void StudentForm::searchChanged()
{
    const QString text = m_ui->txtSearch->text().trimmed();
    // The grid is hidden when the text is empty or the user lacks the View right. Both text edits
    // and the Name/Father option land here.
    if (text.isEmpty() || !Access::has(session(), RightsSection, Access::Right::View)) {
        hideSearch();
        return;
    }
    try {
        // Searches by father's name when that option is checked, otherwise by name. A query error
        // leaves the grid as it was.
        FormKit::fillGrid(db(), StudentStore::searchSql(db(), m_ui->optSearchFather->isChecked()),
                          StudentStore::searchBinds(text), m_ui->gridSearch);
    } catch (const std::exception &) {
        return;
    }
    m_ui->gridSearch->show();
}

void StudentForm::searchPicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The student's STID is read from column 1 of the picked row.
    const qint64 stid = FormKit::cell(m_ui->gridSearch, index.row(), 1).toLongLong();
    hideSearch();
    showStudent(stid);
}

void StudentForm::hideSearch()
{
    m_ui->gridSearch->hide();
}
