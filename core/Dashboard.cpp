#include "Dashboard.h"

#include "InfoRow.h"
#include "core/db/DataHelpers.h"

namespace Dashboard {

namespace {
QString infoValue(Database &db, InfoRow row)
{
    return LookupValue(db, QStringLiteral("info"), QStringLiteral("Valu"),
                       QStringLiteral("SNO = ?"), {infoSno(row)})
        .toString();
}
} // namespace

QString institutionName(Database &db)
{
    return infoValue(db, InfoRow::Name);
}

QString institutionCity(Database &db)
{
    return infoValue(db, InfoRow::City);
}

QString nameCaption(Database &db)
{
    return institutionName(db) + QStringLiteral("  ") + institutionCity(db);
}

} // namespace Dashboard
