/*
 * Tests how SMS gateway settings are saved to and loaded from the info table, with secrets sealed
 * by a SecretBox key file. Each test gets a fresh installed database and a temporary directory for
 * key files. The tests cover round trips, the stored form of secrets, key-file permissions,
 * loading with a missing, different or damaged key, the No SMS choice, rows in an older layout,
 * and one real send to a FakeGateway from loaded settings.
 */
#include "FakeGateway.h"
#include "TestDb.h"
#include "sms/GatewaySettings.h"
#include "sms/SecretBox.h"
#include "sms/SmsSender.h"

#include <QFile>
#include <QNetworkProxy>
#include <QTemporaryDir>
#include <QTest>

namespace {
QString rawValu2(Database &db, int sno)
{
    return db.scalar(QStringLiteral("SELECT Valu2 FROM info WHERE SNO = ?"), {sno}).toString();
}

// The user name is given with surrounding spaces; it loads back as "office", so the save trims it.
void savePhone(Database &db, const SecretBox &box, const QString &password)
{
    saveSmartPhoneSettings(
        db, box, {QStringLiteral(" office "), password, QStringLiteral("192.168.1.20:8080")});
}

void saveProvider(Database &db, const SecretBox &box)
{
    saveProviderSettings(db, box,
                         {QStringLiteral("CITY SCHOOL"), QStringLiteral("api-secret-value"),
                          QStringLiteral("api-token-value"),
                          QStringLiteral("https://sms.example/api")});
}
} // namespace

class TestGatewaySettings : public QObject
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
        m_dir = std::make_unique<QTemporaryDir>();
        m_db = TestDb::createInstalled();
    }

    void roundTripSealsSecrets()
    {
        const SecretBox box(m_dir->filePath(QStringLiteral("sms-gateway.key")));
        // No key file exists before the first seal, and loading settings does not create one.
        QVERIFY(!QFile::exists(box.keyFile()));
        QCOMPARE(loadGatewaySettings(*m_db, box).kind, GatewayKind::None);
        QVERIFY(!QFile::exists(box.keyFile())); // reading makes no key

        savePhone(*m_db, box, QStringLiteral("phone-pass-value"));
        saveProvider(*m_db, box);

        // The key file is readable and writable only by its owner, with no group or other
        // permissions.
        QCOMPARE(QFile::permissions(box.keyFile()),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                     QFileDevice::WriteUser);
        const GatewaySettings s = loadGatewaySettings(*m_db, box);
        QCOMPARE(s.kind, GatewayKind::ProviderApi);
        QCOMPARE(s.phoneUserName, QStringLiteral("office"));
        QCOMPARE(s.phonePassword.value, QStringLiteral("phone-pass-value"));
        QCOMPARE(s.phoneAddress, QStringLiteral("192.168.1.20:8080"));
        QCOMPARE(s.brandName, QStringLiteral("CITY SCHOOL"));
        QCOMPARE(s.apiSecret.value, QStringLiteral("api-secret-value"));
        QCOMPARE(s.apiToken.value, QStringLiteral("api-token-value"));
        QCOMPARE(s.apiUrl, QStringLiteral("https://sms.example/api"));

        const QString raw =
            m_db->scalar(QStringLiteral("SELECT Valu FROM info WHERE SNO = 22")).toString();
        // saveProvider ran last, so the stored kind is "2" for the provider API.
        QCOMPARE(raw, QStringLiteral("2"));
        // Rows 13, 16 and 17 hold the phone password, API secret and API token in sealed form,
        // with no trace of the plain text and within 200 characters.
        for (int sno : {13, 16, 17}) {
            const QString stored = rawValu2(*m_db, sno);
            QVERIFY2(stored.startsWith(QLatin1String("sbx1:")), qPrintable(stored));
            QVERIFY(!stored.contains(QLatin1String("value")));
            QVERIFY(stored.size() <= 200);
        }
        // The brand name is not a secret and is stored in the clear.
        QCOMPARE(rawValu2(*m_db, 15), QStringLiteral("CITY SCHOOL"));
    }

    void longestSecretFitsTheColumn()
    {
        const SecretBox box(m_dir->filePath(QStringLiteral("k")));
        // A secret of exactly MaxSecretBytes characters still round-trips; one more character
        // makes seal throw.
        const QString longest(SecretBox::MaxSecretBytes, QLatin1Char('x'));
        saveSmartPhoneSettings(*m_db, box, {QStringLiteral("u"), longest, QStringLiteral("h:1")});
        QCOMPARE(loadGatewaySettings(*m_db, box).phonePassword.value, longest);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, box.seal(longest + QLatin1Char('x')));
    }

    void emptySecretKeepsTheStoredOne()
    {
        const SecretBox box(m_dir->filePath(QStringLiteral("k")));
        savePhone(*m_db, box, QStringLiteral("first"));
        const QString sealed = rawValu2(*m_db, 13);
        saveSmartPhoneSettings(*m_db, box,
                               {QStringLiteral("new user"), std::nullopt, QStringLiteral("h:2")});
        QCOMPARE(rawValu2(*m_db, 13), sealed);
        const GatewaySettings s = loadGatewaySettings(*m_db, box);
        QCOMPARE(s.phoneUserName, QStringLiteral("new user"));
        QCOMPARE(s.phonePassword.value, QStringLiteral("first"));
    }

    void computerWithoutTheKey()
    {
        const SecretBox office(m_dir->filePath(QStringLiteral("office/sms-gateway.key")));
        const SecretBox other(m_dir->filePath(QStringLiteral("other/sms-gateway.key")));
        saveProvider(*m_db, office);

        // Without a key file the secrets load as empty values flagged unreadable, and SendSms
        // refuses with SecretUnreadable rather than sending empty credentials.
        GatewaySettings s = loadGatewaySettings(*m_db, other);
        QVERIFY(s.apiSecret.unreadable && s.apiToken.unreadable);
        QVERIFY(s.apiSecret.value.isEmpty());
        QVERIFY(s.activeSecretUnreadable());
        QCOMPARE(SendSms(s, QStringLiteral("Hi"), QStringLiteral("03001234567")).status,
                 SmsResult::Status::SecretUnreadable);

        // a different key does not open them either
        const SecretBox stranger(m_dir->filePath(QStringLiteral("stranger/k")));
        // Sealing through stranger makes it create its own key, which still cannot open rows
        // sealed with the office key.
        stranger.seal(QStringLiteral("x"));
        QVERIFY(loadGatewaySettings(*m_db, stranger).apiSecret.unreadable);

        // Copying the office key file to the other path makes the same rows readable.
        QDir().mkpath(QFileInfo(other.keyFile()).absolutePath());
        QVERIFY(QFile::copy(office.keyFile(), other.keyFile()));
        s = loadGatewaySettings(*m_db, other);
        QCOMPARE(s.apiSecret.value, QStringLiteral("api-secret-value"));
        QVERIFY(!s.activeSecretUnreadable());
    }

    void damagedKeyIsNeverReplaced()
    {
        const SecretBox box(m_dir->filePath(QStringLiteral("k")));
        QFile file(box.keyFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a key\n");
        file.close();
        // A key file that cannot be read as a key makes the save throw; the file is left as it was
        // and row 13 keeps its filler.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, savePhone(*m_db, box, QStringLiteral("pw")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("not a key\n"));
        QCOMPARE(rawValu2(*m_db, 13), QStringLiteral("0"));
    }

    void noSmsKeepsThePhoneRows()
    {
        const SecretBox box(m_dir->filePath(QStringLiteral("k")));
        savePhone(*m_db, box, QStringLiteral("pw"));
        saveProvider(*m_db, box);
        const QStringList phoneRows = {rawValu2(*m_db, 12), rawValu2(*m_db, 13),
                                       rawValu2(*m_db, 14)};

        // Choosing No SMS resets the provider rows 15 to 18 to "0" but keeps the phone rows 12 to
        // 14, so the phone password can still be loaded later.
        saveNoSms(*m_db);

        QCOMPARE(QStringList({rawValu2(*m_db, 12), rawValu2(*m_db, 13), rawValu2(*m_db, 14)}),
                 phoneRows);
        for (int sno : {15, 16, 17, 18})
            QCOMPARE(rawValu2(*m_db, sno), QStringLiteral("0"));
        const GatewaySettings s = loadGatewaySettings(*m_db, box);
        QCOMPARE(s.kind, GatewayKind::None);
        QVERIFY(s.brandName.isEmpty() && !s.apiSecret.isSet() && s.apiUrl.isEmpty());
        QCOMPARE(s.phonePassword.value, QStringLiteral("pw"));
    }

    void oldRowsAreRead()
    {
        // filler "0", a password kept in the clear by an older version, rows removed
        m_db->exec(QStringLiteral("UPDATE info SET Valu2 = ? WHERE SNO = 13"),
                   {QStringLiteral("oldpw")});
        m_db->exec(QStringLiteral("UPDATE info SET Valu = ? WHERE SNO = 22"),
                   {QStringLiteral("1")});
        const SecretBox box(m_dir->filePath(QStringLiteral("k")));
        GatewaySettings s = loadGatewaySettings(*m_db, box);
        QCOMPARE(s.kind, GatewayKind::SmartPhone);
        QVERIFY(s.phoneUserName.isEmpty());
        QCOMPARE(s.phonePassword.value, QStringLiteral("oldpw"));

        // ensureGatewayRows restores deleted or NULL rows with "0", including the kind in row 22,
        // and leaves the existing row 13 alone.
        m_db->exec(QStringLiteral("DELETE FROM info WHERE SNO IN (14, 22)"));
        m_db->exec(QStringLiteral("UPDATE info SET Valu2 = NULL WHERE SNO = 16"));
        ensureGatewayRows(*m_db);
        for (int sno : {14, 16})
            QCOMPARE(rawValu2(*m_db, sno), QStringLiteral("0"));
        QCOMPARE(rawValu2(*m_db, 13), QStringLiteral("oldpw"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT Valu FROM info WHERE SNO = 22")).toString(),
                 QStringLiteral("0"));
    }

    void savedSettingsSend()
    {
        FakeGateway gateway;
        const SecretBox box(m_dir->filePath(QStringLiteral("k")));
        saveSmartPhoneSettings(*m_db, box,
                               {QStringLiteral("u"), QStringLiteral("pw"), gateway.baseAddress()});
        const SmsResult r = SendSms(loadGatewaySettings(*m_db, box), QStringLiteral("Hello"),
                                    QStringLiteral("03001234567"));
        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(gateway.requests.size(), 1);
        // The smart-phone password travels in the query string followed by another parameter.
        QVERIFY(gateway.requests.first().rawQuery().contains("password=pw&"));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
};

QTEST_MAIN(TestGatewaySettings)
#include "test_gatewaysettings.moc"
