#include "StaffLedgers.h"

#include "core/db/Database.h"

double advanceOutstanding(Database &db, int eid)
{
    return db
        .scalar(QStringLiteral("SELECT COALESCE(SUM(Credit), 0) - COALESCE(SUM(Debit), 0) "
                               "FROM Advance WHERE EID = ?"),
                {eid})
        .toDouble();
}

double securityBalance(Database &db, int eid)
{
    return db
        .scalar(QStringLiteral("SELECT COALESCE(SUM(Security), 0) - COALESCE(SUM(Paid), 0) "
                               "FROM StaffSecurity WHERE EID = ?"),
                {eid})
        .toDouble();
}
