#pragma once

#include "core/gui/ChildForm.h"
#include "students/StudentStore.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class StudentTab;
struct Refusal;

// frmStudent: the admission record of one student, with the tabs other subsystems add.
class StudentForm : public ChildForm
{
    Q_OBJECT
public:
    explicit StudentForm(AppContext &context, QWidget *parent = nullptr);

    // {"stid": n} opens that student as Enter in "Student ID:" does.
    void activate(const QVariantMap &args) override;

    bool hasRecordNavigation() const override { return true; }
    void SaveRecord() override;
    void PreviousRecord() override;
    void NextRecord() override;
    void ClearRecord() override;

    // Enter in "Student ID:": opens the one active student the text names, or starts a new
    // record with the typed number.
    void lookupTypedId();
    // Takes the photograph from a file ("Add Image" after its file dialog). It is shown at
    // once and stored with the record by the next save. False when refused.
    bool setPhotoFromFile(const QString &path);
    // The student loaded into the form; nothing for a new record.
    std::optional<qint64> loadedStudent() const { return m_loadedStid; }
    QList<StudentTab *> extraTabs() const { return m_extraTabs; }

private:
    void buildForm();
    QWidget *buildAdmissionGroup();
    QWidget *buildPersonalGroup();
    QWidget *buildGeneralGroup();
    QWidget *buildPreviousSchoolGroup();
    QWidget *buildContactGroup();
    QWidget *buildPhotoGroup();
    QWidget *buildSearchGroup();
    QWidget *buildButtons();
    void setTabOrderByFields();

    void applyRights();
    void fillLists();
    void fillSections();
    void presentClassPicked();
    void applyLevel(qint64 levelId);
    void updateAge();
    void colourCellNo();
    bool showStudent(qint64 stid);
    StudentRecord readFields() const;
    void showRecord(const StudentRecord &record);
    void refuse(const Refusal &refusal);
    void setLoaded(std::optional<qint64> stid);

    void save();
    void remove();
    void previous();
    void next();
    void addImage();
    void deleteImage();
    void downloadImage();
    void showPhoto(const QByteArray &bytes);
    void searchChanged();
    void searchPicked(const QModelIndex &index);
    void hideSearch();

    // fields, in the order of entry
    QLabel *m_sno = nullptr;
    QLineEdit *m_stid = nullptr;
    QLineEdit *m_regNo = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_fatherName = nullptr;
    QLineEdit *m_motherName = nullptr;
    QDateEdit *m_dob = nullptr;
    QLabel *m_age = nullptr;
    QDateEdit *m_doa = nullptr;
    QRadioButton *m_male = nullptr;
    QRadioButton *m_female = nullptr;
    QComboBox *m_religion = nullptr;
    QComboBox *m_nationality = nullptr;
    QComboBox *m_admClass = nullptr;
    QComboBox *m_class = nullptr;
    QComboBox *m_section = nullptr;
    QRadioButton *m_newAdmission = nullptr;
    QRadioButton *m_continuing = nullptr;
    QCheckBox *m_schoolLevel = nullptr;
    std::array<QLineEdit *, 5> m_admissionNumbers{};
    QLineEdit *m_lastSchool = nullptr;
    QLineEdit *m_lastClass = nullptr;
    QCheckBox *m_slc = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_contact = nullptr;
    QLineEdit *m_cellNo = nullptr;
    QLineEdit *m_guardian = nullptr;
    QLineEdit *m_guardianContact = nullptr;
    QLineEdit *m_cnic = nullptr;
    QLineEdit *m_formB = nullptr;
    QLineEdit *m_occupation = nullptr;
    QLineEdit *m_qualification = nullptr;
    QLineEdit *m_remarks = nullptr;
    QCheckBox *m_scholarship = nullptr;
    QCheckBox *m_orphan = nullptr;
    QCheckBox *m_teacherChild = nullptr;

    QLabel *m_photo = nullptr;
    QLabel *m_photoNote = nullptr;
    QPushButton *m_addImage = nullptr;
    QPushButton *m_deleteImage = nullptr;
    QPushButton *m_downloadImage = nullptr;

    QLineEdit *m_search = nullptr;
    QRadioButton *m_searchByName = nullptr;
    QRadioButton *m_searchByFather = nullptr;
    QStandardItemModel *m_searchModel = nullptr;
    QTableView *m_searchGrid = nullptr;

    QPushButton *m_save = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_feeRecord = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_profile = nullptr;
    QPushButton *m_printForm = nullptr;
    QPushButton *m_printFilledForm = nullptr;
    QPushButton *m_printBlankForm = nullptr;

    QTabWidget *m_tabs = nullptr;
    QList<StudentTab *> m_extraTabs;

    std::optional<qint64> m_loadedStid;
    StudentRecord m_shown; // the record as last loaded
    qint64 m_shownSno = 0;
    QByteArray m_photoBytes;
    StudentStore::PhotoChange m_photoChange;
};
