/*
 * Asks for a new administrator password twice and stores it when AdminPassword accepts it. save
 * either reports the refusal and focuses the box it names, or stores the password and closes with
 * Accepted. askToReplaceDefault runs this dialog only while the stored password still equals the
 * given default, and returns whether the caller may go on.
 */
#include "AdminPasswordDialog.h"
#include "ui_AdminPasswordDialog.h"

#include "EnterNavigation.h"
#include "FormKit.h"
#include "Messages.h"
#include "core/db/DbError.h"
#include "core/security/AdminPassword.h"

#include <QDialogButtonBox>
#include <QLineEdit>

AdminPasswordDialog::AdminPasswordDialog(Database &db, Messages &messages, QWidget *parent)
    : QDialog(parent), m_db(db), m_messages(messages),
      m_ui(std::make_unique<Ui::AdminPasswordDialog>())
{
    m_ui->setupUi(this);
    FormKit::onEnter(m_ui->txtConfirmPW, [this] { save(); });
    EnterNavigation::install(this);
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &AdminPasswordDialog::save);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

AdminPasswordDialog::~AdminPasswordDialog() = default;

void AdminPasswordDialog::save()
{
    // A non-empty Refused carries the title, the text and the field at fault. When the field is
    // "confirmation", the confirmation box is focused; any other field focuses the new password
    // box.
    if (const Refused refused =
            AdminPassword::refuseNew(m_ui->txtNewPW->text(), m_ui->txtConfirmPW->text())) {
        m_messages.error(this, refused->title, refused->text);
        QLineEdit *focus =
            refused->field == QLatin1String("confirmation") ? m_ui->txtConfirmPW : m_ui->txtNewPW;
        focus->selectAll();
        focus->setFocus();
        return;
    }
    try {
        // The text is stored exactly as typed; a storage error keeps the dialog open.
        AdminPassword::store(m_db, m_ui->txtNewPW->text());
    } catch (const DbError &e) {
        m_messages.error(this, QStringLiteral("Error"), e.message());
        return;
    }
    m_messages.information(this, QStringLiteral("Password"),
                           QStringLiteral("The administrator password is changed."));
    accept();
}

bool AdminPasswordDialog::askToReplaceDefault(Database &db, Messages &messages,
                                              const QString &defaultPassword, QWidget *parent)
{
    if (!AdminPassword::isDefault(db, defaultPassword))
        return true;
    messages.information(
        parent, QStringLiteral("Administrator Password"),
        QStringLiteral("The administrator password is still the one the program was delivered "
                       "with. Please choose a new one now."));
    AdminPasswordDialog dlg(db, messages, parent);
    // Closing or cancelling returns false, so the caller stops while the default remains.
    return dlg.exec() == QDialog::Accepted;
}
