#include "RecordCommands.h"

#include "FormKit.h"

#include "core/db/DbError.h"
#include "core/gui/Messages.h"

#include <QBoxLayout>
#include <QPushButton>

RecordCommands::RecordCommands(QWidget *form, const Session &session, Access::RightsSection section)
    : m_form(form), m_session(session), m_section(section)
{
}

void RecordCommands::addButtons(QBoxLayout *layout, const Handlers &handlers)
{
    auto button = [&](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, m_form);
        b->setObjectName(name);
        b->setAutoDefault(true);
        layout->addWidget(b);
        return b;
    };
    m_save = button(QStringLiteral("cmdSave"), QStringLiteral("Save"));
    m_delete = button(QStringLiteral("cmdDelete"), QStringLiteral("Delete"));
    m_report = button(QStringLiteral("cmdReport"), QStringLiteral("Report"));
    QPushButton *clear = button(QStringLiteral("cmdClear"), QStringLiteral("Clear"));
    QPushButton *close = button(QStringLiteral("cmdClose"), QStringLiteral("Close"));
    layout->addStretch();

    QObject::connect(m_save, &QPushButton::clicked, m_form, handlers.save);
    QObject::connect(m_delete, &QPushButton::clicked, m_form, handlers.remove);
    QObject::connect(m_report, &QPushButton::clicked, m_form, handlers.report);
    QObject::connect(clear, &QPushButton::clicked, m_form, handlers.clear);
    QWidget *form = m_form;
    QObject::connect(close, &QPushButton::clicked, m_form, [form] { FormKit::closeForm(form); });
}

bool RecordCommands::has(Access::Right right) const
{
    return Access::has(m_session, m_section, right);
}

void RecordCommands::applyRights() const
{
    m_save->setEnabled(has(Access::Right::Save));
    m_delete->setEnabled(has(Access::Right::Delete));
    m_report->setEnabled(has(Access::Right::View));
}

bool RecordCommands::save(const std::function<Refused()> &command) const
{
    if (!has(Access::Right::Save)) {
        Messages::instance().error(m_form, Access::Title, Access::NoSave);
        return false;
    }
    return run(QStringLiteral("Save"), command);
}

bool RecordCommands::remove(const QString &questionTitle,
                            const std::function<Refused()> &command) const
{
    if (!has(Access::Right::Delete)) {
        Messages::instance().error(m_form, Access::Title, Access::NoDelete);
        return false;
    }
    if (!Messages::instance().deleteQuestion(m_form, questionTitle,
                                             QStringLiteral("Are you sure to delete the record?")))
        return false;
    return run(QStringLiteral("Delete"), command);
}

bool RecordCommands::run(const QString &title, const std::function<Refused()> &command) const
{
    Refused refusal;
    try {
        refusal = command();
    } catch (const DbError &e) {
        Messages::instance().error(m_form, title, e.message());
        return false;
    }
    if (refusal) {
        refuse(*refusal);
        return false;
    }
    return true;
}

void RecordCommands::refuse(const Refusal &refusal) const
{
    FormKit::show(Messages::instance(), m_form, refusal);
    if (QWidget *field = m_fields.value(refusal.field))
        field->setFocus();
}
