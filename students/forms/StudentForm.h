#pragma once

#include "core/gui/ChildForm.h"
#include "core/gui/RecordCommands.h"
#include "students/StudentStore.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <optional>

class QLineEdit;
class QModelIndex;
class StudentTab;
class StudentTabRegistry;
struct Refusal;

namespace Ui {
class StudentForm;
}

// frmStudent: the admission record of one student, with the tabs other subsystems add.
class StudentForm : public ChildForm
{
    Q_OBJECT
public:
    // Without a tab registry the form has no extra tabs.
    explicit StudentForm(AppContext &context, const StudentTabRegistry *tabs = nullptr,
                         QWidget *parent = nullptr);
    ~StudentForm() override;

    // {"stid": n} opens that student as Enter in "Student ID:" does.
    void activate(const QVariantMap &args) override;

    bool hasRecordNavigation() const override { return true; }
    void SaveRecord() override;
    void PreviousRecord() override;
    void NextRecord() override;
    void ClearRecord() override;
    // Entries changed since the record was loaded or cleared, a photograph waiting for the
    // new record's save, or a tab with changes of its own.
    bool hasUnsavedChanges() const override;

    // Enter in "Student ID:": opens the one active student the text names, or starts a new
    // record with the typed number.
    void lookupTypedId();
    // Takes the photograph from a file ("Add Image" after its file dialog) and shows it. A
    // saved student's photograph is stored at once; a new record's is stored by its save.
    // False when refused or not stored.
    bool setPhotoFromFile(const QString &path);
    // The student loaded into the form; nothing for a new record.
    std::optional<qint64> loadedStudent() const { return m_loadedStid; }
    QList<StudentTab *> extraTabs() const { return m_extraTabs; }

private:
    void setUpFields();
    void addExtraTabs(const StudentTabRegistry *registry);
    void connectCommands();
    void setUpSearch();

    void applyRights();
    void fillLists();
    void presentClassPicked();
    void applyLevel(qint64 levelId);
    void updateAge();
    bool showStudent(qint64 stid);
    StudentRecord readFields() const;
    void showRecord(const StudentRecord &record);
    void setLoaded(std::optional<qint64> stid);
    QList<QLineEdit *> admissionNumberBoxes() const;

    void save();
    void remove();
    void previous();
    void next();
    void searchChanged();
    void searchPicked(const QModelIndex &index);
    void hideSearch();

    std::unique_ptr<Ui::StudentForm> m_ui;
    RecordCommands m_commands;
    QList<StudentTab *> m_extraTabs;

    std::optional<qint64> m_loadedStid;
    StudentRecord m_shown;       // the record as last loaded
    StudentRecord m_cleanFields; // the fields as last loaded or cleared
    qint64 m_shownSno = 0;
};
