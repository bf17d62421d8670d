#pragma once

#include "core/Month.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

class Database;
class Session;

// An employee's standing salary sheet (BalSheet), which every generation copies.
struct SalarySheet
{
    qint64 pay = 0, prevC = 0, pother = 0, dadv = 0, dop = 0, dother = 0, dsec = 0;

    qint64 monthlyTotal() const { return pay + prevC + pother; }
    qint64 deductionsTotal() const { return dadv + dop + dother + dsec; }
    qint64 netPayable() const { return monthlyTotal() - deductionsTotal(); }
};

// One employee's salary row of a month (MonthSalary).
struct SalaryRow
{
    qint64 eid = 0;
    qint64 sno = 0;
    QString name;
    QString month;
    int days = 30;
    qint64 grossPay = 0, pay = 0, prevC = 0, pother = 0, dadv = 0, dop = 0, dother = 0, dsec = 0;
    qint64 total = 0, prevT = 0, paid = 0, bal = 0;

    qint64 grandTotal() const { return total + prevT; }
};

// The month's figures as the office edits them on the salary adjustment form, and what it
// pays. paidLoaded is the amount paid when the row was loaded: the difference to paid is
// added to what is paid by then, so that two computers paying at once both count.
struct SalaryEdit
{
    qint64 eid = 0;
    Month month;
    int days = 30;
    qint64 prevC = 0, pother = 0, dadv = 0, dop = 0, dother = 0, dsec = 0;
    qint64 paidLoaded = 0;
    qint64 paid = 0;
    // Runs inside the transaction once the row is written (tests inject failures here).
    std::function<void()> afterRowWritten;
};

namespace SalaryRecords {

// What the salary forms show of an employee.
struct Employee
{
    qint64 eid = 0;
    QString name, fatherName, designation, category, phone;
    qint64 bps = 0;
    bool active = false;
};
std::optional<Employee> employee(Database &db, qint64 eid);

// The employee list of the salary sheet form: ID, name, designation, BPS, date of
// appointment, phone, address, active; names beginning with namePrefix.
QString employeeListSql(bool activeOnly);
QVariantList employeeListBinds(const QString &namePrefix);

// The advance ledger grid: serial, month, date, credit, debit, balance, user.
QString advanceLedgerSql();
struct AdvanceTotals
{
    qint64 taken = 0, recovered = 0, balance = 0;
};
AdvanceTotals advanceTotals(Database &db, qint64 eid);

struct SecurityTotals
{
    qint64 deposited = 0, paid = 0;
    qint64 balance() const { return deposited - paid; }
};
SecurityTotals securityTotals(Database &db, qint64 eid);

// The month's salary rows whose employee ID is text or whose name contains it.
struct MonthMatch
{
    qint64 eid = 0;
    QString name, designation;
    qint64 bps = 0;
};
QList<MonthMatch> findInMonth(Database &db, const Month &month, const QString &text);
// The next (or previous) active employee after eid with a salary row in the month.
std::optional<qint64> neighbour(Database &db, const Month &month, qint64 eid, bool next);

std::optional<SalarySheet> loadSheet(Database &db, qint64 eid);
// Writes the sheet's seven amounts. Throws Refusal when the employee has no sheet or an
// amount lies outside 0 to the money range.
void saveSheet(Database &db, qint64 eid, const SalarySheet &sheet);

std::optional<SalaryRow> loadRow(Database &db, qint64 eid, const Month &month);

// Saves the month's figures and the payment in one transaction: the days and the six
// additions and deductions, the pay and Total worked out from them, the month's advance
// recovery and security deduction in their ledgers, and the balance carried on. Only the
// open month can be changed. Throws Refusal for days outside 0 to 31, amounts outside the
// money range, a recovery above the outstanding advance, a payment that would make the
// amount paid negative, and for a row that is not there.
SalaryRow save(Database &db, const Session &session, const SalaryEdit &edit);

// Pays amount (above 0) of the employee's salary of the month, on top of what is paid.
SalaryRow pay(Database &db, const Session &session, qint64 eid, const Month &month, qint64 amount);

} // namespace SalaryRecords
