#pragma once

#include "core/gui/ChildForm.h"

#include <memory>

namespace Ui {
class StaffForm;
}

namespace StaffListing {
struct Filter;
}

// frmStaff: the staff listing, the staff statement and the salary statement of active
// employees by category, designation and gender.
class StaffForm : public ChildForm
{
    Q_OBJECT
public:
    explicit StaffForm(AppContext &context, QWidget *parent = nullptr);
    ~StaffForm() override;

    void activate(const QVariantMap &args) override;

private:
    void applyRights();
    void fillCategories();
    void categoryChanged();
    StaffListing::Filter filter() const;
    void list();
    void statement();
    void salarySlip();

    std::unique_ptr<Ui::StaffForm> m_ui;
};
