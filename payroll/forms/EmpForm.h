#pragma once

#include "payroll/StaffRecords.h"

#include "core/gui/ChildForm.h"
#include "core/gui/RecordCommands.h"

#include <QByteArray>

#include <memory>
#include <optional>

namespace Ui {
class EmpForm;
}

// frmEmp: staff registration with the photograph, and the list of employees.
class EmpForm : public ChildForm
{
    Q_OBJECT
public:
    enum Tab { RecordTab = 0, ListTab = 1 };

    explicit EmpForm(AppContext &context, QWidget *parent = nullptr);
    ~EmpForm() override;

    void activate(const QVariantMap &args) override;
    bool hasUnsavedChanges() const override { return m_edited; }

    // Puts the picture file on the record; false (with a message) when it is not a picture.
    bool setPhotoFromFile(const QString &path);

private:
    void applyRights();
    void fillLists();
    void categoryChanged();
    void clearRecord();
    void loadTyped();
    void showEmployee(qint64 eid);
    StaffRecords::Employee employeeFromFields() const;
    void save();
    void showActiveLook();
    void refreshList();
    void listRowPicked(int row);
    void editListRow();
    void showAll();
    void recordReport();
    void listReport();
    void openSalarySection();
    void addImage();
    void deleteImage();
    void downloadImage();
    bool changePhoto(const StaffRecords::PhotoChange &change, const QString &title);
    void showPhoto(const QByteArray &bytes);

    std::unique_ptr<Ui::EmpForm> m_ui;
    RecordCommands m_commands;
    std::optional<qint64> m_loadedEid;
    QByteArray m_photoBytes;
    StaffRecords::PhotoChange m_photoChange;
    bool m_edited = false;
};
