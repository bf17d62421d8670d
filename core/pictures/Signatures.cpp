/*
 * Reads the info row's picture as a signature, but only when that row's CHK is exactly 1.
 */
#include "Signatures.h"

#include "Pictures.h"
#include "core/db/DataHelpers.h"

QByteArray ReadSignature(Database &db, InfoRow row)
{
    if (LookupValue(db, QStringLiteral("info"), QStringLiteral("CHK"), QStringLiteral("SNO = ?"),
                    {infoSno(row)})
            .toInt() != 1)
        return {};
    return ReadPicture(db, QStringLiteral("info"), QStringLiteral("SNO"), infoSno(row));
}
