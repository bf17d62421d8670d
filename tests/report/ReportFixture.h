/*
 * Builds the databases the report tests print from: a small hand-made school whose every row is
 * known, and a demo school with fees generated, payments taken, salaries made and a leaver, so
 * that every registered report has rows. Small helpers write single rows straight into tables
 * through Database::exec, and the two fill functions call them, setting the institution first.
 * fillPayingDemoSchool needs a Session whose today is set and whose globals are loaded before the
 * fee, payment, salary and withdrawal calls. It loads the globals again after fees are generated.
 * readText loads expected output files for comparison.
 */
#pragma once

#include "core/Month.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "fees/FeeGeneration.h"
#include "fees/Payments.h"
#include "payroll/SalaryGeneration.h"
#include "students/Withdrawal.h"
#include "tools/demo/DemoSchool.h"

#include <QDate>
#include <QFile>
#include <QString>

// A small fixed school for report tests: three classes (the third empty), four students of
// whom one is withdrawn, two sibling groups (only group 10 has two active members) and fee
// months out of text order (Nov-2025 .. Feb-2026).
inline const QString kOddName = QStringLiteral("<b>&\"O'Brien");

// Writes the given name into the info row with SNO 2, and fixed street and phone text into rows 6
// and 4. The header test looks for that phone text in the printed header. An UPDATE that matches
// no row changes nothing, so this relies on the installed database already holding these info
// rows.
inline void setInstitution(Database &db, const QString &name)
{
    db.exec(QStringLiteral("UPDATE info SET Valu = ? WHERE SNO = 2"), {name});
    db.exec(QStringLiteral("UPDATE info SET Valu = ? WHERE SNO = 6"),
            {QStringLiteral("12 Canal Road")});
    db.exec(QStringLiteral("UPDATE info SET Valu = ? WHERE SNO = 4"),
            {QStringLiteral("042-111222")});
}

// Strikes the last active student off, so that the leaving certificates have a leaver.
inline void strikeOffOneStudent(Database &db, const Session &session)
{
    // Takes the active student with the highest STID.
    const qint64 stid =
        db.scalar(QStringLiteral("SELECT MAX(STID) FROM Student WHERE ACT = 1")).toLongLong();
    // The withdrawal is written through a Transaction and committed only after strikeOff has
    // returned.
    Transaction tx(db);
    Withdrawal::strikeOff(tx, session, stid, 1, QStringLiteral("SLC Issued"), session.today(),
                          QStringLiteral("Office"), QStringLiteral("Principal"));
    tx.commit();
}

// Bal is stored as total minus rec. For example, Total 3000 with Rec 1000 stores Bal 2000, so
// callers pass only what was billed and what was received.
inline void addFee(Database &db, int stid, int sno, const QString &month, int monthNo, int total,
                   int rec)
{
    db.exec(QStringLiteral("INSERT INTO MonthFee (STID, SNO, Mont, MonthNo, Total, Rec, Bal) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {stid, sno, month, monthNo, total, rec, total - rec});
}

// SNO is always 1 and Clos always 0, so each call adds an open fee month row under the same SNO.
inline void openFeeMonth(Database &db, const QString &month, int year, int monthNo)
{
    db.exec(QStringLiteral(
                "INSERT INTO FeeMonthCrt (SNO, Mont, Yr, MonthNo, Clos) VALUES (1, ?, ?, ?, 0)"),
            {month, year, monthNo});
}

// Only classes 1 and 2 get sections and students. Class Three has neither, so it is the empty
// group that the class-strength CSV must still show.
inline void fillSmallSchool(Database &db)
{
    setInstitution(db, QStringLiteral("Green Valley School"));
    db.exec(QStringLiteral(
        "INSERT INTO Classes (ClassID, Name) VALUES (1, 'One'), (2, 'Two'), (3, 'Three')"));
    db.exec(QStringLiteral(
        "INSERT INTO Sect (SecID, NAME, ClassID) VALUES (1, 'A', 1), (2, 'B', 1), (3, 'A', 2)"));
    const QString student = QStringLiteral("INSERT INTO Student (STID, SNO, ACT, Name, FName, "
                                           "Gender, DoB, Address, CellNo, ClassID, SecID) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Student 1 carries kOddName, so every report that lists names has markup characters to
    // escape. Students 1 and 2 share father, street and phone, and so do students 3 and 4.
    db.exec(student,
            {1, 1, 1, kOddName, QStringLiteral("Aslam Khan"), QStringLiteral("Male"),
             QDate(2015, 3, 4), QStringLiteral("Street 4"), QStringLiteral("0300-1"), 1, 1});
    db.exec(student, {2, 2, 1, QStringLiteral("Sara Khan"), QStringLiteral("Aslam Khan"),
                      QStringLiteral("Female"), QDate(2014, 7, 9), QStringLiteral("Street 4"),
                      QStringLiteral("0300-1"), 2, 3});
    db.exec(student, {3, 3, 1, QStringLiteral("Ali Raza"), QStringLiteral("Hassan Raza"),
                      QStringLiteral("Male"), QDate(2015, 1, 20), QStringLiteral("Model Town"),
                      QStringLiteral("0321-2"), 1, 2});
    // Student 4 is inactive (ACT 0). This leaves sibling group 11 with only one active member, so
    // only group 10 counts as a sibling group.
    db.exec(student, {4, 4, 0, QStringLiteral("Old Raza"), QStringLiteral("Hassan Raza"),
                      QStringLiteral("Male"), QDate(2010, 1, 1), QStringLiteral("Model Town"),
                      QStringLiteral("0321-2"), 1, 1});
    db.exec(QStringLiteral(
        "INSERT INTO Sibling (STID, SBGID) VALUES (1, 10), (2, 10), (3, 11), (4, 11)"));
    // MonthNo restarts at 1 in January (11, 12, 1, 2). Ordering by MonthNo alone would therefore
    // put Jan and Feb before Nov and Dec; the month-wise CSV checks year order.
    addFee(db, 1, 1, QStringLiteral("Nov-2025"), 11, 3000, 3000);
    addFee(db, 1, 2, QStringLiteral("Dec-2025"), 12, 3000, 1000);
    addFee(db, 1, 3, QStringLiteral("Jan-2026"), 1, 3200, 0);
    addFee(db, 1, 4, QStringLiteral("Feb-2026"), 2, 3200, 0);
    addFee(db, 2, 1, QStringLiteral("Dec-2025"), 12, 2500, 2500);
    addFee(db, 2, 2, QStringLiteral("Jan-2026"), 1, 2500, 500);
    addFee(db, 2, 3, QStringLiteral("Feb-2026"), 2, 2500, 0);
    // Only students 1, 2 and 3 have Feb-2026 rows. The sibling fee report for that month therefore
    // lists 1 and 2, with totals 3200 and 2500.
    addFee(db, 3, 1, QStringLiteral("Feb-2026"), 2, 1800, 1800);
    // Feb-2026 is left open. The main window's sibling fee request takes it from the session as
    // its only bind.
    openFeeMonth(db, QStringLiteral("Feb-2026"), 2026, 2);
}

// A file that cannot be opened gives an empty string, so a missing expected file shows up as a
// failed comparison rather than an exception.
inline QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A demo school (today 10-Feb-2026) with February's fees generated and one student's
// payment of 500 and admission fee at the counter: every report has something to print.
inline void fillPayingDemoSchool(Database &db, int students)
{
    DemoOptions opt;
    opt.students = students;
    opt.today = QDate(2026, 2, 10);
    fillDemoSchool(db, opt);
    setInstitution(db, QStringLiteral("Green Valley School"));
    // The session gets the demo's today and loads its globals before generateFees and the payments
    // use it.
    Session session(db);
    session.setToday(opt.today);
    session.loadGlobals();
    GenerationRequest req;
    req.month = Month(2026, 2);
    req.criteria.dueDate = QDate(2026, 2, 10);
    const GenerationResult r = generateFees(db, session, req);
    // A failed generation stops the whole test run with qFatal. It prints the message followed by
    // the failed entries joined by spaces, so no report test runs on an empty month.
    if (!r.ok())
        qFatal("generation failed: %s", qPrintable(r.message + r.failed.join(QLatin1Char(' '))));
    // Globals are read again so that the payments below see the session as it stands after
    // February was generated.
    session.loadGlobals();
    // The payer is the lowest STID with a Feb-2026 fee row, so it has a February fee to pay
    // against.
    const qint64 payer =
        db.scalar(QStringLiteral("SELECT MIN(STID) FROM MonthFee WHERE Mont = 'Feb-2026'"))
            .toLongLong();
    PaymentRequest payment;
    payment.stid = payer;
    payment.amount = 500;
    payment.receiptNo = 11;
    Payments::pay(db, session, payment);
    // The same request is reused, changing only asAdmissionFee, amount and receiptNo. The
    // admission fee therefore goes to the same student under its own receipt number, 12.
    payment.asAdmissionFee = true;
    payment.amount = 1000;
    payment.receiptNo = 12;
    Payments::pay(db, session, payment);
    // two employees paid for February, for the salary reports (numbers of their own, clear
    // of the demo's staff)
    db.exec(QStringLiteral("INSERT INTO StaffCateg (CID, CategName) VALUES (901, 'Teaching')"));
    db.exec(QStringLiteral(
        "INSERT INTO Designations (DgID, Designation, CID) VALUES (901, 'Teacher', 901)"));
    db.exec(QStringLiteral("INSERT INTO Emp (EID, Name, FName, CID, DgID, ACT) VALUES "
                           "(9001, 'Saima Tariq', 'Tariq', 901, 901, 1), "
                           "(9002, 'Asad Ali', 'Ali', 901, 901, 1)"));
    // Employee 9001 has DAdv 1000 and DSec 500 and a 3000 advance taken in Jan-2026, so the salary
    // reports have deductions to show. Employee 9002 has pay only.
    db.exec(QStringLiteral("INSERT INTO BalSheet (EID, Name, Pay, PrevC, Pother, DAdv, DOP, "
                           "Dother, DSec, ACT) VALUES (9001, 'Saima Tariq', 30000, 0, 0, 1000, 0, "
                           "0, 500, 1), (9002, 'Asad Ali', 22000, 0, 0, 0, 0, 0, 0, 1)"));
    db.exec(QStringLiteral("INSERT INTO Advance (SNO, EID, Name, Mont, Dat, Credit, Debit, Bal) "
                           "VALUES (1, 9001, 'Saima Tariq', 'Jan-2026', '2026-01-15', 3000, 0, "
                           "3000)"));
    SalaryGenerationRequest salaries;
    salaries.month = Month(2026, 2);
    // A salary generation failure aborts the run in the same way as a fee generation failure.
    if (!generateSalaries(db, session, salaries).ok())
        qFatal("salary generation failed");
    // one leaver who still owes February, for the withdrawal reports
    const qint64 leaver =
        db.scalar(QStringLiteral("SELECT MAX(STID) FROM MonthFee WHERE Mont = 'Feb-2026'"))
            .toLongLong();
    Transaction tx(db);
    // A different reason number and text than strikeOffOneStudent uses, so the withdrawal reports
    // see two kinds of leaving.
    Withdrawal::strikeOff(tx, session, leaver, 2, QStringLiteral("Long Absence"), opt.today,
                          QStringLiteral("Office"), QStringLiteral("Principal"));
    tx.commit();
    // February's salaries of the staff, the month still open, for the salary statement
    if (CountRecords(db, QStringLiteral("MonthCrt"), QString()) == 0) {
        db.exec(QStringLiteral("INSERT INTO MonthCrt (SNO, Mont, Yr, MonthNo, Clos) VALUES "
                               "(1, 'Feb-2026', 2026, 2, 0)"));
        db.exec(QStringLiteral(
            "INSERT INTO MonthSalary (SNO, EID, Name, Mont, MonthNo, MCNo, Dys, GPay, Pay, Total, "
            "PrevT, Paid, Bal) SELECT 1, Emp.EID, Emp.Name, 'Feb-2026', 2, 1, 30, BalSheet.Pay, "
            "BalSheet.Pay, BalSheet.Pay, 0, 0, BalSheet.Pay FROM Emp INNER JOIN BalSheet ON "
            "BalSheet.EID = Emp.EID WHERE Emp.ACT = 1"));
    }
}
