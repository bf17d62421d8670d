/*
 * Registers a dashboard load step that, on each load, writes "0" into Valu2 of every SMS gateway
 * info row whose Valu2 is still null, leaving set values alone.
 */
#include "SmsContributions.h"

#include "core/DashboardRegistry.h"
#include "core/InfoRow.h"
#include "core/db/Database.h"

void registerSmsLoadSteps(DashboardRegistry &dashboard)
{
    // the gateway settings read "0" rather than nothing until they are set
    dashboard.addLoadStep([](Database &db, Session &) {
        for (InfoRow row : {InfoRow::SmsPhoneUser, InfoRow::SmsPhonePassword,
                            InfoRow::SmsPhoneAddress, InfoRow::SmsBrandName, InfoRow::SmsApiSecret,
                            InfoRow::SmsApiToken, InfoRow::SmsApiUrl, InfoRow::SmsGatewayKind})
            db.exec(QStringLiteral("UPDATE info SET Valu2 = ? WHERE SNO = ? AND Valu2 IS NULL"),
                    {QStringLiteral("0"), infoSno(row)});
    });
}
