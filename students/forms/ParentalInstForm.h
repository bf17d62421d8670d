#pragma once

#include "core/gui/ChildForm.h"
#include "core/gui/RecordCommands.h"

#include <memory>
#include <optional>

namespace Ui {
class ParentalInstForm;
}

// frmParInst: a student picked from the grid and what his parents asked the school to
// observe. Saving again before "Clear" changes the same instruction.
class ParentalInstForm : public ChildForm
{
    Q_OBJECT
public:
    explicit ParentalInstForm(AppContext &context, QWidget *parent = nullptr);
    ~ParentalInstForm() override;

    void activate(const QVariantMap &args) override;
    bool hasUnsavedChanges() const override { return m_edited; }

private:
    void showStudents();
    void pickStudent(int row);
    void showInstructions();
    void loadInstruction(int row);
    void clear();
    void save();
    void remove();
    void report();

    std::unique_ptr<Ui::ParentalInstForm> m_ui;
    RecordCommands m_commands;
    qint64 m_stid = 0;           // the student shown; 0 for none
    std::optional<qint64> m_sno; // the instruction shown once saved or loaded
    bool m_edited = false;
};
