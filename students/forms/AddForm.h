#pragma once

#include "core/gui/ChildForm.h"
#include "core/gui/RecordCommands.h"

#include <memory>

namespace Ui {
class AddForm;
}

// frmAdd: education levels, classes and sections. The buttons act on the tab showing.
class AddForm : public ChildForm
{
    Q_OBJECT
public:
    enum Tab { ClassTab = 0, SectionTab = 1, LevelTab = 2 };

    explicit AddForm(AppContext &context, QWidget *parent = nullptr);
    ~AddForm() override;

    // {"tab": n} shows tab n (1: sections).
    void activate(const QVariantMap &args) override;
    // A name typed or a row picked and not saved.
    bool hasUnsavedChanges() const override { return m_edited; }

private:
    void refreshTab(int tab);
    void refillClassList();
    void refillLevelList();
    void fillSectionGrid();
    void resetNumbers();
    void rowClicked(int tab, int row);
    void save();
    void remove();
    void report();
    void clearFields();

    std::unique_ptr<Ui::AddForm> m_ui;
    RecordCommands m_commands;
    bool m_edited = false;
};
