/*
 * Declares the child form for one employee's security deposit and its repayments. Between calls it
 * keeps the generated UI, a RecordCommands helper, a model of search matches, the chosen employee
 * id, a shown balance and a saved flag.
 */
#pragma once

#include "core/gui/ChildForm.h"
#include "core/gui/RecordCommands.h"

#include <memory>

namespace Ui {
class SecurityForm;
}
class QStandardItemModel;

// frmSecurity: an employee's security deposit and its repayments.
class SecurityForm : public ChildForm
{
    Q_OBJECT
public:
    explicit SecurityForm(AppContext &context, QWidget *parent = nullptr);
    ~SecurityForm() override;

    void activate(const QVariantMap &args) override;
    bool hasUnsavedChanges() const override;

private:
    void search();
    void load(qint64 eid);
    void pickMatch();
    void showNet();
    void refreshHistory();
    void save();
    void report();
    void clear();

    std::unique_ptr<Ui::SecurityForm> m_ui;
    RecordCommands m_commands;
    QStandardItemModel *m_matches;
    qint64 m_eid = 0;
    qint64 m_shownBalance = 0;
    bool m_saved = false;
};
