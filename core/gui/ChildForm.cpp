#include "ChildForm.h"

#include "Messages.h"
#include "core/Session.h"

ChildForm::ChildForm(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
}

Database &ChildForm::db() const
{
    return m_context.session.db();
}

Messages &ChildForm::messages() const
{
    return Messages::instance();
}

ChildForm *ChildForm::openForm(const QString &name, const QVariantMap &args) const
{
    return m_context.opener ? m_context.opener->openForm(name, args) : nullptr;
}
