#pragma once

#include "core/gui/ChildForm.h"
#include "core/gui/RecordCommands.h"

#include <memory>

namespace Ui {
class SubjectForm;
}

// frmSubject: the subjects of a class in a session with their theory and practical marks.
// Past sessions are shown read-only.
class SubjectForm : public ChildForm
{
    Q_OBJECT
public:
    explicit SubjectForm(AppContext &context, QWidget *parent = nullptr);
    ~SubjectForm() override;

    void activate(const QVariantMap &args) override;
    bool hasUnsavedChanges() const override { return m_edited; }

private:
    QString chosenSession() const;
    qint64 chosenClass() const;
    QString chosenClassName() const;
    bool isCurrentSession() const;
    void refresh();
    void clearFields();
    void rowClicked(int row);
    void editSelected();
    void save();
    void remove();
    void report();
    void copyPrevious();
    void synchronize();

    std::unique_ptr<Ui::SubjectForm> m_ui;
    RecordCommands m_commands;
    bool m_editing = false;
    bool m_edited = false;
};
