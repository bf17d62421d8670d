/*
 * Declares the standing-salary-sheet form. m_eid holds the loaded employee, zero when none, and
 * m_active his standing; applyRights reads both to enable Save. m_edited is set only by typing in
 * a money box and is reported through hasUnsavedChanges.
 */
#pragma once

#include "core/gui/ChildForm.h"

#include <memory>

class QStandardItemModel;

namespace Ui {
class SalarySheetForm;
}

// frmEmpSal: each employee's standing salary sheet, which every later generation copies, with
// his advance ledger.
class SalarySheetForm : public ChildForm
{
    Q_OBJECT
public:
    explicit SalarySheetForm(AppContext &context, QWidget *parent = nullptr);
    ~SalarySheetForm() override;

    void activate(const QVariantMap &args) override;
    bool hasUnsavedChanges() const override { return m_edited; }

    void refreshList();
    void load(qint64 eid);
    void save();
    void clear();
    void report();

private:
    void applyRights();
    void showTotals();

    std::unique_ptr<Ui::SalarySheetForm> m_ui;
    QStandardItemModel *m_employees;
    QStandardItemModel *m_advances;
    qint64 m_eid = 0;
    bool m_active = false;
    bool m_edited = false;
};
