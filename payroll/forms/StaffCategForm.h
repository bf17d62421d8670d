/*
 * Declares the staff category form, which hands its editing to a CodeNamePiece; unsaved changes
 * are whatever the piece reports as edited.
 */
#pragma once

#include "core/gui/ChildForm.h"
#include "core/gui/CodeNamePiece.h"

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
    bool hasUnsavedChanges() const override { return m_piece->edited(); }

private:
    void refresh();

    std::unique_ptr<Ui::StaffCategForm> m_ui;
    std::unique_ptr<CodeNamePiece> m_piece;
};
