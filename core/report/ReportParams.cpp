/*
 * Reads a report's name=value parameters: text gives a trimmed value, record parses it with
 * parseRecordNumber, and recordOrFirst falls back to the first record a query finds.
 */
#include "ReportParams.h"

#include "ReportError.h"

#include "core/Refusal.h"
#include "core/db/Database.h"

namespace ReportParams {

QString text(const QVariantMap &params, const char *name, const QString &otherwise)
{
    const auto it = params.constFind(QLatin1String(name));
    // A parameter given as blank text returns empty, not otherwise.
    return it == params.constEnd() ? otherwise : it->toString().trimmed();
}

qint64 record(const QVariantMap &params, const char *name, const QString &what, qint64 fallback)
{
    if (!params.contains(QLatin1String(name)))
        return fallback;
    const QString given = text(params, name);
    if (const auto n = parseRecordNumber(given))
        return *n;
    throw ReportError(QStringLiteral("\"%1\" is not %2.").arg(given, what));
}

qint64 recordOrFirst(Database &db, const QVariantMap &params, const char *name, const QString &what,
                     const QString &firstSql, const QString &noneMessage, const QVariantList &binds)
{
    if (params.contains(QLatin1String(name)))
        return record(params, name, what, 0);
    const qint64 first = db.scalar(firstSql, binds).toLongLong();
    // A null result converts to 0, so it and any negative number both count as no record.
    if (first <= 0)
        throw ReportError(noneMessage);
    return first;
}

} // namespace ReportParams
