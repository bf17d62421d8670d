#pragma once

#include "core/gui/ChildForm.h"

#include <memory>

namespace Ui {
class SalaryReportForm;
}
class QStandardItemModel;

// frmSalaryRep: the salary sheet over a chosen session, months, category, designation and
// employee.
class SalaryReportForm : public ChildForm
{
    Q_OBJECT
public:
    explicit SalaryReportForm(AppContext &context, QWidget *parent = nullptr);
    ~SalaryReportForm() override;

    void activate(const QVariantMap &args) override;

private:
    void fillLists();
    void fromMonthChosen();
    void showEmployee();
    void searchChanged();
    void pickMatch();
    void hideSearch();
    void report();

    std::unique_ptr<Ui::SalaryReportForm> m_ui;
    QStandardItemModel *m_matches;
};
