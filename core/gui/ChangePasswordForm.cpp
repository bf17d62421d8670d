/*
 * Lets the logged-in user change their own password from an MDI child form. Every box selects its
 * whole text when it gains focus, and Enter moves from the previous password to the new one, then
 * to the confirmation, where Enter saves. save checks the previous password, then the
 * confirmation, then asks Users::changePassword to replace the stored password. activate resets
 * the boxes and the shown user name each time the form is opened.
 */
#include "ChangePasswordForm.h"
#include "ui_ChangePasswordForm.h"

#include "KeyFilters.h"
#include "Messages.h"
#include "core/Session.h"
#include "core/security/Users.h"

#include <QEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

namespace {
// Selects a box's whole text whenever it gets the focus, however it got there.
class SelectAllOnFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // static_cast is sound here because the filter is installed only on the three line edits.
        if (event->type() == QEvent::FocusIn) {
            auto *edit = static_cast<QLineEdit *>(watched);
            // after the click that gave the focus has placed the cursor
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        }
        // Returning false lets the focus event reach the edit as usual.
        return false;
    }
};
} // namespace

ChangePasswordForm::ChangePasswordForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::ChangePasswordForm>())
{
    m_ui->setupUi(this);
    // Each filter is parented to its edit and is deleted with it.
    for (QLineEdit *e : {m_ui->txtPrevPW, m_ui->txtNewPW, m_ui->txtConfirmPW})
        e->installEventFilter(new SelectAllOnFocus(e));
    // previous, Enter, new, Enter, confirmation, Enter: saved
    EnterToTab(m_ui->txtPrevPW);
    EnterToTab(m_ui->txtNewPW);
    connect(m_ui->txtConfirmPW, &QLineEdit::returnPressed, this, &ChangePasswordForm::save);
    connect(m_ui->cmdSave, &QPushButton::clicked, this, &ChangePasswordForm::save);
    connect(m_ui->cmdClose, &QPushButton::clicked, this, &ChangePasswordForm::closeForm);
    // Called once here so the name and empty boxes are shown before the form is first opened by
    // name.
    activate({});
}

ChangePasswordForm::~ChangePasswordForm() = default;

void ChangePasswordForm::activate(const QVariantMap &)
{
    m_ui->lblUserName->setText(session().CurUserName);
    for (QLineEdit *e : {m_ui->txtPrevPW, m_ui->txtNewPW, m_ui->txtConfirmPW})
        e->clear();
    m_ui->txtPrevPW->setFocus();
}

void ChangePasswordForm::save()
{
    const auto refuse = [this](const QString &text, QLineEdit *focus) {
        messages().error(this, Title, text);
        focus->setFocus();
        focus->selectAll();
    };
    QLineEdit *previous = m_ui->txtPrevPW;
    QLineEdit *fresh = m_ui->txtNewPW;
    QLineEdit *confirm = m_ui->txtConfirmPW;
    try {
        // The checks run in this order, and the first failure focuses the box at fault and ends
        // the save.
        if (!Users::passwordMatches(db(), session().CurUserID, previous->text())) {
            refuse(WrongPrevious, previous);
            return;
        }
        if (fresh->text() != confirm->text()) {
            refuse(NotConfirmed, confirm);
            return;
        }
        // false when the password changed elsewhere since it was checked above
        if (!Users::changePassword(db(), session().CurUserID, previous->text(), fresh->text())) {
            // A false result at this point gives the same message as a wrong previous password.
            refuse(WrongPrevious, previous);
            return;
        }
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Error"), e.message());
        return;
    }
    for (QLineEdit *e : {previous, fresh, confirm})
        e->clear();
    messages().information(this, Title, Changed);
}

void ChangePasswordForm::closeForm()
{
    // When the form sits in an MDI sub-window, the frame is closed so it does not stay behind
    // empty.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}
