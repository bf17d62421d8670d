/*
 * Turns connection text into a DbUrl and back. parse accepts an sqlite: path or a postgresql: or
 * postgres: URI. It rejects a password, an unknown option or an option value that would break the
 * ';'-joined option string; any failure leaves the engine Invalid with the error set. toString
 * rebuilds the text from the stored parts, and isLocal judges from the engine and host whether the
 * data is on this computer.
 */
#include "DbUrl.h"

#include <QFileInfo>
#include <QHostInfo>
#include <QUrl>
#include <QUrlQuery>

namespace {
// libpq parameters we pass on from the URL's query part; anything else is refused so a
// typo does not silently connect with other settings than meant.
const QStringList kAllowedOptions = {
    "sslmode",          "sslrootcert",         "sslcert", "sslkey", "connect_timeout",
    "application_name", "target_session_attrs"};
} // namespace

DbUrl DbUrl::sqliteFile(const QString &path)
{
    DbUrl u;
    u.m_engine = Engine::SQLite;
    // Relative paths are made absolute against the current directory, so the URL keeps naming the
    // same file.
    u.m_path = QFileInfo(path).absoluteFilePath();
    return u;
}

DbUrl DbUrl::parse(const QString &text)
{
    DbUrl u;
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        QString path = t.mid(7);
        if (path.startsWith(QLatin1String("//")))
            path = path.mid(2);
        if (path.isEmpty()) {
            u.m_error = QStringLiteral("The database URL names no file.");
            return u;
        }
        return sqliteFile(path);
    }
    if (t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        const QUrl url(t, QUrl::StrictMode);
        if (!url.isValid()) {
            u.m_error = QStringLiteral("The database URL is not valid: %1").arg(url.errorString());
            return u;
        }
        // The engine is still Invalid here, so returning leaves the URL unusable.
        if (!url.password().isEmpty()) {
            u.m_error = QStringLiteral(
                "Do not put the password in the database URL; use ~/.pgpass or PGPASSWORD.");
            return u;
        }
        u.m_engine = Engine::PostgreSQL;
        u.m_host = url.host();
        u.m_port = url.port(5432);
        u.m_user = url.userName();
        // The path without its leading slash is the database name, so /office gives office; a bare
        // host gives school.
        u.m_dbName = url.path().mid(1);
        if (u.m_dbName.isEmpty())
            u.m_dbName = QStringLiteral("school");
        QStringList opts;
        const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
        for (const auto &item : items) {
            // The engine was already set above, so each refusal puts it back to Invalid.
            if (!kAllowedOptions.contains(item.first)) {
                u.m_engine = Engine::Invalid;
                u.m_error = QStringLiteral("Unknown connection option \"%1\".").arg(item.first);
                return u;
            }
            // Options are later joined as name=value pairs separated by ';', so either character
            // in a value would change the option string.
            if (item.second.contains(QLatin1Char(';')) || item.second.contains(QLatin1Char('='))) {
                u.m_engine = Engine::Invalid;
                u.m_error =
                    QStringLiteral("Bad value for connection option \"%1\".").arg(item.first);
                return u;
            }
            opts << item.first + QLatin1Char('=') + item.second;
        }
        u.m_options = opts.join(QLatin1Char(';'));
        return u;
    }
    u.m_error = QStringLiteral("Unknown database URL \"%1\": use sqlite:/path/file.db or "
                               "postgresql://user@host:port/dbname.")
                    .arg(t);
    return u;
}

bool DbUrl::isLocal() const
{
    if (m_engine == Engine::SQLite)
        return true;
    if (m_engine != Engine::PostgreSQL)
        return false;
    const QString h = m_host.toLower();
    // An empty host, or one starting with '/', means a Unix-domain socket on this computer, as
    // libpq reads it.
    return h.isEmpty() || h == QLatin1String("localhost") || h == QLatin1String("127.0.0.1") ||
           h == QLatin1String("::1") || h.startsWith(QLatin1Char('/')) ||
           h == QHostInfo::localHostName().toLower();
}

QString DbUrl::toString() const
{
    switch (m_engine) {
    case Engine::SQLite:
        return QStringLiteral("sqlite:") + m_path;
    case Engine::PostgreSQL: {
        QUrl url;
        url.setScheme(QStringLiteral("postgresql"));
        url.setHost(m_host);
        // The default port 5432 is left out, and the ';'-joined options are turned back into
        // '&'-separated query items.
        if (m_port > 0 && m_port != 5432)
            url.setPort(m_port);
        url.setUserName(m_user);
        url.setPath(QLatin1Char('/') + m_dbName);
        if (!m_options.isEmpty())
            url.setQuery(QString(m_options).replace(QLatin1Char(';'), QLatin1Char('&')));
        return url.toString();
    }
    case Engine::Invalid:
        break;
    }
    return {};
}

DbUrl DbUrl::withDatabaseName(const QString &name) const
{
    DbUrl u = *this;
    u.m_dbName = name;
    return u;
}
