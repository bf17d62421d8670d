#pragma once

#include "core/gui/ChildForm.h"
#include "core/gui/RecordCommands.h"

#include <memory>

namespace Ui {
class DesignationForm;
}

// frmDesignation: the designations, each within a staff category.
class DesignationForm : public ChildForm
{
    Q_OBJECT
public:
    explicit DesignationForm(AppContext &context, QWidget *parent = nullptr);
    ~DesignationForm() override;

    void activate(const QVariantMap &args) override;
    bool hasUnsavedChanges() const override { return m_edited; }

private:
    void refresh();
    void clearFields();
    void save();
    void remove();
    void rowPicked(int row);

    std::unique_ptr<Ui::DesignationForm> m_ui;
    RecordCommands m_commands;
    bool m_edited = false;
};
