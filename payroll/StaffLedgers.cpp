/*
 * Sums one employee's Advance and StaffSecurity rows through SumMoneyValue, each as one column's
 * total minus the other's. COALESCE makes an employee with no rows come out as 0, and the result
 * is returned as a double.
 */
#include "StaffLedgers.h"

#include "core/db/DataHelpers.h"
#include "core/db/Database.h"

double advanceOutstanding(Database &db, int eid)
{
    return double(SumMoneyValue(
        db,
        QStringLiteral("SELECT COALESCE(SUM(Credit), 0) - COALESCE(SUM(Debit), 0) FROM Advance "
                       "WHERE EID = ?"),
        {eid}));
}

double securityBalance(Database &db, int eid)
{
    return double(SumMoneyValue(
        db,
        QStringLiteral("SELECT COALESCE(SUM(Security), 0) - COALESCE(SUM(Paid), 0) FROM "
                       "StaffSecurity WHERE EID = ?"),
        {eid}));
}
