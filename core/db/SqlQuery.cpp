/*
 * Runs one SQL text against a Database, either through Qt's QSqlQuery or, on SQLite, through a
 * sqlite3 statement prepared once from the driver's native handle. That native path is used only
 * for INSERT, UPDATE or DELETE without RETURNING that are given values. exec chooses the path on
 * each call: execNative goes first when there are values and caches whether it applies; a
 * statement without values that was never prepared runs as plain text; otherwise the Qt query is
 * prepared once and rebound. Failures on either path throw DbError with the SQL text. Result rows
 * are read only from the Qt query.
 */
#include "SqlQuery.h"

#include "Database.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QTime>

#include <sqlite3.h>

#include <stdexcept>

namespace {
// The shape of a statement that returns no rows.
bool isPlainWrite(const QString &sql)
{
    // Anchored at the start, so " insert into T ..." matches, but a statement opening with WITH
    // does not and goes through Qt.
    static const QRegularExpression write(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression returning(QStringLiteral("\\bRETURNING\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    // A statement that returns rows must stay on the Qt query, because next() and value() read
    // only from it.
    return write.match(sql).hasMatch() && !returning.match(sql).hasMatch();
}

// A QVariant holding a null QString or QByteArray counts as null, while an empty but non-null
// string "" binds as empty text.
bool isNullValue(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString().isNull();
    case QMetaType::QByteArray:
        return v.toByteArray().isNull();
    default:
        return false;
    }
}

// Binds as Qt's SQLite driver does, so a value reads back the same whichever path wrote it.
int bindOne(sqlite3_stmt *st, int i, const QVariant &v)
{
    if (isNullValue(v))
        return sqlite3_bind_null(st, i);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes now, since b is destroyed at the end of
        // this case.
        return sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(st, i, v.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(st, i, v.toDouble());
    // UInt goes to int64 because values above INT_MAX would overflow sqlite3_bind_int.
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::QDateTime: {
        const QString t = v.toDateTime().toString(Qt::ISODateWithMs);
        // The length is in bytes: a 23-character ISO timestamp is 46 bytes of UTF-16.
        return sqlite3_bind_text16(st, i, t.utf16(), int(t.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    }
    case QMetaType::QTime: {
        // For example 09:05:03.007.
        const QString t = v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
        return sqlite3_bind_text16(st, i, t.utf16(), int(t.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    }
    default: {
        // UTF-8, the database's own encoding: no conversion inside the engine
        const QByteArray t = v.toString().toUtf8();
        return sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    }
}

DbError nativeError(sqlite3 *c, const QString &sql)
{
    const QString text = QString::fromUtf8(sqlite3_errmsg(c));
    // The extended SQLite result code becomes the native error code of the QSqlError.
    return makeDbError(QSqlError(QString(), text, QSqlError::StatementError,
                                 QString::number(sqlite3_extended_errcode(c))),
                       sql);
}
} // namespace

SqlQuery::SqlQuery(Database &db, const QString &sql) : m_db(db), m_sql(sql), m_query(db.handle())
{
    // Forward-only keeps results streaming instead of cached for going back.
    m_query.setForwardOnly(true);
}

SqlQuery::~SqlQuery()
{
    // When the native path was never used, m_native is null, and finalizing null is a no-op in
    // SQLite.
    sqlite3_finalize(m_native);
}

int SqlQuery::rowsAffected() const
{
    // m_nativeChanges holds -1 until the first native run completes.
    return m_native ? m_nativeChanges : m_query.numRowsAffected();
}

bool SqlQuery::execNative(const QVariantList &binds)
{
    // The decision is taken once; afterwards m_native being null means every call falls back to
    // Qt.
    if (!m_nativeChecked) {
        m_nativeChecked = true;
        if (m_db.isPostgres() || !isPlainWrite(m_sql))
            return false;
        const QVariant h = m_db.handle().driver()->handle();
        if (qstrcmp(h.typeName(), "sqlite3*") != 0)
            return false;
        // The QSQLITE driver's handle variant holds the sqlite3 pointer itself, read here through
        // constData.
        sqlite3 *c = *static_cast<sqlite3 *const *>(h.constData());
        if (!c)
            return false;
        // If preparation fails, the error is thrown rather than masked; m_native stays null, so
        // later calls take the Qt path.
        if (sqlite3_prepare16_v2(c, m_sql.utf16(), int(m_sql.size() * sizeof(QChar)), &m_native,
                                 nullptr) != SQLITE_OK) {
            const DbError e = nativeError(c, m_sql);
            sqlite3_finalize(m_native);
            m_native = nullptr;
            throw e;
        }
    }
    if (!m_native)
        return false;
    sqlite3 *c = sqlite3_db_handle(m_native);
    // Resets the previous run before rebinding; all parameters are rebound because the count must
    // match.
    sqlite3_reset(m_native);
    // For example, three values for "?, ?" throw "3 values for 2 parameters".
    if (binds.size() != sqlite3_bind_parameter_count(m_native))
        throw DbError(QStringLiteral("%1 values for %2 parameters")
                          .arg(binds.size())
                          .arg(sqlite3_bind_parameter_count(m_native)),
                      m_sql);
    for (int i = 0; i < binds.size(); ++i) {
        // SQLite parameters are numbered from 1.
        if (bindOne(m_native, i + 1, binds.at(i)) != SQLITE_OK)
            throw nativeError(c, m_sql);
    }
    const int rc = sqlite3_step(m_native);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        const DbError e = nativeError(c, m_sql);
        // Resetting after a failure keeps the statement usable for the next batch row.
        sqlite3_reset(m_native);
        throw e;
    }
    // Read before the reset, from the connection's count for the statement that just finished.
    m_nativeChanges = sqlite3_changes(c);
    sqlite3_reset(m_native);
    return true;
}

SqlQuery &SqlQuery::exec(const QVariantList &binds)
{
    // The next result may have other columns, so the name map is rebuilt on the next name lookup.
    m_columns.clear();
    if (!binds.isEmpty() && execNative(binds))
        return *this;
    // Once a call with values has prepared the query, a later call without values runs the
    // prepared statement with no bindings.
    if (binds.isEmpty() && !m_prepared) {
        // Statements without values run as they are: PostgreSQL cannot prepare
        // transaction control, SET or DDL.
        if (!m_query.exec(m_sql))
            throw makeDbError(m_query.lastError(), m_sql);
        return *this;
    }
    if (!m_prepared) {
        if (!m_query.prepare(m_sql))
            throw makeDbError(m_query.lastError(), m_sql);
        m_prepared = true;
    }
    // Values bind by position, 0-based on the Qt side.
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant &v = binds.at(i);
        // flags are 0/1 numbers in both engines; a bound boolean would not fit PostgreSQL's
        // SMALLINT columns
        m_query.bindValue(i, v.typeId() == QMetaType::Bool ? QVariant(v.toInt()) : v);
    }
    if (!m_query.exec())
        throw makeDbError(m_query.lastError(), m_sql);
    return *this;
}

bool SqlQuery::next()
{
    return m_query.next();
}

QVariant SqlQuery::value(int index) const
{
    return m_query.value(index);
}

QVariant SqlQuery::value(const QString &column) const
{
    // Names are lower-cased; for duplicate column names, QHash::insert keeps the last index.
    if (m_columns.isEmpty()) {
        const QSqlRecord rec = m_query.record();
        for (int i = 0; i < rec.count(); ++i)
            m_columns.insert(rec.fieldName(i).toLower(), i);
    }
    const auto it = m_columns.constFind(column.toLower());
    if (it == m_columns.constEnd())
        throw std::out_of_range("no column " + column.toStdString() +
                                " in result of: " + m_sql.toStdString());
    return m_query.value(it.value());
}

bool SqlQuery::isNull(const QString &column) const
{
    // Goes through value(), so an unknown column throws instead of reading as null.
    return value(column).isNull();
}
