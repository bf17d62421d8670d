#pragma once

#include "GatewaySettings.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QNetworkReply;

// What became of one message. The texts are for the user and never contain a secret.
struct SmsResult
{
    enum class Status {
        Sent,             // the gateway accepted it
        Off,              // "No SMS": nothing was sent
        NotConfigured,    // a setting the gateway needs is empty
        SecretUnreadable, // the stored secret cannot be opened on this computer
        InvalidNumber,    // not a mobile number: 11 digits beginning with "03"
        NotConnected,     // the gateway could not be reached
        Failed,           // the gateway refused it, or the exchange failed
    };
    Status status = Status::Failed;
    QString title;
    QString message;
    int httpStatus = 0; // 0 when no answer came

    bool ok() const { return status == Status::Sent; }
};

// A number messages can go to: 11 digits beginning with "03".
bool isUsableCellNumber(const QString &number);

// Replaces every secret (as typed and as it travels percent-encoded) in text with "***".
QString redactSecrets(QString text, const QStringList &secrets);

// Sends messages through the gateway without blocking: every call ends in its callback and
// signal, later, in this object's thread (also when nothing could be sent).
class SmsSender : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultSendTimeoutMs = 15000;
    static constexpr int DefaultProbeTimeoutMs = 2000;

    using SendCallback = std::function<void(const SmsResult &)>;
    using ProbeCallback = std::function<void(bool reachable)>;

    explicit SmsSender(QObject *parent = nullptr);

    void setSendTimeout(int ms) { m_sendTimeoutMs = ms; }
    void setProbeTimeout(int ms) { m_probeTimeoutMs = ms; }

    void send(const GatewaySettings &settings, const QString &text, const QString &number,
              SendCallback done = {});
    // True when the gateway's address gives any HTTP answer.
    void checkReachable(const GatewaySettings &settings, ProbeCallback done = {});

Q_SIGNALS:
    void sent(const SmsResult &result);
    void reachabilityChecked(bool reachable);

private:
    void finishLater(SmsResult result, SendCallback done);
    void onSendFinished(QNetworkReply *reply, const QStringList &secrets, SendCallback done);

    QNetworkAccessManager m_network;
    int m_sendTimeoutMs = DefaultSendTimeoutMs;
    int m_probeTimeoutMs = DefaultProbeTimeoutMs;
};

// The same, waiting for the answer (command line, tests, batch work off the GUI thread).
SmsResult SendSms(const GatewaySettings &settings, const QString &text, const QString &number,
                  int timeoutMs = SmsSender::DefaultSendTimeoutMs);
bool CheckGatewayReachable(const GatewaySettings &settings,
                           int timeoutMs = SmsSender::DefaultProbeTimeoutMs);

// How a gateway's answer reads: a 2xx status whose body does not report an error. Returns
// the gateway's own reason when it refused (empty when accepted).
std::optional<QString> gatewayRefusal(int httpStatus, const QByteArray &body);
