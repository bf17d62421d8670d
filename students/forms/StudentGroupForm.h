#pragma once

#include "core/gui/ChildForm.h"
#include "core/gui/RecordCommands.h"

#include <memory>
#include <optional>

namespace Ui {
class StudentGroupForm;
}

// frmStdGroup: the groups, and moving active students into them. On the "Group" tab a
// double click (or Enter) on a student puts him in the chosen group, "Remove" sends the
// chosen member back to "General"; the "Add Group" tab names, renames and deletes groups.
class StudentGroupForm : public ChildForm
{
    Q_OBJECT
public:
    enum Tab { GroupTab = 0, AddGroupTab = 1 };

    explicit StudentGroupForm(AppContext &context, QWidget *parent = nullptr);
    ~StudentGroupForm() override;

    void activate(const QVariantMap &args) override;
    bool hasUnsavedChanges() const override { return m_edited; }

private:
    void applyRights();
    void refreshGroups();
    void showMembers();
    void showStudents();
    void addStudent(int row);
    void removeMember();
    void report();
    void loadGroup(int row);
    void save();
    void remove();
    void clear();

    std::unique_ptr<Ui::StudentGroupForm> m_ui;
    RecordCommands m_commands;
    std::optional<qint64> m_loadedGroup;
    bool m_edited = false;
};
