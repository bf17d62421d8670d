#pragma once

#include "payroll/StaffRecords.h"

#include "core/gui/ChildForm.h"
#include "core/gui/RecordCommands.h"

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
    // Entries changed since the load or clear, or a photograph waiting for the save.
    bool hasUnsavedChanges() const override;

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

    std::unique_ptr<Ui::EmpForm> m_ui;
    RecordCommands m_commands;
    std::optional<qint64> m_loadedEid;
    bool m_edited = false;
};
