#pragma once

#include "core/gui/ChildForm.h"
#include "core/gui/RecordCommands.h"
#include "students/Withdrawal.h"

#include <memory>

namespace Ui {
class WithdrawalForm;
}

// frmWD: strikes a student off the roll. Left the students on roll (by class, section and
// name), right the withdrawals of the current session.
class WithdrawalForm : public ChildForm
{
    Q_OBJECT
public:
    explicit WithdrawalForm(AppContext &context, QWidget *parent = nullptr);
    ~WithdrawalForm() override;

    void activate(const QVariantMap &args) override;

    // Shows the student of the row of the students grid.
    void pickStudent(int row);
    void save();
    // Writes the withdrawals grid's rows to path; done when the export job ends.
    void exportTo(const QString &path, std::function<void(bool)> done = {});

private:
    void refreshStudents();
    void refreshWithdrawals();
    void clearStudent();
    Withdrawal::Reason chosenReason() const;

    std::unique_ptr<Ui::WithdrawalForm> m_ui;
    RecordCommands m_commands;
};
