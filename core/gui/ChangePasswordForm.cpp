#include "ChangePasswordForm.h"
#include "ui_ChangePasswordForm.h"

#include "EnterNavigation.h"
#include "FormKit.h"
#include "Messages.h"
#include "core/Session.h"
#include "core/security/Users.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

ChangePasswordForm::ChangePasswordForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::ChangePasswordForm>())
{
    m_ui->setupUi(this);
    for (QLineEdit *e : {m_ui->txtPrevPW, m_ui->txtNewPW, m_ui->txtConfirmPW})
        FormKit::selectAllOnFocus(e);
    // previous, Enter, new, Enter, confirmation, Enter: saved
    FormKit::onEnter(m_ui->txtConfirmPW, [this] { save(); });
    EnterNavigation::install(this);
    connect(m_ui->cmdSave, &QPushButton::clicked, this, &ChangePasswordForm::save);
    connect(m_ui->cmdClose, &QPushButton::clicked, this, &ChangePasswordForm::closeForm);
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
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}
