#pragma once

#include "core/gui/ChildForm.h"
#include "fees/WithdrawalBalances.h"

#include <functional>
#include <memory>

namespace Ui {
class WithdrawalBalanceForm;
}

// frmWDBal: prints or exports the struck-off students of a session with the balance of
// their last fee record.
class WithdrawalBalanceForm : public ChildForm
{
    Q_OBJECT
public:
    explicit WithdrawalBalanceForm(AppContext &context, QWidget *parent = nullptr);
    ~WithdrawalBalanceForm() override;

    void activate(const QVariantMap &args) override;

    WithdrawalBalances::Filter filter() const;
    void report();
    void exportTo(const QString &path, std::function<void(bool)> done = {});

private:
    std::unique_ptr<Ui::WithdrawalBalanceForm> m_ui;
};
