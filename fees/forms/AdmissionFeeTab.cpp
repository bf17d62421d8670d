/*
 * Shared helpers for the admission form's fee tabs. Rights are checked through Access for section
 * 1, errors and confirmations go through the context's message boxes, and amount boxes are read as
 * money.
 */
#include "AdmissionFeeTab.h"

#include "AdmissionFeeState.h"

#include "core/Access.h"
#include "core/Money.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/gui/AppContext.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/Messages.h"

#include <QLineEdit>
#include <QPushButton>

AdmissionFeeTab::AdmissionFeeTab(AppContext &context, AdmissionFeeState &state, QWidget *parent)
    : StudentTab(parent), m_context(context), m_state(state)
{
}

Session &AdmissionFeeTab::session() const
{
    return m_context.session;
}

Database &AdmissionFeeTab::db() const
{
    return m_context.session.db();
}

void AdmissionFeeTab::initSaveButton(QPushButton *button)
{
    button->setEnabled(Access::has(session(), StudentSection, Access::Right::Save));
}

bool AdmissionFeeTab::mayWrite(bool orEdit)
{
    // The Edit right is accepted only when the caller passes orEdit. A refusal is shown here, so
    // callers only need to stop.
    if (Access::has(session(), StudentSection, Access::Right::Save) ||
        (orEdit && Access::has(session(), StudentSection, Access::Right::Edit)))
        return true;
    m_context.messages.error(this, Access::Title, Access::NoSave);
    return false;
}

bool AdmissionFeeTab::run(const QString &title, const std::function<QString()> &write)
{
    try {
        // The write returns its confirmation text; an empty text means success with no information
        // box. A Refusal without a title falls back to the write's title. Only Refusal and DbError
        // are caught; any other exception passes on to the caller.
        const QString done = write();
        if (!done.isEmpty())
            m_context.messages.information(this, title, done);
        return true;
    } catch (const Refusal &e) {
        m_context.messages.error(this, e.title.isEmpty() ? title : e.title, e.text);
    } catch (const DbError &e) {
        m_context.messages.error(this, title, e.message());
    }
    return false;
}

void AdmissionFeeTab::initAmountBox(QLineEdit *box)
{
    // The lambda's context object is the box itself, so the connection ends when the box is
    // destroyed.
    QObject::connect(box, &QLineEdit::editingFinished, box, [box] {
        if (box->text().trimmed().isEmpty())
            box->setText(QStringLiteral("0"));
    });
}

qint64 AdmissionFeeTab::amountOf(const QLineEdit *box)
{
    // Text that does not parse as money counts as 0.
    return parseMoney(box->text()).value_or(0);
}

bool AdmissionFeeTab::amountsTaken(const QString &title, const QList<QLineEdit *> &boxes)
{
    for (QLineEdit *box : boxes) {
        // Boxes that are not InputBox are not checked. The loop stops at the first box that fails,
        // shows its refusal and focuses that box.
        const auto *input = qobject_cast<const InputBox *>(box);
        if (Refused refusal = input ? input->check(title) : std::nullopt) {
            m_context.messages.error(this, refusal->title, refusal->text);
            box->setFocus();
            return false;
        }
    }
    return true;
}
