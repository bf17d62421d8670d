#pragma once

#include "core/gui/ChildForm.h"
#include "core/gui/RecordCommands.h"

#include <memory>
#include <optional>

namespace Ui {
class ComplaintsForm;
}

// frmComplaints: complaints about one student, found by ID or name (struck-off students
// too), with who lodged them and what became of them.
class ComplaintsForm : public ChildForm
{
    Q_OBJECT
public:
    explicit ComplaintsForm(AppContext &context, QWidget *parent = nullptr);
    ~ComplaintsForm() override;

    void activate(const QVariantMap &args) override;
    bool hasUnsavedChanges() const override { return m_edited; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search();
    void takeStudent(int searchRow);
    // Shows the student (0: none) and his complaints.
    void showStudent(qint64 stid);
    void hideSearch();
    void showComplaints();
    void clear();
    void save();
    void edit();
    void remove();
    void print();

    std::unique_ptr<Ui::ComplaintsForm> m_ui;
    RecordCommands m_commands;
    qint64 m_stid = 0;            // the student shown; 0 for none
    std::optional<qint64> m_cpId; // the complaint being changed
    bool m_edited = false;
};
