/*
 * Gives active employees, in EID order, random advances, security deductions and security
 * repayments through the payroll modules, and counts them in DemoLedgers. One roll from 0 to 5 per
 * employee decides what happens. A roll of 0 or 1 gives an advance, 2 or 3 a security deduction,
 * and 3 also repays half the reported balance; 4 and 5 add nothing.
 */
#include "DemoStaffLedgers.h"

#include "payroll/Advances.h"
#include "payroll/SecurityDeposits.h"
#include "payroll/StaffLedgers.h"

#include "core/Refusal.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"

#include <QRandomGenerator>

#include <stdexcept>

namespace {
void mustRun(const Refused &refusal)
{
    if (refusal)
        throw std::runtime_error(refusal->text.toStdString());
}
} // namespace

DemoLedgers addDemoStaffLedgers(Database &db, const QDate &today, quint32 seed)
{
    DemoLedgers made;
    QRandomGenerator rng(seed ^ 0x5eed1ed9u);
    Session session(db);
    session.CurUserName = QStringLiteral("office");

    QList<qint64> staff;
    SqlQuery q(db, QStringLiteral("SELECT EID FROM Emp WHERE ACT = 1 ORDER BY EID"));
    q.exec();
    while (q.next())
        staff.append(q.value(0).toLongLong());

    // Both updates write to BalSheet only where the deduction is null or zero, so a value already
    // set is kept.
    SqlQuery recovery(db, QStringLiteral("UPDATE BalSheet SET DAdv = ? WHERE EID = ? AND "
                                         "COALESCE(DAdv, 0) = 0"));
    SqlQuery security(db, QStringLiteral("UPDATE BalSheet SET DSec = ? WHERE EID = ? AND "
                                         "COALESCE(DSec, 0) = 0"));
    for (const qint64 eid : staff) {
        const quint32 roll = rng.bounded(6u);
        if (roll < 2) {
            // Advances run from 5000 to 30000 in steps of 500 and are dated up to 59 days back. A
            // fifth of the amount becomes the recovery, so 12000 recovers 2400.
            const qint64 amount = 5000 + 500 * qint64(rng.bounded(51u));
            session.setToday(today.addDays(-qint64(rng.bounded(60u))));
            mustRun(Advances::give(db, session, QString::number(eid), QString::number(amount)));
            ++made.advances;
            recovery.exec({amount / 5, eid});
        }
        if (roll == 2 || roll == 3) {
            security.exec({roll == 2 ? 500 : 1000, eid});
            // Only a sheet that the update actually changed is counted.
            made.securitySheets += security.rowsAffected() > 0 ? 1 : 0;
        }
        // half of what salaries have withheld already is paid back
        const qint64 deposit = qint64(securityBalance(db, int(eid)));
        // A balance of at least 2 keeps the half repaid at 1 or more, and the date goes back to
        // today after any earlier advance date.
        if (deposit >= 2 && roll == 3) {
            session.setToday(today);
            mustRun(SecurityDeposits::pay(db, session, QString::number(eid),
                                          QString::number(deposit / 2), deposit));
            ++made.repayments;
        }
    }
    return made;
}
