#include "AdminPasswordDialog.h"

#include "Messages.h"
#include "core/db/DbError.h"
#include "core/security/AdminPassword.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

AdminPasswordDialog::AdminPasswordDialog(Database &db, QWidget *parent)
    : QDialog(parent), m_db(db), m_first(new QLineEdit(this)), m_second(new QLineEdit(this))
{
    setObjectName(QStringLiteral("AdminPasswordDialog"));
    setWindowTitle(QStringLiteral("Administrator Password"));
    m_first->setObjectName(QStringLiteral("txtNewPW"));
    m_second->setObjectName(QStringLiteral("txtConfirmPW"));
    for (QLineEdit *e : {m_first, m_second})
        e->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("New Password:"), m_first);
    form->addRow(QStringLiteral("Confirm Password:"), m_second);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &AdminPasswordDialog::save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Choose the administrator password. It opens user "
                                                "administration and the database commands."),
                                 this));
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void AdminPasswordDialog::save()
{
    if (m_first->text().size() < 6) {
        Messages::instance().error(this, QStringLiteral("Password"),
                                   QStringLiteral("The password must have at least 6 characters."));
        m_first->setFocus();
        return;
    }
    if (m_first->text() != m_second->text()) {
        Messages::instance().error(this, QStringLiteral("Password"),
                                   QStringLiteral("The two passwords are not the same."));
        m_second->selectAll();
        m_second->setFocus();
        return;
    }
    try {
        AdminPassword::store(m_db, m_first->text());
    } catch (const DbError &e) {
        Messages::instance().error(this, QStringLiteral("Error"), e.message());
        return;
    }
    Messages::instance().information(this, QStringLiteral("Password"),
                                     QStringLiteral("The administrator password is changed."));
    accept();
}

bool AdminPasswordDialog::askToReplaceDefault(Database &db, const QString &defaultPassword,
                                              QWidget *parent)
{
    if (!AdminPassword::isDefault(db, defaultPassword))
        return true;
    Messages::instance().information(
        parent, QStringLiteral("Administrator Password"),
        QStringLiteral("The administrator password is still the one the program was delivered "
                       "with. Please choose a new one now."));
    AdminPasswordDialog dlg(db, parent);
    return dlg.exec() == QDialog::Accepted;
}
