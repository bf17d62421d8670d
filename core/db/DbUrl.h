#pragma once

#include <QString>

// Names a database: "sqlite:/path/file.db" or a libpq URI "postgresql://user@host:port/dbname".
// A password is never part of the URL we keep: libpq finds it in ~/.pgpass or PGPASSWORD,
// or the caller prompts for it.
class DbUrl
{
public:
    enum class Engine { Invalid, SQLite, PostgreSQL };

    static DbUrl parse(const QString &text);
    static DbUrl sqliteFile(const QString &path);

    bool isValid() const { return m_engine != Engine::Invalid; }
    Engine engine() const { return m_engine; }
    QString error() const { return m_error; }

    // SQLite
    QString filePath() const { return m_path; }
    // PostgreSQL
    QString host() const { return m_host; }
    int port() const { return m_port; }
    QString user() const { return m_user; }
    QString databaseName() const { return m_dbName; }
    QString connectOptions() const { return m_options; }

    // True when the data lives on this computer (the embedded file or a local server).
    bool isLocal() const;
    // The URL as text, without any password.
    QString toString() const;

    DbUrl withDatabaseName(const QString &name) const;

private:
    Engine m_engine = Engine::Invalid;
    QString m_error;
    QString m_path;
    QString m_host;
    int m_port = -1;
    QString m_user;
    QString m_dbName;
    QString m_options;
};
