/*
 * Connects a record form's command buttons and checks each command against one rights section of
 * the session before running it. run() turns a command's returned or thrown refusal, and any
 * database or other exception, into a message on the form, and focuses the field a refusal names.
 * addButtons or attach must run before applyRights, which only touches the Save, Delete and Report
 * buttons they stored. setEditing decides whether Save asks for the Edit right or the Save right.
 */
#include "RecordCommands.h"

#include "AppContext.h"

#include "FormKit.h"

#include "core/db/DbError.h"
#include "core/gui/Messages.h"

#include <QBoxLayout>
#include <QPushButton>

RecordCommands::RecordCommands(QWidget *form, const AppContext &context,
                               Access::RightsSection section)
    : m_form(form), m_session(context.session), m_messages(context.messages), m_section(section)
{
}

void RecordCommands::addButtons(QBoxLayout *layout, const Handlers &handlers)
{
    // Each button is parented to the form; autoDefault lets Enter press the focused button.
    auto button = [&](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, m_form);
        b->setObjectName(name);
        b->setAutoDefault(true);
        layout->addWidget(b);
        return b;
    };
    Buttons buttons;
    buttons.save = button(QStringLiteral("cmdSave"), QStringLiteral("Save"));
    buttons.remove = button(QStringLiteral("cmdDelete"), QStringLiteral("Delete"));
    buttons.report = button(QStringLiteral("cmdReport"), QStringLiteral("Report"));
    buttons.clear = button(QStringLiteral("cmdClear"), QStringLiteral("Clear"));
    buttons.close = button(QStringLiteral("cmdClose"), QStringLiteral("Close"));
    // The stretch after the buttons keeps them packed at the start of the layout.
    layout->addStretch();
    attach(buttons, handlers);
}

void RecordCommands::attach(const Buttons &buttons, const Handlers &handlers)
{
    // Only the buttons that applyRights enables are kept; Clear and Close are always enabled.
    m_save = buttons.save;
    m_delete = buttons.remove;
    m_report = buttons.report;
    const auto wire = [this](QPushButton *button, const std::function<void()> &handler) {
        // A null button or an empty handler is skipped, so a form can have only some of the
        // buttons; m_form as the context ends the connection when the form is destroyed.
        if (button && handler)
            QObject::connect(button, &QPushButton::clicked, m_form, handler);
    };
    wire(buttons.save, handlers.save);
    wire(buttons.remove, handlers.remove);
    wire(buttons.report, handlers.report);
    wire(buttons.clear, handlers.clear);
    // The lambda captures the form pointer itself rather than this.
    QWidget *form = m_form;
    wire(buttons.close, [form] { FormKit::closeForm(form); });
}

void RecordCommands::setEditing(bool editing)
{
    m_editing = editing;
}

bool RecordCommands::has(Access::Right right) const
{
    return Access::has(m_session, m_section, right);
}

void RecordCommands::applyRights() const
{
    // The same right that save() checks, so the button's state agrees with what a click will
    // allow.
    if (m_save)
        m_save->setEnabled(has(m_editing ? Access::Right::Edit : Access::Right::Save));
    if (m_delete)
        m_delete->setEnabled(has(Access::Right::Delete));
    if (m_report)
        m_report->setEnabled(has(Access::Right::View));
}

bool RecordCommands::save(const std::function<Refused()> &command) const
{
    if (!has(m_editing ? Access::Right::Edit : Access::Right::Save)) {
        m_messages.error(m_form, Access::Title, m_editing ? Access::NoEdit : Access::NoSave);
        return false;
    }
    return run(QStringLiteral("Save"), command);
}

bool RecordCommands::remove(const QString &questionTitle,
                            const std::function<Refused()> &command) const
{
    if (!has(Access::Right::Delete)) {
        m_messages.error(m_form, Access::Title, Access::NoDelete);
        return false;
    }
    // Cancelling the question returns false without running the command.
    if (!m_messages.deleteQuestion(m_form, questionTitle, m_deleteQuestion))
        return false;
    return run(QStringLiteral("Delete"), command);
}

bool RecordCommands::remove(const std::function<Refused()> &command) const
{
    return remove(m_form->windowTitle(), command);
}

bool RecordCommands::run(const QString &title, const std::function<Refused()> &command) const
{
    // A default Refused is empty, meaning the command was not refused.
    Refused refusal;
    try {
        refusal = command();
    } catch (const Refusal &thrown) {
        refusal = thrown;
    } catch (const DbError &e) {
        m_messages.error(m_form, title, e.message());
        return false;
    } catch (const std::exception &e) {
        m_messages.error(m_form, title, QString::fromUtf8(e.what()));
        return false;
    }
    if (refusal) {
        // A refusal without a title takes the command's caption, for example "Save".
        if (refusal->title.isEmpty())
            refusal->title = title;
        refuse(*refusal);
        return false;
    }
    return true;
}

void RecordCommands::refuse(const Refusal &refusal) const
{
    FormKit::show(m_messages, m_form, refusal);
    // a field name of the domain, or the object name of a kit box (InputBox::check)
    QWidget *field = m_fields.value(refusal.field);
    if (!field && !refusal.field.isEmpty())
        field = m_form->findChild<QWidget *>(refusal.field);
    if (field)
        field->setFocus();
}
