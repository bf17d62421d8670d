#pragma once

#include "DbError.h"
#include "DbUrl.h"
#include "Dialect.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// One connection to the school's database. Every statement binds its values; nothing is
// pasted into SQL text. A Database belongs to the thread that opened it.
class Database
{
public:
    // Asked for a PostgreSQL password when libpq found none (~/.pgpass, PGPASSWORD).
    // Returning no value gives up.
    using PasswordPrompt =
        std::function<std::optional<QString>(const DbUrl &url, const QString &serverMessage)>;

    // An embedded database file that does not exist yet is created readable by its owner
    // only, in a folder made for it likewise: it holds children's records and password hashes.
    static std::unique_ptr<Database> open(const DbUrl &url, const PasswordPrompt &prompt = {});
    // For commands that only read: creates no file or folder (a missing file is an error),
    // works on a read-only file, and the server refuses any write.
    static std::unique_ptr<Database> openReadOnly(const DbUrl &url,
                                                  const PasswordPrompt &prompt = {});
    // A new connection to the same database, for another thread (a connection belongs to the
    // thread that opened it). Call it from the thread that will use the result. A password
    // typed for this connection is used again without asking.
    std::unique_ptr<Database> openAnother() const;
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const DbUrl &url() const { return m_url; }
    const Dialect &dialect() const { return m_dialect; }
    bool isPostgres() const { return m_dialect.isPostgres(); }
    QSqlDatabase handle() const;

    // Runs one statement; returns the number of rows it changed.
    int exec(const QString &sql, const QVariantList &binds = {});
    // First column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &binds = {});

    // "SQLite 3.40.1" or "PostgreSQL 15.8": the engine-and-version tag.
    QString serverVersion();

    QStringList tables() const;
    QStringList views() const;
    // Lower-cased column names of a table or view; empty when it does not exist.
    QStringList columns(const QString &table) const;
    bool hasTable(const QString &table) const;

    int transactionDepth() const { return m_txDepth; }

    // Throws std::invalid_argument unless name is a plain SQL identifier. Identifiers are
    // written into SQL text, so they must come from the program, never from input.
    static const QString &checkIdentifier(const QString &name);

private:
    friend class Transaction;
    Database(const DbUrl &url, const QString &connectionName);

    static std::unique_ptr<Database> openWith(const DbUrl &url, const PasswordPrompt &prompt,
                                              const QString &password, bool readOnly);

    DbUrl m_url;
    Dialect m_dialect;
    // The password typed at login, kept only for openAnother(): never written or shown.
    QString m_password;
    QString m_connectionName;
    int m_txDepth = 0;
    bool m_readOnly = false;
};

DbError makeDbError(const QSqlError &error, const QString &sql);
