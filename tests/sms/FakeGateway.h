#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QUrlQuery>

// A tiny HTTP server on 127.0.0.1 that records each request and answers with a canned reply.
class FakeGateway : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query exactly as sent
        QByteArray contentType;
        QByteArray body;

        QByteArray path() const { return target.left(target.indexOf('?')); }
        QByteArray rawQuery() const;
        // Values decoded, as a gateway reads them.
        QList<QPair<QString, QString>> params(const QByteArray &encoded) const;
    };

    FakeGateway();
    quint16 port() const { return m_server.serverPort(); }
    QString baseAddress() const; // "127.0.0.1:<port>"

    // Every later request gets this answer.
    void setReply(int status, const QByteArray &body, const QByteArray &reason = "Reply");

    // Reads requests but never answers.
    bool silent = false;
    QList<Request> requests;

    // A port on which nothing listens.
    static quint16 closedPort();

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    int m_status = 200;
    QByteArray m_reason = "OK";
    QByteArray m_body = "OK";
};
