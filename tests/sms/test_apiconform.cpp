/*
 * Tests the API setting form against a freshly installed test database, a settings file in a
 * per-test temporary directory and a recorder of shown messages. init builds the database,
 * Session, LocalSettings and AppContext in that order because each is built from the one before
 * it, and cleanup drops the form before the context it was built from. Most tests seed gateway
 * settings with saveProviderSettings or saveSmartPhoneSettings, open the form, unlock it with the
 * administrator password, then drive widgets found by object name. They check the recorded
 * messages, the status label and the raw info rows. Gateways are either a FakeGateway on loopback
 * or a closed port, so no test needs an outside network.
 */
#include "FakeGateway.h"
#include "MessageRecorder.h"
#include "ScreenFit.h"
#include "TestDb.h"
#include "core/LocalSettings.h"
#include "core/Session.h"
#include "core/gui/FormRegistry.h"
#include "sms/GatewaySettings.h"
#include "sms/SecretBox.h"
#include "sms/forms/ApiConForm.h"
#include "sms/forms/SmsForms.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Reads the Valu2 column of one info row straight from the table, bypassing loadGatewaySettings,
// so tests see what is really stored: sealed text, clear text or the filler "0".
QString rawValu2(Database &db, int sno)
{
    return db.scalar(QStringLiteral("SELECT Valu2 FROM info WHERE SNO = ?"), {sno}).toString();
}

// a gateway address that refuses at once, so opening checks need no network
QString closedUrl()
{
    return QStringLiteral("http://127.0.0.1:%1/x").arg(FakeGateway::closedPort());
}
} // namespace

class TestApiConForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestDb::requireEngine();
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    }

    void init()
    {
        // A new directory per test keeps each test's key file and school.conf apart from the
        // others.
        m_dir = std::make_unique<QTemporaryDir>();
        m_db = TestDb::createInstalled();
        m_session = std::make_unique<Session>(*m_db);
        m_settings =
            std::make_unique<LocalSettings>(m_dir->filePath(QStringLiteral("school.conf")));
        m_context =
            std::make_unique<AppContext>(AppContext{*m_session, *m_settings, recordedMessages()});
        // Cleared so each test counts only the messages its own actions produce.
        m_messages.clear();
    }

    void cleanup()
    {
        // The form is released first, while the context it was built from still exists.
        m_form.reset();
        m_context.reset();
    }

    void registered()
    {
        FormRegistry registry;
        registerSmsForms(registry);
        // The form is created through the registry by its registered name, as the application
        // would create it, not by constructing ApiConForm directly.
        std::unique_ptr<ChildForm> form(registry.create(QStringLiteral("frmAPICon"), *m_context));
        QVERIFY(qobject_cast<ApiConForm *>(form.get()));
        QCOMPARE(form->windowTitle(), QStringLiteral("API Setting"));
    }

    void refusesWithoutTheAdministratorPassword()
    {
        // The secrets are sealed with box(), which opens them, so this test exercises the password
        // gate rather than key problems.
        saveProviderSettings(
            *m_db, box(),
            {QStringLiteral("BRAND"), QStringLiteral("sec"), QStringLiteral("tok"), closedUrl()});
        open();
        // Before unlocking, the settings boxes do not exist at all, so findChild returns null
        // rather than a hidden widget.
        QVERIFY(!m_form->findChild<QLineEdit *>(QStringLiteral("txtBrandName")));

        // The empty and the wrong password each give exactly one "Login" message; the recorder is
        // cleared after each attempt so the count of 1 holds for both.
        for (const QString &typed : {QString(), QStringLiteral("wrong")}) {
            unlock(typed);
            QCOMPARE(m_messages.entries.size(), 1);
            QCOMPARE(m_messages.entries.first().title, QStringLiteral("Login"));
            QCOMPARE(m_messages.lastText(), QStringLiteral("Password Invalid. Can not login"));
            m_messages.clear();
        }
        QVERIFY(!m_form->isUnlocked());
        QVERIFY(!m_form->findChild<QLineEdit *>(QStringLiteral("txtBrandName")));
        QVERIFY(!m_form->findChild<QPushButton *>(QStringLiteral("cmdSave")));

        // Only the correct password unlocks, and the saved brand name is loaded into its box at
        // that point.
        unlock(QString::fromLatin1(TestDb::AdminPassword));
        QVERIFY(m_form->isUnlocked());
        QCOMPARE(edit("txtBrandName")->text(), QStringLiteral("BRAND"));
    }

    void secretsAreNeverShown()
    {
        saveProviderSettings(*m_db, box(),
                             {QStringLiteral("BRAND"), QStringLiteral("sec-value"),
                              QStringLiteral("tok-value"), closedUrl()});
        openUnlocked();
        // With provider settings saved, the provider option is checked on opening.
        QVERIFY(radio("optProviderApi")->isChecked());
        for (const char *name : {"txtApiPassword", "txtApiText", "txtPassword"}) {
            QLineEdit *e = edit(name);
            QCOMPARE(e->echoMode(), QLineEdit::Password);
            QVERIFY(e->text().isEmpty());
        }
        // A stored secret is shown only through the "(unchanged)" placeholder; the phone password
        // box has none because no phone password was saved.
        QCOMPARE(edit("txtApiPassword")->placeholderText(), QStringLiteral("(unchanged)"));
        QCOMPARE(edit("txtPassword")->placeholderText(), QString());
        // The phone boxes are disabled while the provider option is chosen, and the provider boxes
        // stay enabled.
        QVERIFY(!edit("txtUserName")->isEnabled());
        QVERIFY(edit("txtApiUrl")->isEnabled());
    }

    void unreadableSecretIsReported()
    {
        // The secrets are sealed with a key in another directory, so the form's own key cannot
        // open them.
        saveProviderSettings(
            *m_db, SecretBox(m_dir->filePath(QStringLiteral("elsewhere/k"))),
            {QStringLiteral("B"), QStringLiteral("s"), QStringLiteral("t"), closedUrl()});
        openUnlocked();
        QVERIFY(m_messages.lastText().startsWith(
            QLatin1String("The SMS gateway secret cannot be read on this computer")));
        QCOMPARE(edit("txtApiPassword")->placeholderText(),
                 QStringLiteral("(cannot be read here)"));
    }

    // Each row chooses a gateway kind and fills every required box but one, and expects the single
    // message for the missing one; the last row fills all of them but gives a 101-character
    // secret, one over the limit.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("typed"); // name=value
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("phone user")
            << "optSmartPhone" << QStringList{"txtPassword=p", "txtIPAddress=h:1"} << "User Name"
            << "Enter User Name please.";
        QTest::newRow("phone password")
            << "optSmartPhone" << QStringList{"txtUserName=u", "txtIPAddress=h:1"}
            << "User Password"
            << "Enter User Password please.";
        QTest::newRow("phone address")
            << "optSmartPhone" << QStringList{"txtUserName=u", "txtPassword=p"} << "API/ Port"
            << "Enter Mobile API/Port please.";
        QTest::newRow("brand") << "optProviderApi"
                               << QStringList{"txtApiPassword=p", "txtApiText=t"} << "Brand Name"
                               << "Enter Brand Name please.";
        QTest::newRow("api password")
            << "optProviderApi" << QStringList{"txtBrandName=b", "txtApiText=t"} << "User Password"
            << "Enter User Password please.";
        QTest::newRow("api text") << "optProviderApi"
                                  << QStringList{"txtBrandName=b", "txtApiPassword=p"} << "API Text"
                                  << "Enter Mobile API text please.";
        QTest::newRow("secret too long")
            << "optProviderApi"
            << QStringList{"txtBrandName=b", "txtApiText=t", "txtApiPassword=" + QString(101, 'x')}
            << "User Password"
            << "This secret is too long: at most 100 characters.";
    }

    void saveChecks()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, typed);
        QFETCH(QString, title);
        QFETCH(QString, message);
        openUnlocked();
        radio(option.toLatin1())->click();
        for (const QString &pair : typed)
            QTest::keyClicks(edit(pair.section('=', 0, 0).toLatin1()), pair.section('=', 1));
        // Messages caused by choosing the option or typing are dropped so that only the save's
        // message is counted.
        m_messages.clear();

        click("cmdSave");

        QCOMPARE(m_messages.entries.size(), 1);
        QCOMPARE(m_messages.entries.first().title, title);
        QCOMPARE(m_messages.lastText(), message);
        // Rows 12 to 18 still hold the filler "0" after a refused save, which shows that nothing
        // was written.
        for (int sno = 12; sno <= 18; ++sno)
            QCOMPARE(rawValu2(*m_db, sno), QStringLiteral("0"));
    }

    void saveSealsAndKeepsAnUntouchedSecret()
    {
        // The live fake gateway lets the check made after saving report a connection.
        FakeGateway gateway;
        openUnlocked();
        radio("optSmartPhone")->click();
        QTest::keyClicks(edit("txtUserName"), QStringLiteral("office"));
        QTest::keyClicks(edit("txtPassword"), QStringLiteral("phone-secret"));
        QTest::keyClicks(edit("txtIPAddress"), gateway.baseAddress());
        click("cmdSave");
        QCOMPARE(m_messages.lastText(), QStringLiteral("API information Saved"));
        // Row 13 holds the sealed password, which starts with "sbx1:" and differs from the typed
        // text.
        const QString sealed = rawValu2(*m_db, 13);
        QVERIFY(sealed.startsWith(QLatin1String("sbx1:")));
        QVERIFY(edit("txtPassword")->text().isEmpty());
        QCOMPARE(edit("txtPassword")->placeholderText(), QStringLiteral("(unchanged)"));
        // QTRY_COMPARE polls until the label reads "Server Connected", however long the check
        // after saving takes.
        QTRY_COMPARE(label("lblStatus")->text(), QStringLiteral("Server Connected"));

        // The second save leaves the password box empty, so the stored sealed row must stay
        // byte-for-byte the same and still open to the first password.
        edit("txtUserName")->setText(QStringLiteral("office2"));
        click("cmdSave");
        QCOMPARE(rawValu2(*m_db, 12), QStringLiteral("office2"));
        QCOMPARE(rawValu2(*m_db, 13), sealed);
        QCOMPARE(loadGatewaySettings(*m_db, box()).phonePassword.value,
                 QStringLiteral("phone-secret"));
    }

    // Clicking an option writes the kind to row 22 at once, before any save: "1" for the smart
    // phone and "0" for No SMS.
    void optionsStoreTheKindAtOnce()
    {
        saveProviderSettings(
            *m_db, box(),
            {QStringLiteral("B"), QStringLiteral("s"), QStringLiteral("t"), closedUrl()});
        openUnlocked();
        radio("optSmartPhone")->click();
        QCOMPARE(kind(), QStringLiteral("1"));
        QVERIFY(edit("txtUserName")->isEnabled());
        QVERIFY(!edit("txtBrandName")->isEnabled());

        radio("optNoSms")->click();
        QCOMPARE(kind(), QStringLiteral("0"));
        // With No SMS chosen the check reports no connection even though settings for another kind
        // are stored.
        click("cmdCheck");
        QCOMPARE(label("lblStatus")->text(), QStringLiteral("Server Not Connected"));
        click("cmdSave");
        QCOMPARE(m_messages.lastText(), QStringLiteral("API information Saved"));
        // Saving No SMS clears the provider row 16 to "0" and empties the brand box.
        QCOMPARE(rawValu2(*m_db, 16), QStringLiteral("0"));
        QVERIFY(edit("txtBrandName")->text().isEmpty());
    }

    void sendTestMessage()
    {
        FakeGateway gateway;
        saveSmartPhoneSettings(*m_db, box(),
                               {QStringLiteral("u"), QStringLiteral("pw"), gateway.baseAddress()});
        openUnlocked();
        QTRY_COMPARE(label("lblStatus")->text(), QStringLiteral("Server Connected"));
        // Opening the form makes one reachability request; clearing the list makes the later
        // counts cover only sends.
        QCOMPARE(gateway.requests.size(), 1); // the check on opening
        gateway.requests.clear();
        auto *text = m_form->findChild<QPlainTextEdit *>(QStringLiteral("txtSendText"));
        QCOMPARE(text->toPlainText(),
                 QStringLiteral("This is a test message\nfor GSM port testing\n"));
        text->setPlainText(QString(200, 'x'));
        // The message box caps its text at 150 characters: 200 typed characters leave 150.
        QCOMPARE(text->toPlainText().size(), 150);

        const auto sendWith = [&](const QString &body, const QString &number) {
            text->setPlainText(body);
            edit("txtMobileNo")->setText(number);
            m_messages.clear();
            click("cmdSendTest");
        };
        // A message of spaces only and a 7-digit number are each refused with a message and reach
        // no gateway.
        sendWith(QStringLiteral("  "), QStringLiteral("03001234567"));
        QCOMPARE(m_messages.lastText(), QStringLiteral("Enter messgae to send."));
        sendWith(QStringLiteral("Hi"), QStringLiteral("0300123"));
        QCOMPARE(m_messages.lastText(), QStringLiteral("Enter Mobile Number in it proper format."));
        QVERIFY(gateway.requests.isEmpty());

        // A message with "&" is sent as one request, and the success message arrives once the
        // reply is handled.
        sendWith(QStringLiteral("Hi & bye"), QStringLiteral("03111234567"));
        QTRY_COMPARE(m_messages.entries.size(), 1);
        QCOMPARE(m_messages.entries.first().title, QStringLiteral("SMS Sent"));
        QCOMPARE(m_messages.lastText(), QStringLiteral("SMS sent to the mobile number."));
        QCOMPARE(gateway.requests.size(), 1);

        // All later replies are HTTP 500, so the send fails with an error-kind message that names
        // the status.
        gateway.setReply(500, "down");
        sendWith(QStringLiteral("Hi"), QStringLiteral("03111234567"));
        QTRY_COMPARE(m_messages.entries.size(), 1);
        QCOMPARE(m_messages.entries.first().kind, QStringLiteral("error"));
        QVERIFY(m_messages.lastText().contains(QLatin1String("HTTP 500")));
    }

    void fitsASmallScreen()
    {
        saveProviderSettings(
            *m_db, box(),
            {QStringLiteral("BRAND"), QStringLiteral("sec"), QStringLiteral("tok"), closedUrl()});
        open();
        // The locked layout shows only the gate buttons; after unlocking, the settings buttons
        // must pass the same small-screen check.
        QVERIFY(fitsSmallScreen(*m_form, {"cmdOK", "cmdGateClose"}));
        unlock(QString::fromLatin1(TestDb::AdminPassword));
        QVERIFY(fitsSmallScreen(*m_form, {"cmdCheck", "cmdSendTest", "cmdSave", "cmdClose"}));
    }

private:
    // A key taken from the test's own LocalSettings: secrets sealed with it open in the form,
    // while those sealed with a key elsewhere do not.
    SecretBox box() const { return SecretBox::forSettings(*m_settings); }

    void open() { m_form = std::make_unique<ApiConForm>(*m_context); }

    // Presses Return in the admin password box, which is how the form is unlocked.
    void unlock(const QString &password)
    {
        auto *box = m_form->findChild<QLineEdit *>(QStringLiteral("txtAdminPassword"));
        QVERIFY(box);
        box->setText(password);
        QTest::keyClick(box, Qt::Key_Return);
    }

    void openUnlocked()
    {
        open();
        unlock(QString::fromLatin1(TestDb::AdminPassword));
        QVERIFY(m_form->isUnlocked());
    }

    // Stops the whole run with qFatal if the box is missing, because every caller uses the pointer
    // at once; radio and label return null instead.
    QLineEdit *edit(const char *name) const
    {
        auto *e = m_form->findChild<QLineEdit *>(QLatin1String(name));
        if (!e)
            qFatal("no box %s", name);
        return e;
    }
    QRadioButton *radio(const char *name) const
    {
        return m_form->findChild<QRadioButton *>(QLatin1String(name));
    }
    QLabel *label(const char *name) const
    {
        return m_form->findChild<QLabel *>(QLatin1String(name));
    }
    void click(const char *name) { m_form->findChild<QPushButton *>(QLatin1String(name))->click(); }
    // The gateway kind is kept as a digit in Valu of row 22, not in Valu2 like the other gateway
    // rows.
    QString kind() const
    {
        return m_db->scalar(QStringLiteral("SELECT Valu FROM info WHERE SNO = 22")).toString();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<LocalSettings> m_settings;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<ApiConForm> m_form;
    MessageRecorder m_messages;
};

QTEST_MAIN(TestApiConForm)
#include "test_apiconform.moc"
