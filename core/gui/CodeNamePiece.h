#pragma once

#include "core/gui/RecordCommands.h"

#include <QString>

#include <functional>

class NumberBox;
class QLineEdit;
class QTableView;
class QWidget;
struct AppContext;

// The working part of a small list form of numbered names (staff categories, designations):
// Clear offers the next number, Save and Delete go through the form's RecordCommands (a
// record in use is refused before the question is asked), and a grid row is loaded into the
// fields only with the Edit right. The form keeps its own captions, fields and rights.
class CodeNamePiece
{
public:
    struct Parts
    {
        NumberBox *id = nullptr;
        QLineEdit *name = nullptr;
        QTableView *grid = nullptr;
        QWidget *last = nullptr; // Enter here moves to Save
        RecordCommands::Buttons buttons;
    };
    struct Hooks
    {
        std::function<qint64()> nextId;
        std::function<void()> refresh; // the grid, and any list of the form
        std::function<Refused()> save;
        std::function<Refused()> checkDeletable;
        std::function<Refused()> remove;
        std::function<void(int row)> loadRow; // the form's columns beyond number and name
    };

    CodeNamePiece(QWidget *form, const AppContext &context, Access::RightsSection section,
                  const Parts &parts, Hooks hooks);

    RecordCommands &commands() { return m_commands; }
    // Empties the name, offers the next number and refreshes the grid.
    void clear();
    void applyRights() const { m_commands.applyRights(); }
    // The number or name was typed into since the last clear, save or loaded row.
    bool edited() const { return m_edited; }

private:
    void save();
    void remove();
    void rowPicked(int row);

    QWidget *m_form;
    Messages &m_messages;
    RecordCommands m_commands;
    Parts m_parts;
    Hooks m_hooks;
    bool m_edited = false;
};
