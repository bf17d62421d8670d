#include "LoginForm.h"

#include "AdminForm.h"
#include "KeyFilters.h"
#include "Messages.h"
#include "core/AppPaths.h"
#include "core/LocalSettings.h"
#include "core/db/DataHelpers.h"
#include "core/pictures/Pictures.h"
#include "core/security/AdminPassword.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kRememberKey = QStringLiteral("login/rememberMe");
constexpr int kLogoHeight = 96;

// The server box is locked against slips; a double-click opens it (light green) and leaving
// it locks it again.
class ServerBoxLock : public QObject
{
public:
    explicit ServerBoxLock(QLineEdit *edit) : QObject(edit), m_edit(edit), m_normal(edit->palette())
    {
        edit->setReadOnly(true);
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick && m_edit->isReadOnly()) {
            m_edit->setReadOnly(false);
            QPalette p = m_normal;
            p.setColor(QPalette::Base, QColor(0x90, 0xee, 0x90));
            m_edit->setPalette(p);
        } else if (event->type() == QEvent::FocusOut && !m_edit->isReadOnly()) {
            m_edit->setReadOnly(true);
            m_edit->setPalette(m_normal);
        }
        return false;
    }

private:
    QLineEdit *m_edit;
    QPalette m_normal;
};

class SelectAllOnFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, static_cast<QLineEdit *>(watched), &QLineEdit::selectAll);
        return false;
    }
};

// Keeps the administrator form's own connection exactly as long as the form.
class DatabaseHolder : public QObject
{
public:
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

QLabel *label(QWidget *parent, const QString &text, const char *name)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

} // namespace

struct LoginForm::Private
{
    Private(LocalSettings &s, UpgradeHooks h) : settings(s), hooks(std::move(h)) {}

    LocalSettings &settings;
    UpgradeHooks hooks;
    QString embeddedFile;
    bool rememberTouched = false;

    QLabel *title1 = nullptr;
    QLabel *title2 = nullptr;
    QLabel *logo = nullptr;
    QLabel *serverClient = nullptr;
    QLineEdit *server = nullptr;
    QLineEdit *user = nullptr;
    QLineEdit *password = nullptr;
    QCheckBox *remember = nullptr;
    QPushButton *loginButton = nullptr;
    QPushButton *adminButton = nullptr;
    QLabel *version = nullptr;
    QPointer<AdminForm> adminForm;

    QString embedded() const
    {
        return embeddedFile.isEmpty() ? AppPaths::embeddedDatabaseFile() : embeddedFile;
    }
};

LoginForm::LoginForm(LocalSettings &settings, UpgradeHooks hooks, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>(settings, std::move(hooks)))
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login (%1 )").arg(settings.computerTitle()));

    d->title1 = label(this, settings.titleLine1(), "lblTitle1");
    d->title2 = label(this, settings.titleLine2(), "lblTitle2");
    QFont big = d->title1->font();
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    d->title1->setFont(big);
    for (QLabel *l : {d->title1, d->title2})
        l->setAlignment(Qt::AlignCenter);
    d->logo = label(this, QString(), "imgLogo");
    d->logo->setFixedHeight(kLogoHeight);
    d->logo->setAlignment(Qt::AlignCenter);
    d->serverClient = label(this, QString(), "lblServerClient");

    d->server = lineEdit(this, "txtServer");
    d->server->setPlaceholderText(QStringLiteral("this computer"));
    d->server->setToolTip(QStringLiteral("Double-click to change: empty for this computer, a "
                                         "server's name, or a database URL."));
    new ServerBoxLock(d->server);
    d->user = lineEdit(this, "txtUserName");
    d->password = lineEdit(this, "txtPassword");
    d->password->setEchoMode(QLineEdit::Password);
    d->password->installEventFilter(new SelectAllOnFocus(d->password));
    EnterToTab(d->server);
    EnterToTab(d->user);

    d->remember = new QCheckBox(QStringLiteral("Remember me"), this);
    d->remember->setObjectName(QStringLiteral("chkRemember"));
    d->loginButton = new QPushButton(QStringLiteral("Login"), this);
    d->loginButton->setObjectName(QStringLiteral("cmdLogin"));
    d->adminButton = new QPushButton(this);
    d->adminButton->setObjectName(QStringLiteral("cmdAdmin"));
    d->adminButton->setIcon(QIcon::fromTheme(
        QStringLiteral("system-users"), style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    d->adminButton->setToolTip(QStringLiteral("User administration"));
    d->adminButton->setAccessibleName(QStringLiteral("User administration"));
    d->version =
        label(this, QStringLiteral("Version %1").arg(QCoreApplication::applicationVersion()),
              "lblVersion");

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Data Server:"), d->server);
    form->addRow(QStringLiteral("User Name:"), d->user);
    form->addRow(QStringLiteral("Password:"), d->password);
    form->addRow(QString(), d->remember);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(d->loginButton);
    buttons->addWidget(d->adminButton);

    auto *box = new QWidget(this);
    box->setMaximumWidth(520);
    auto *inner = new QVBoxLayout(box);
    inner->addWidget(d->title1);
    inner->addWidget(d->title2);
    inner->addWidget(d->logo);
    inner->addWidget(d->serverClient, 0, Qt::AlignRight);
    inner->addLayout(form);
    inner->addLayout(buttons);
    inner->addWidget(d->version, 0, Qt::AlignRight);

    auto *outer = new QHBoxLayout(this);
    outer->addStretch();
    outer->addWidget(box);
    outer->addStretch();

    const QString server = settings.lastServer().trimmed();
    d->server->setText(server);
    const bool local = server.isEmpty() || Login::serverUrl(server, QString()).isLocal();
    d->serverClient->setText(local ? QStringLiteral("Server") : QStringLiteral("Client"));
    d->user->setText(settings.lastUser());
    d->remember->setChecked(settings.raw().value(kRememberKey, false).toBool());

    connect(d->password, &QLineEdit::returnPressed, this, &LoginForm::login);
    connect(d->loginButton, &QPushButton::clicked, this, &LoginForm::login);
    connect(d->adminButton, &QPushButton::clicked, this, [this] {
        const QString server = d->server->text();
        Login::Request request;
        request.serverText = server;
        request.defaultAdminPassword = d->settings.defaultAdminPassword();
        request.databasePassword = askDatabasePassword(this);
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
            Messages::instance().error(this, out.messageTitle, out.message);
            return;
        }
        auto *admin = new AdminForm(*out.db, d->settings, nullptr, this);
        new DatabaseHolder(std::move(out.db), admin);
        admin->setWindowFlag(Qt::Window);
        admin->setAttribute(Qt::WA_DeleteOnClose);
        d->adminForm = admin;
        admin->show();
        admin->raise();
        admin->activateWindow();
        d->serverClient->setText(out.serverOrClient);
        d->settings.setServerOrClient(out.serverOrClient);
    });
    connect(d->remember, &QCheckBox::clicked, this, [this] { d->rememberTouched = true; });

    d->password->setFocus();
}

LoginForm::~LoginForm() = default;

void LoginForm::setEmbeddedFile(const QString &file)
{
    d->embeddedFile = file;
}

void LoginForm::prepareForLogin()
{
    d->password->clear();
    if (!d->remember->isChecked()) {
        d->user->clear();
        d->user->setFocus();
    } else {
        d->password->setFocus();
    }
}

void LoginForm::login()
{
    Login::Request request;
    request.serverText = d->server->text();
    request.userName = d->user->text();
    request.password = d->password->text();
    request.hooks = d->hooks;
    request.defaultAdminPassword = d->settings.defaultAdminPassword();
    request.databasePassword = askDatabasePassword(this);

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Login::Outcome out = Login::perform(request, d->embedded());
    request.password.clear();
    QGuiApplication::restoreOverrideCursor();

    if (out.connected)
        d->settings.setLastServer(d->server->text().trimmed());
    if (!out.ok) {
        Messages::instance().error(this, out.messageTitle, out.message);
        d->password->setFocus();
        d->password->selectAll();
        return;
    }

    d->settings.setLastUser(d->user->text().trimmed());
    d->serverClient->setText(out.serverOrClient);
    d->settings.setServerOrClient(out.serverOrClient);

    Database &db = *out.db;
    try {
        // the box follows the school's setting unless the user just changed it here
        if (d->rememberTouched)
            db.exec(QStringLiteral("UPDATE info SET Valu = ? WHERE SNO = 21"),
                    {d->remember->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
        else
            d->remember->setChecked(LookupValue(db, QStringLiteral("info"), QStringLiteral("Valu"),
                                                QStringLiteral("SNO = 21"))
                                        .toInt() != 0);
        d->rememberTouched = false;
        d->settings.raw().setValue(kRememberKey, d->remember->isChecked());

        QPixmap logo;
        if (logo.loadFromData(ReadPicture(db, QStringLiteral("info"), QStringLiteral("SNO"), 1)))
            d->logo->setPixmap(logo.scaledToHeight(kLogoHeight, Qt::SmoothTransformation));
        else
            d->logo->clear();
    } catch (const DbError &) {
        // the remember box and the logo are conveniences; a failure here does not stop login
    }

    d->password->clear();
    if (!d->remember->isChecked()) {
        d->user->clear();
        d->user->setFocus();
    }
    Q_EMIT loggedIn(&out);
}
