#pragma once

#include "core/Access.h"
#include "core/gui/ChildForm.h"

#include <memory>

namespace Ui {
class ExamForm;
}

// frmExam: the examinations of a session, the one active examination and closing it. Past
// sessions are shown read-only.
class ExamForm : public ChildForm
{
    Q_OBJECT
public:
    explicit ExamForm(AppContext &context, QWidget *parent = nullptr);
    ~ExamForm() override;

    void activate(const QVariantMap &args) override;
    bool hasUnsavedChanges() const override { return m_edited; }

private:
    bool has(Access::Right right) const;
    bool isCurrentSession() const;
    void clearAll();
    void rowClicked(int row);
    void save();
    void remove();
    void closeActive();

    std::unique_ptr<Ui::ExamForm> m_ui;
    bool m_editing = false;
    bool m_edited = false;
};
