/*
 * Generates a month's salary for every active employee that has exactly one salary sheet.
 * generateSalaries opens or reuses the month's MonthCrt row in its own transaction, then feeds the
 * employees in EID order, batch by batch, to one Generator. For each batch, load reads everything
 * with two range queries, plan works out each employee's salary row, advance recovery, sheet
 * deduction and security deduction and queues the writes in RowWriters, and flush writes them
 * table by table before the commit. A batch that throws is redone employee by employee in inner
 * transactions, so only the failing employees end up in the result's failed list.
 */
#include "SalaryGeneration.h"

#include "SalaryChain.h"
#include "SalaryMonths.h"

#include "core/Refusal.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/RowWriter.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

#include <QHash>

#include <optional>

namespace {

// sheets is the employee's number of BalSheet rows; only exactly one lets him be generated.
struct Employee
{
    qint64 eid = 0;
    QString name;
    int sheets = 0;
};

// The "Name (ID n)" form used in every list of the result.
QString who(const Employee &e)
{
    return QStringLiteral("%1 (ID %2)").arg(e.name).arg(e.eid);
}

QList<Employee> activeEmployees(Database &db)
{
    // Ordered by EID, so a batch's first and last EIDs bound the range queries in load.
    SqlQuery q(db, QStringLiteral("SELECT Emp.EID, Emp.Name, (SELECT COUNT(*) FROM BalSheet b "
                                  "WHERE b.EID = Emp.EID) FROM Emp WHERE Emp.ACT = 1 ORDER BY "
                                  "Emp.EID"));
    q.exec();
    QList<Employee> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt()});
    return out;
}

// Returns the month's MonthCrt SNO, reusing an existing row; otherwise it inserts an open row
// (Clos 0) with the next serial. created must not be null and is set true only when the row is
// inserted.
qint64 openMonthRow(Transaction &tx, const Month &month, bool *created)
{
    Database &db = tx.db();
    const QVariant sno = LookupValue(db, QStringLiteral("MonthCrt"), QStringLiteral("SNO"),
                                     QStringLiteral("Mont = ?"), {month.toString()});
    *created = sno.isNull();
    if (!sno.isNull())
        return sno.toLongLong();
    const qint64 next = NextSerial(tx, QStringLiteral("MonthCrt"), QStringLiteral("SNO"));
    db.exec(QStringLiteral("INSERT INTO MonthCrt (SNO, Mont, Yr, MonthNo, Clos) VALUES (?, ?, ?, "
                           "?, 0)"),
            {next, month.toString(), month.year(), month.month()});
    return next;
}

// Keeps SQL NULL apart from 0, since a missing salary row or ledger value is handled differently
// from a zero amount.
std::optional<qint64> optionalValue(const SqlQuery &q, int i)
{
    const QVariant v = q.value(i);
    return v.isNull() ? std::optional<qint64>() : v.toLongLong();
}

// What one employee's month starts from, read for a whole batch at once.
struct Loaded
{
    // The seven sheet amounts, in the order of the s.Pay to s.DSec columns of m_rows.
    qint64 pay = 0, prevC = 0, pother = 0, dadv = 0, dop = 0, dother = 0, dsec = 0; // sheet
    // the month's salary row, when there is one
    std::optional<qint64> sno;
    // Null when the month has no salary row; plan then uses 30 days.
    std::optional<qint64> days;
    SalaryChain::CarryRow row;
    // 0 when the employee has no salary row, so a first row gets SNO 1.
    qint64 lastSno = 0;             // the employee's last salary row
    qint64 carried = 0;             // Bal of the row before the month's
    std::optional<qint64> security; // the month's deduction row
    // advance ledger
    qint64 advanceBal = 0; // outstanding: the ledger's last balance
    qint64 recovered = 0;  // by the month's recovery entries
    int recoveryRows = 0;
    qint64 firstRecoverySno = 0;
    qint64 advanceLastSno = 0; // the last entry
    qint64 advanceLastCredit = 0;
    qint64 balBeforeLast = 0;
};

// One employee's month of a batch: read for the whole batch, worked out employee by employee,
// written for the whole batch. The same code writes a batch of one, inside a savepoint, when a
// batch has to be written again employee by employee.
class Generator
{
public:
    // Builds the two reading queries and nine writers once for the whole generation, and every
    // batch reuses them. The column lists fix the order of the values plan passes to add: update
    // writers take their set columns first, then their key columns. m_rows takes the month twice,
    // then the EID range; m_advances takes the month and then the range twice.
    Generator(Database &db, const Session &session, const SalaryGenerationRequest &request,
              qint64 monthSno)
        : m_db(db), m_session(session), m_request(request), m_month(request.month),
          m_monthText(request.month.toString()), m_today(session.today()), m_monthSno(monthSno),
          m_rows(db, QStringLiteral(
                         // one row per employee, each value one index step: the history before
                         // the month's row is not read
                         "SELECT e.EID, s.Pay, s.PrevC, s.Pother, s.DAdv, s.DOP, s.Dother, s.DSec, "
                         "t.SNO, t.Dys, t.Total, t.PrevT, t.Paid, t.Bal, "
                         "(SELECT MAX(x.SNO) FROM MonthSalary x WHERE x.EID = e.EID), "
                         "(SELECT p.Bal FROM MonthSalary p WHERE p.EID = e.EID AND (t.SNO IS NULL "
                         "OR p.SNO < t.SNO) ORDER BY p.SNO DESC LIMIT 1), "
                         "(SELECT c.Security FROM StaffSecurity c WHERE c.EID = e.EID AND "
                         "c.DedMont = ?) "
                         "FROM Emp e INNER JOIN BalSheet s ON s.EID = e.EID "
                         "LEFT JOIN MonthSalary t ON t.EID = e.EID AND t.Mont = ? "
                         "WHERE e.ACT = 1 AND e.EID BETWEEN ? AND ?")),
          // What is outstanding is the ledger's last balance; the month's recoveries are
          // read by the month's index, so the history of the ledger is not read.
          m_advances(db, QStringLiteral(
                             "SELECT e.EID, l.Bal, COALESCE(m.D, 0), COALESCE(m.N, 0), m.F, l.SNO, "
                             "l.Credit, (SELECT b.Bal FROM Advance b WHERE b.EID = e.EID AND "
                             "b.SNO < l.SNO ORDER BY b.SNO DESC LIMIT 1) "
                             "FROM Emp e INNER JOIN Advance l ON l.EID = e.EID AND l.SNO = "
                             "(SELECT MAX(b.SNO) FROM Advance b WHERE b.EID = e.EID) "
                             "LEFT JOIN (SELECT EID, SUM(Debit) AS D, COUNT(*) AS N, MIN(SNO) AS F "
                             "FROM Advance WHERE Mont = ? AND Debit <> 0 AND EID BETWEEN ? AND ? "
                             "GROUP BY EID) m ON m.EID = e.EID WHERE e.EID BETWEEN ? AND ?")),
          m_salaryInsert(RowWriter::insert(
              db, QStringLiteral("MonthSalary"),
              {"SNO",  "EID",   "Name",  "Mont",  "MonthNo", "MCNo", "SchSession", "Dat",
               "GPay", "Dys",   "Pay",   "PrevC", "Pother",  "DAdv", "DOP",        "Dother",
               "DSec", "Total", "PrevT", "Paid",  "Bal",     "Clos"})),
          m_salaryUpdate(RowWriter::update(db, QStringLiteral("MonthSalary"),
                                           {"Name", "MonthNo", "MCNo", "SchSession", "Dat", "GPay",
                                            "Pay", "PrevC", "Pother", "DAdv", "DOP", "Dother",
                                            "DSec", "Total", "PrevT", "Paid", "Bal"},
                                           {"EID", "SNO"})),
          m_advanceInsert(RowWriter::insert(
              db, QStringLiteral("Advance"),
              {"SNO", "EID", "Name", "Mont", "Dat", "Credit", "Debit", "Bal", "USR"})),
          m_advanceUpdate(RowWriter::update(db, QStringLiteral("Advance"), {"Debit", "Dat", "Bal"},
                                            {"EID", "SNO"})),
          m_advanceDelete(RowWriter::remove(db, QStringLiteral("Advance"), {"EID", "SNO"})),
          m_sheetUpdate(RowWriter::update(db, QStringLiteral("BalSheet"), {"DAdv"}, {"EID"})),
          m_securityInsert(
              RowWriter::insert(db, QStringLiteral("StaffSecurity"),
                                {"EID", "Mont", "dat", "Security", "Paid", "DedMont"})),
          m_securityUpdate(RowWriter::update(db, QStringLiteral("StaffSecurity"),
                                             {"Security", "dat"}, {"EID", "DedMont"})),
          m_securityDelete(
              RowWriter::remove(db, QStringLiteral("StaffSecurity"), {"EID", "DedMont"}))
    {
    }

    // Writes the employees in one transaction. When a statement fails the batch is rolled
    // back and written again employee by employee, each in a savepoint, so that only the
    // failing employees are lost.
    void run(const QList<Employee> &batch, SalaryGenerationResult &result)
    {
        // A Refusal drops only its employee, because plan throws before queuing anything for him.
        try {
            Transaction tx(m_db);
            QStringList refused;
            const QHash<qint64, Loaded> data = load(tx, batch);
            for (const Employee &e : batch) {
                try {
                    plan(tx, e, data);
                } catch (const Refusal &r) {
                    refused << who(e) + QStringLiteral(": ") + r.text;
                }
            }
            flush();
            tx.commit();
            // Only employees that were not refused count as generated.
            result.generated += int(batch.size() - refused.size());
            result.failed << refused;
            return;
        } catch (const std::exception &) {
            // written again below, one savepoint per employee
            clear();
        }
        // Any std::exception from load, plan, flush or commit lands here after clear has dropped
        // the queued writes. Each employee is then loaded, planned and flushed alone in an inner
        // transaction, with his EID as the whole range. An employee that throws has his queued
        // rows cleared before the next one starts, so his writes never reach another flush.
        Transaction tx(m_db);
        for (const Employee &e : batch) {
            try {
                Transaction one(m_db);
                plan(one, e, load(one, {e}));
                flush();
                one.commit();
                // Counted only once his inner transaction has committed.
                ++result.generated;
            } catch (const Refusal &r) {
                clear();
                result.failed << who(e) + QStringLiteral(": ") + r.text;
            } catch (const DbError &err) {
                clear();
                result.failed << who(e) + QStringLiteral(": ") + err.message();
            } catch (const std::exception &err) {
                clear();
                result.failed << who(e) + QStringLiteral(": ") + QString::fromUtf8(err.what());
            }
        }
        // Commits the employees whose inner transactions committed.
        tx.commit();
    }

private:
    // The batch must not be empty and must be sorted by EID, because its first and last EIDs are
    // the range of both queries. Employees in that range but outside the batch are loaded and then
    // never planned.
    QHash<qint64, Loaded> load(Transaction &tx, const QList<Employee> &batch)
    {
        // The ledgers' serial locks come before any employee's lock, as in every writer that
        // takes both, so that two writers never wait for each other.
        SalaryChain::lockSerials(tx);
        QList<qint64> eids;
        for (const Employee &e : batch)
            eids << e.eid;
        SalaryChain::lockEmployees(m_db, eids);
        const qint64 from = batch.first().eid;
        const qint64 to = batch.last().eid;

        QHash<qint64, Loaded> out;
        // The month is passed twice: once for the security row (DedMont) and once for the salary
        // row (Mont).
        m_rows.exec({m_monthText, m_monthText, from, to});
        while (m_rows.next()) {
            Loaded d;
            qint64 *sheet[] = {&d.pay, &d.prevC, &d.pother, &d.dadv, &d.dop, &d.dother, &d.dsec};
            for (int i = 0; i < 7; ++i)
                *sheet[i] = m_rows.value(1 + i).toLongLong();
            d.sno = optionalValue(m_rows, 8);
            d.days = optionalValue(m_rows, 9);
            // CarryRow fields are sno, total, prevT, paid and bal. sno is 0 when there is no
            // salary row, and PrevT, Paid and Bal stay optional so a null is kept.
            d.row = {d.sno.value_or(0), m_rows.value(10).toLongLong(), optionalValue(m_rows, 11),
                     optionalValue(m_rows, 12), optionalValue(m_rows, 13)};
            d.lastSno = m_rows.value(14).toLongLong();
            d.carried = m_rows.value(15).toLongLong();
            d.security = optionalValue(m_rows, 16);
            out.insert(m_rows.value(0).toLongLong(), d);
        }
        m_advances.exec({m_monthText, from, to, from, to});
        while (m_advances.next()) {
            const auto it = out.find(m_advances.value(0).toLongLong());
            // Ledger rows of employees that are not loaded (inactive, or without a sheet) are
            // skipped.
            if (it == out.end())
                continue;
            it->advanceBal = m_advances.value(1).toLongLong();
            it->recovered = m_advances.value(2).toLongLong();
            it->recoveryRows = m_advances.value(3).toInt();
            it->firstRecoverySno = m_advances.value(4).toLongLong();
            it->advanceLastSno = m_advances.value(5).toLongLong();
            it->advanceLastCredit = m_advances.value(6).toLongLong();
            it->balBeforeLast = m_advances.value(7).toLongLong();
        }
        return out;
    }

    // Works out one employee's month and keeps its writes for flush(). Throws Refusal, before
    // keeping anything, when the month cannot be written.
    void plan(Transaction &tx, const Employee &e, const QHash<qint64, Loaded> &data)
    {
        const auto found = data.constFind(e.eid);
        // The employee had one sheet when activeEmployees counted it, but no loaded row now.
        if (found == data.constEnd())
            throw Refusal(QString(), QStringLiteral("the salary sheet is gone"));
        const Loaded &d = *found;
        const QDate &today = m_today;

        // the refusals first, so that a refused employee has nothing kept
        const SalaryChain::SecurityChange security =
            SalaryChain::securityChange(d.security, d.dsec);
        // Only lowering this month's recorded deduction is checked. The security total is
        // recomputed as if this month's row held the new dsec, with a negative dsec counted as 0.
        // Example: rows of 1000 and 500 (this month's) and a new dsec of 200 give 1000 + 200 =
        // 1200, which is passed with the total paid.
        if (d.security && *d.security > d.dsec) {
            SqlQuery sums(m_db, QStringLiteral("SELECT COALESCE(SUM(Security), 0), "
                                               "COALESCE(SUM(Paid), 0) FROM StaffSecurity WHERE "
                                               "EID = ?"));
            sums.exec({e.eid});
            sums.next();
            SalaryChain::checkSecurityLowering(sums.value(0).toLongLong() - *d.security +
                                                   qMax<qint64>(d.dsec, 0),
                                               sums.value(1).toLongLong(), m_month, d.dsec);
        }

        // A re-generation finds the sheet's deduction already lowered by this month's own
        // recovery: the month recovers at least what it recovered before.
        SalaryChain::Recovery adv;
        adv.previous = d.recovered;
        adv.before = d.advanceBal + adv.previous;
        const qint64 planned = qMax(d.dadv, adv.previous);
        // Example: the ledger stands at 300 after this month's earlier recovery of 200, so before
        // is 500; with DAdv lowered to 100, planned is 200, recovered is min(200, 500) = 200 and
        // outstanding is 300. A negative before gives a recovery of 0.
        const qint64 recovered = qMin(planned, qMax<qint64>(adv.before, 0));
        // the recovery ends when the advance is repaid
        const qint64 outstanding = qMax<qint64>(adv.before - recovered, 0);

        // With more than one recovery this month, or one that is not the ledger's last entry,
        // later balances depend on it. setRecovery then writes at once inside the transaction
        // instead of being queued for flush.
        if (d.recoveryRows > 1 || (d.recoveryRows == 1 && d.firstRecoverySno != d.advanceLastSno)) {
            // entries after the month's recovery: the ledger's own code rebalances them
            SalaryChain::setRecovery(tx, e.eid, e.name, m_month, recovered, today,
                                     m_session.CurUserName);
        } else {
            // Here the month has at most one recovery, and it is the ledger's last entry, held
            // with its current debit.
            QList<std::pair<qint64, qint64>> rows;
            if (d.recoveryRows == 1)
                rows.append({d.advanceLastSno, d.recovered});
            const SalaryChain::RecoveryChange c = SalaryChain::recoveryChange(rows, recovered);
            switch (c.action) {
            case SalaryChain::RecoveryChange::None:
                break;
            case SalaryChain::RecoveryChange::Insert: {
                // A new recovery goes after the ledger's last entry and is balanced from that
                // entry's balance.
                const qint64 sno = d.advanceLastSno + 1;
                const auto bal =
                    SalaryChain::runningBalances({{sno, 0, recovered, {}}}, d.advanceBal);
                m_advanceInsert.add({sno, e.eid, e.name, m_monthText, today, 0, recovered,
                                     bal.first().second, m_session.CurUserName});
                break;
            }
            // The last entry is rewritten with its own credit and balanced from the entry before
            // it, because its stored Bal already includes the old debit.
            case SalaryChain::RecoveryChange::Update: {
                const auto bal = SalaryChain::runningBalances(
                    {{c.sno, d.advanceLastCredit, recovered, {}}}, d.balBeforeLast);
                m_advanceUpdate.add({recovered, today, bal.first().second, e.eid, c.sno});
                break;
            }
            case SalaryChain::RecoveryChange::Delete:
                m_advanceDelete.add({e.eid, c.sno});
                break;
            }
        }
        // The sheet's deduction is only ever lowered here, to what is still outstanding. Example:
        // DAdv 400 and outstanding 300 set the sheet to 300.
        if (d.dadv > outstanding)
            m_sheetUpdate.add({outstanding, e.eid});

        switch (security) {
        case SalaryChain::SecurityChange::None:
            break;
        case SalaryChain::SecurityChange::Insert:
            m_securityInsert.add({e.eid, m_monthText, today, d.dsec, 0, m_monthText});
            break;
        case SalaryChain::SecurityChange::Update:
            m_securityUpdate.add({d.dsec, today, e.eid, m_monthText});
            break;
        case SalaryChain::SecurityChange::Delete:
            m_securityDelete.add({e.eid, m_monthText});
            break;
        }

        // A re-generation keeps the row's days; a new row assumes the full 30.
        const int days = d.days ? int(*d.days) : 30;
        const qint64 pay = SalaryChain::basicPay(d.pay, days);
        const qint64 total =
            SalaryChain::total(pay, d.prevC, d.pother, recovered, d.dop, d.dother, d.dsec);
        SalaryChain::CarryRow row = d.row;
        row.total = total;
        if (!d.sno) {
            // A new row goes after the employee's last salary row, and its PrevT is carried from
            // the Bal of the row before it.
            row = {d.lastSno + 1, total, {}, {}, {}};
            const SalaryChain::CarriedRow c = SalaryChain::carry({row}, d.carried).first();
            m_salaryInsert.add({c.sno,
                                e.eid,
                                e.name,
                                m_monthText,
                                m_month.month(),
                                m_monthSno,
                                m_session.CurSession,
                                today,
                                d.pay,
                                days,
                                pay,
                                d.prevC,
                                d.pother,
                                recovered,
                                d.dop,
                                d.dother,
                                d.dsec,
                                total,
                                c.prevT,
                                c.paid,
                                c.bal,
                                0});
        } else {
            const QList<SalaryChain::CarriedRow> carried = SalaryChain::carry({row}, d.carried);
            // When carry returns no row, the stored PrevT, Paid and Bal are written back as they
            // are. This dereferences them, so they must not be null on an existing row.
            const SalaryChain::CarriedRow c =
                carried.isEmpty()
                    ? SalaryChain::CarriedRow{row.sno, *row.prevT, *row.paid, *row.bal}
                    : carried.first();
            m_salaryUpdate.add({e.name, m_month.month(), m_monthSno, m_session.CurSession, today,
                                d.pay, pay, d.prevC, d.pother, recovered, d.dop, d.dother, d.dsec,
                                total, c.prevT, c.paid, c.bal, e.eid, row.sno});
            // rows after the month's: the chain's own code carries the balance on
            if (d.lastSno > row.sno)
                m_carryFrom.append({e.eid, row.sno});
        }
        // The employees whose writes are queued, for the hook in flush.
        m_planned << e.eid;
    }

    // Writes what plan() kept, then runs the test hook for each employee written.
    void flush()
    {
        // Salary rows are written first, so the hook and CarrySalaryBalance see them before any
        // ledger is written.
        m_salaryInsert.flush();
        m_salaryUpdate.flush();
        if (m_request.afterSalaryRow) {
            for (qint64 eid : m_planned)
                m_request.afterSalaryRow(eid);
        }
        for (const auto &[eid, sno] : m_carryFrom)
            CarrySalaryBalance(m_db, eid, sno);
        m_advanceDelete.flush();
        m_advanceInsert.flush();
        m_advanceUpdate.flush();
        m_sheetUpdate.flush();
        m_securityDelete.flush();
        m_securityInsert.flush();
        m_securityUpdate.flush();
        // Emptied so the next batch or employee starts with no hook calls or carries.
        m_planned.clear();
        m_carryFrom.clear();
    }

    void clear()
    {
        // Drops every queued row without writing it.
        for (RowWriter *w : {&m_salaryInsert, &m_salaryUpdate, &m_advanceInsert, &m_advanceUpdate,
                             &m_advanceDelete, &m_sheetUpdate, &m_securityInsert, &m_securityUpdate,
                             &m_securityDelete})
            w->clear();
        m_planned.clear();
        m_carryFrom.clear();
    }

    Database &m_db;
    const Session &m_session;
    const SalaryGenerationRequest &m_request;
    Month m_month;
    QString m_monthText;
    // read once: the clock is read through the time zone file, a system call each time
    QDate m_today;
    qint64 m_monthSno;
    SqlQuery m_rows;
    SqlQuery m_advances;
    RowWriter m_salaryInsert;
    RowWriter m_salaryUpdate;
    RowWriter m_advanceInsert;
    RowWriter m_advanceUpdate;
    RowWriter m_advanceDelete;
    RowWriter m_sheetUpdate;
    RowWriter m_securityInsert;
    RowWriter m_securityUpdate;
    RowWriter m_securityDelete;
    QList<qint64> m_planned;
    // (EID, SNO) of updated month rows that have later salary rows.
    QList<std::pair<qint64, qint64>> m_carryFrom;
};

} // namespace

QString SalaryGenerationResult::message() const
{
    QStringList lines;
    // A stopped run reports how many employees were written out of all the active ones, including
    // those left out for their sheets.
    if (cancelled)
        lines << QStringLiteral("Salary generation was stopped: %1 of %2 employees written.")
                     .arg(generated)
                     .arg(employees);
    else
        lines << QStringLiteral("Salary Update Completed");
    if (!withoutSheet.isEmpty())
        lines << QStringLiteral("No salary sheet, no salary: %1").arg(withoutSheet.join(", "));
    if (!manySheets.isEmpty())
        lines << QStringLiteral("More than one salary sheet, no salary: %1")
                     .arg(manySheets.join(", "));
    if (!failed.isEmpty())
        lines << QStringLiteral("Not written:\n%1").arg(failed.join(QLatin1Char('\n')));
    return lines.join(QLatin1Char('\n'));
}

SalaryGenerationResult generateSalaries(Database &db, const Session &session,
                                        const SalaryGenerationRequest &request)
{
    SalaryGenerationResult result;
    result.month = request.month;
    qint64 monthSno = 0;
    {
        Transaction tx(db);
        // checkGeneratable runs before the month row is touched, so a refused month writes
        // nothing.
        SalaryMonths::checkGeneratable(db, request.month);
        monthSno = openMonthRow(tx, request.month, &result.newMonth);
        tx.commit();
    }

    // Read after the month's transaction has committed; a sheet removed between this count and
    // load is refused in plan.
    const QList<Employee> all = activeEmployees(db);
    result.employees = int(all.size());
    QList<Employee> work;
    for (const Employee &e : all) {
        if (e.sheets == 0)
            result.withoutSheet << who(e);
        else if (e.sheets > 1)
            result.manySheets << who(e);
        else
            work << e;
    }

    Generator gen(db, session, request, monthSno);
    // A batch size below 1 is treated as 1.
    const int batch = qMax(1, request.batchSize);
    for (qsizetype from = 0; from < work.size(); from += batch) {
        gen.run(work.mid(from, batch), result);
        // Example: 600 employees in batches of 250 report 250, 500 and then 600.
        const int done = int(qMin(work.size(), from + batch));
        // A false return after the last batch does not mark the run as cancelled, since all the
        // work is done.
        if (request.progress && !request.progress(done, int(work.size())) && done < work.size()) {
            result.cancelled = true;
            break;
        }
    }
    return result;
}
