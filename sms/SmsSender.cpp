/*
 * Sends one SMS through the configured gateway and probes whether the gateway answers, using Qt
 * networking. send first runs local checks. It then puts the parameters in the URL query for the
 * smartphone gateway, or in a form body for the provider API, posts under a timeout and turns the
 * reply into an SmsResult. Every result, local refusals included, is delivered later through the
 * event loop by callback and the sent signal, with the settings' secrets scrubbed from its
 * message. SendSms and CheckGatewayReachable wrap these calls in a local event loop for a blocking
 * answer.
 */
#include "SmsSender.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

Q_LOGGING_CATEGORY(lcSms, "school.sms")

namespace {
using Status = SmsResult::Status;

const QString ServerErrorTitle = QStringLiteral("Server Error");

SmsResult result(Status status, const QString &title, const QString &message)
{
    SmsResult r;
    r.status = status;
    r.title = title;
    r.message = message;
    return r;
}

// Percent-encodes every byte outside the unreserved set, including & and =, which is what keeps
// one parameter from running into another.
QByteArray enc(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}

// The phone gateway's address is often typed as "192.168.1.20:8080".
QUrl webAddress(const QString &typed)
{
    const QString text = typed.trimmed();
    QUrl url(text.contains(QLatin1String("://")) ? text : QStringLiteral("http://") + text,
             QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

QUrl probeAddress(const GatewaySettings &s)
{
    switch (s.kind) {
    case GatewayKind::SmartPhone:
        return webAddress(s.phoneAddress);
    case GatewayKind::ProviderApi:
        return webAddress(s.apiUrl);
    case GatewayKind::None:
        break;
    }
    return {};
}

// The checks a message must pass before anything goes on the wire.
std::optional<SmsResult> refuseBeforeSending(const GatewaySettings &s, const QString &number)
{
    // The first failing check is the one reported, so e.g. a missing user name hides a missing
    // password.
    if (s.kind == GatewayKind::None)
        return result(Status::Off, QStringLiteral("SMS"),
                      QStringLiteral("SMS is off: \"No SMS\" is chosen in API Setting."));
    const bool phone = s.kind == GatewayKind::SmartPhone;
    // The same checks serve both kinds: for the provider the brand name stands as user, the API
    // secret as password and the API token as the "API/Port" field.
    const QString &user = phone ? s.phoneUserName : s.brandName;
    const StoredSecret &password = phone ? s.phonePassword : s.apiSecret;
    const QString &port = phone ? s.phoneAddress : s.apiToken.value;
    if (user.trimmed().isEmpty())
        return result(Status::NotConfigured, QStringLiteral("User Name"),
                      QStringLiteral("User Name is not specified."));
    // Tested before emptiness, because an unreadable secret also has an empty value and would
    // otherwise be reported as not specified.
    if (s.activeSecretUnreadable())
        return result(Status::SecretUnreadable, QStringLiteral("SMS Gateway"),
                      QStringLiteral("The SMS gateway secret cannot be read on this computer. Copy "
                                     "the key file from the computer where the settings were "
                                     "saved, or enter the secret again in API Setting."));
    if (password.value.isEmpty())
        return result(Status::NotConfigured, QStringLiteral("User Password"),
                      QStringLiteral("User password is not specified."));
    if (port.trimmed().isEmpty())
        return result(Status::NotConfigured, QStringLiteral("API/Port"),
                      QStringLiteral("Enter API/Port."));
    if (!phone && s.apiUrl.trimmed().isEmpty())
        return result(Status::NotConfigured, QStringLiteral("API URL"),
                      QStringLiteral("Enter API URL."));
    if (!probeAddress(s).isValid())
        return result(Status::NotConfigured,
                      phone ? QStringLiteral("API/Port") : QStringLiteral("API URL"),
                      QStringLiteral("The gateway address \"%1\" is not a web address.")
                          .arg(phone ? s.phoneAddress : s.apiUrl));
    if (!isUsableCellNumber(number))
        return result(Status::InvalidNumber, QStringLiteral("Mobile No"),
                      QStringLiteral("Enter Mobile Number in it proper format."));
    return std::nullopt;
}

struct Outgoing
{
    QNetworkRequest request;
    QByteArray body;
};

// Every value is percent-encoded: a message text can never add or replace a parameter.
Outgoing buildRequest(const GatewaySettings &s, const QString &text, const QString &number)
{
    Outgoing out;
    // Valid here, since send only builds a request after refuseBeforeSending passed.
    QUrl url = probeAddress(s);
    if (s.kind == GatewayKind::SmartPhone) {
        QString path = url.path();
        while (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        url.setPath(path + QStringLiteral("/SendSMS"));
        const QByteArray query = "username=" + enc(s.phoneUserName.trimmed()) +
                                 "&password=" + enc(s.phonePassword.value) +
                                 "&phone=" + enc(number) + "&message=" + enc(text);
        // The query text is already fully percent-encoded by enc(), so it is set as it stands in
        // StrictMode.
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
        url.setFragment(QString());
    } else {
        // The provider gets its values in the POST body, and its URL is used as typed.
        out.body = "api_token=" + enc(s.apiToken.value) + "&api_secret=" + enc(s.apiSecret.value) +
                   "&message=" + enc(text) + "&to=" + enc(number) +
                   "&from=" + enc(s.brandName.trimmed());
    }
    out.request.setUrl(url);
    out.request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QStringLiteral("application/x-www-form-urlencoded"));
    return out;
}

QString bodyExcerpt(const QByteArray &body)
{
    // At most 2000 bytes are decoded and whitespace is collapsed, then the text is cut to 200
    // characters plus "...", so a long HTML error page gives a short reason.
    QString text = QString::fromUtf8(body.left(2000)).simplified();
    if (text.size() > 200)
        text = text.left(200) + QStringLiteral("...");
    return text;
}

QString errorName(QNetworkReply::NetworkError error)
{
    const char *key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    // Uses the enum's name, e.g. "SslHandshakeFailedError", falling back to the number when the
    // value has no name.
    return key ? QString::fromLatin1(key) : QString::number(int(error));
}

// Built from the error code and the status alone: a reply's errorString() carries the
// request address, and with it the phone gateway's password.
SmsResult readSendReply(QNetworkReply *reply, bool timedOut)
{
    // Status 0 means no HTTP answer arrived, so only the network error can explain the failure.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0) {
        switch (reply->error()) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::UnknownNetworkError:
            return result(Status::NotConnected, ServerErrorTitle,
                          QStringLiteral("Server or Mobile is not connected."));
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:
            // The send timer's abort shows as OperationCanceledError; timedOut tells it apart from
            // a cancel for another reason, which falls through to the generic failure.
            if (timedOut || reply->error() == QNetworkReply::TimeoutError)
                return result(Status::NotConnected, ServerErrorTitle,
                              QStringLiteral("Server or Mobile did not answer in time."));
            break;
        default:
            break;
        }
        return result(
            Status::Failed, ServerErrorTitle,
            QStringLiteral("The message could not be sent (%1).").arg(errorName(reply->error())));
    }
    // Once any HTTP status is present the body decides, and gatewayRefusal may find a refusal even
    // in a 200 answer.
    const QByteArray body = reply->readAll();
    if (const std::optional<QString> refusal = gatewayRefusal(status, body)) {
        QString text = QStringLiteral("The SMS gateway refused the message (HTTP %1).").arg(status);
        if (!refusal->isEmpty())
            text += QLatin1Char(' ') + *refusal;
        SmsResult r = result(Status::Failed, ServerErrorTitle, text);
        r.httpStatus = status;
        return r;
    }
    SmsResult r = result(Status::Sent, QStringLiteral("SMS Sent"),
                         QStringLiteral("SMS sent to the mobile number."));
    r.httpStatus = status;
    return r;
}

bool isTrue(const QJsonValue &v)
{
    // Strings other than empty, "0" or "false" (any case) are true, numbers when nonzero, objects
    // always, arrays when not empty, and null or undefined never.
    if (v.isBool())
        return v.toBool();
    if (v.isString())
        return !v.toString().trimmed().isEmpty() && v.toString().trimmed() != QLatin1String("0") &&
               v.toString().compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    if (v.isDouble())
        return v.toDouble() != 0;
    return v.isObject() || (v.isArray() && !v.toArray().isEmpty());
}

QString jsonReason(const QJsonObject &o)
{
    // The first string-valued key in this order wins; an error field holding an object is searched
    // the same way, e.g. {"error":{"detail":"bad token"}} gives "bad token".
    for (const char *key : {"message", "error_message", "description", "detail"})
        if (o.value(QLatin1String(key)).isString())
            return o.value(QLatin1String(key)).toString();
    const QJsonValue error = o.value(QLatin1String("error"));
    if (error.isString())
        return error.toString();
    if (error.isObject())
        return jsonReason(error.toObject());
    return {};
}
} // namespace

bool isUsableCellNumber(const QString &number)
{
    // Accepts exactly 11 ASCII digits starting with "03"; any space, dash or leading + makes the
    // number unusable.
    if (number.size() != 11 || !number.startsWith(QLatin1String("03")))
        return false;
    for (QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString redactSecrets(QString text, const QStringList &secrets)
{
    for (const QString &secret : secrets) {
        if (secret.isEmpty())
            continue;
        // Besides the clear text, the percent-encoded and HTML-escaped forms are replaced too,
        // since a secret may appear that way inside a URL or a returned page; matching ignores
        // case.
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(secret));
        for (const QString &form : {secret, encoded, encoded.toLower(), secret.toHtmlEscaped()})
            text.replace(form, QStringLiteral("***"), Qt::CaseInsensitive);
    }
    return text;
}

std::optional<QString> gatewayRefusal(int httpStatus, const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    const QJsonObject json = doc.isObject() ? doc.object() : QJsonObject();
    const QString reason = doc.isObject() ? jsonReason(json) : bodyExcerpt(body);
    // Any status outside 2xx is a refusal, e.g. a 401 with {"message":"bad key"} returns "bad
    // key".
    if (httpStatus < 200 || httpStatus > 299)
        return reason;
    if (doc.isObject()) {
        const QJsonValue success = json.value(QLatin1String("success"));
        const QString status = json.value(QLatin1String("status")).toString().trimmed().toLower();
        static const QStringList failures = {QStringLiteral("error"), QStringLiteral("failed"),
                                             QStringLiteral("failure"), QStringLiteral("fail"),
                                             QStringLiteral("rejected")};
        // E.g. a 200 with {"status":"Failed","message":"no credit"} returns "no credit", while
        // {"success":true} returns nullopt.
        if ((success.isBool() && !success.toBool()) || failures.contains(status) ||
            isTrue(json.value(QLatin1String("error"))))
            return reason;
        return std::nullopt;
    }
    // A non-JSON 2xx answer is a refusal only when its first 20 bytes start with "error" or "fail"
    // in any case.
    const QString start = QString::fromUtf8(body.left(20)).trimmed().toLower();
    if (start.startsWith(QLatin1String("error")) || start.startsWith(QLatin1String("fail")))
        return reason;
    return std::nullopt;
}

SmsSender::SmsSender(QObject *parent) : QObject(parent)
{
}

void SmsSender::finishLater(SmsResult r, SendCallback done)
{
    // Queued, so a caller's callback never runs before send() returns, even for a refusal decided
    // on the spot; the result is logged unless it succeeded or SMS is off.
    QMetaObject::invokeMethod(
        this,
        [this, r, done = std::move(done)] {
            if (!r.ok() && r.status != Status::Off)
                qCWarning(lcSms).noquote() << "message not sent:" << r.message;
            if (done)
                done(r);
            Q_EMIT sent(r);
        },
        Qt::QueuedConnection);
}

void SmsSender::send(const GatewaySettings &settings, const QString &text, const QString &number,
                     SendCallback done)
{
    // Taken once and captured, so both a local refusal and the reply's message are scrubbed of the
    // same secrets.
    const QStringList secrets = settings.secrets();
    if (std::optional<SmsResult> refused = refuseBeforeSending(settings, number)) {
        refused->message = redactSecrets(refused->message, secrets);
        finishLater(*refused, std::move(done));
        return;
    }
    qCDebug(lcSms) << "sending a message to" << number << "through gateway kind"
                   << int(settings.kind);
    const Outgoing out = buildRequest(settings, text, number);
    // Both kinds are sent as POST; for the smartphone the body is empty and the parameters ride in
    // the URL.
    QNetworkReply *reply = m_network.post(out.request, out.body);
    // Shared with the timer lambda so readSendReply can tell a timeout abort from other cancels.
    auto timedOut = std::make_shared<bool>(false);
    // The timer's context is the reply, so once the reply is deleted a pending timeout no longer
    // fires on it.
    QTimer::singleShot(m_sendTimeoutMs, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, secrets, timedOut, done = std::move(done)]() mutable {
                // deleteLater keeps the reply alive while it is still read below.
                reply->deleteLater();
                SmsResult r = readSendReply(reply, *timedOut);
                r.message = redactSecrets(r.message, secrets);
                finishLater(r, std::move(done));
            });
}

void SmsSender::checkReachable(const GatewaySettings &settings, ProbeCallback done)
{
    const auto finish = [this, done](bool reachable) {
        if (done)
            done(reachable);
        Q_EMIT reachabilityChecked(reachable);
    };
    const QUrl address = probeAddress(settings);
    if (!address.isValid()) {
        // An unusable address still reports false through the queue, so the callback arrives the
        // same way as for a real probe.
        QMetaObject::invokeMethod(
            this, [finish] { finish(false); }, Qt::QueuedConnection);
        return;
    }
    QNetworkReply *reply = m_network.get(QNetworkRequest(address));
    // On timeout the abort finishes the reply with no HTTP status, which counts as unreachable.
    QTimer::singleShot(m_probeTimeoutMs, reply, [reply] { reply->abort(); });
    connect(reply, &QNetworkReply::finished, this, [reply, finish] {
        reply->deleteLater();
        // any answer at all, even an error page, shows the gateway is there
        finish(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() > 0);
    });
}

SmsResult SendSms(const GatewaySettings &settings, const QString &text, const QString &number,
                  int timeoutMs)
{
    SmsSender sender;
    sender.setSendTimeout(timeoutMs);
    std::optional<SmsResult> r;
    // A local loop turns the queued callback into a return value; user input events are held back
    // while it waits.
    QEventLoop loop;
    sender.send(settings, text, number, [&](const SmsResult &got) {
        r = got;
        loop.quit();
    });
    // send always delivers through the queue, so r is not yet set here and the loop runs until the
    // callback quits it.
    if (!r)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return *r;
}

bool CheckGatewayReachable(const GatewaySettings &settings, int timeoutMs)
{
    SmsSender sender;
    sender.setProbeTimeout(timeoutMs);
    std::optional<bool> r;
    QEventLoop loop;
    sender.checkReachable(settings, [&](bool reachable) {
        r = reachable;
        loop.quit();
    });
    if (!r)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return *r;
}
