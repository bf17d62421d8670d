#pragma once

#include "core/gui/ChildForm.h"
#include "core/gui/RecordCommands.h"
#include "students/WithdrawalLists.h"

#include <functional>
#include <memory>

namespace Ui {
class ReadmissionForm;
}

// oldRecord: the struck-off students, what each left behind (fee records, siblings), and
// re-admission into the current session in a class and section chosen again.
class ReadmissionForm : public ChildForm
{
    Q_OBJECT
public:
    explicit ReadmissionForm(AppContext &context, QWidget *parent = nullptr);
    ~ReadmissionForm() override;

    void activate(const QVariantMap &args) override;

    // Shows the student of the row of the struck-off grid.
    void pickRow(int row);
    void readmit();
    void print();
    void exportTo(const QString &path, std::function<void(bool)> done = {});

private:
    void fillSessions();
    WithdrawalLists::Query listQuery() const;
    void refreshList();
    void showStudent(qint64 stid);
    void clearStudent();

    std::unique_ptr<Ui::ReadmissionForm> m_ui;
    RecordCommands m_commands;
    qint64 m_stid = 0;
};
