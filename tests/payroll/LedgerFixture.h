/*
 * Builds an installed test database with two staff categories and three designations, and a
 * session fixed to a known today with every right granted. Its helpers write employees, salary
 * months, salary rows, security deductions and recoveries straight into the tables. Each helper
 * computes its next serial from the current maximum, so rows are numbered in the order a test adds
 * them. addSalary looks up the month's serial by name, so addMonth for that month should come
 * first. Every row is stamped with the user 'office' and, where it has a date, the fixed today.
 */
#pragma once

#include "TestDb.h"
#include "core/Session.h"
#include "core/db/Database.h"

#include <QDate>
#include <QString>

#include <memory>

// A small staff: categories Teaching (1) and Office (2), designations Teacher (1, teaching),
// Head Teacher (2, teaching) and Clerk (3, office), and the employees a test adds, each with
// a salary sheet. Salary months and rows are written directly, as generation would.
struct LedgerSchool
{
    // Fixed date used as the session's today and as the date of security and recovery rows, so
    // tests can compare dates exactly.
    static inline const QDate Today{2025, 6, 15};

    DbUrl url;
    // Members initialise in declaration order: url precedes db, which fills it in, and db precedes
    // session, which binds to it.
    std::unique_ptr<Database> db = TestDb::createInstalled(&url);
    Session session{*db};

    LedgerSchool()
    {
        db->exec(QStringLiteral("INSERT INTO StaffCateg (CID, CategName) VALUES (1, 'Teaching'), "
                                "(2, 'Office')"));
        db->exec(QStringLiteral("INSERT INTO Designations (DgID, Designation, CID) VALUES "
                                "(1, 'Teacher', 1), (2, 'Head Teacher', 1), (3, 'Clerk', 2)"));
        session.loadGlobals();
        session.setToday(Today);
        session.CurUserName = QStringLiteral("office");
        // Grants every right in every section, so the fixture user is never refused by a rights
        // check.
        session.CurRights.fill(SectionRights{true, true, true, true});
    }

    void addEmployee(qint64 eid, const QString &name, qint64 dgid = 1, bool active = true)
    {
        // Category follows the designation: only designation 3 (Clerk) is office staff, and any
        // other id, including an unknown one, is filed under Teaching.
        const qint64 cid = dgid == 3 ? 2 : 1;
        db->exec(QStringLiteral("INSERT INTO Emp (EID, Name, FName, Gender, CID, DgID, BPS, ACT) "
                                "VALUES (?, ?, 'Father', 'Male', ?, ?, 15, ?)"),
                 {eid, name, cid, dgid, active ? 1 : 0});
        // Every employee gets a sheet with pay 30000 and an active flag of 1, even when the
        // employee itself is inactive.
        db->exec(QStringLiteral("INSERT INTO BalSheet (EID, Name, Pay, ACT, USR) VALUES "
                                "(?, ?, 30000, 1, 'office')"),
                 {eid, name});
    }

    // A salary month as generation opens it; returns its serial.
    qint64 addMonth(const QString &month, bool closed = true)
    {
        // One past the highest serial; COALESCE makes the first month of an empty table serial 1.
        const qint64 sno =
            db->scalar(QStringLiteral("SELECT COALESCE(MAX(SNO), 0) + 1 FROM MonthCrt"))
                .toLongLong();
        // The month is expected as 'Mmm-yyyy': 'May-2025' gives year 2025 from the last four
        // characters and month 5 by parsing 'May 1 2000'; a name Qt cannot parse gives an invalid
        // date and no valid month number.
        const int year = month.right(4).toInt();
        const int number = QDate::fromString(month.left(3) + QStringLiteral(" 1 2000"),
                                             QStringLiteral("MMM d yyyy"))
                               .month();
        db->exec(QStringLiteral("INSERT INTO MonthCrt (SNO, Mont, Yr, MonthNo, Clos) VALUES "
                                "(?, ?, ?, ?, ?)"),
                 {sno, month, year, number, closed ? 1 : 0});
        return sno;
    }

    // An employee's salary row of a month, with a security deduction row when dsec > 0.
    void addSalary(qint64 eid, const QString &month, const QString &schSession, qint64 total,
                   qint64 dsec = 0)
    {
        const QVariant mcno =
            db->scalar(QStringLiteral("SELECT SNO FROM MonthCrt WHERE Mont = ?"), {month});
        // Salary serials count per employee, not per table, so each employee's first row is 1.
        const qint64 sno = db->scalar(QStringLiteral("SELECT COALESCE(MAX(SNO), 0) + 1 FROM "
                                                     "MonthSalary WHERE EID = ?"),
                                      {eid})
                               .toLongLong();
        // Name comes from Emp through INSERT ... SELECT, so nothing is written for an employee
        // that does not exist. With total 29000 and dsec 1000, GPay and Pay are 30000, DSec 1000,
        // Total and Bal 29000, Dys 30 and Paid 0.
        db->exec(
            QStringLiteral("INSERT INTO MonthSalary (SNO, EID, Name, Mont, MCNo, SchSession, "
                           "GPay, Dys, Pay, PrevC, Pother, DAdv, DOP, Dother, DSec, Total, "
                           "PrevT, Paid, Bal) SELECT ?, EID, Name, ?, ?, ?, ?, 30, ?, 0, 0, "
                           "0, 0, 0, ?, ?, 0, 0, ? FROM Emp WHERE EID = ?"),
            {sno, month, mcno, schSession, total + dsec, total + dsec, dsec, total, total, eid});
        // The withheld amount is also logged as an unpaid security row of kind 'S' dated today.
        if (dsec > 0)
            db->exec(QStringLiteral("INSERT INTO StaffSecurity (EID, Mont, dat, Security, Paid, "
                                    "Kind) VALUES (?, ?, ?, ?, 0, 'S')"),
                     {eid, month, Today, dsec});
    }

    // A recovery from salary as generation writes it.
    void addRecovery(qint64 eid, const QString &month, qint64 amount)
    {
        // Recovery serials count per employee, like salary serials.
        const qint64 sno = db->scalar(QStringLiteral("SELECT COALESCE(MAX(SNO), 0) + 1 FROM "
                                                     "Advance WHERE EID = ?"),
                                      {eid})
                               .toLongLong();
        // A recovery is a Debit with no Credit and a Bal of 0; unlike giveAdvance in the payroll
        // fixture, it carries no running balance forward.
        db->exec(QStringLiteral("INSERT INTO Advance (SNO, EID, Name, Mont, Dat, Credit, Debit, "
                                "Bal, USR) VALUES (?, ?, 'x', ?, ?, 0, ?, 0, 'office')"),
                 {sno, eid, month, Today, amount});
    }
};
