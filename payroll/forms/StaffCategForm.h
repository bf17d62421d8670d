#pragma once

#include "core/gui/ChildForm.h"
#include "core/gui/RecordCommands.h"

#include <memory>

namespace Ui {
class StaffCategForm;
}

// frmStaffCateg: the staff categories.
class StaffCategForm : public ChildForm
{
    Q_OBJECT
public:
    explicit StaffCategForm(AppContext &context, QWidget *parent = nullptr);
    ~StaffCategForm() override;

    void activate(const QVariantMap &args) override;
    bool hasUnsavedChanges() const override { return m_edited; }

private:
    void refresh();
    void clearFields();
    void save();
    void remove();
    void rowPicked(int row);

    std::unique_ptr<Ui::StaffCategForm> m_ui;
    RecordCommands m_commands;
    bool m_edited = false;
};
