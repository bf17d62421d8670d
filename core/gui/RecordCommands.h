#pragma once

#include "core/Refusal.h"

#include "core/Access.h"

#include <QHash>
#include <QString>

#include <functional>

class QBoxLayout;
class QPushButton;
class QWidget;
class Messages;
class Session;
struct AppContext;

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

    // The form's own buttons (from its .ui file); a null one is left out.
    struct Buttons
    {
        QPushButton *save = nullptr;
        QPushButton *remove = nullptr;
        QPushButton *report = nullptr;
        QPushButton *clear = nullptr;
        QPushButton *close = nullptr;
    };

    RecordCommands(QWidget *form, const AppContext &context, Access::RightsSection section);

    // Makes the buttons cmdSave, cmdDelete, cmdReport, cmdClear and cmdClose in layout in that
    // order, then a stretch, and attaches them.
    void addButtons(QBoxLayout *layout, const Handlers &handlers);
    // Connects the buttons to the handlers; Close closes the form.
    void attach(const Buttons &buttons, const Handlers &handlers);
    QPushButton *saveButton() const { return m_save; }
    QPushButton *deleteButton() const { return m_delete; }
    // The form's controls by the field names its refusals use.
    void setFields(QHash<QString, QWidget *> fields) { m_fields = std::move(fields); }

    // The delete question, when the form words its own.
    void setDeleteQuestion(const QString &text) { m_deleteQuestion = text; }
    // The form shows a saved record: Save then asks for the Edit right, else for the Save
    // right.
    void setEditing(bool editing);

    bool has(Access::Right right) const;
    // Enables Save, Delete and Report by the rights.
    void applyRights() const;

    // The right, then for Delete the question, then command. A database error is shown
    // under the command's caption, a refusal (returned or thrown; without a title it takes
    // the command's caption) with its field focused. True when the command ran and was not
    // refused.
    bool save(const std::function<Refused()> &command) const;
    bool remove(const QString &questionTitle, const std::function<Refused()> &command) const;
    // The same, the question titled with the form's caption.
    bool remove(const std::function<Refused()> &command) const;

    // Shows the refusal and focuses the field it names.
    void refuse(const Refusal &refusal) const;

private:
    bool run(const QString &title, const std::function<Refused()> &command) const;

    QWidget *m_form;
    const Session &m_session;
    Messages &m_messages;
    Access::RightsSection m_section;
    QHash<QString, QWidget *> m_fields;
    QPushButton *m_save = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_report = nullptr;
    bool m_editing = false;
    QString m_deleteQuestion = QStringLiteral("Are you sure to delete the record?");
};
