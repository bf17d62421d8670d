/*
 * Declares the advances form, a ChildForm whose private steps search, load, save, remove and
 * report an employee's advances. m_eid (0 when none), m_balance and m_saved carry the loaded
 * account between those steps.
 */
#pragma once

#include "core/gui/ChildForm.h"
#include "core/gui/RecordCommands.h"

#include <memory>

namespace Ui {
class AdvanceForm;
}
class QStandardItemModel;

// frmAdv: advances given to an employee, with the ledger of advances and recoveries.
class AdvanceForm : public ChildForm
{
    Q_OBJECT
public:
    explicit AdvanceForm(AppContext &context, QWidget *parent = nullptr);
    ~AdvanceForm() override;

    void activate(const QVariantMap &args) override;
    bool hasUnsavedChanges() const override;

private:
    void search();
    void load(qint64 eid);
    void hideSearch();
    void showTotal();
    void save();
    void remove();
    void report();
    void clear();

    std::unique_ptr<Ui::AdvanceForm> m_ui;
    RecordCommands m_commands;
    QStandardItemModel *m_matches;
    qint64 m_eid = 0;
    qint64 m_balance = 0;
    bool m_saved = false;
};
