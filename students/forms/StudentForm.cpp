#include "StudentForm.h"

#include "core/gui/FormKit.h"
#include "StudentReports.h"
#include "StudentTab.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"
#include "core/text/AgeText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr auto RightsSection = StudentStore::RightsSection;
constexpr auto FeeCollectionSection = Access::RightsSection::FeeCollection;
const QSize PhotoFrame(150, 180);

QLineEdit *lineEdit(const QString &objectName, int maxLength, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    FormKit::selectAllOnFocus(edit);
    return edit;
}

QComboBox *pickList(const QString &objectName, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    FormKit::refuseTyping(box);
    EnterToTab(box);
    return box;
}

QDateEdit *datePicker(const QString &objectName, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(objectName);
    edit->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    edit->setCalendarPopup(true);
    EnterToTab(edit);
    return edit;
}

QPushButton *button(const QString &objectName, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(true);
    return b;
}

QString slcCaption(bool received)
{
    return received ? QStringLiteral("is SLC Received? (Yes)")
                    : QStringLiteral("is SLC Received? (No)");
}

// Key handling of the search box and its drop-down grid.
class SearchKeys : public QObject
{
public:
    SearchKeys(QObject *parent, std::function<bool(int key)> handler)
        : QObject(parent), m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        return m_handler(static_cast<QKeyEvent *>(event)->key());
    }

private:
    std::function<bool(int)> m_handler;
};
} // namespace

StudentForm::StudentForm(AppContext &context, QWidget *parent) : ChildForm(context, parent)
{
    setObjectName(QStringLiteral("frmStudent"));
    setWindowTitle(QStringLiteral("Student Information"));
    buildForm();
    fillLists();
    applyRights();
    ClearRecord();
}

void StudentForm::buildForm()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->addWidget(buildAdmissionGroup(), 0, 0);
    grid->addWidget(buildPersonalGroup(), 1, 0);
    grid->addWidget(buildGeneralGroup(), 2, 0);
    grid->addWidget(buildPreviousSchoolGroup(), 3, 0);
    grid->addWidget(buildContactGroup(), 0, 1, 3, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(buildPhotoGroup());
    side->addWidget(buildSearchGroup(), 1);
    grid->addLayout(side, 0, 2, 4, 1);
    grid->addWidget(buildButtons(), 4, 0, 1, 3);

    m_tabs = new QTabWidget(page);
    m_tabs->setObjectName(QStringLiteral("tabStudent"));
    for (const StudentTab::GroupFactory &make : StudentTab::registered()) {
        for (StudentTab *tab : make(context(), m_tabs)) {
            m_extraTabs.append(tab);
            m_tabs->addTab(tab, tab->title());
        }
    }
    m_tabs->setVisible(!m_extraTabs.isEmpty());
    grid->addWidget(m_tabs, 5, 0, 1, 3);
    grid->setRowStretch(6, 1);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    setTabOrderByFields();

    connect(m_dob, &QDateEdit::dateChanged, this, &StudentForm::updateAge);
    connect(m_class, &QComboBox::currentIndexChanged, this, &StudentForm::presentClassPicked);
    connect(m_slc, &QCheckBox::toggled, this, [this](bool on) { m_slc->setText(slcCaption(on)); });
    connect(m_cellNo, &QLineEdit::textChanged, this, &StudentForm::colourCellNo);
    FormKit::onEnter(m_stid, [this] { lookupTypedId(); });
}

QWidget *StudentForm::buildAdmissionGroup()
{
    auto *box = new QGroupBox(QStringLiteral("  Admission Details"));
    m_sno = new QLabel(box);
    m_sno->setObjectName(QStringLiteral("lblSNO"));
    m_stid = lineEdit(QStringLiteral("txtSTID"), 18, box);
    m_stid->setValidator(DigitsOnly(m_stid));
    m_regNo = lineEdit(QStringLiteral("txtRegNo"), 0, box);
    EnterToTab(m_regNo);
    auto *form = new QFormLayout(box);
    form->addRow(QStringLiteral("S.No:"), m_sno);
    form->addRow(QStringLiteral("Student ID:"), m_stid);
    form->addRow(QStringLiteral("Registration No:"), m_regNo);
    return box;
}

QWidget *StudentForm::buildPersonalGroup()
{
    auto *box = new QGroupBox(QStringLiteral("  Personal Details"));
    m_name = lineEdit(QStringLiteral("txtName"), 0, box);
    m_name->setValidator(LettersOnly(m_name));
    m_fatherName = lineEdit(QStringLiteral("txtFName"), 0, box);
    m_fatherName->setValidator(LettersOnly(m_fatherName));
    m_motherName = lineEdit(QStringLiteral("txtMName"), 50, box);
    for (QLineEdit *e : {m_name, m_fatherName, m_motherName})
        EnterToTab(e);
    m_dob = datePicker(QStringLiteral("dtpDOB"), box);
    m_age = new QLabel(box);
    m_age->setObjectName(QStringLiteral("lblAge"));
    m_doa = datePicker(QStringLiteral("dtpDOA"), box);
    m_male = new QRadioButton(QStringLiteral("Male"), box);
    m_male->setObjectName(QStringLiteral("optMale"));
    m_female = new QRadioButton(QStringLiteral("Female"), box);
    m_female->setObjectName(QStringLiteral("optFemale"));
    m_religion = pickList(QStringLiteral("cboReligion"), box);
    m_religion->addItems(StudentLists::Religions);
    m_nationality = pickList(QStringLiteral("cboNationality"), box);
    m_nationality->addItems(StudentLists::Nationalities);

    auto *dobRow = new QHBoxLayout;
    dobRow->addWidget(m_dob);
    dobRow->addWidget(m_age, 1);
    auto *genderRow = new QHBoxLayout;
    genderRow->addWidget(m_male);
    genderRow->addWidget(m_female);
    genderRow->addStretch();
    auto *form = new QFormLayout(box);
    form->addRow(QStringLiteral("Student Name:"), m_name);
    form->addRow(QStringLiteral("Father Name:"), m_fatherName);
    form->addRow(QStringLiteral("Mother Name"), m_motherName);
    form->addRow(QStringLiteral("Date of Birth:"), dobRow);
    form->addRow(QStringLiteral("Date of Admission:"), m_doa);
    form->addRow(QStringLiteral("Gendre:"), genderRow);
    form->addRow(QStringLiteral("Religion:"), m_religion);
    form->addRow(QStringLiteral("Nationality:"), m_nationality);
    return box;
}

QWidget *StudentForm::buildGeneralGroup()
{
    auto *box = new QGroupBox(QStringLiteral("  General Details"));
    m_admClass = pickList(QStringLiteral("cboAdmClass"), box);
    m_class = pickList(QStringLiteral("cboClass"), box);
    m_section = pickList(QStringLiteral("cboSection"), box);
    m_newAdmission = new QRadioButton(QStringLiteral("New Admission"), box);
    m_newAdmission->setObjectName(QStringLiteral("optNewAdmission"));
    m_continuing = new QRadioButton(QStringLiteral("Continuing Stdnt"), box);
    m_continuing->setObjectName(QStringLiteral("optContinuing"));
    m_schoolLevel = new QCheckBox(QStringLiteral("School Level"), box);
    m_schoolLevel->setObjectName(QStringLiteral("chkSchoolLevel"));
    // shows the class's mark; not a choice of its own
    m_schoolLevel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_schoolLevel->setFocusPolicy(Qt::NoFocus);

    auto *numbers = new QGroupBox(QStringLiteral("Admission Numbers"), box);
    auto *numberRow = new QFormLayout(numbers);
    for (int i = 0; i < 5; ++i) {
        QLineEdit *e = lineEdit(QStringLiteral("txtADNo%1").arg(i + 1), 50, numbers);
        EnterToTab(e);
        m_admissionNumbers[size_t(i)] = e;
        numberRow->addRow(QStringLiteral("Level %1").arg(i + 1), e);
    }

    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(m_newAdmission);
    kindRow->addWidget(m_continuing);
    kindRow->addWidget(m_schoolLevel);
    kindRow->addStretch();
    auto *form = new QFormLayout(box);
    form->addRow(QStringLiteral("Admitted to Class:"), m_admClass);
    form->addRow(QStringLiteral("Present Class:"), m_class);
    form->addRow(QStringLiteral("Section:"), m_section);
    form->addRow(kindRow);
    form->addRow(numbers);
    return box;
}

QWidget *StudentForm::buildPreviousSchoolGroup()
{
    auto *box = new QGroupBox(QStringLiteral("  Previous School Details"));
    m_lastSchool = lineEdit(QStringLiteral("txtLastSchool"), 0, box);
    m_lastClass = lineEdit(QStringLiteral("txtLastClass"), 0, box);
    EnterToTab(m_lastSchool);
    EnterToTab(m_lastClass);
    m_slc = new QCheckBox(slcCaption(false), box);
    m_slc->setObjectName(QStringLiteral("chkSLC"));
    auto *form = new QFormLayout(box);
    form->addRow(QStringLiteral("School Name:"), m_lastSchool);
    form->addRow(QStringLiteral("Was reading in  Class:"), m_lastClass);
    form->addRow(m_slc);
    return box;
}

QWidget *StudentForm::buildContactGroup()
{
    auto *box = new QGroupBox(QStringLiteral("  Address and Contacts"));
    m_address = lineEdit(QStringLiteral("txtAddress"), 255, box);
    m_contact = lineEdit(QStringLiteral("txtContact"), 0, box);
    m_cellNo = lineEdit(QStringLiteral("txtCellNo"), 0, box);
    m_cellNo->setValidator(DigitsOnly(m_cellNo));
    m_guardian = lineEdit(QStringLiteral("txtGuardian"), 0, box);
    m_guardianContact = lineEdit(QStringLiteral("txtGRDContact"), 200, box);
    m_cnic = lineEdit(QStringLiteral("txtCNIC"), 0, box);
    m_formB = lineEdit(QStringLiteral("txtFormB"), 20, box);
    m_occupation = lineEdit(QStringLiteral("txtFOccupation"), 150, box);
    m_qualification = lineEdit(QStringLiteral("txtFQual"), 150, box);
    m_remarks = lineEdit(QStringLiteral("txtRemarks"), 250, box);
    for (QLineEdit *e : {m_address, m_contact, m_cellNo, m_guardian, m_guardianContact, m_cnic,
                         m_formB, m_occupation, m_qualification, m_remarks})
        EnterToTab(e);
    m_scholarship = new QCheckBox(QStringLiteral("Scholarship Student"), box);
    m_scholarship->setObjectName(QStringLiteral("chkScholarship"));
    m_orphan = new QCheckBox(QStringLiteral("Orphan"), box);
    m_orphan->setObjectName(QStringLiteral("chkOrphan"));
    m_teacherChild = new QCheckBox(QStringLiteral("Teacher Son"), box);
    m_teacherChild->setObjectName(QStringLiteral("chkTeacherSon"));

    auto *cnicRow = new QHBoxLayout;
    cnicRow->addWidget(m_cnic);
    cnicRow->addWidget(m_formB);
    auto *form = new QFormLayout(box);
    form->addRow(QStringLiteral("Resid: Address:"), m_address);
    form->addRow(QStringLiteral("Contact Number:"), m_contact);
    form->addRow(QStringLiteral("Mobile Number for SMS"), m_cellNo);
    form->addRow(QStringLiteral("Guardian Name:"), m_guardian);
    form->addRow(QStringLiteral("Guardian Contact #:"), m_guardianContact);
    form->addRow(QStringLiteral("Father CNIC/Form-B#"), cnicRow);
    form->addRow(QStringLiteral("Father Occupation:"), m_occupation);
    form->addRow(QStringLiteral("Father Qualification:"), m_qualification);
    form->addRow(QStringLiteral("Remarks:"), m_remarks);
    form->addRow(m_scholarship);
    form->addRow(m_orphan);
    form->addRow(m_teacherChild);
    return box;
}

QWidget *StudentForm::buildPhotoGroup()
{
    auto *box = new QGroupBox(QStringLiteral("Photograph"));
    m_photo = new QLabel(box);
    m_photo->setObjectName(QStringLiteral("imgPhoto"));
    m_photo->setFixedSize(PhotoFrame);
    m_photo->setFrameShape(QFrame::Box);
    m_photo->setAlignment(Qt::AlignCenter);
    m_photoNote = new QLabel(box);
    m_photoNote->setObjectName(QStringLiteral("lblPhotoNote"));
    m_photoNote->setWordWrap(true);
    m_addImage = button(QStringLiteral("cmdAddImage"), QStringLiteral("Add Image"), box);
    m_deleteImage = button(QStringLiteral("cmdDeleteImage"), QStringLiteral("Delete Image"), box);
    m_downloadImage = button(QStringLiteral("cmdDownloadImage"),
                             QStringLiteral("Download image on desktop"), box);
    for (QPushButton *b : {m_addImage, m_deleteImage, m_downloadImage})
        b->setFocusPolicy(Qt::ClickFocus);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(m_photo, 0, Qt::AlignHCenter);
    layout->addWidget(m_photoNote);
    layout->addWidget(m_addImage);
    layout->addWidget(m_deleteImage);
    layout->addWidget(m_downloadImage);
    connect(m_addImage, &QPushButton::clicked, this, &StudentForm::addImage);
    connect(m_deleteImage, &QPushButton::clicked, this, &StudentForm::deleteImage);
    connect(m_downloadImage, &QPushButton::clicked, this, &StudentForm::downloadImage);
    return box;
}

QWidget *StudentForm::buildSearchGroup()
{
    auto *box = new QGroupBox(QStringLiteral("Search"));
    m_search = lineEdit(QStringLiteral("txtSearch"), 0, box);
    m_searchByName = new QRadioButton(QStringLiteral("Student Name"), box);
    m_searchByName->setObjectName(QStringLiteral("optSearchName"));
    m_searchByFather = new QRadioButton(QStringLiteral("Father Name"), box);
    m_searchByFather->setObjectName(QStringLiteral("optSearchFather"));
    m_searchByName->setChecked(true);
    m_searchModel = new QStandardItemModel(box);
    m_searchGrid = FormKit::makeGrid(m_searchModel, box);
    m_searchGrid->setObjectName(QStringLiteral("gridSearch"));
    m_searchGrid->hide();

    auto *modes = new QHBoxLayout;
    modes->addWidget(m_searchByName);
    modes->addWidget(m_searchByFather);
    auto *layout = new QVBoxLayout(box);
    layout->setAlignment(Qt::AlignTop); // while the result grid is hidden
    layout->addWidget(m_search);
    layout->addLayout(modes);
    layout->addWidget(m_searchGrid, 1);

    connect(m_search, &QLineEdit::textChanged, this, &StudentForm::searchChanged);
    connect(m_searchByName, &QRadioButton::toggled, this, &StudentForm::searchChanged);
    connect(m_searchGrid, &QTableView::doubleClicked, this, &StudentForm::searchPicked);
    m_search->installEventFilter(new SearchKeys(m_search, [this](int key) {
        if (key == Qt::Key_Escape) {
            m_search->clear();
            hideSearch();
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_searchGrid->isVisible() &&
            m_searchModel->rowCount() > 0) {
            m_searchGrid->setFocus();
            m_searchGrid->selectRow(m_searchModel->rowCount() > 2 ? 1 : 0);
            return true;
        }
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }));
    m_searchGrid->installEventFilter(new SearchKeys(m_searchGrid, [this](int key) {
        if (key == Qt::Key_Escape) {
            hideSearch();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            searchPicked(m_searchGrid->currentIndex());
            return true;
        }
        return false;
    }));
    return box;
}

QWidget *StudentForm::buildButtons()
{
    auto *bar = new QWidget;
    m_save = button(QStringLiteral("cmdSave"), QStringLiteral("&Save"), bar);
    QPushButton *clear = button(QStringLiteral("cmdClear"), QStringLiteral("&Clear"), bar);
    m_delete = button(QStringLiteral("cmdDelete"), QStringLiteral("&Delete"), bar);
    m_feeRecord = button(QStringLiteral("cmdFeeRec"), QStringLiteral("&Fee Rec"), bar);
    QPushButton *close = button(QStringLiteral("cmdClose"), QStringLiteral("Cl&ose"), bar);
    m_previous = button(QStringLiteral("cmdPrevious"), QStringLiteral("Previous"), bar);
    m_next = button(QStringLiteral("cmdNext"), QStringLiteral("Next"), bar);
    m_profile = button(QStringLiteral("cmdProfile"), QStringLiteral("Student Profile"), bar);
    m_printForm =
        button(QStringLiteral("cmdPrintAdmForm"), QStringLiteral("Print Admission Form"), bar);
    m_printFilledForm = button(QStringLiteral("cmdPrintAdmFormFilled"),
                               QStringLiteral("Print Admission Form (filled)"), bar);
    m_printBlankForm = button(QStringLiteral("cmdPrintBlankForm"),
                              QStringLiteral("Print Blank Adnission Form"), bar);

    auto *layout = new QHBoxLayout(bar);
    for (QPushButton *b : {m_save, clear, m_delete, m_feeRecord, close})
        layout->addWidget(b);
    layout->addSpacing(12);
    for (QPushButton *b :
         {m_previous, m_next, m_profile, m_printForm, m_printFilledForm, m_printBlankForm}) {
        b->setFocusPolicy(Qt::ClickFocus);
        layout->addWidget(b);
    }
    layout->addStretch();

    connect(m_save, &QPushButton::clicked, this, &StudentForm::save);
    connect(clear, &QPushButton::clicked, this, &StudentForm::ClearRecord);
    connect(m_delete, &QPushButton::clicked, this, &StudentForm::remove);
    connect(close, &QPushButton::clicked, this, [this] { FormKit::closeForm(this); });
    connect(m_previous, &QPushButton::clicked, this, &StudentForm::previous);
    connect(m_next, &QPushButton::clicked, this, &StudentForm::next);
    connect(m_feeRecord, &QPushButton::clicked, this,
            [this] { StudentReports::showFeeRecord(context(), this, m_stid->text()); });
    connect(m_profile, &QPushButton::clicked, this,
            [this] { StudentReports::showProfile(context(), this, m_stid->text()); });
    connect(m_printForm, &QPushButton::clicked, this,
            [this] { StudentReports::showAdmissionForm(context(), this, m_stid->text()); });
    connect(m_printFilledForm, &QPushButton::clicked, this,
            [this] { StudentReports::showFilledAdmissionForm(context(), this, m_stid->text()); });
    connect(m_printBlankForm, &QPushButton::clicked, this,
            [this] { StudentReports::showBlankAdmissionForm(context(), this); });
    return bar;
}

void StudentForm::setTabOrderByFields()
{
    QList<QWidget *> order = {m_stid,       m_regNo,    m_name,         m_fatherName,
                              m_motherName, m_dob,      m_doa,          m_male,
                              m_female,     m_religion, m_nationality,  m_admClass,
                              m_class,      m_section,  m_newAdmission, m_continuing};
    for (QLineEdit *e : m_admissionNumbers)
        order << e;
    order << m_lastSchool << m_lastClass << m_slc << m_address << m_contact << m_cellNo
          << m_guardian << m_guardianContact << m_cnic << m_formB << m_occupation << m_qualification
          << m_remarks << m_scholarship << m_orphan << m_teacherChild << m_save;
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void StudentForm::activate(const QVariantMap &args)
{
    applyRights();
    const QVariant stid = args.value(QStringLiteral("stid"));
    if (stid.isValid()) {
        m_stid->setText(stid.toString());
        lookupTypedId();
    }
}

void StudentForm::applyRights()
{
    const bool canSave = Access::has(session(), RightsSection, Access::Right::Save);
    const bool canEdit = Access::has(session(), RightsSection, Access::Right::Edit);
    const bool canReport = Access::has(session(), RightsSection, Access::Right::View);
    const bool mayWrite = m_loadedStid ? canEdit : canSave;
    m_save->setEnabled(mayWrite);
    m_addImage->setEnabled(mayWrite);
    m_deleteImage->setEnabled(mayWrite && !m_photoBytes.isEmpty());
    m_downloadImage->setEnabled(m_loadedStid.has_value());
    m_delete->setEnabled(Access::has(session(), RightsSection, Access::Right::Delete));
    m_search->setEnabled(canReport);
    m_profile->setEnabled(canReport);
    m_printForm->setEnabled(canReport);
    m_printFilledForm->setEnabled(canReport);
    m_feeRecord->setEnabled(Access::has(session(), FeeCollectionSection, Access::Right::View));
}

void StudentForm::fillLists()
{
    try {
        FillList(db(), StudentStore::admittedClassListSql(), {}, m_admClass, false, false);
        QSignalBlocker block(m_class);
        FillList(db(), StudentStore::presentClassListSql(), {}, m_class, true, false);
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Student Information"), QString::fromUtf8(e.what()));
    }
    fillSections();
}

void StudentForm::fillSections()
{
    const QVariant classId = listKey(m_class);
    try {
        FillList(db(), StudentStore::sectionListSql(), {classId.isNull() ? QVariant(-1) : classId},
                 m_section, true, false);
    } catch (const std::exception &) {
        m_section->clear();
    }
}

void StudentForm::presentClassPicked()
{
    fillSections();
    StudentStore::ClassInfo info;
    try {
        info = StudentStore::classInfo(db(), listKey(m_class));
    } catch (const std::exception &) {
    }
    m_schoolLevel->setChecked(info.classLevel == QLatin1String("S"));
    applyLevel(info.levelId);
    if (m_newAdmission->isChecked() && m_class->currentIndex() >= 0) {
        // the list text is the number, spaces and the name
        const QString text = m_class->currentText();
        FormKit::selectText(m_admClass, text.mid(text.indexOf(QLatin1Char(' '))).trimmed());
    }
}

void StudentForm::applyLevel(qint64 levelId)
{
    const int open = StudentStore::admissionNumberBoxes(levelId);
    if (open == 0)
        return;
    for (int i = 0; i < 5; ++i)
        m_admissionNumbers[size_t(i)]->setEnabled(i < open);
}

void StudentForm::updateAge()
{
    m_age->setText(QStringLiteral("Age : ") + AgeText(m_dob->date(), session().today()));
}

void StudentForm::colourCellNo()
{
    QString colour;
    switch (StudentStore::cellNoLook(m_cellNo->text())) {
    case StudentStore::CellNoLook::Plain:
        break;
    case StudentStore::CellNoLook::Complete:
        colour = QStringLiteral("#c8f5c8");
        break;
    case StudentStore::CellNoLook::Bad:
        colour = QStringLiteral("#f8c8c8");
        break;
    }
    m_cellNo->setStyleSheet(
        colour.isEmpty() ? QString() : QStringLiteral("QLineEdit { background: %1; }").arg(colour));
}

void StudentForm::setLoaded(std::optional<qint64> stid)
{
    m_loadedStid = stid;
    m_tabs->setEnabled(stid.has_value());
    applyRights();
}

void StudentForm::ClearRecord()
{
    const QDate today = session().today();
    for (QLineEdit *e : {m_stid, m_regNo, m_name, m_fatherName, m_motherName, m_lastSchool,
                         m_lastClass, m_address, m_contact, m_cellNo, m_guardian, m_guardianContact,
                         m_cnic, m_formB, m_occupation, m_qualification, m_remarks})
        e->clear();
    for (QLineEdit *e : m_admissionNumbers)
        e->clear();
    m_searchByName->setChecked(true);
    hideSearch();
    m_photoBytes.clear();
    m_photoChange = {};
    showPhoto({});
    for (StudentTab *tab : m_extraTabs)
        tab->clear();
    m_dob->setDate(today.addMonths(-48));
    m_doa->setDate(today);
    m_male->setChecked(true);
    m_newAdmission->setChecked(true);
    if (m_admClass->count() > 0)
        m_admClass->setCurrentIndex(0);
    m_religion->setCurrentIndex(0);
    m_nationality->setCurrentIndex(0);
    for (QCheckBox *c : {m_slc, m_scholarship, m_orphan, m_teacherChild})
        c->setChecked(false);
    for (QLineEdit *e : m_admissionNumbers)
        e->setEnabled(true);
    setLoaded(std::nullopt);
    try {
        m_shownSno = StudentStore::nextSno(db());
        m_sno->setText(QString::number(m_shownSno));
        m_stid->setText(QString::number(StudentStore::nextStid(db())));
    } catch (const std::exception &) {
    }
    m_previous->setEnabled(true);
    m_next->setEnabled(true);
    updateAge();
    m_stid->setFocus();
}

void StudentForm::lookupTypedId()
{
    const QString typed = m_stid->text().trimmed();
    std::optional<qint64> found;
    try {
        found = StudentStore::lookupStudentId(db(), typed);
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Student Information"), QString::fromUtf8(e.what()));
        return;
    }
    if (found && showStudent(*found))
        return;
    ClearRecord();
    m_stid->setText(typed);
    m_name->setFocus();
}

bool StudentForm::showStudent(qint64 stid)
{
    std::optional<StudentRecord> record;
    try {
        record = StudentStore::loadStudent(db(), stid);
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Student Information"), QString::fromUtf8(e.what()));
        return false;
    }
    ClearRecord();
    if (!record) {
        m_stid->setFocus();
        return false;
    }
    m_shown = *record;
    showRecord(*record);
    setLoaded(stid);
    try {
        m_photoBytes = StudentStore::readPhoto(db(), stid);
    } catch (const std::exception &) {
        m_photoBytes.clear();
    }
    showPhoto(m_photoBytes);
    applyRights();
    for (StudentTab *tab : m_extraTabs)
        tab->load(*record);
    return true;
}

void StudentForm::showRecord(const StudentRecord &r)
{
    m_shownSno = r.sno;
    m_sno->setText(QString::number(r.sno));
    m_stid->setText(QString::number(r.stid));
    m_regNo->setText(r.regNo);
    m_name->setText(r.name);
    m_fatherName->setText(r.fatherName);
    m_motherName->setText(r.motherName);
    m_dob->setDate(r.dob);
    m_doa->setDate(r.doa);
    (r.gender.compare(QLatin1String("Female"), Qt::CaseInsensitive) == 0 ? m_female : m_male)
        ->setChecked(true);
    FormKit::selectText(m_religion, r.religion);
    FormKit::selectText(m_nationality, r.nationality);
    FormKit::selectText(m_admClass, r.admClass);
    (r.newAdmission ? m_newAdmission : m_continuing)->setChecked(true);
    {
        QSignalBlocker block(m_class);
        FormKit::selectKey(m_class, r.classId);
    }
    fillSections();
    FormKit::selectKey(m_section, r.secId);
    m_schoolLevel->setChecked(r.classLevel == QLatin1String("S"));
    applyLevel(r.levelId);
    for (size_t i = 0; i < m_admissionNumbers.size(); ++i)
        m_admissionNumbers[i]->setText(r.admissionNumbers[i]);
    m_lastSchool->setText(r.lastSchool);
    m_lastClass->setText(r.lastClass);
    m_slc->setChecked(r.slcReceived);
    m_address->setText(r.address);
    m_contact->setText(r.contact);
    m_cellNo->setText(r.cellNo);
    m_guardian->setText(r.guardian);
    m_guardianContact->setText(r.guardianContact);
    m_cnic->setText(r.cnic);
    m_formB->setText(r.formB);
    m_occupation->setText(r.occupation);
    m_qualification->setText(r.qualification);
    m_remarks->setText(r.remarks);
    m_scholarship->setChecked(r.scholarship);
    m_orphan->setChecked(r.orphan);
    m_teacherChild->setChecked(r.teacherChild);
    updateAge();
}

StudentRecord StudentForm::readFields() const
{
    StudentRecord r;
    r.sno = m_shownSno;
    r.regNo = m_regNo->text();
    r.name = m_name->text();
    r.fatherName = m_fatherName->text();
    r.motherName = m_motherName->text();
    r.gender = m_female->isChecked() ? QStringLiteral("Female") : QStringLiteral("Male");
    r.dob = m_dob->date();
    r.doa = m_doa->date();
    r.religion = m_religion->currentText();
    r.nationality = m_nationality->currentText();
    r.admClass = m_admClass->currentText();
    r.classId = listKey(m_class);
    r.secId = listKey(m_section);
    r.newAdmission = m_newAdmission->isChecked();
    for (size_t i = 0; i < m_admissionNumbers.size(); ++i)
        r.admissionNumbers[i] = m_admissionNumbers[i]->text();
    r.lastSchool = m_lastSchool->text();
    r.lastClass = m_lastClass->text();
    r.slcReceived = m_slc->isChecked();
    r.address = m_address->text();
    r.contact = m_contact->text();
    r.cellNo = m_cellNo->text();
    r.guardian = m_guardian->text();
    r.guardianContact = m_guardianContact->text();
    r.cnic = m_cnic->text();
    r.formB = m_formB->text();
    r.occupation = m_occupation->text();
    r.qualification = m_qualification->text();
    r.remarks = m_remarks->text();
    r.scholarship = m_scholarship->isChecked();
    r.orphan = m_orphan->isChecked();
    r.teacherChild = m_teacherChild->isChecked();
    return r;
}

void StudentForm::refuse(const Refusal &refusal)
{
    FormKit::show(messages(), this, refusal);
    const QHash<QString, QWidget *> fields = {{StudentStore::FieldStid, m_stid},
                                              {StudentStore::FieldName, m_name},
                                              {StudentStore::FieldFatherName, m_fatherName},
                                              {StudentStore::FieldDob, m_dob},
                                              {StudentStore::FieldDoa, m_doa},
                                              {StudentStore::FieldClass, m_class},
                                              {StudentStore::FieldSection, m_section}};
    if (QWidget *w = fields.value(refusal.field))
        w->setFocus();
}

void StudentForm::SaveRecord()
{
    save();
}

void StudentForm::save()
{
    const StudentRecord record = readFields();
    for (StudentTab *tab : m_extraTabs) {
        if (Refused refusal = tab->validate(record)) {
            refuse(*refusal);
            return;
        }
    }
    StudentStore::SaveResult result;
    try {
        result = StudentStore::saveStudent(
            session(), m_stid->text(), record, m_loadedStid, m_photoChange,
            [this](Transaction &tx, const StudentRecord &saved, bool admitted) {
                for (StudentTab *tab : m_extraTabs)
                    tab->save(tx, saved, admitted);
            });
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Save"), e.message());
        return;
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Save"), QString::fromUtf8(e.what()));
        return;
    }
    if (result.refusal) {
        refuse(*result.refusal);
        return;
    }
    m_photoChange = {};
    if (showStudent(result.stid)) {
        for (StudentTab *tab : m_extraTabs)
            tab->saved(m_shown, result.admitted);
    }
    if (!result.admitted)
        messages().information(this, QStringLiteral("Save"),
                               QStringLiteral("Student Record Saved"));
}

void StudentForm::remove()
{
    try {
        if (Refused refusal = StudentStore::checkDeletable(db(), m_stid->text())) {
            refuse(*refusal);
            return;
        }
        if (!messages().question(this, QStringLiteral("Delete"),
                                 QStringLiteral("Are you sure to delete the selected student?")))
            return;
        if (Refused refusal = StudentStore::deleteStudent(db(), m_stid->text().toLongLong())) {
            refuse(*refusal);
            return;
        }
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Delete"), e.message());
        return;
    }
    // the fields stay on screen; saving them again admits a new student
    setLoaded(std::nullopt);
    m_tabs->setEnabled(false);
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
    m_previous->setEnabled(false);
    m_next->setEnabled(true);
    std::optional<StudentStore::BrowseStep> step;
    try {
        step = StudentStore::previousStudent(db(), m_shownSno);
    } catch (const std::exception &) {
    }
    if (!step)
        return;
    showStudent(step->stid);
    m_previous->setEnabled(true);
    m_next->setEnabled(true);
}

void StudentForm::next()
{
    m_next->setEnabled(false);
    m_previous->setEnabled(true);
    std::optional<StudentStore::BrowseStep> step;
    try {
        step = StudentStore::nextStudent(db(), m_shownSno);
    } catch (const std::exception &) {
    }
    if (!step)
        return;
    showStudent(step->stid);
    m_next->setEnabled(true);
    m_previous->setEnabled(true);
}

bool StudentForm::setPhotoFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        messages().error(this, QStringLiteral("Add Image"),
                         QStringLiteral("Error %1 selecting file.").arg(file.errorString()));
        return false;
    }
    if (Refused refusal = StudentStore::checkPhotoSize(file.size())) {
        refuse(*refusal);
        return false;
    }
    const QByteArray bytes = file.readAll();
    QImage image;
    if (!image.loadFromData(bytes)) {
        messages().error(this, QStringLiteral("Add Image"),
                         QStringLiteral("%1 is not a picture.").arg(QFileInfo(path).fileName()));
        return false;
    }
    m_photoBytes = bytes;
    m_photoChange = {StudentStore::PhotoChange::Action::Replace, bytes};
    showPhoto(bytes);
    m_photoNote->setText(QStringLiteral("The picture is stored with Save."));
    applyRights();
    return true;
}

void StudentForm::addImage()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Add Image"), QString(),
        QStringLiteral("Graphics Files (*.bmp *.ico *.jpg *.jpeg *.gif)"));
    if (!path.isEmpty())
        setPhotoFromFile(path);
}

void StudentForm::deleteImage()
{
    if (m_photoBytes.isEmpty() ||
        !messages().question(this, QStringLiteral("Delete"),
                             QStringLiteral("Are you sure to delete this picture?")))
        return;
    m_photoBytes.clear();
    m_photoChange = {StudentStore::PhotoChange::Action::Remove, {}};
    showPhoto({});
    m_photoNote->setText(QStringLiteral("The picture is removed with Save."));
    applyRights();
}

void StudentForm::downloadImage()
{
    if (!m_loadedStid)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString path;
    QString failure;
    try {
        path = StudentStore::exportPhoto(
            db(), *m_loadedStid, m_name->text(),
            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    QGuiApplication::restoreOverrideCursor();
    if (!failure.isEmpty())
        messages().error(this, QStringLiteral("Download"), failure);
    else if (path.isEmpty())
        messages().information(this, QStringLiteral("Download"),
                               QStringLiteral("This student has no picture."));
    else
        messages().information(this, QStringLiteral("Download"),
                               QStringLiteral("Downloaded to : ") + path);
}

void StudentForm::showPhoto(const QByteArray &bytes)
{
    m_photoNote->clear();
    QPixmap pixmap;
    if (bytes.isEmpty() || !pixmap.loadFromData(bytes)) {
        m_photo->clear();
        return;
    }
    m_photo->setPixmap(pixmap.scaled(PhotoFrame, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void StudentForm::searchChanged()
{
    const QString text = m_search->text().trimmed();
    if (text.isEmpty() || !Access::has(session(), RightsSection, Access::Right::View)) {
        hideSearch();
        return;
    }
    try {
        FormKit::fillGrid(db(), StudentStore::searchSql(db(), m_searchByFather->isChecked()),
                          StudentStore::searchBinds(text), m_searchGrid);
    } catch (const std::exception &) {
        return;
    }
    m_searchGrid->show();
}

void StudentForm::searchPicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const qint64 stid = FormKit::cell(m_searchModel, index.row(), 1).toLongLong();
    hideSearch();
    showStudent(stid);
}

void StudentForm::hideSearch()
{
    m_searchGrid->hide();
}
