/*
 * Reads and writes an employee's salary figures: the standing BalSheet sheet, the month's
 * MonthSalary row, and the Advance and StaffSecurity ledgers behind the salary forms. Lookups
 * return nullopt or empty lists when nothing matches, while writes check amounts with
 * isMoneyInRange and throw Refusal. save and pay both go through apply, which runs one
 * transaction. It checks that the month is open, locks the employee, reloads the row, posts any
 * changed advance recovery and security deduction, rewrites the row's pay, Total, Paid and Bal,
 * and carries the balance on through CarrySalaryBalance before committing. pay is apply with the
 * row's own figures kept, so only Paid changes.
 */
#include "SalaryRecords.h"

#include "SalaryChain.h"
#include "SalaryMonths.h"

#include "core/Money.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

namespace SalaryRecords {

namespace {
const QString kTitle = QStringLiteral("Salary");

// Refuses an amount outside the money range, using the caption in the message and naming the field
// to focus.
void checkAmount(qint64 amount, const QString &caption, const QString &field)
{
    if (!isMoneyInRange(amount))
        throw Refusal(kTitle, QStringLiteral("%1 must be %2.").arg(caption, moneyRangeText()),
                      field);
}
} // namespace

std::optional<Employee> employee(Database &db, qint64 eid)
{
    // The LEFT JOINs keep an employee whose designation or category is missing; those columns then
    // read as empty text.
    SqlQuery q(db, QStringLiteral("SELECT Emp.EID, Emp.Name, Emp.FName, Designations.Designation, "
                                  "StaffCateg.CategName, Emp.PhNo, Emp.BPS, Emp.ACT FROM Emp "
                                  "LEFT JOIN Designations ON Designations.DgID = Emp.DgID LEFT "
                                  "JOIN StaffCateg ON StaffCateg.CID = Emp.CID WHERE Emp.EID = ?"));
    q.exec({eid});
    if (!q.next())
        return std::nullopt;
    Employee e;
    e.eid = q.value(0).toLongLong();
    e.name = q.value(1).toString();
    e.fatherName = q.value(2).toString();
    e.designation = q.value(3).toString();
    e.category = q.value(4).toString();
    e.phone = q.value(5).toString();
    e.bps = q.value(6).toLongLong();
    // Any non-zero ACT counts as active.
    e.active = q.value(7).toInt() != 0;
    return e;
}

QString employeeListSql(bool activeOnly)
{
    // %1 becomes the active filter with its own AND, or nothing, so the statement always takes
    // exactly one bind: the name pattern from employeeListBinds.
    return QStringLiteral("SELECT Emp.EID, Emp.Name, Designations.Designation, Emp.BPS, Emp.DOA, "
                          "Emp.PhNo, Emp.Address, Emp.ACT AS Act FROM Emp LEFT JOIN Designations "
                          "ON Emp.DgID = Designations.DgID WHERE %1 Emp.Name LIKE ? ORDER BY "
                          "Emp.EID")
        .arg(activeOnly ? QStringLiteral("Emp.ACT <> 0 AND") : QString());
}

QVariantList employeeListBinds(const QString &namePrefix)
{
    QString p = namePrefix.trimmed();
    // the typed text is matched as it stands, not as a pattern
    p.remove(QLatin1Char('%')).remove(QLatin1Char('_'));
    // Typed " A_li% " becomes "Ali%", a match on names that begin with it.
    return {p + QLatin1Char('%')};
}

QString advanceLedgerSql()
{
    return QStringLiteral("SELECT SNO, Mont AS Month, Dat AS Dated, Credit, Debit, Bal, USR FROM "
                          "Advance WHERE EID = ? ORDER BY SNO");
}

AdvanceTotals advanceTotals(Database &db, qint64 eid)
{
    // COALESCE makes an employee with no ledger rows read as zero taken and zero recovered.
    SqlQuery q(db, QStringLiteral("SELECT COALESCE(SUM(Credit), 0), COALESCE(SUM(Debit), 0) FROM "
                                  "Advance WHERE EID = ?"));
    q.exec({eid});
    AdvanceTotals t;
    if (q.next()) {
        t.taken = q.value(0).toLongLong();
        t.recovered = q.value(1).toLongLong();
    }
    // The balance is worked out here, not read: 500 taken and 200 recovered leave 300.
    t.balance = t.taken - t.recovered;
    return t;
}

SecurityTotals securityTotals(Database &db, qint64 eid)
{
    SqlQuery q(db, QStringLiteral("SELECT COALESCE(SUM(Security), 0), COALESCE(SUM(Paid), 0) FROM "
                                  "StaffSecurity WHERE EID = ?"));
    q.exec({eid});
    SecurityTotals t;
    if (q.next()) {
        t.deposited = q.value(0).toLongLong();
        t.paid = q.value(1).toLongLong();
    }
    return t;
}

QList<MonthMatch> findInMonth(Database &db, const Month &month, const QString &text)
{
    const QString t = text.trimmed();
    QList<MonthMatch> out;
    // Blank text matches nothing rather than every row.
    if (t.isEmpty())
        return out;
    // Text that is not a record number still searches by name, and -1 is bound for the ID.
    const std::optional<qint64> id = parseRecordNumber(t);
    QString pattern = t;
    // % and _ are removed, so the text is searched for as letters, not as a pattern.
    pattern.remove(QLatin1Char('%')).remove(QLatin1Char('_'));
    SqlQuery q(db, QStringLiteral("SELECT m.EID, m.Name, d.Designation, e.BPS FROM MonthSalary m "
                                  "LEFT JOIN Emp e ON e.EID = m.EID LEFT JOIN Designations d ON "
                                  "d.DgID = e.DgID WHERE m.Mont = ? AND (m.EID = ? OR m.Name %1 "
                                  "?) ORDER BY m.Name, m.EID")
                       .arg(db.dialect().ilike()));
    // Binds follow the placeholders: month, ID, then the name wrapped in %, so it matches anywhere
    // in the name.
    q.exec({month.toString(), id.value_or(-1), QLatin1Char('%') + pattern + QLatin1Char('%')});
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toLongLong()});
    return out;
}

std::optional<qint64> neighbour(Database &db, const Month &month, qint64 eid, bool next)
{
    // Next takes the smallest EID above eid, and previous takes the largest below it. With rows 3,
    // 7 and 9 and eid 7, next gives 9 and previous gives 3. Only employees with ACT = 1 count.
    const QVariant v = db.scalar(
        QStringLiteral("SELECT %1(m.EID) FROM MonthSalary m INNER JOIN Emp e ON e.EID = m.EID "
                       "WHERE m.Mont = ? AND e.ACT = 1 AND m.EID %2 ?")
            .arg(next ? QStringLiteral("MIN") : QStringLiteral("MAX"),
                 next ? QStringLiteral(">") : QStringLiteral("<")),
        {month.toString(), eid});
    // No such employee makes the aggregate NULL.
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

std::optional<SalarySheet> loadSheet(Database &db, qint64 eid)
{
    SqlQuery q(db, QStringLiteral("SELECT Pay, PrevC, Pother, DAdv, DOP, Dother, DSec FROM "
                                  "BalSheet WHERE EID = ?"));
    q.exec({eid});
    if (!q.next())
        return std::nullopt;
    SalarySheet s;
    // The pointer order must match the SELECT's column order.
    qint64 *fields[] = {&s.pay, &s.prevC, &s.pother, &s.dadv, &s.dop, &s.dother, &s.dsec};
    for (int i = 0; i < 7; ++i)
        *fields[i] = q.value(i).toLongLong();
    return s;
}

void saveSheet(Database &db, qint64 eid, const SalarySheet &s)
{
    // Every amount is checked before anything is written, so a bad one leaves the sheet untouched.
    checkAmount(s.pay, QStringLiteral("Monthly Salary"), QStringLiteral("Pay"));
    checkAmount(s.prevC, QStringLiteral("Previous Credit"), QStringLiteral("PrevC"));
    checkAmount(s.pother, QStringLiteral("Other"), QStringLiteral("Pother"));
    checkAmount(s.dadv, QStringLiteral("Deduction in Advance"), QStringLiteral("DAdv"));
    checkAmount(s.dop, QStringLiteral("Over Payment Adjustment"), QStringLiteral("DOP"));
    checkAmount(s.dother, QStringLiteral("Other deductions"), QStringLiteral("Dother"));
    checkAmount(s.dsec, QStringLiteral("Security"), QStringLiteral("DSec"));
    const int changed = db.exec(QStringLiteral("UPDATE BalSheet SET Pay = ?, PrevC = ?, Pother "
                                               "= ?, DAdv = ?, DOP = ?, Dother = ?, DSec = ? "
                                               "WHERE EID = ?"),
                                {s.pay, s.prevC, s.pother, s.dadv, s.dop, s.dother, s.dsec, eid});
    // No row updated means the employee has no BalSheet row.
    if (changed == 0)
        throw Refusal(QStringLiteral("Save"),
                      QStringLiteral("Employee %1 has no salary sheet. Save the employee's "
                                     "registration first.")
                          .arg(eid),
                      QStringLiteral("EID"));
}

std::optional<SalaryRow> loadRow(Database &db, qint64 eid, const Month &month)
{
    SqlQuery q(db, QStringLiteral("SELECT EID, SNO, Name, Mont, Dys, GPay, Pay, PrevC, Pother, "
                                  "DAdv, DOP, Dother, DSec, Total, PrevT, Paid, Bal FROM "
                                  "MonthSalary WHERE EID = ? AND Mont = ?"));
    q.exec({eid, month.toString()});
    if (!q.next())
        return std::nullopt;
    SalaryRow r;
    r.eid = q.value(0).toLongLong();
    r.sno = q.value(1).toLongLong();
    r.name = q.value(2).toString();
    r.month = q.value(3).toString();
    // A NULL Dys reads as 30 days.
    r.days = q.value(4).isNull() ? 30 : q.value(4).toInt();
    // The twelve money fields read columns 5 to 16, GPay through Bal, in SELECT order.
    qint64 *money[] = {&r.grossPay, &r.pay,  &r.prevC, &r.pother, &r.dadv, &r.dop,
                       &r.dother,   &r.dsec, &r.total, &r.prevT,  &r.paid, &r.bal};
    for (int i = 0; i < 12; ++i)
        *money[i] = q.value(5 + i).toLongLong();
    return r;
}

namespace {
// keepFigures: a payment alone, the figures as the locked row has them.
SalaryRow apply(Database &db, const Session &session, SalaryEdit e, bool keepFigures)
{
    // Days are checked before any database work; 0 to 31 pass.
    if (e.days < 0 || e.days > 31)
        throw Refusal(QStringLiteral("Days"),
                      QStringLiteral("Days more than 31 can not be enter. Please adjust in "
                                     "Previous Credit Section."),
                      QStringLiteral("Dys"));
    checkAmount(e.prevC, QStringLiteral("Previous Credit"), QStringLiteral("PrevC"));
    checkAmount(e.pother, QStringLiteral("Other Credit"), QStringLiteral("Pother"));
    checkAmount(e.dadv, QStringLiteral("Deduction in Advance"), QStringLiteral("DAdv"));
    checkAmount(e.dop, QStringLiteral("Deduction in Over Payment"), QStringLiteral("DOP"));
    checkAmount(e.dother, QStringLiteral("Other Deductions"), QStringLiteral("Dother"));
    checkAmount(e.dsec, QStringLiteral("Security Deposite"), QStringLiteral("DSec"));
    checkAmount(e.paid, QStringLiteral("Paid"), QStringLiteral("Paid"));
    // paidLoaded is checked too, since its difference to paid is what gets added.
    checkAmount(e.paidLoaded, QStringLiteral("Paid"), QStringLiteral("Paid"));

    const Month open = SalaryMonths::openMonth(db);
    // With no month open, every edit is refused.
    if (!e.month.isValid() || e.month != open)
        throw Refusal(QStringLiteral("Save"),
                      QStringLiteral("Only the open salary month can be changed."),
                      QStringLiteral("Month"));

    Transaction tx(db);
    // an edit may write the advance ledger: its serial lock first, as the generation takes it
    if (!keepFigures)
        SalaryChain::lockSerials(tx);
    // The row is read only after lockEmployee, so the figures and Paid used below are the ones
    // current under the lock.
    SalaryChain::lockEmployee(db, e.eid);
    const std::optional<SalaryRow> row = loadRow(db, e.eid, e.month);
    if (!row)
        throw Refusal(
            QStringLiteral("Save"),
            QStringLiteral("Load an employee's salary of %1 first.").arg(e.month.toString()),
            QStringLiteral("EID"));
    // A payment alone takes every figure from the stored row. The recovery and security branches
    // below then see no change and write no ledger, so no serial lock is taken for it.
    if (keepFigures) {
        e.days = row->days;
        e.prevC = row->prevC;
        e.pother = row->pother;
        e.dadv = row->dadv;
        e.dop = row->dop;
        e.dother = row->dother;
        e.dsec = row->dsec;
    }
    // Only the change made on the form is added: stored 500, loaded 300 and typed 800 give 500 +
    // 500 = 1000. Typing less than was loaded lowers it, and a result outside the money range is
    // refused.
    const qint64 paid = row->paid + (e.paid - e.paidLoaded);
    if (!isMoneyInRange(paid))
        throw Refusal(QStringLiteral("Paid"),
                      QStringLiteral("%1 is paid already; the amount paid cannot become %2.")
                          .arg(formatMoney(row->paid), formatMoney(paid)),
                      QStringLiteral("Paid"));

    // The advance ledger is touched only when the recovery changes. The new recovery may not
    // exceed what was outstanding before this month, and a negative outstanding amount shows as 0
    // in the message.
    if (e.dadv != row->dadv) {
        const SalaryChain::Recovery adv = SalaryChain::advanceBeforeMonth(db, e.eid, e.month);
        if (e.dadv > adv.before)
            throw Refusal(QStringLiteral("Advance"),
                          QStringLiteral("The advance outstanding is %1; no more can be "
                                         "deducted.")
                              .arg(formatMoney(qMax<qint64>(adv.before, 0))),
                          QStringLiteral("DAdv"));
        SalaryChain::setRecovery(tx, e.eid, row->name, e.month, e.dadv, session.today(),
                                 session.CurUserName);
    }
    if (e.dsec != row->dsec)
        SalaryChain::setSecurityDeduction(db, e.eid, e.month, e.dsec, session.today());

    // SalaryChain derives the pay from the gross pay and the days, and Total from the pay and the
    // six figures.
    const qint64 pay = SalaryChain::basicPay(row->grossPay, e.days);
    const qint64 total =
        SalaryChain::total(pay, e.prevC, e.pother, e.dadv, e.dop, e.dother, e.dsec);
    // Bal is computed in SQL from the stored PrevT, as Total + PrevT - Paid; SNO pins the exact
    // row that was loaded.
    db.exec(QStringLiteral("UPDATE MonthSalary SET Dys = ?, Pay = ?, PrevC = ?, Pother = ?, "
                           "DAdv = ?, DOP = ?, Dother = ?, DSec = ?, Total = ?, Paid = ?, "
                           "Bal = ? + PrevT - ? WHERE EID = ? AND SNO = ?"),
            {e.days, pay, e.prevC, e.pother, e.dadv, e.dop, e.dother, e.dsec, total, paid, total,
             paid, e.eid, row->sno});
    // The hook runs after the row write and before the carry, inside the transaction.
    if (e.afterRowWritten)
        e.afterRowWritten();
    // The balance is carried on from this row's SNO once its Bal is written.
    CarrySalaryBalance(db, e.eid, row->sno);
    // The row is read back before the commit, so the caller gets the figures as stored.
    const std::optional<SalaryRow> saved = loadRow(db, e.eid, e.month);
    tx.commit();
    return *saved;
}

} // namespace

SalaryRow save(Database &db, const Session &session, const SalaryEdit &edit)
{
    return apply(db, session, edit, false);
}

SalaryRow pay(Database &db, const Session &session, qint64 eid, const Month &month, qint64 amount)
{
    // Zero and negative payments are refused here; apply itself checks only the range.
    if (amount <= 0 || !isMoneyInRange(amount))
        throw Refusal(QStringLiteral("Paid"),
                      QStringLiteral("The payment must be %1, above 0.").arg(moneyRangeText()),
                      QStringLiteral("Paid"));
    SalaryEdit e;
    e.eid = eid;
    e.month = month;
    // With paidLoaded at 0, the whole amount is added to whatever is paid by now.
    e.paidLoaded = 0;
    e.paid = amount;
    // keepFigures leaves the days and all figures as the row has them.
    return apply(db, session, e, true);
}

} // namespace SalaryRecords
