#pragma once

#include "core/Refusal.h"

#include "core/Access.h"

#include <QHash>
#include <QString>

#include <functional>

class QBoxLayout;
class QPushButton;
class QWidget;
class Session;

// The commands of a record form over grids whose rights are one rights section: its Save,
// Delete, Report, Clear and Close buttons, the right each command asks for first, and the
// refusals that focus the field they name.
class RecordCommands
{
public:
    struct Handlers
    {
        std::function<void()> save;
        std::function<void()> remove;
        std::function<void()> report;
        std::function<void()> clear;
    };

    RecordCommands(QWidget *form, const Session &session, Access::RightsSection section);

    // Adds the buttons to layout in that order, then a stretch; Close closes the form.
    void addButtons(QBoxLayout *layout, const Handlers &handlers);
    QPushButton *saveButton() const { return m_save; }
    QPushButton *deleteButton() const { return m_delete; }
    // The form's controls by the field names its refusals use.
    void setFields(QHash<QString, QWidget *> fields) { m_fields = std::move(fields); }

    bool has(Access::Right right) const;
    // Enables Save, Delete and Report by the rights.
    void applyRights() const;

    // The right, then for Delete the question, then command. A database error is shown
    // under the command's caption, a refusal with its field focused. True when the command
    // ran and was not refused.
    bool save(const std::function<Refused()> &command) const;
    bool remove(const QString &questionTitle, const std::function<Refused()> &command) const;

private:
    bool run(const QString &title, const std::function<Refused()> &command) const;
    void refuse(const Refusal &refusal) const;

    QWidget *m_form;
    const Session &m_session;
    Access::RightsSection m_section;
    QHash<QString, QWidget *> m_fields;
    QPushButton *m_save = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_report = nullptr;
};
