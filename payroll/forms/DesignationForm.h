/*
 * Declares the designations form, which leaves its work to the CodeNamePiece held in m_piece.
 * Unsaved changes are whatever the piece reports as edited, and refresh reloads its lists.
 */
#pragma once

#include "core/gui/ChildForm.h"
#include "core/gui/CodeNamePiece.h"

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
    bool hasUnsavedChanges() const override { return m_piece->edited(); }

private:
    void refresh();

    std::unique_ptr<Ui::DesignationForm> m_ui;
    std::unique_ptr<CodeNamePiece> m_piece;
};
