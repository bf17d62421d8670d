/*
 * Tests SendSms, CheckGatewayReachable and SmsSender against FakeGateway instances on loopback,
 * using GatewaySettings built in memory for each gateway kind. The secrets and the message contain
 * characters with meaning in URLs and form bodies, so the request checks prove that every value
 * survives encoding. Other tests map gateway replies to SmsResult, refuse bad settings before any
 * request, handle closed ports and timeouts, deliver results later through a callback and a
 * signal, and keep every secret out of logs and result text. m_gateway is created once and
 * supplies the address for the refusal rows, and its empty request list shows that none of them
 * sent anything.
 */
#include "FakeGateway.h"
#include "sms/SmsSender.h"

#include <QLoggingCategory>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

using Status = SmsResult::Status;
using Params = QList<QPair<QString, QString>>;

namespace {
// Tries to add a parameter, end the query and start a fragment.
const QString Hostile = QStringLiteral("Fee paid &to=0300&x=1 #? +100% done");
// Ten digits after the leading "03"; the refusal rows vary this shape.
const QString Number = QStringLiteral("03001234567");
// Each secret holds characters such as "&", "=", "+", "/", "?", "#" or a space, so sending any of
// them unencoded would change the parameters the gateway reads.
const QString PhonePassword = QStringLiteral("p@ss&word=1+2");
const QString ApiSecret = QStringLiteral("s3cret/key?");
const QString ApiToken = QStringLiteral("tok en#42");

GatewaySettings phoneGateway(const QString &address)
{
    GatewaySettings s;
    s.kind = GatewayKind::SmartPhone;
    s.phoneUserName = QStringLiteral("office user");
    s.phonePassword.value = PhonePassword;
    s.phoneAddress = address;
    s.apiSecret.value = ApiSecret; // loaded settings hold both kinds' secrets
    s.apiToken.value = ApiToken;
    return s;
}

GatewaySettings providerGateway(const QString &url)
{
    GatewaySettings s;
    s.kind = GatewayKind::ProviderApi;
    s.brandName = QStringLiteral("CITY SCHOOL");
    s.apiSecret.value = ApiSecret;
    s.apiToken.value = ApiToken;
    s.apiUrl = url;
    s.phonePassword.value = PhonePassword;
    return s;
}

// Collects every logged message as "category: text" while captureLog is installed.
QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    g_log << QStringLiteral("%1: %2").arg(QString::fromLatin1(context.category), text);
}

// Every form in which a secret could leak: as typed and as sent.
QStringList leakForms()
{
    QStringList out;
    for (const QString &s : {PhonePassword, ApiSecret, ApiToken})
        out << s << QString::fromLatin1(QUrl::toPercentEncoding(s));
    return out;
}
} // namespace

class TestSmsSender : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        // Created here so the data function refusedBeforeSending_data can read its address before
        // the test runs.
        m_gateway = std::make_unique<FakeGateway>();
    }

    void smartPhoneRequestEncodesEveryValue()
    {
        FakeGateway gateway;
        // The address ends in "/" yet the request path is exactly "/SendSMS", so the sender does
        // not double the slash.
        const SmsResult r = SendSms(phoneGateway(gateway.baseAddress() + "/"), Hostile, Number);

        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(gateway.requests.size(), 1);
        const FakeGateway::Request &req = gateway.requests.first();
        QCOMPARE(req.method, QByteArray("POST"));
        QCOMPARE(req.path(), QByteArray("/SendSMS"));
        QVERIFY(req.body.isEmpty());
        const Params expected = {{"username", "office user"},
                                 {"password", PhonePassword},
                                 {"phone", Number},
                                 {"message", Hostile}};
        // The smart-phone gateway gets all four values in the query with an empty body, and each
        // decodes back to what was given, in this order.
        QCOMPARE(req.params(req.rawQuery()), expected);
    }

    void providerRequestEncodesEveryValue()
    {
        FakeGateway gateway;
        const QString url = QStringLiteral("http://%1/api/send").arg(gateway.baseAddress());
        const SmsResult r = SendSms(providerGateway(url), Hostile, Number);

        QVERIFY2(r.ok(), qPrintable(r.message));
        QCOMPARE(gateway.requests.size(), 1);
        const FakeGateway::Request &req = gateway.requests.first();
        QCOMPARE(req.method, QByteArray("POST"));
        QCOMPARE(req.target, QByteArray("/api/send"));
        QCOMPARE(req.contentType, QByteArray("application/x-www-form-urlencoded"));
        const Params expected = {{"api_token", ApiToken},
                                 {"api_secret", ApiSecret},
                                 {"message", Hostile},
                                 {"to", Number},
                                 {"from", "CITY SCHOOL"}};
        // The provider gets a form-encoded body in this parameter order, and the target is exactly
        // the URL's path with no query added.
        QCOMPARE(req.params(req.body), expected);
    }

    // A non-2xx status, a JSON status of "error", success false, or text beginning "ERROR" each
    // count as a failure; a JSON "success" with a null error, plain text, or an empty 204 reply
    // counts as sent.
    void gatewayAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("reason");
        QTest::newRow("server error") << 500 << QByteArray("Internal error") << false << "HTTP 500";
        QTest::newRow("refused with json")
            << 401 << QByteArray(R"({"error":"bad token"})") << false << "bad token";
        QTest::newRow("200 with status error")
            << 200 << QByteArray(R"({"status":"error","message":"Invalid number"})") << false
            << "Invalid number";
        QTest::newRow("200 with success false")
            << 200 << QByteArray(R"({"success":false})") << false << "HTTP 200";
        QTest::newRow("200 with error text")
            << 200 << QByteArray("ERROR: no credit") << false << "no credit";
        QTest::newRow("json accepted")
            << 200 << QByteArray(R"({"status":"success","error":null,"id":7})") << true << "";
        QTest::newRow("text accepted") << 200 << QByteArray("Message queued") << true << "";
        QTest::newRow("empty accepted") << 204 << QByteArray() << true << "";
    }

    void gatewayAnswer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, sent);
        QFETCH(QString, reason);
        FakeGateway gateway;
        gateway.setReply(status, body);

        const SmsResult r =
            SendSms(phoneGateway(gateway.baseAddress()), QStringLiteral("Hi"), Number);

        QCOMPARE(r.ok(), sent);
        // The reply's status is reported in httpStatus whether or not the send is accepted.
        QCOMPARE(r.httpStatus, status);
        if (!sent) {
            QCOMPARE(r.status, Status::Failed);
            QCOMPARE(r.title, QStringLiteral("Server Error"));
            QVERIFY2(r.message.contains(reason), qPrintable(r.message));
        }
    }

    void unreachableGateway()
    {
        const GatewaySettings s =
            phoneGateway(QStringLiteral("127.0.0.1:%1").arg(FakeGateway::closedPort()));
        const SmsResult r = SendSms(s, QStringLiteral("Hi"), Number);
        // A closed port counts as not connected, both for sending and for the reachability check.
        QCOMPARE(r.status, Status::NotConnected);
        QCOMPARE(r.title, QStringLiteral("Server Error"));
        QCOMPARE(r.message, QStringLiteral("Server or Mobile is not connected."));
        QVERIFY(!CheckGatewayReachable(s));
    }

    void silentGatewayTimesOut()
    {
        FakeGateway gateway;
        gateway.silent = true;
        const SmsResult r =
            SendSms(phoneGateway(gateway.baseAddress()), QStringLiteral("Hi"), Number, 300);
        QCOMPARE(r.status, Status::NotConnected);
        QCOMPARE(r.message, QStringLiteral("Server or Mobile did not answer in time."));
        QVERIFY(!CheckGatewayReachable(phoneGateway(gateway.baseAddress()), 300));
    }

    // Any HTTP answer, even 404, counts as reachable; the provider check uses GET.
    void anyAnswerMeansReachable()
    {
        FakeGateway gateway;
        gateway.setReply(404, "Not here");
        const QString url = QStringLiteral("http://%1/api/send").arg(gateway.baseAddress());
        QVERIFY(CheckGatewayReachable(phoneGateway(gateway.baseAddress())));
        QVERIFY(CheckGatewayReachable(providerGateway(url)));
        QCOMPARE(gateway.requests.size(), 2);
        QCOMPARE(gateway.requests.at(1).method, QByteArray("GET"));
        QVERIFY(!CheckGatewayReachable(GatewaySettings()));
    }

    void refusedBeforeSending_data()
    {
        QTest::addColumn<GatewaySettings>("settings");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");

        // Every row points at m_gateway, so any request that got through would show up in its
        // list.
        const QString address = m_gateway->baseAddress();
        const QString url = QStringLiteral("http://%1/api").arg(address);

        QTest::newRow("no sms") << GatewaySettings() << Number << int(Status::Off) << "SMS"
                                << "SMS is off: \"No SMS\" is chosen in API Setting.";
        GatewaySettings s = phoneGateway(address);
        s.phoneUserName.clear();
        QTest::newRow("no user") << s << Number << int(Status::NotConfigured) << "User Name"
                                 << "User Name is not specified.";
        s = phoneGateway(address);
        // An empty password is refused just as an empty user name is, each with its own title.
        s.phonePassword = {};
        QTest::newRow("no password") << s << Number << int(Status::NotConfigured) << "User Password"
                                     << "User password is not specified.";
        s = providerGateway(url);
        s.apiToken = {};
        QTest::newRow("no api text") << s << Number << int(Status::NotConfigured) << "API/Port"
                                     << "Enter API/Port.";
        s = providerGateway(QString());
        QTest::newRow("no api url") << s << Number << int(Status::NotConfigured) << "API URL"
                                    << "Enter API URL.";
        s = providerGateway(url);
        // An empty secret marked unreadable is refused with SecretUnreadable, not as a missing
        // setting.
        s.apiSecret = {QString(), true};
        QTest::newRow("secret unreadable here")
            << s << Number << int(Status::SecretUnreadable) << "SMS Gateway"
            << "The SMS gateway secret cannot be read on this computer. Copy the key file from the "
               "computer where the settings were saved, or enter the secret again in API Setting.";
        // Rows for 10 and 12 digits, a number that does not start with "03", a hyphen and an empty
        // number, all refused as InvalidNumber.
        for (const char *bad : {"0300123456", "030012345678", "04001234567", "0300-123456", ""})
            QTest::addRow("number \"%s\"", bad) << phoneGateway(address) << QString::fromLatin1(bad)
                                                << int(Status::InvalidNumber) << "Mobile No"
                                                << "Enter Mobile Number in it proper format.";
    }

    void refusedBeforeSending()
    {
        QFETCH(GatewaySettings, settings);
        QFETCH(QString, number);
        QFETCH(int, status);
        QFETCH(QString, title);
        QFETCH(QString, message);

        const SmsResult r = SendSms(settings, QStringLiteral("Hi"), number);

        QCOMPARE(int(r.status), status);
        QCOMPARE(r.title, title);
        QCOMPARE(r.message, message);
        QVERIFY(m_gateway->requests.isEmpty());
    }

    void senderAnswersLaterByCallbackAndSignal()
    {
        FakeGateway gateway;
        SmsSender sender;
        QSignalSpy spy(&sender, &SmsSender::sent);
        QList<SmsResult> called;
        sender.send(phoneGateway(gateway.baseAddress()), QStringLiteral("Hi"), Number,
                    [&](const SmsResult &r) { called << r; });
        // send returns before the result exists; the result comes once through the callback and
        // once through the sent signal.
        QVERIFY(called.isEmpty()); // nothing waits for the network
        QVERIFY(spy.wait(5000));
        QCOMPARE(called.size(), 1);
        QVERIFY(called.first().ok());
        QCOMPARE(spy.size(), 1);

        // Even settings refused at once, with kind Off, are reported through the signal after send
        // returns.
        sender.send(GatewaySettings(), QStringLiteral("Hi"), Number);
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.last().first().value<SmsResult>().status, Status::Off);
    }

    void secretsNeverInOutput()
    {
        g_log.clear();
        // All debug categories are enabled and the handler is replaced, so any logged text from
        // the sends is captured.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        const QtMessageHandler previous = qInstallMessageHandler(captureLog);

        FakeGateway gateway;
        QByteArray echo = "Denied for";
        for (const QString &form : leakForms())
            echo += ' ' + form.toUtf8();
        // The 403 reply echoes every form of every secret back, so a message that quoted the reply
        // would leak them unless they are masked.
        gateway.setReply(403, echo, "Forbidden");
        const QString url = QStringLiteral("http://%1/api").arg(gateway.baseAddress());
        const QString closed = QStringLiteral("127.0.0.1:%1").arg(FakeGateway::closedPort());
        QList<SmsResult> results = {
            SendSms(phoneGateway(gateway.baseAddress()), Hostile, Number),
            SendSms(providerGateway(url), Hostile, Number),
            SendSms(phoneGateway(closed), Hostile, Number),
            SendSms(providerGateway(QStringLiteral("http://%1/x").arg(closed)), Hostile, Number),
            SendSms(phoneGateway(QStringLiteral("http://[bad")), Hostile, Number),
        };

        // The previous handler and filter rules are restored before any check, so failed checks
        // print normally.
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());

        QStringList outputs = g_log;
        for (const SmsResult &r : results) {
            QVERIFY(!r.ok());
            outputs << r.title << r.message;
        }
        QVERIFY(g_log.size() >= results.size()); // the failures were logged
        // The echoed secrets are replaced by "***" in the message built from the reply.
        QVERIFY(results.first().message.contains(QLatin1String("Denied for ***")));
        // Case-insensitive so that a percent-encoded secret written with other hex letter cases is
        // still caught.
        for (const QString &text : outputs)
            for (const QString &secret : leakForms())
                QVERIFY2(!text.contains(secret, Qt::CaseInsensitive), qPrintable(text));
    }

private:
    std::unique_ptr<FakeGateway> m_gateway; // must never be asked
};

QTEST_MAIN(TestSmsSender)
#include "test_smssender.moc"
