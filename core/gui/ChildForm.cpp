/*
 * Implements the shared form base. Each accessor reaches into the AppContext the form was built
 * with. Closing goes through closeEvent, which first refuses while a job runs and then asks about
 * unsaved changes.
 */
#include "ChildForm.h"

#include "FormKit.h"
#include "JobRunner.h"
#include "Messages.h"
#include "core/Session.h"

#include <QCloseEvent>

ChildForm::ChildForm(AppContext &context, QWidget *parent) : QWidget(parent), m_context(context)
{
    // Closing only hides the form; the widget stays alive.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

Database &ChildForm::db() const
{
    return m_context.session.db();
}

Messages &ChildForm::messages() const
{
    return m_context.messages;
}

ChildForm *ChildForm::openForm(const QString &name, const QVariantMap &args) const
{
    return m_context.opener ? m_context.opener->openForm(name, args) : nullptr;
}

bool ChildForm::confirmDiscard()
{
    return !hasUnsavedChanges() || messages().deleteQuestion(this, windowTitle(), DiscardQuestion);
}

void ChildForm::closeEvent(QCloseEvent *event)
{
    // The job check comes first, so the discard question is never asked while a job runs. Either
    // refusal keeps the window open.
    if (JobRunner::refuseWhileRunning(this, this, windowTitle()) || !confirmDiscard()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void ChildForm::closeForm()
{
    FormKit::closeForm(this);
}
