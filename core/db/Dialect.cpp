/*
 * Maps each engine-neutral request to SQL text for the engine held by the Dialect, picking the
 * PostgreSQL spelling when isPostgres() is true and the SQLite one otherwise. Callers paste the
 * returned fragments into statements they build. Expressions and names go in through QString::arg
 * without any quoting, so they must already be valid SQL.
 */
#include "Dialect.h"

QString Dialect::beginTransaction() const
{
    return isPostgres() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
}

QString Dialect::ilike() const
{
    return isPostgres() ? QStringLiteral("ILIKE") : QStringLiteral("LIKE");
}

QString Dialect::yearOf(const QString &expr) const
{
    // SQLite stores dates as text (see columnType), so strftime pulls the field out and the cast
    // turns "03" into 3. PostgreSQL extracts the field from a real DATE or TIMESTAMP.
    return isPostgres() ? QStringLiteral("CAST(EXTRACT(YEAR FROM %1) AS INTEGER)").arg(expr)
                        : QStringLiteral("CAST(strftime('%Y', %1) AS INTEGER)").arg(expr);
}

QString Dialect::monthOf(const QString &expr) const
{
    return isPostgres() ? QStringLiteral("CAST(EXTRACT(MONTH FROM %1) AS INTEGER)").arg(expr)
                        : QStringLiteral("CAST(strftime('%m', %1) AS INTEGER)").arg(expr);
}

QString Dialect::dayOf(const QString &expr) const
{
    return isPostgres() ? QStringLiteral("CAST(EXTRACT(DAY FROM %1) AS INTEGER)").arg(expr)
                        : QStringLiteral("CAST(strftime('%d', %1) AS INTEGER)").arg(expr);
}

QString Dialect::asText(const QString &expr) const
{
    return QStringLiteral("CAST(%1 AS TEXT)").arg(expr);
}

QString Dialect::dropView(const QString &name) const
{
    return isPostgres() ? QStringLiteral("DROP VIEW IF EXISTS %1 CASCADE").arg(name)
                        : QStringLiteral("DROP VIEW IF EXISTS %1").arg(name);
}

QString Dialect::columnType(const QString &type, int length) const
{
    const bool pg = isPostgres();
    // Names outside this list fall through to an empty string; SchemaCatalog::parse rejects any
    // type outside the same list.
    if (type == QLatin1String("int") || type == QLatin1String("money"))
        return pg ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
    if (type == QLatin1String("real"))
        return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    if (type == QLatin1String("text"))
        return (pg && length > 0) ? QStringLiteral("VARCHAR(%1)").arg(length)
                                  : QStringLiteral("TEXT");
    if (type == QLatin1String("date"))
        return pg ? QStringLiteral("DATE") : QStringLiteral("TEXT");
    if (type == QLatin1String("datetime"))
        return pg ? QStringLiteral("TIMESTAMP") : QStringLiteral("TEXT");
    if (type == QLatin1String("bool"))
        return pg ? QStringLiteral("SMALLINT") : QStringLiteral("INTEGER");
    if (type == QLatin1String("blob"))
        return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    return {};
}

QString Dialect::serialLock() const
{
    // The ? binds the key text, and hashtext turns it into the integer that the advisory lock
    // needs. The lock is released when the transaction ends.
    return isPostgres() ? QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))") : QString();
}
