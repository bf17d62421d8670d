#include "SalaryGeneration.h"

#include "SalaryChain.h"
#include "SalaryMonths.h"

#include "core/Refusal.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

namespace {

struct Employee
{
    qint64 eid = 0;
    QString name;
    int sheets = 0;
};

struct Sheet
{
    qint64 pay = 0, prevC = 0, pother = 0, dadv = 0, dop = 0, dother = 0, dsec = 0;
};

QString who(const Employee &e)
{
    return QStringLiteral("%1 (ID %2)").arg(e.name).arg(e.eid);
}

QList<Employee> activeEmployees(Database &db)
{
    SqlQuery q(db, QStringLiteral("SELECT Emp.EID, Emp.Name, (SELECT COUNT(*) FROM BalSheet b "
                                  "WHERE b.EID = Emp.EID) FROM Emp WHERE Emp.ACT = 1 ORDER BY "
                                  "Emp.EID"));
    q.exec();
    QList<Employee> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt()});
    return out;
}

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

class Generator
{
public:
    Generator(Database &db, const Session &session, const SalaryGenerationRequest &request,
              qint64 monthSno)
        : m_db(db), m_session(session), m_request(request), m_month(request.month),
          m_monthText(request.month.toString()), m_monthSno(monthSno),
          m_sheet(db, QStringLiteral("SELECT Pay, PrevC, Pother, DAdv, DOP, Dother, DSec FROM "
                                     "BalSheet WHERE EID = ?")),
          m_row(db, QStringLiteral("SELECT SNO, Dys FROM MonthSalary WHERE EID = ? AND Mont = ?")),
          m_insert(db, QStringLiteral("INSERT INTO MonthSalary (SNO, EID, Name, Mont, Dys, Paid, "
                                      "PrevT, Clos) VALUES (?, ?, ?, ?, 30, 0, 0, 0)")),
          m_update(db,
                   QStringLiteral(
                       "UPDATE MonthSalary SET Name = ?, MonthNo = ?, MCNo = ?, SchSession = ?, "
                       "Dat = ?, GPay = ?, Pay = ?, PrevC = ?, Pother = ?, DAdv = ?, DOP = ?, "
                       "Dother = ?, DSec = ?, Total = ? WHERE EID = ? AND SNO = ?"))
    {
    }

    // One employee's month; throws on any failure, leaving the caller to roll it back.
    void write(Transaction &tx, const Employee &e)
    {
        SalaryChain::lockEmployee(m_db, e.eid);
        m_sheet.exec({e.eid});
        if (!m_sheet.next())
            throw Refusal(QString(), QStringLiteral("the salary sheet is gone"));
        Sheet s;
        qint64 *fields[] = {&s.pay, &s.prevC, &s.pother, &s.dadv, &s.dop, &s.dother, &s.dsec};
        for (int i = 0; i < 7; ++i)
            *fields[i] = m_sheet.value(i).toLongLong();

        qint64 sno = 0;
        int days = 30;
        m_row.exec({e.eid, m_monthText});
        if (m_row.next()) {
            sno = m_row.value(0).toLongLong();
            days = m_row.value(1).isNull() ? 30 : m_row.value(1).toInt();
        } else {
            sno = NextSerialWhere(tx, QStringLiteral("MonthSalary"), QStringLiteral("SNO"),
                                  QStringLiteral("EID = ?"), {e.eid});
            m_insert.exec({sno, e.eid, e.name, m_monthText});
        }

        // A re-generation finds the sheet's deduction already lowered by this month's own
        // recovery: the month recovers at least what it recovered before.
        const SalaryChain::Recovery adv = SalaryChain::advanceBeforeMonth(m_db, e.eid, m_month);
        const qint64 planned = qMax(s.dadv, adv.previous);
        const qint64 recovered = qMin(planned, qMax<qint64>(adv.before, 0));
        SalaryChain::setRecovery(tx, e.eid, e.name, m_month, recovered, m_session.today(),
                                 m_session.CurUserName);
        // the recovery ends when the advance is repaid
        const qint64 outstanding = qMax<qint64>(adv.before - recovered, 0);
        if (s.dadv > outstanding)
            m_db.exec(QStringLiteral("UPDATE BalSheet SET DAdv = ? WHERE EID = ?"),
                      {outstanding, e.eid});

        SalaryChain::setSecurityDeduction(m_db, e.eid, m_month, s.dsec, m_session.today());

        const qint64 pay = SalaryChain::basicPay(s.pay, days);
        const qint64 total =
            SalaryChain::total(pay, s.prevC, s.pother, recovered, s.dop, s.dother, s.dsec);
        m_update.exec({e.name, m_month.month(), m_monthSno, m_session.CurSession, m_session.today(),
                       s.pay, pay, s.prevC, s.pother, recovered, s.dop, s.dother, s.dsec, total,
                       e.eid, sno});
        if (m_request.afterSalaryRow)
            m_request.afterSalaryRow(e.eid);
        CarrySalaryBalance(m_db, e.eid, sno);
    }

private:
    Database &m_db;
    const Session &m_session;
    const SalaryGenerationRequest &m_request;
    Month m_month;
    QString m_monthText;
    qint64 m_monthSno;
    SqlQuery m_sheet;
    SqlQuery m_row;
    SqlQuery m_insert;
    SqlQuery m_update;
};

} // namespace

QString SalaryGenerationResult::message() const
{
    QStringList lines;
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
        SalaryMonths::checkGeneratable(db, request.month);
        monthSno = openMonthRow(tx, request.month, &result.newMonth);
        tx.commit();
    }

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
    const int batch = qMax(1, request.batchSize);
    for (qsizetype from = 0; from < work.size(); from += batch) {
        Transaction tx(db);
        // The ledgers' serial locks come before any employee's lock, as in every writer that
        // takes both, so that two writers never wait for each other.
        SalaryChain::lockSerials(tx);
        for (qsizetype i = from; i < qMin(work.size(), from + batch); ++i) {
            const Employee &e = work.at(i);
            try {
                Transaction one(db);
                gen.write(one, e);
                one.commit();
                ++result.generated;
            } catch (const Refusal &r) {
                result.failed << who(e) + QStringLiteral(": ") + r.text;
            } catch (const DbError &err) {
                result.failed << who(e) + QStringLiteral(": ") + err.message();
            } catch (const std::exception &err) {
                result.failed << who(e) + QStringLiteral(": ") + QString::fromUtf8(err.what());
            }
        }
        tx.commit();
        const int done = int(qMin(work.size(), from + batch));
        if (request.progress && !request.progress(done, int(work.size())) && done < work.size()) {
            result.cancelled = true;
            break;
        }
    }
    return result;
}
