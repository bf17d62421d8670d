/*
 * Audits the payroll tables and returns one text line per broken rule. checkSalaries runs four
 * read-only checks in turn, and each appends to the same list. The salary and advance checks walk
 * their table ordered by EID, then SNO, and reset a running figure whenever the employee changes,
 * so each row is compared with the row before it for the same employee. The other two checks let
 * SQL aggregate per employee or per month, and only the groups that break a rule come back.
 */
#include "SalaryCheck.h"

#include "SalaryChain.h"

#include "core/db/Database.h"
#include "core/db/SqlQuery.h"

namespace {

void checkSalaryRows(Database &db, QStringList &out)
{
    // The column order matters: indexes 3 to 15 are copied into v below, so GPay is v[0], PrevC to
    // DSec are v[3] to v[8] and Bal is v[12].
    SqlQuery q(db, QStringLiteral("SELECT EID, SNO, Mont, GPay, Dys, Pay, PrevC, Pother, DAdv, "
                                  "DOP, Dother, DSec, Total, PrevT, Paid, Bal FROM MonthSalary "
                                  "ORDER BY EID, SNO"));
    q.exec();
    // Starting at -1 makes the first row start a new employee with nothing carried, unless an EID
    // is -1.
    qint64 eid = -1;
    qint64 carried = 0;
    while (q.next()) {
        const qint64 e = q.value(0).toLongLong();
        if (e != eid) {
            eid = e;
            // An employee's first row must therefore have PrevT 0.
            carried = 0;
        }
        const QString where =
            QStringLiteral("Salary of employee %1 for %2").arg(e).arg(q.value(2).toString());
        qint64 v[13];
        for (int i = 0; i < 13; ++i)
            v[i] = q.value(3 + i).toLongLong();
        const qint64 gpay = v[0], days = v[1], pay = v[2], total = v[9], prevT = v[10],
                     paid = v[11], bal = v[12];
        const qint64 pay30 = SalaryChain::basicPay(gpay, int(days));
        if (pay != pay30)
            out << QStringLiteral("%1: Pay %2 is not GPay %3 for %4 days of 30 (%5).")
                       .arg(where)
                       .arg(pay)
                       .arg(gpay)
                       .arg(days)
                       .arg(pay30);
        const qint64 parts = SalaryChain::total(pay, v[3], v[4], v[5], v[6], v[7], v[8]);
        if (total != parts)
            out << QStringLiteral("%1: Total %2 is not Pay + PrevC + Pother - DAdv - DOP - Dother "
                                  "- DSec (%3).")
                       .arg(where)
                       .arg(total)
                       .arg(parts);
        if (prevT != carried)
            out << QStringLiteral("%1: PrevT %2 is not the previous month's Bal (%3).")
                       .arg(where)
                       .arg(prevT)
                       .arg(carried);
        // Example: Total 900, PrevT 100 and Paid 700 require Bal 300, and that 300 is then the
        // next row's expected PrevT.
        if (bal != total + prevT - paid)
            out << QStringLiteral("%1: Bal %2 is not Total + PrevT - Paid (%3).")
                       .arg(where)
                       .arg(bal)
                       .arg(total + prevT - paid);
        if (paid < 0)
            out << QStringLiteral("%1: Paid %2 is below 0.").arg(where).arg(paid);
        // The stored Bal is carried, not the recomputed one, so a wrong Bal is reported once here
        // and not again as a PrevT error on the next row.
        carried = bal;
    }
}

void checkAdvances(Database &db, QStringList &out)
{
    SqlQuery q(db, QStringLiteral("SELECT EID, SNO, Credit, Debit, Bal FROM Advance ORDER BY "
                                  "EID, SNO"));
    q.exec();
    qint64 eid = -1;
    qint64 running = 0;
    while (q.next()) {
        const qint64 e = q.value(0).toLongLong();
        if (e != eid) {
            eid = e;
            running = 0;
        }
        // Example: a credit of 500 and then a debit of 200 require Bal 500 and then Bal 300.
        running += q.value(2).toLongLong() - q.value(3).toLongLong();
        if (q.value(4).toLongLong() != running)
            out << QStringLiteral("Advance of employee %1, entry %2: Bal %3 is not advances "
                                  "less recoveries (%4).")
                       .arg(e)
                       .arg(q.value(1).toLongLong())
                       .arg(q.value(4).toLongLong())
                       .arg(running);
    }
    // A recovery is an entry with a nonzero Debit; more than one in the same employee and month is
    // reported with its count.
    SqlQuery many(db, QStringLiteral("SELECT EID, Mont, COUNT(*) FROM Advance WHERE Debit <> 0 "
                                     "GROUP BY EID, Mont HAVING COUNT(*) > 1"));
    many.exec();
    while (many.next())
        out << QStringLiteral("Advance of employee %1: %2 recoveries in %3.")
                   .arg(many.value(0).toLongLong())
                   .arg(many.value(2).toLongLong())
                   .arg(many.value(1).toString());
    // The difference is negated so the excess recovered prints as a positive amount.
    SqlQuery negative(db, QStringLiteral("SELECT EID, SUM(Credit) - SUM(Debit) FROM Advance "
                                         "GROUP BY EID HAVING SUM(Credit) - SUM(Debit) < 0"));
    negative.exec();
    while (negative.next())
        out << QStringLiteral("Advance of employee %1: %2 more recovered than given.")
                   .arg(negative.value(0).toLongLong())
                   .arg(-negative.value(1).toLongLong());
}

void checkSecurity(Database &db, QStringList &out)
{
    // COALESCE counts a null Security or Paid as 0, so blank cells do not make the whole
    // difference null and hide the employee.
    SqlQuery q(db, QStringLiteral("SELECT EID, SUM(COALESCE(Security, 0)) - SUM(COALESCE(Paid, "
                                  "0)) FROM StaffSecurity GROUP BY EID HAVING "
                                  "SUM(COALESCE(Security, 0)) - SUM(COALESCE(Paid, 0)) < 0"));
    q.exec();
    while (q.next())
        out << QStringLiteral("Security of employee %1: balance %2 is below 0.")
                   .arg(q.value(0).toLongLong())
                   .arg(q.value(1).toLongLong());
}

void checkMonths(Database &db, QStringList &out)
{
    // Clos = 0 marks an open month; ordering by SNO lists them in serial order.
    SqlQuery q(db, QStringLiteral("SELECT Mont FROM MonthCrt WHERE Clos = 0 ORDER BY SNO"));
    q.exec();
    QStringList open;
    while (q.next())
        open << q.value(0).toString();
    // Only more than one open month is reported; none is not.
    if (open.size() > 1)
        out << QStringLiteral("Salary months: %1 are open at once.").arg(open.join(", "));
}

} // namespace

QStringList checkSalaries(Database &db)
{
    // The order of the calls fixes the order of the lines; the list is empty when every rule
    // holds.
    QStringList out;
    checkSalaryRows(db, out);
    checkAdvances(db, out);
    checkSecurity(db, out);
    checkMonths(db, out);
    return out;
}
