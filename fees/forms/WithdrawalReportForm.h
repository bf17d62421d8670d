/*
 * Declares the withdrawal report form; filter() and report() are public alongside activate().
 */
#pragma once

#include "core/gui/ChildForm.h"
#include "fees/WithdrawalBalances.h"

#include <memory>

namespace Ui {
class WithdrawalReportForm;
}

// frmWDRep: prints the students struck off between two dates.
class WithdrawalReportForm : public ChildForm
{
    Q_OBJECT
public:
    explicit WithdrawalReportForm(AppContext &context, QWidget *parent = nullptr);
    ~WithdrawalReportForm() override;

    void activate(const QVariantMap &args) override;

    WithdrawalBalances::Filter filter() const;
    void report();

private:
    std::unique_ptr<Ui::WithdrawalReportForm> m_ui;
};
