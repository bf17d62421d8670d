#include "Database.h"

#include "SqlQuery.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <stdexcept>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Numbers the Qt connection names; it is atomic because openAnother may be called from several
// threads.
QAtomicInt g_connectionCounter;

bool looksLikePasswordMissing(const QString &text)
{
    // The prompt is offered only when the server's first refusal mentions a password, so a wrong
    // host or database name is not answered with a password request.
    return text.contains(QLatin1String("password"), Qt::CaseInsensitive);
}
} // namespace

DbError makeDbError(const QSqlError &error, const QString &sql)
{
    const QString code = error.nativeErrorCode();
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    DbError::Kind kind = DbError::Kind::Other;
    if (error.type() == QSqlError::ConnectionError)
        kind = DbError::Kind::Connection;
    // 23505, 23503 and 23502 are the SQLSTATE codes PostgreSQL reports for unique, foreign-key and
    // not-null violations. SQLite gives no such code, so its message text is matched instead. A
    // constraint match overrides the Connection kind set above.
    if (code == QLatin1String("23505") || text.contains(QLatin1String("UNIQUE constraint failed")))
        kind = DbError::Kind::UniqueViolation;
    else if (code == QLatin1String("23503") ||
             text.contains(QLatin1String("FOREIGN KEY constraint failed")))
        kind = DbError::Kind::ForeignKey;
    else if (code == QLatin1String("23502") ||
             text.contains(QLatin1String("NOT NULL constraint failed")))
        kind = DbError::Kind::NotNull;
    return DbError(text, sql, kind, code);
}

Database::Database(const DbUrl &url, const QString &connectionName)
    : m_url(url), m_dialect(url.engine()), m_connectionName(connectionName)
{
}

Database::~Database()
{
    // Overwrites the kept password before the string is freed.
    m_password.fill(QLatin1Char(' '));
    {
        // The handle lives in its own block so that no copy of the connection remains when
        // removeDatabase runs, which Qt needs in order to remove it without a still-in-use
        // warning.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::unique_ptr<Database> Database::open(const DbUrl &url, const PasswordPrompt &prompt)
{
    return openWith(url, prompt, QString(), false);
}

std::unique_ptr<Database> Database::openReadOnly(const DbUrl &url, const PasswordPrompt &prompt)
{
    return openWith(url, prompt, QString(), true);
}

std::unique_ptr<Database> Database::openAnother() const
{
    // Reuses the stored password and read-only mode; no prompt is passed, since any needed
    // password is already known.
    return openWith(m_url, {}, m_password, m_readOnly);
}

namespace {

// Creates the folders of path that are missing with mode 0700.
bool makePrivatePath(const QString &dir)
{
    QStringList missing;
    QFileInfo fi(dir);
    // Walks up from the target to the first existing ancestor, collecting the missing folders
    // outermost first; the root check stops the loop where a path is its own parent.
    while (!fi.exists()) {
        missing.prepend(fi.absoluteFilePath());
        const QString parent = fi.absolutePath();
        if (parent == fi.absoluteFilePath())
            break;
        fi = QFileInfo(parent);
    }
    for (const QString &d : missing) {
        // EEXIST is accepted, so a folder made meanwhile by another process does not fail the
        // open.
        if (::mkdir(QFile::encodeName(d).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// The database file, created empty with mode 0600 when missing, so that the engine never
// creates it with the process's default mode.
bool makePrivateFile(const QString &path)
{
    // O_CREAT without O_TRUNC leaves a file that appeared meanwhile as it is; the umask can only
    // remove bits from 0600.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

std::unique_ptr<Database> Database::openWith(const DbUrl &url, const PasswordPrompt &prompt,
                                             const QString &password, bool readOnly)
{
    if (!url.isValid())
        throw DbError(url.error(), {}, DbError::Kind::Connection);

    const QString name = QStringLiteral("school-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1));
    std::unique_ptr<Database> self(new Database(url, name));
    self->m_readOnly = readOnly;

    if (url.engine() == DbUrl::Engine::SQLite) {
        const QString file = url.filePath();
        // Read-only opening refuses a missing file instead of creating one.
        if (readOnly && !QFileInfo(file).isFile())
            throw DbError(QStringLiteral("There is no database file %1.").arg(file), {},
                          DbError::Kind::Connection);
        if (!readOnly && !QFileInfo::exists(file) &&
            (!makePrivatePath(QFileInfo(file).absolutePath()) || !makePrivateFile(file)))
            throw DbError(QStringLiteral("Cannot create the database file %1: %2")
                              .arg(file, QString::fromLocal8Bit(std::strerror(errno))),
                          {}, DbError::Kind::Connection);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // The busy timeout makes a statement wait up to 30 seconds for another connection's lock
        // before failing.
        db.setConnectOptions(
            readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000;QSQLITE_OPEN_READONLY")
                     : QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        if (!db.open())
            throw DbError(QStringLiteral("Cannot open the database file %1: %2")
                              .arg(file, db.lastError().text()),
                          {}, DbError::Kind::Connection);
        // SQLite's default 2 MB page cache re-reads a school's ledger from the file at every
        // month's generation; 64 MB keeps years of fee rows' index pages in memory
        self->exec(QStringLiteral("PRAGMA cache_size = -65536"));
        if (readOnly) {
            self->exec(QStringLiteral("PRAGMA query_only = ON"));
            return self;
        }
        self->exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        // journal_mode answers with a row naming the mode, so it goes through scalar.
        self->scalar(QStringLiteral("PRAGMA journal_mode = WAL"));
        self->exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
        return self;
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(url.host());
    if (url.port() > 0)
        db.setPort(url.port());
    db.setDatabaseName(url.databaseName());
    if (!url.user().isEmpty())
        db.setUserName(url.user());
    if (!url.connectOptions().isEmpty())
        db.setConnectOptions(url.connectOptions());
    // A known password, from openAnother, is given to the driver only for the open and cleared
    // from it straight after.
    if (!password.isEmpty()) {
        db.setPassword(password);
        const bool opened = db.open();
        db.setPassword(QString());
        if (!opened)
            throw DbError(db.lastError().databaseText().trimmed().isEmpty()
                              ? db.lastError().text()
                              : db.lastError().databaseText().trimmed(),
                          {}, DbError::Kind::Connection);
        self->m_password = password;
    } else if (!db.open()) {
        const QString firstError = db.lastError().databaseText().trimmed().isEmpty()
                                       ? db.lastError().text()
                                       : db.lastError().databaseText().trimmed();
        bool opened = false;
        if (prompt && looksLikePasswordMissing(firstError)) {
            if (const auto pw = prompt(url, firstError)) {
                db.setPassword(*pw);
                opened = db.open();
                // the driver's copy goes; ours stays for the connections of worker threads
                db.setPassword(QString());
                if (opened)
                    self->m_password = *pw;
            }
        }
        if (!opened)
            throw DbError(db.lastError().databaseText().trimmed().isEmpty()
                              ? db.lastError().text()
                              : db.lastError().databaseText().trimmed(),
                          {}, DbError::Kind::Connection);
    }
    // Server notices below warning level are hidden for this session.
    self->exec(QStringLiteral("SET client_min_messages TO WARNING"));
    if (readOnly)
        self->exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    return self;
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

int Database::exec(const QString &sql, const QVariantList &binds)
{
    SqlQuery q(*this, sql);
    q.exec(binds);
    return q.rowsAffected();
}

QVariant Database::scalar(const QString &sql, const QVariantList &binds)
{
    SqlQuery q(*this, sql);
    q.exec(binds);
    if (!q.next())
        return {};
    return q.value(0);
}

QString Database::serverVersion()
{
    if (isPostgres()) {
        const QString v = scalar(QStringLiteral("SHOW server_version")).toString();
        // Only the first word of server_version is kept, since the server may append build details
        // after a space.
        return QStringLiteral("PostgreSQL ") + v.section(QLatin1Char(' '), 0, 0);
    }
    return QStringLiteral("SQLite ") + scalar(QStringLiteral("SELECT sqlite_version()")).toString();
}

QStringList Database::tables() const
{
    return handle().tables(QSql::Tables);
}

QStringList Database::views() const
{
    return handle().tables(QSql::Views);
}

QStringList Database::columns(const QString &table) const
{
    checkIdentifier(table);
    // PostgreSQL stores unquoted names in lower case, so the record is looked up by the
    // lower-cased name there.
    const QSqlRecord rec = handle().record(isPostgres() ? table.toLower() : table);
    QStringList out;
    for (int i = 0; i < rec.count(); ++i)
        out << rec.fieldName(i).toLower();
    return out;
}

bool Database::hasTable(const QString &table) const
{
    const QString t = table.toLower();
    const QStringList all = tables();
    // Names are compared case-insensitively, since engines report them in their own case.
    for (const QString &name : all) {
        if (name.toLower() == t)
            return true;
    }
    return false;
}

const QString &Database::checkIdentifier(const QString &name)
{
    // Allows one to 63 characters, matching PostgreSQL's identifier length limit. The name is
    // returned so that the check can sit inside an expression.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!re.match(name).hasMatch())
        throw std::invalid_argument("not an SQL identifier: " + name.toStdString());
    return name;
}
