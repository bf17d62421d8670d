#pragma once

#include "core/Login.h"

#include <QWidget>

#include <memory>

class LocalSettings;
class Messages;

// frmLogin: the first form in the main window. On success it hands the open database and
// the loaded session to whoever listens (the main window).
class LoginForm : public QWidget
{
    Q_OBJECT
public:
    LoginForm(LocalSettings &settings, Messages &messages, UpgradeHooks hooks,
              QWidget *parent = nullptr);
    ~LoginForm() override;

    // Clears the user box (when "Remember me" is off) and gives the focus back, as after
    // log off.
    void prepareForLogin();

    // The login command (also run by Enter in the password box).
    void login();

    // Fills the "Data Server" box (as the program's --db option does): the Server/Client
    // label and the first start's guidance follow the database it names.
    void setServerText(const QString &server);

    // The embedded database file an empty server box means; the data folder's by default.
    void setEmbeddedFile(const QString &file);

    // Whether the form shows what a school without users needs first.
    bool showsFirstStart() const;

Q_SIGNALS:
    // The receiver takes ownership of the outcome's database and session.
    void loggedIn(Login::Outcome *outcome);

private:
    void openAdministration();
    void showFirstStart(bool newSchool);

    struct Private;
    std::unique_ptr<Private> d;
};
