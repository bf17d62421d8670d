/*
 * Declares the form where the logged-in user changes his own password. Its static strings hold the
 * window title and the messages for a wrong previous password, an unconfirmed new one and a
 * successful change. The destructor is declared here and defined elsewhere, so the generated Ui
 * type may stay incomplete in this header.
 */
#pragma once

#include "ChildForm.h"

#include <memory>

namespace Ui {
class ChangePasswordForm;
}

// frmChangePW: the logged-in user changes his own password.
class ChangePasswordForm : public ChildForm
{
    Q_OBJECT
public:
    explicit ChangePasswordForm(AppContext &context, QWidget *parent = nullptr);
    ~ChangePasswordForm() override;

    void activate(const QVariantMap &args) override;

    inline static const QString Title = QStringLiteral("Password");
    inline static const QString WrongPrevious =
        QStringLiteral("Previous Password Invalid. Retype it again please.");
    inline static const QString NotConfirmed =
        QStringLiteral("New password did not confirme. Correct it please.");
    inline static const QString Changed = QStringLiteral("Password changed successfully.");

private:
    void save();
    void closeForm();

    std::unique_ptr<Ui::ChangePasswordForm> m_ui;
};
