/*
 * Builds SQL text over marks stored as text, for PostgreSQL and for the other dialect, which uses
 * GLOB. Each function pastes the caller's expression into the fragment by substitution, so expr
 * must already be a ready SQL expression.
 */
#include "MarkSql.h"

#include "core/db/Dialect.h"

namespace MarkSql {

QString numberOf(const Dialect &dialect, const QString &expr)
{
    // the cheapest test first: "A" and "-" fail it at once
    if (dialect.isPostgres())
        return QStringLiteral("(CASE WHEN %1 ~ '^[0-9]+([.][0-9]*){0,1}$' AND LENGTH(%1) <= 15 "
                              "THEN CAST(%1 AS DOUBLE PRECISION) ELSE 0 END)")
            .arg(expr);
    // Four GLOB tests stand in for the single regex: only digits and dots, a leading digit, at
    // most 15 characters, and no second dot. So "12.5" passes, while "1.2.3" and "A" give 0.
    return QStringLiteral("(CASE WHEN %1 NOT GLOB '*[^0-9.]*' AND %1 GLOB '[0-9]*' AND LENGTH(%1) "
                          "<= 15 AND %1 NOT GLOB '*.*.*' THEN CAST(%1 AS REAL) ELSE 0 END)")
        .arg(expr);
}

QString roundTo(const Dialect &dialect, const QString &expr, int digits)
{
    // PostgreSQL rounds only exact numerics
    return dialect.isPostgres()
               ? QStringLiteral("CAST(ROUND(CAST(%1 AS NUMERIC), %2) AS DOUBLE PRECISION)")
                     .arg(expr)
                     .arg(digits)
               : QStringLiteral("ROUND(%1, %2)").arg(expr).arg(digits);
}

QString asMarkText(const QString &number)
{
    return QStringLiteral("CASE WHEN %1 = CAST(%1 AS BIGINT) THEN CAST(CAST(%1 AS BIGINT) AS "
                          "TEXT) ELSE CAST(%1 AS TEXT) END")
        .arg(number);
}

} // namespace MarkSql
