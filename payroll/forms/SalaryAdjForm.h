#pragma once

#include "core/Month.h"
#include "core/gui/ChildForm.h"
#include "payroll/SalaryRecords.h"

#include <memory>
#include <optional>

class QStandardItemModel;

namespace Ui {
class SalaryAdjForm;
}

// frmSalaryAdj: one employee's salary of the open month: the days and the month's additions
// and deductions, what is paid, and the pay slip.
class SalaryAdjForm : public ChildForm
{
    Q_OBJECT
public:
    explicit SalaryAdjForm(AppContext &context, QWidget *parent = nullptr);
    ~SalaryAdjForm() override;

    void activate(const QVariantMap &args) override;
    bool hasUnsavedChanges() const override { return m_edited; }

    void search();
    void load(qint64 eid);
    void save();
    void printSlip();
    void step(bool next);
    void clear();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyRights();
    // Basic Pay, Total, Grand Total and Balance from the boxes.
    void workOut();
    void showBalance();
    void daysLeft();
    void pickSearchRow();
    std::optional<qint64> amount(const QWidget *box) const;

    std::unique_ptr<Ui::SalaryAdjForm> m_ui;
    QStandardItemModel *m_matches;
    Month m_month;
    std::optional<SalaryRow> m_row;
    bool m_edited = false;
};
