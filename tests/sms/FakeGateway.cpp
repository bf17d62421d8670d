/*
 * An HTTP server on a loopback port for SMS tests: it records each complete request in requests
 * and answers with the reply set by setReply, unless silent is set. Bytes that arrive in pieces
 * wait in a "buffer" property on the socket until the headers and a Content-Length body are in.
 * closedPort yields a port with nothing listening.
 */
#include "FakeGateway.h"

#include <QTcpSocket>
#include <QUrl>

QByteArray FakeGateway::Request::rawQuery() const
{
    const int q = target.indexOf('?');
    return q < 0 ? QByteArray() : target.mid(q + 1);
}

// '+' becomes a space before percent decoding, so an encoded "%2B" still decodes to '+'.
QList<QPair<QString, QString>> FakeGateway::Request::params(const QByteArray &encoded) const
{
    QList<QPair<QString, QString>> out;
    for (const QByteArray &pair : encoded.split('&')) {
        const int eq = pair.indexOf('=');
        const auto decode = [](QByteArray v) {
            return QUrl::fromPercentEncoding(v.replace('+', ' '));
        };
        out.append({decode(pair.left(eq)), decode(eq < 0 ? QByteArray() : pair.mid(eq + 1))});
    }
    return out;
}

FakeGateway::FakeGateway()
{
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // Drains every pending connection per signal; each socket deletes itself after
        // disconnecting.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString FakeGateway::baseAddress() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void FakeGateway::setReply(int status, const QByteArray &body, const QByteArray &reason)
{
    m_status = status;
    m_body = body;
    m_reason = reason;
}

// Listens on a free port and lets it go, so connecting there is normally refused.
quint16 FakeGateway::closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // closed again when probe goes
}

void FakeGateway::serve(QTcpSocket *socket)
{
    QByteArray buffered = socket->property("buffer").toByteArray() + socket->readAll();
    const int headerEnd = buffered.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        socket->setProperty("buffer", buffered);
        return;
    }
    // Header lines split on '\n'; trimmed() drops the trailing '\r'.
    const QList<QByteArray> lines = buffered.left(headerEnd).split('\n');
    Request r;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.method = first.value(0);
    r.target = first.value(1);
    int length = 0;
    for (const QByteArray &line : lines.mid(1)) {
        const int colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length")
            length = value.toInt();
        else if (name == "content-type")
            r.contentType = value;
    }
    // Waits for the whole body: with headerEnd 100 and Content-Length 20, 124 bytes are needed.
    if (buffered.size() < headerEnd + 4 + length) {
        socket->setProperty("buffer", buffered);
        return;
    }
    r.body = buffered.mid(headerEnd + 4, length);
    // Cleared so a later request on the same socket starts fresh.
    socket->setProperty("buffer", QByteArray());
    requests.append(r);
    // A silent gateway records the request but never replies, leaving the client waiting.
    if (silent)
        return;
    socket->write("HTTP/1.1 " + QByteArray::number(m_status) + ' ' + m_reason +
                  "\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                  QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
    socket->disconnectFromHost();
}
