/*
 * Drives the login page. It reads the server, user name and password and calls Login::perform. On
 * success it records the last server and user, syncs the "Remember me" box with the school, shows
 * the school logo and emits loggedIn. The administration button opens AdminForm on a separate
 * connection that DatabaseHolder keeps alive. The first-start guidance is recomputed through
 * Login::isNewSchool whenever the server text, the embedded file or the admin form changes. The
 * server box is guarded by ServerBoxLock.
 */
#include "LoginForm.h"
#include "ui_LoginForm.h"

#include "AdminForm.h"
#include "EnterNavigation.h"
#include "FormKit.h"
#include "Messages.h"
#include "core/AppPaths.h"
#include "core/LocalSettings.h"
#include "core/db/DataHelpers.h"
#include "core/pictures/Pictures.h"
#include "core/security/AdminPassword.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace {

const QString kRememberKey = QStringLiteral("login/rememberMe");
constexpr int kLogoHeight = 96;

// The server box is locked against slips; a double-click opens it (light green) and leaving
// it locks it again.
class ServerBoxLock : public QObject
{
public:
    // The palette at construction is kept so that locking the box again restores its original
    // colours exactly.
    explicit ServerBoxLock(QLineEdit *edit) : QObject(edit), m_edit(edit), m_normal(edit->palette())
    {
        edit->setReadOnly(true);
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Acts only while locked; a double-click on an already open box does nothing extra.
        if (event->type() == QEvent::MouseButtonDblClick && m_edit->isReadOnly()) {
            m_edit->setReadOnly(false);
            QPalette p = m_normal;
            p.setColor(QPalette::Base, QColor(0x90, 0xee, 0x90));
            m_edit->setPalette(p);
        } else if (event->type() == QEvent::FocusOut && !m_edit->isReadOnly()) {
            m_edit->setReadOnly(true);
            m_edit->setPalette(m_normal);
        }
        // Never consumes the event, so the edit still handles double-clicks and focus changes as
        // usual.
        return false;
    }

private:
    QLineEdit *m_edit;
    QPalette m_normal;
};

// Keeps the administrator form's own connection exactly as long as the form.
class DatabaseHolder : public QObject
{
public:
    // Being a child of owner, the holder and its connection are destroyed together with the form.
    DatabaseHolder(std::unique_ptr<Database> db, QObject *owner)
        : QObject(owner), m_db(std::move(db))
    {
    }

private:
    std::unique_ptr<Database> m_db;
};

// The PostgreSQL password when libpq has none; it is never kept.
Database::PasswordPrompt askDatabasePassword(QWidget *parent)
{
    // The dialog's parent is captured as a raw pointer when the prompt is built. Cancel yields
    // nullopt; OK returns the text, even when empty.
    return [parent](const DbUrl &url, const QString &message) -> std::optional<QString> {
        bool ok = false;
        const QString pw = QInputDialog::getText(
            parent, QStringLiteral("Database password"),
            QStringLiteral("%1\n\nPassword for %2:").arg(message, url.toString()),
            QLineEdit::Password, QString(), &ok);
        if (!ok)
            return std::nullopt;
        return pw;
    };
}

} // namespace

// settings and messages are references, so both must outlive the form.
struct LoginForm::Private
{
    Private(LocalSettings &s, Messages &m, UpgradeHooks h)
        : settings(s), messages(m), hooks(std::move(h))
    {
    }

    LocalSettings &settings;
    Messages &messages;
    UpgradeHooks hooks;
    QString embeddedFile;
    // Set by a click on the box, and reset after a successful login has written the choice to the
    // school's database.
    bool rememberTouched = false;
    Ui::LoginForm ui;
    QPointer<AdminForm> adminForm;

    // An empty embeddedFile falls back to the data folder's default file.
    QString embedded() const
    {
        return embeddedFile.isEmpty() ? AppPaths::embeddedDatabaseFile() : embeddedFile;
    }
};

LoginForm::LoginForm(LocalSettings &settings, Messages &messages, UpgradeHooks hooks,
                     QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>(settings, messages, std::move(hooks)))
{
    Ui::LoginForm &ui = d->ui;
    ui.setupUi(this);
    setWindowTitle(QStringLiteral("Login (%1 )").arg(settings.computerTitle()));
    ui.lblTitle1->setText(settings.titleLine1());
    ui.lblTitle2->setText(settings.titleLine2());
    ui.lblVersion->setText(
        QStringLiteral("Version %1").arg(QCoreApplication::applicationVersion()));
    ui.lblFirstStart->setText(Login::FirstStartMessage);
    if (ui.cmdAdmin->icon().isNull())
        ui.cmdAdmin->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    new ServerBoxLock(ui.txtServer);
    FormKit::selectAllOnFocus(ui.txtPassword);
    // Enter in the password box logs in; EnterNavigation handles Enter in the other fields.
    FormKit::onEnter(ui.txtPassword, [this] { login(); });
    EnterNavigation::install(this);

    ui.txtUserName->setText(settings.lastUser());
    // Until a database says otherwise, the box follows the last choice saved on this computer.
    ui.chkRemember->setChecked(settings.raw().value(kRememberKey, false).toBool());

    connect(ui.cmdLogin, &QPushButton::clicked, this, &LoginForm::login);
    connect(ui.cmdAdmin, &QPushButton::clicked, this, &LoginForm::openAdministration);
    connect(ui.chkRemember, &QCheckBox::clicked, this, [this] { d->rememberTouched = true; });
    connect(ui.txtServer, &QLineEdit::editingFinished, this,
            [this] { setServerText(d->ui.txtServer->text()); });

    // setServerText runs last because, for a new school, showFirstStart clears the user name and
    // moves the focus to cmdAdmin. That overrides the two lines above.
    ui.txtPassword->setFocus();
    setServerText(settings.lastServer());
}

// Opens the school through Login::openSchool and makes sure an administrator password is stored. A
// database error from that step is turned into the same error outcome as a failed open.
void LoginForm::openAdministration()
{
    Login::Request request;
    request.serverText = d->ui.txtServer->text();
    request.defaultAdminPassword = d->settings.defaultAdminPassword();
    request.databasePassword = askDatabasePassword(this);
    // Only one administration window at a time: the previous one is closed before the new
    // connection is opened.
    if (d->adminForm)
        d->adminForm->close();
    Login::Outcome out = Login::openSchool(request, d->embedded());
    if (out.ok) {
        try {
            AdminPassword::ensureStored(*out.db, d->settings.defaultAdminPassword());
        } catch (const DbError &e) {
            out.ok = false;
            out.messageTitle = Login::ErrorTitle;
            out.message = e.message();
        }
    }
    if (!out.ok) {
        d->messages.error(this, out.messageTitle, out.message);
        return;
    }
    // AdminForm receives the database by reference before the holder takes it. From then on the
    // connection lives exactly as long as the admin window.
    auto *admin = new AdminForm(*out.db, d->settings, d->messages, nullptr, this);
    new DatabaseHolder(std::move(out.db), admin);
    // Qt::Window makes it a separate top-level window even though the login form is its parent.
    admin->setWindowFlag(Qt::Window);
    admin->setAttribute(Qt::WA_DeleteOnClose);
    // the users added there end the first start's guidance
    connect(admin, &QObject::destroyed, this, [this] {
        if (d->ui.lblFirstStart->isVisibleTo(this))
            showFirstStart(Login::isNewSchool(d->ui.txtServer->text(), d->embedded()));
    });
    d->adminForm = admin;
    admin->show();
    admin->raise();
    admin->activateWindow();
    // A successful admin open also updates the Server/Client label and saves that value locally.
    d->ui.lblServerClient->setText(out.serverOrClient);
    d->settings.setServerOrClient(out.serverOrClient);
}

void LoginForm::showFirstStart(bool newSchool)
{
    // The previous state is needed for the case where the guidance disappears. If the user box is
    // still empty at that point, the remembered name returns, undoing the clearing below.
    const bool shown = showsFirstStart();
    d->ui.lblFirstStart->setVisible(newSchool);
    if (newSchool) {
        // a remembered name cannot belong to a school without users
        d->ui.txtUserName->clear();
        d->ui.cmdAdmin->setFocus();
    } else if (shown && d->ui.txtUserName->text().isEmpty()) {
        d->ui.txtUserName->setText(d->settings.lastUser());
    }
}

bool LoginForm::showsFirstStart() const
{
    return d->ui.lblFirstStart->isVisibleTo(this);
}

// Deleting the admin window first, with its destroyed handler disconnected, keeps that handler
// from running on this partly destroyed form.
LoginForm::~LoginForm()
{
    // the administration window is a child and would report its end to a half-gone form
    if (d->adminForm) {
        disconnect(d->adminForm, nullptr, this, nullptr);
        delete d->adminForm.data();
    }
}

void LoginForm::setServerText(const QString &server)
{
    const QString text = server.trimmed();
    d->ui.txtServer->setText(text);
    // An empty server box means the embedded database, which counts as local.
    const bool local = text.isEmpty() || Login::serverUrl(text, QString()).isLocal();
    d->ui.lblServerClient->setText(local ? QStringLiteral("Server") : QStringLiteral("Client"));
    showFirstStart(Login::isNewSchool(text, d->embedded()));
}

void LoginForm::setEmbeddedFile(const QString &file)
{
    d->embeddedFile = file;
    showFirstStart(Login::isNewSchool(d->ui.txtServer->text(), d->embedded()));
}

// Unlike after login, with "Remember me" on the focus goes to the password, not the user name.
void LoginForm::prepareForLogin()
{
    d->ui.txtPassword->clear();
    if (!d->ui.chkRemember->isChecked()) {
        d->ui.txtUserName->clear();
        d->ui.txtUserName->setFocus();
    } else {
        d->ui.txtPassword->setFocus();
    }
}

void LoginForm::login()
{
    Login::Request request;
    request.serverText = d->ui.txtServer->text();
    request.userName = d->ui.txtUserName->text();
    request.password = d->ui.txtPassword->text();
    request.hooks = d->hooks;
    request.defaultAdminPassword = d->settings.defaultAdminPassword();
    request.databasePassword = askDatabasePassword(this);

    // perform blocks the GUI thread, so the wait cursor covers the whole attempt. It is restored
    // before any message box appears.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Login::Outcome out = Login::perform(request, d->embedded());
    // The request's copy of the password is cleared as soon as it has been used.
    request.password.clear();
    QGuiApplication::restoreOverrideCursor();

    // The server is remembered whenever a connection was made, even if the user or password was
    // then refused.
    if (out.connected)
        d->settings.setLastServer(d->ui.txtServer->text().trimmed());
    if (!out.ok) {
        d->messages.error(this, out.messageTitle, out.message);
        // A school without users gets the first-start guidance, and the password box is not
        // selected for another attempt.
        if (out.noUsers) {
            showFirstStart(true);
            return;
        }
        d->ui.txtPassword->setFocus();
        d->ui.txtPassword->selectAll();
        return;
    }
    showFirstStart(false);

    d->settings.setLastUser(d->ui.txtUserName->text().trimmed());
    d->ui.lblServerClient->setText(out.serverOrClient);
    d->settings.setServerOrClient(out.serverOrClient);

    Database &db = *out.db;
    try {
        // the box follows the school's setting unless the user just changed it here
        if (d->rememberTouched)
            Login::setRememberUser(db, d->ui.chkRemember->isChecked());
        else
            d->ui.chkRemember->setChecked(Login::remembersUser(db));
        d->rememberTouched = false;
        // The result is also saved locally, so the next start shows the same choice before any
        // database is open.
        d->settings.raw().setValue(kRememberKey, d->ui.chkRemember->isChecked());

        QPixmap logo;
        // If the picture cannot be decoded, including when none is stored, the logo is cleared.
        // This keeps a previous school's logo from lingering.
        if (logo.loadFromData(ReadPicture(db, QStringLiteral("info"), QStringLiteral("SNO"), 1)))
            d->ui.imgLogo->setPixmap(logo.scaledToHeight(kLogoHeight, Qt::SmoothTransformation));
        else
            d->ui.imgLogo->clear();
    } catch (const DbError &) {
        // the remember box and the logo are conveniences; a failure here does not stop login
    }

    // Prepares the form for the next login after log off; the focus is left where it is when the
    // name is kept.
    d->ui.txtPassword->clear();
    if (!d->ui.chkRemember->isChecked()) {
        d->ui.txtUserName->clear();
        d->ui.txtUserName->setFocus();
    }
    // out is local, so the receiver must take the database and session during the emit; they are
    // destroyed when this returns.
    Q_EMIT loggedIn(&out);
}
