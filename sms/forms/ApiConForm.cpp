/*
 * Runs the administrator-gated SMS gateway settings page. The constructor shows only a password
 * gate, and unlock checks the password against the database, builds the settings page, loads the
 * stored settings and probes reachability. The radio buttons store the gateway kind at once. The
 * other boxes are written only by save, which validates them for the chosen kind, saves them and
 * reloads m_stored from the database. boxSettings lays the boxes over m_stored, so check and
 * sendTest use what is typed, and an empty secret box stands for the stored secret.
 */
#include "ApiConForm.h"
#include "ui_ApiConForm.h"
#include "ui_ApiConSettings.h"

#include "SmsForms.h"
#include "core/db/DbError.h"
#include "core/gui/Messages.h"
#include "core/security/AdminPassword.h"
#include "sms/SmsSender.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextOption>

namespace {
// Texts for lblStatus: check shows Connected only after a probe reports the gateway reachable.
const QString Connected = QStringLiteral("Server Connected");
const QString NotConnected = QStringLiteral("Server Not Connected");
// Placeholder for a secret box when a secret is stored; the stored value itself is never put into
// the box.
const QString Unchanged = QStringLiteral("(unchanged)");
const QString DefaultTestText = QStringLiteral("This is a test message\nfor GSM port testing\n");

// Empties the box and hints at the stored secret's state. Unreadable is tested first, so it wins
// over isSet; with no secret there is no hint.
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
    // Trimming makes whitespace-only typing count as empty, so "  " keeps the stored secret
    // instead of replacing it with blanks.
    const QString typed = edit->text().trimmed();
    return typed.isEmpty() ? stored : StoredSecret{typed};
}

std::optional<QString> typedSecret(const QLineEdit *edit)
{
    // Trimmed the same way as fromBox; nullopt stands for "nothing typed" when passed to the save
    // functions.
    const QString typed = edit->text().trimmed();
    return typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
}
} // namespace

ApiConForm::ApiConForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_box(SecretBox::forSettings(context.settings)),
      m_ui(std::make_unique<Ui::ApiConForm>())
{
    m_ui->setupUi(this);
    connect(m_ui->cmdOK, &QPushButton::clicked, this, &ApiConForm::unlock);
    connect(m_ui->txtAdminPassword, &QLineEdit::returnPressed, this, &ApiConForm::unlock);
    connect(m_ui->cmdGateClose, &QPushButton::clicked, this, &ApiConForm::closeForm);
    // Only the password gate exists at this point, so focus goes straight to the password box.
    m_ui->txtAdminPassword->setFocus();
}

ApiConForm::~ApiConForm() = default;

void ApiConForm::unlock()
{
    // The password is first tried as typed. Only if that fails and it has outer whitespace is the
    // trimmed form tried: " abc" fails, then "abc" is checked. A password whose real value has
    // spaces still matches on the first try.
    const QString typed = m_ui->txtAdminPassword->text();
    bool ok = false;
    try {
        ok = AdminPassword::verify(db(), typed) ||
             (typed.trimmed() != typed && AdminPassword::verify(db(), typed.trimmed()));
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Error"), e.message());
        return;
    }
    // Cleared after both a right and a wrong password, so the password does not stay in the box
    // once it has been checked.
    m_ui->txtAdminPassword->clear();
    if (!ok) {
        messages().error(this, QStringLiteral("Login"),
                         QStringLiteral("Password Invalid. Can not login"));
        m_ui->txtAdminPassword->setFocus();
        return;
    }
    // The page is built only on the first successful unlock, while loadSettings rereads the
    // database every time.
    if (!m_settingsPage)
        buildSettingsPage();
    m_ui->stkPages->setCurrentWidget(m_settingsPage);
    loadSettings();
}

void ApiConForm::buildSettingsPage()
{
    // made only now: before the password nothing of the settings exists on screen
    m_settingsPage = new QWidget(m_ui->stkPages);
    m_page = std::make_unique<Ui::ApiConSettings>();
    Ui::ApiConSettings &ui = *m_page;
    ui.setupUi(m_settingsPage);
    // The test message box is set to right-to-left text direction.
    QTextOption rtl = ui.txtSendText->document()->defaultTextOption();
    rtl.setTextDirection(Qt::RightToLeft);
    ui.txtSendText->document()->setDefaultTextOption(rtl);
    ui.txtSendText->setPlainText(DefaultTestText);
    // Five text lines tall, whatever the font.
    ui.txtSendText->setFixedHeight(ui.txtSendText->fontMetrics().lineSpacing() * 5);
    // Sample number in the accepted form: 11 digits beginning with "03".
    ui.txtMobileNo->setText(QStringLiteral("03001234567"));
    m_ui->stkPages->addWidget(m_settingsPage);

    // Parented to the form, so it is destroyed with it. Both probes and test sends use it.
    m_sender = new SmsSender(this);

    // Clicking a radio button goes through chooseKind, which writes the kind to the database at
    // once, without Save.
    connect(ui.optSmartPhone, &QRadioButton::clicked, this,
            [this] { chooseKind(GatewayKind::SmartPhone); });
    connect(ui.optProviderApi, &QRadioButton::clicked, this,
            [this] { chooseKind(GatewayKind::ProviderApi); });
    connect(ui.optNoSms, &QRadioButton::clicked, this, [this] { chooseKind(GatewayKind::None); });
    connect(ui.cmdCheck, &QPushButton::clicked, this, &ApiConForm::check);
    connect(ui.cmdSave, &QPushButton::clicked, this, &ApiConForm::save);
    connect(ui.cmdClose, &QPushButton::clicked, this, &ApiConForm::closeForm);
    connect(ui.cmdSendTest, &QPushButton::clicked, this, &ApiConForm::sendTest);
    // Caps the test text at MaxTestText (150). A 200-character paste is cut to its first 150
    // characters and the cursor moved to the end. setPlainText emits textChanged again, but that
    // pass finds 150 characters and changes nothing.
    connect(ui.txtSendText, &QPlainTextEdit::textChanged, this, [this] {
        QPlainTextEdit *box = m_page->txtSendText;
        const QString text = box->toPlainText();
        if (text.size() > MaxTestText) {
            box->setPlainText(text.left(MaxTestText));
            box->moveCursor(QTextCursor::End);
        }
    });
}

void ApiConForm::loadSettings()
{
    try {
        // On a database error the boxes keep their previous contents, and no probe runs.
        m_stored = loadGatewaySettings(db(), m_box);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Error"), e.message());
        return;
    }
    m_page->txtUserName->setText(m_stored.phoneUserName);
    m_page->txtIPAddress->setText(m_stored.phoneAddress);
    m_page->txtBrandName->setText(m_stored.brandName);
    m_page->txtApiUrl->setText(m_stored.apiUrl);
    // Secrets appear only as placeholders; the secret boxes are emptied.
    showSecretPlaceholders();
    // Any kind other than SmartPhone or ProviderApi selects "No SMS".
    QRadioButton *option = m_stored.kind == GatewayKind::SmartPhone    ? m_page->optSmartPhone
                           : m_stored.kind == GatewayKind::ProviderApi ? m_page->optProviderApi
                                                                       : m_page->optNoSms;
    // setChecked does not emit clicked, so loading does not write the kind back through
    // chooseKind.
    option->setChecked(true);
    enableForKind(m_stored.kind);
    // The warning does not stop loading; the reachability probe below still runs.
    if (m_stored.activeSecretUnreadable())
        messages().warning(
            this, QStringLiteral("SMS Gateway"),
            QStringLiteral("The SMS gateway secret cannot be read on this computer: the key file "
                           "%1 is missing or is not the one it was saved with. Copy that file "
                           "from the computer where the settings were saved. A secret saved "
                           "again here makes a new key, which the other computers then need.")
                .arg(m_box.keyFile()));
    // Probes with the settings just loaded, so the status label matches them.
    check();
}

void ApiConForm::showSecretPlaceholders()
{
    setPlaceholder(m_page->txtPassword, m_stored.phonePassword);
    setPlaceholder(m_page->txtApiPassword, m_stored.apiSecret);
    setPlaceholder(m_page->txtApiText, m_stored.apiToken);
}

GatewayKind ApiConForm::selectedKind() const
{
    // When no radio button is checked, the result is None.
    if (m_page->optSmartPhone->isChecked())
        return GatewayKind::SmartPhone;
    if (m_page->optProviderApi->isChecked())
        return GatewayKind::ProviderApi;
    return GatewayKind::None;
}

void ApiConForm::chooseKind(GatewayKind kind)
{
    // m_stored.kind changes only after the store succeeds. On failure the frames are still enabled
    // for the clicked kind, so the screen can differ from the database until the next load.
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
    // Only the chosen kind's frame is editable; None disables both.
    m_page->fraSmartPhone->setEnabled(kind == GatewayKind::SmartPhone);
    m_page->fraProviderApi->setEnabled(kind == GatewayKind::ProviderApi);
}

GatewaySettings ApiConForm::boxSettings() const
{
    // Starts from m_stored so that anything not in the boxes keeps its stored value. The text
    // fields are trimmed.
    GatewaySettings s = m_stored;
    s.kind = selectedKind();
    s.phoneUserName = m_page->txtUserName->text().trimmed();
    s.phonePassword = fromBox(m_page->txtPassword, m_stored.phonePassword);
    s.phoneAddress = m_page->txtIPAddress->text().trimmed();
    s.brandName = m_page->txtBrandName->text().trimmed();
    s.apiSecret = fromBox(m_page->txtApiPassword, m_stored.apiSecret);
    s.apiToken = fromBox(m_page->txtApiText, m_stored.apiToken);
    s.apiUrl = m_page->txtApiUrl->text().trimmed();
    return s;
}

void ApiConForm::check()
{
    // Each probe takes a new serial, and its callback shows the result only if no later check has
    // started. Example: check 1 starts, then check 2 starts (serial 2). Check 1's late answer sees
    // 1 != 2 and is dropped.
    const int serial = ++m_probeSerial;
    const auto show = [this](bool connected) {
        m_page->lblStatus->setText(connected ? Connected : NotConnected);
        m_page->lblStatus->setStyleSheet(
            connected ? QStringLiteral("background-color: green; color: white")
                      : QStringLiteral("background-color: #ff8c00"));
    };
    const GatewaySettings s = boxSettings();
    // "No SMS" shows Not Connected without a probe. The serial has still moved on, so any probe
    // still running is ignored.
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
    // Probes again with the reloaded settings, then confirms the save.
    if (saveChecked()) {
        check();
        messages().information(this, QStringLiteral("Saved"),
                               QStringLiteral("API information Saved"));
    }
}

bool ApiConForm::saveChecked()
{
    // refuse returns false, so each validation step can return it directly from saveChecked.
    const auto refuse = [this](const QString &title, const QString &text, QLineEdit *focus) {
        messages().warning(this, title, text);
        focus->setFocus();
        return false;
    };
    // A secret box must be filled when nothing is stored or the stored secret cannot be opened
    // here. Otherwise leaving it empty keeps the stored secret.
    const auto needed = [](const QLineEdit *edit, const StoredSecret &stored) {
        return edit->text().trimmed().isEmpty() && (!stored.isSet() || stored.unreadable);
    };
    const auto tooLong = [](const QLineEdit *edit) {
        // The limit is counted in UTF-8 bytes of the trimmed text, so a non-ASCII character counts
        // as more than one.
        return edit->text().trimmed().toUtf8().size() > SecretBox::MaxSecretBytes;
    };
    const QString tooLongText = QStringLiteral("This secret is too long: at most %1 characters.")
                                    .arg(SecretBox::MaxSecretBytes);
    try {
        // Validates the kind on screen, not m_stored.kind. The first box that fails gets focus,
        // and nothing is saved.
        switch (selectedKind()) {
        case GatewayKind::SmartPhone:
            if (m_page->txtUserName->text().trimmed().isEmpty())
                return refuse(QStringLiteral("User Name"),
                              QStringLiteral("Enter User Name please."), m_page->txtUserName);
            if (needed(m_page->txtPassword, m_stored.phonePassword))
                return refuse(QStringLiteral("User Password"),
                              QStringLiteral("Enter User Password please."), m_page->txtPassword);
            if (tooLong(m_page->txtPassword))
                return refuse(QStringLiteral("User Password"), tooLongText, m_page->txtPassword);
            if (m_page->txtIPAddress->text().trimmed().isEmpty())
                return refuse(QStringLiteral("API/ Port"),
                              QStringLiteral("Enter Mobile API/Port please."),
                              m_page->txtIPAddress);
            // User name and address are passed as typed. The password is passed as typedSecret:
            // trimmed, or nullopt when empty.
            saveSmartPhoneSettings(db(), m_box,
                                   {m_page->txtUserName->text(), typedSecret(m_page->txtPassword),
                                    m_page->txtIPAddress->text()});
            break;
        case GatewayKind::ProviderApi:
            if (m_page->txtBrandName->text().trimmed().isEmpty())
                return refuse(QStringLiteral("Brand Name"),
                              QStringLiteral("Enter Brand Name please."), m_page->txtBrandName);
            if (needed(m_page->txtApiPassword, m_stored.apiSecret))
                return refuse(QStringLiteral("User Password"),
                              QStringLiteral("Enter User Password please."),
                              m_page->txtApiPassword);
            if (tooLong(m_page->txtApiPassword))
                return refuse(QStringLiteral("User Password"), tooLongText, m_page->txtApiPassword);
            if (needed(m_page->txtApiText, m_stored.apiToken))
                return refuse(QStringLiteral("API Text"),
                              QStringLiteral("Enter Mobile API text please."), m_page->txtApiText);
            if (tooLong(m_page->txtApiText))
                return refuse(QStringLiteral("API Text"), tooLongText, m_page->txtApiText);
            // The API URL is passed without any check and may be empty.
            saveProviderSettings(db(), m_box,
                                 {m_page->txtBrandName->text(), typedSecret(m_page->txtApiPassword),
                                  typedSecret(m_page->txtApiText), m_page->txtApiUrl->text()});
            break;
        case GatewayKind::None:
            // "No SMS" saves no fields from the boxes.
            saveNoSms(db());
            break;
        }
        // Reloads so m_stored matches the database. Later empty secret boxes then fall back to the
        // secrets just saved.
        m_stored = loadGatewaySettings(db(), m_box);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Error"), e.message());
        return false;
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("SMS Gateway"), QString::fromUtf8(e.what()));
        return false;
    }
    // Brand name and URL are rewritten from the reloaded settings. The secret boxes are emptied
    // back to placeholders, and the other boxes keep what was typed.
    m_page->txtBrandName->setText(m_stored.brandName);
    m_page->txtApiUrl->setText(m_stored.apiUrl);
    showSecretPlaceholders();
    return true;
}

void ApiConForm::sendTest()
{
    // The text is sent as written; it is trimmed only to test that it is not empty.
    const QString text = m_page->txtSendText->toPlainText();
    const QString number = m_page->txtMobileNo->text().trimmed();
    if (text.trimmed().isEmpty()) {
        messages().warning(this, QStringLiteral("Message"),
                           QStringLiteral("Enter messgae to send."));
        m_page->txtSendText->setFocus();
        return;
    }
    if (!isUsableCellNumber(number)) {
        messages().warning(this, QStringLiteral("Mobile No"),
                           QStringLiteral("Enter Mobile Number in it proper format."));
        m_page->txtMobileNo->setFocus();
        return;
    }
    m_page->cmdSendTest->setEnabled(false);
    // Uses boxSettings, so unsaved typed values are what the test uses. The button stays disabled
    // until this callback, which SmsSender calls even when nothing could be sent.
    m_sender->send(boxSettings(), text, number, [this](const SmsResult &result) {
        m_page->cmdSendTest->setEnabled(true);
        // "Off" is reported as information rather than as a problem.
        if (result.ok() || result.status == SmsResult::Status::Off)
            messages().information(this, result.title, result.message);
        else
            showSmsProblem(messages(), this, result);
    });
}

void ApiConForm::closeForm()
{
    // Inside an MDI sub-window, that window is closed so its frame goes too; otherwise the widget
    // closes itself.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}
