#include "ApiConForm.h"

#include "SmsForms.h"
#include "core/db/DbError.h"
#include "core/gui/Messages.h"
#include "core/security/AdminPassword.h"
#include "sms/SmsSender.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextOption>
#include <QVBoxLayout>

namespace {
const QString Connected = QStringLiteral("Server Connected");
const QString NotConnected = QStringLiteral("Server Not Connected");
const QString Unchanged = QStringLiteral("(unchanged)");
const QString DefaultTestText = QStringLiteral("This is a test message\nfor GSM port testing\n");

QLineEdit *box(QWidget *parent, const char *name, bool secret = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (secret)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

QPushButton *button(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

void setPlaceholder(QLineEdit *edit, const StoredSecret &secret)
{
    edit->clear();
    edit->setPlaceholderText(secret.unreadable ? QStringLiteral("(cannot be read here)")
                             : secret.isSet()  ? Unchanged
                                               : QString());
}

// What a secret box stands for: its text when typed, else the stored secret.
StoredSecret fromBox(const QLineEdit *edit, const StoredSecret &stored)
{
    const QString typed = edit->text().trimmed();
    return typed.isEmpty() ? stored : StoredSecret{typed};
}

std::optional<QString> typedSecret(const QLineEdit *edit)
{
    const QString typed = edit->text().trimmed();
    return typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
}
} // namespace

ApiConForm::ApiConForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_box(SecretBox::forSettings(context.settings)),
      m_pages(new QStackedWidget(this)), m_adminPassword(box(this, "txtAdminPassword", true))
{
    setObjectName(QStringLiteral("frmAPICon"));
    setWindowTitle(QStringLiteral("API Setting"));

    auto *gate = new QGroupBox(QStringLiteral("Administrator"), m_pages);
    gate->setObjectName(QStringLiteral("fraAdmin"));
    auto *gateRow = new QHBoxLayout(gate);
    gateRow->addWidget(new QLabel(QStringLiteral("Enter Password:"), gate));
    m_adminPassword->setParent(gate);
    gateRow->addWidget(m_adminPassword);
    auto *ok = button(gate, QStringLiteral("OK"), "cmdOK");
    auto *gateClose = button(gate, QStringLiteral("Close"), "cmdGateClose");
    gateRow->addWidget(ok);
    gateRow->addWidget(gateClose);
    m_pages->addWidget(gate);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, &ApiConForm::unlock);
    connect(m_adminPassword, &QLineEdit::returnPressed, this, &ApiConForm::unlock);
    connect(gateClose, &QPushButton::clicked, this, &ApiConForm::closeForm);
    m_adminPassword->setFocus();
}

void ApiConForm::unlock()
{
    const QString typed = m_adminPassword->text();
    bool ok = false;
    try {
        ok = AdminPassword::verify(db(), typed) ||
             (typed.trimmed() != typed && AdminPassword::verify(db(), typed.trimmed()));
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Error"), e.message());
        return;
    }
    m_adminPassword->clear();
    if (!ok) {
        messages().error(this, QStringLiteral("Login"),
                         QStringLiteral("Password Invalid. Can not login"));
        m_adminPassword->setFocus();
        return;
    }
    if (!m_settingsPage)
        buildSettingsPage();
    m_pages->setCurrentWidget(m_settingsPage);
    loadSettings();
}

void ApiConForm::buildSettingsPage()
{
    m_settingsPage = new QWidget(m_pages);
    QWidget *page = m_settingsPage;

    m_optPhone = new QRadioButton(QStringLiteral("SMART Phone"), page);
    m_optPhone->setObjectName(QStringLiteral("optSmartPhone"));
    m_optProvider = new QRadioButton(QStringLiteral("Network Provider API"), page);
    m_optProvider->setObjectName(QStringLiteral("optProviderApi"));
    m_optNone = new QRadioButton(QStringLiteral("No SMS"), page);
    m_optNone->setObjectName(QStringLiteral("optNoSms"));
    m_optNone->setStyleSheet(QStringLiteral("color: red"));
    auto *options = new QHBoxLayout;
    for (QRadioButton *o : {m_optPhone, m_optProvider, m_optNone})
        options->addWidget(o);

    auto *phone = new QGroupBox(QStringLiteral("SMART Phone"), page);
    phone->setObjectName(QStringLiteral("fraSmartPhone"));
    m_phoneFrame = phone;
    m_phoneUser = box(phone, "txtUserName");
    m_phonePassword = box(phone, "txtPassword", true);
    m_phoneAddress = box(phone, "txtIPAddress");
    auto *phoneForm = new QFormLayout(phone);
    phoneForm->addRow(QStringLiteral("User Name:"), m_phoneUser);
    phoneForm->addRow(QStringLiteral("Password:"), m_phonePassword);
    phoneForm->addRow(QStringLiteral("IP Address:"), m_phoneAddress);

    auto *provider = new QGroupBox(QStringLiteral("Network Provider API"), page);
    provider->setObjectName(QStringLiteral("fraProviderApi"));
    m_providerFrame = provider;
    m_brand = box(provider, "txtBrandName");
    m_apiSecret = box(provider, "txtApiPassword", true);
    m_apiToken = box(provider, "txtApiText", true);
    m_apiUrl = box(provider, "txtApiUrl");
    auto *providerForm = new QFormLayout(provider);
    providerForm->addRow(QStringLiteral("Brand Name:"), m_brand);
    providerForm->addRow(QStringLiteral("Password:"), m_apiSecret);
    providerForm->addRow(QStringLiteral("API Text:"), m_apiToken);
    providerForm->addRow(QStringLiteral("API URL:"), m_apiUrl);
    m_apiUrl->setMinimumWidth(300);

    m_status = new QLabel(QStringLiteral("Sever Connected"), page);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setAutoFillBackground(true);
    m_check = button(page, QStringLiteral("Check"), "cmdCheck");
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_check);

    auto *test = new QGroupBox(page);
    test->setObjectName(QStringLiteral("fraTest"));
    m_testText = new QPlainTextEdit(test);
    m_testText->setObjectName(QStringLiteral("txtSendText"));
    QTextOption rtl = m_testText->document()->defaultTextOption();
    rtl.setTextDirection(Qt::RightToLeft);
    m_testText->document()->setDefaultTextOption(rtl);
    m_testText->setPlainText(DefaultTestText);
    m_testText->setFixedHeight(m_testText->fontMetrics().lineSpacing() * 5);
    m_testNumber = box(test, "txtMobileNo");
    m_testNumber->setMaxLength(11);
    m_testNumber->setText(QStringLiteral("03001234567"));
    m_sendTest = button(test, QStringLiteral("Send SMS for Testing"), "cmdSendTest");
    auto *testForm = new QFormLayout(test);
    testForm->addRow(QStringLiteral("Send Text "), m_testText);
    testForm->addRow(QStringLiteral("To mobile #"), m_testNumber);
    testForm->addRow(QString(), m_sendTest);

    auto *save = button(page, QStringLiteral("Save"), "cmdSave");
    auto *close = button(page, QStringLiteral("Close"), "cmdClose");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(options);
    layout->addWidget(phone);
    layout->addWidget(provider);
    layout->addLayout(statusRow);
    layout->addWidget(test);
    layout->addLayout(buttons);
    m_pages->addWidget(page);

    m_sender = new SmsSender(this);

    connect(m_optPhone, &QRadioButton::clicked, this,
            [this] { chooseKind(GatewayKind::SmartPhone); });
    connect(m_optProvider, &QRadioButton::clicked, this,
            [this] { chooseKind(GatewayKind::ProviderApi); });
    connect(m_optNone, &QRadioButton::clicked, this, [this] { chooseKind(GatewayKind::None); });
    connect(m_check, &QPushButton::clicked, this, &ApiConForm::check);
    connect(save, &QPushButton::clicked, this, &ApiConForm::save);
    connect(close, &QPushButton::clicked, this, &ApiConForm::closeForm);
    connect(m_sendTest, &QPushButton::clicked, this, &ApiConForm::sendTest);
    connect(m_testText, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_testText->toPlainText();
        if (text.size() > MaxTestText) {
            m_testText->setPlainText(text.left(MaxTestText));
            m_testText->moveCursor(QTextCursor::End);
        }
    });
}

void ApiConForm::loadSettings()
{
    try {
        m_stored = loadGatewaySettings(db(), m_box);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Error"), e.message());
        return;
    }
    m_phoneUser->setText(m_stored.phoneUserName);
    m_phoneAddress->setText(m_stored.phoneAddress);
    m_brand->setText(m_stored.brandName);
    m_apiUrl->setText(m_stored.apiUrl);
    showSecretPlaceholders();
    QRadioButton *option = m_stored.kind == GatewayKind::SmartPhone    ? m_optPhone
                           : m_stored.kind == GatewayKind::ProviderApi ? m_optProvider
                                                                       : m_optNone;
    option->setChecked(true);
    enableForKind(m_stored.kind);
    if (m_stored.activeSecretUnreadable())
        messages().warning(
            this, QStringLiteral("SMS Gateway"),
            QStringLiteral("The SMS gateway secret cannot be read on this computer: the key file "
                           "%1 is missing or is not the one it was saved with. Copy that file "
                           "from the computer where the settings were saved. A secret saved "
                           "again here makes a new key, which the other computers then need.")
                .arg(m_box.keyFile()));
    check();
}

void ApiConForm::showSecretPlaceholders()
{
    setPlaceholder(m_phonePassword, m_stored.phonePassword);
    setPlaceholder(m_apiSecret, m_stored.apiSecret);
    setPlaceholder(m_apiToken, m_stored.apiToken);
}

GatewayKind ApiConForm::selectedKind() const
{
    if (m_optPhone->isChecked())
        return GatewayKind::SmartPhone;
    if (m_optProvider->isChecked())
        return GatewayKind::ProviderApi;
    return GatewayKind::None;
}

void ApiConForm::chooseKind(GatewayKind kind)
{
    try {
        storeGatewayKind(db(), kind);
        m_stored.kind = kind;
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Error"), e.message());
    }
    enableForKind(kind);
}

void ApiConForm::enableForKind(GatewayKind kind)
{
    m_phoneFrame->setEnabled(kind == GatewayKind::SmartPhone);
    m_providerFrame->setEnabled(kind == GatewayKind::ProviderApi);
}

GatewaySettings ApiConForm::boxSettings() const
{
    GatewaySettings s = m_stored;
    s.kind = selectedKind();
    s.phoneUserName = m_phoneUser->text().trimmed();
    s.phonePassword = fromBox(m_phonePassword, m_stored.phonePassword);
    s.phoneAddress = m_phoneAddress->text().trimmed();
    s.brandName = m_brand->text().trimmed();
    s.apiSecret = fromBox(m_apiSecret, m_stored.apiSecret);
    s.apiToken = fromBox(m_apiToken, m_stored.apiToken);
    s.apiUrl = m_apiUrl->text().trimmed();
    return s;
}

void ApiConForm::check()
{
    const int serial = ++m_probeSerial;
    const auto show = [this](bool connected) {
        m_status->setText(connected ? Connected : NotConnected);
        m_status->setStyleSheet(connected ? QStringLiteral("background-color: green; color: white")
                                          : QStringLiteral("background-color: #ff8c00"));
    };
    const GatewaySettings s = boxSettings();
    if (s.kind == GatewayKind::None) {
        show(false);
        return;
    }
    m_sender->checkReachable(s, [this, serial, show](bool reachable) {
        if (serial == m_probeSerial) // else a later check has taken over
            show(reachable);
    });
}

void ApiConForm::save()
{
    if (saveChecked()) {
        check();
        messages().information(this, QStringLiteral("Saved"),
                               QStringLiteral("API information Saved"));
    }
}

bool ApiConForm::saveChecked()
{
    const auto refuse = [this](const QString &title, const QString &text, QLineEdit *focus) {
        messages().warning(this, title, text);
        focus->setFocus();
        return false;
    };
    const auto needed = [](const QLineEdit *edit, const StoredSecret &stored) {
        return edit->text().trimmed().isEmpty() && (!stored.isSet() || stored.unreadable);
    };
    const auto tooLong = [](const QLineEdit *edit) {
        return edit->text().trimmed().toUtf8().size() > SecretBox::MaxSecretBytes;
    };
    const QString tooLongText = QStringLiteral("This secret is too long: at most %1 characters.")
                                    .arg(SecretBox::MaxSecretBytes);
    try {
        switch (selectedKind()) {
        case GatewayKind::SmartPhone:
            if (m_phoneUser->text().trimmed().isEmpty())
                return refuse(QStringLiteral("User Name"),
                              QStringLiteral("Enter User Name please."), m_phoneUser);
            if (needed(m_phonePassword, m_stored.phonePassword))
                return refuse(QStringLiteral("User Password"),
                              QStringLiteral("Enter User Password please."), m_phonePassword);
            if (tooLong(m_phonePassword))
                return refuse(QStringLiteral("User Password"), tooLongText, m_phonePassword);
            if (m_phoneAddress->text().trimmed().isEmpty())
                return refuse(QStringLiteral("API/ Port"),
                              QStringLiteral("Enter Mobile API/Port please."), m_phoneAddress);
            saveSmartPhoneSettings(
                db(), m_box,
                {m_phoneUser->text(), typedSecret(m_phonePassword), m_phoneAddress->text()});
            break;
        case GatewayKind::ProviderApi:
            if (m_brand->text().trimmed().isEmpty())
                return refuse(QStringLiteral("Brand Name"),
                              QStringLiteral("Enter Brand Name please."), m_brand);
            if (needed(m_apiSecret, m_stored.apiSecret))
                return refuse(QStringLiteral("User Password"),
                              QStringLiteral("Enter User Password please."), m_apiSecret);
            if (tooLong(m_apiSecret))
                return refuse(QStringLiteral("User Password"), tooLongText, m_apiSecret);
            if (needed(m_apiToken, m_stored.apiToken))
                return refuse(QStringLiteral("API Text"),
                              QStringLiteral("Enter Mobile API text please."), m_apiToken);
            if (tooLong(m_apiToken))
                return refuse(QStringLiteral("API Text"), tooLongText, m_apiToken);
            saveProviderSettings(db(), m_box,
                                 {m_brand->text(), typedSecret(m_apiSecret),
                                  typedSecret(m_apiToken), m_apiUrl->text()});
            break;
        case GatewayKind::None:
            saveNoSms(db());
            break;
        }
        m_stored = loadGatewaySettings(db(), m_box);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Error"), e.message());
        return false;
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("SMS Gateway"), QString::fromUtf8(e.what()));
        return false;
    }
    m_brand->setText(m_stored.brandName);
    m_apiUrl->setText(m_stored.apiUrl);
    showSecretPlaceholders();
    return true;
}

void ApiConForm::sendTest()
{
    const QString text = m_testText->toPlainText();
    const QString number = m_testNumber->text().trimmed();
    if (text.trimmed().isEmpty()) {
        messages().warning(this, QStringLiteral("Message"),
                           QStringLiteral("Enter messgae to send."));
        m_testText->setFocus();
        return;
    }
    if (!isUsableCellNumber(number)) {
        messages().warning(this, QStringLiteral("Mobile No"),
                           QStringLiteral("Enter Mobile Number in it proper format."));
        m_testNumber->setFocus();
        return;
    }
    m_sendTest->setEnabled(false);
    m_sender->send(boxSettings(), text, number, [this](const SmsResult &result) {
        m_sendTest->setEnabled(true);
        if (result.ok() || result.status == SmsResult::Status::Off)
            messages().information(this, result.title, result.message);
        else
            showSmsProblem(messages(), this, result);
    });
}

void ApiConForm::closeForm()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}
