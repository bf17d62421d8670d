#include "ChangePasswordForm.h"

#include "Messages.h"
#include "core/Session.h"
#include "core/security/Users.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Selects a box's whole text whenever it gets the focus, however it got there.
class SelectAllOnFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            auto *edit = static_cast<QLineEdit *>(watched);
            // after the click that gave the focus has placed the cursor
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        }
        return false;
    }
};

QLineEdit *passwordBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEchoMode(QLineEdit::Password);
    e->installEventFilter(new SelectAllOnFocus(e));
    return e;
}
} // namespace

ChangePasswordForm::ChangePasswordForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_user(new QLabel(this)),
      m_previous(passwordBox(this, "txtPrevPW")), m_new(passwordBox(this, "txtNewPW")),
      m_confirm(passwordBox(this, "txtConfirmPW"))
{
    setObjectName(QStringLiteral("frmChangePW"));
    setWindowTitle(QStringLiteral("Change Password"));
    m_user->setObjectName(QStringLiteral("lblUserName"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("User Name:"), m_user);
    form->addRow(QStringLiteral("Enter Previous Password"), m_previous);
    form->addRow(QStringLiteral("Enter New Password"), m_new);
    form->addRow(QStringLiteral("Confirm New Password"), m_confirm);

    auto *save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("cmdSave"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(save, &QPushButton::clicked, this, &ChangePasswordForm::save);
    connect(close, &QPushButton::clicked, this, &ChangePasswordForm::closeForm);
    activate({});
}

void ChangePasswordForm::activate(const QVariantMap &)
{
    m_user->setText(session().CurUserName);
    for (QLineEdit *e : {m_previous, m_new, m_confirm})
        e->clear();
    m_previous->setFocus();
}

void ChangePasswordForm::save()
{
    const auto refuse = [this](const QString &text, QLineEdit *focus) {
        messages().error(this, Title, text);
        focus->setFocus();
        focus->selectAll();
    };
    try {
        if (!Users::passwordMatches(db(), session().CurUserID, m_previous->text())) {
            refuse(WrongPrevious, m_previous);
            return;
        }
        if (m_new->text() != m_confirm->text()) {
            refuse(NotConfirmed, m_confirm);
            return;
        }
        // false when the password changed elsewhere since it was checked above
        if (!Users::changePassword(db(), session().CurUserID, m_previous->text(), m_new->text())) {
            refuse(WrongPrevious, m_previous);
            return;
        }
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Error"), e.message());
        return;
    }
    for (QLineEdit *e : {m_previous, m_new, m_confirm})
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
