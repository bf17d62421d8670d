/*
 * Sets up an installed test database and a session with a fixed today (20 January 2025 unless
 * given) for salary tests. Its helpers insert employees with optional salary sheets, advances with
 * running balances, and security repayments. salary and sheet read single amounts back. rows,
 * rowsOf and fingerprint turn the salary tables into text, so a test can show an operation wrote
 * nothing by comparing hashes taken before and after it.
 */
#pragma once

#include "Snapshot.h"
#include "TestDb.h"

#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"

#include <QSqlRecord>

#include <QCryptographicHash>

#include <memory>

// The amounts of a salary sheet besides the pay.
struct SheetAmounts
{
    // All amounts default to zero, so a sheet with only a pay needs none; brace order is
    // declaration order, so {1000, 500} sets dadv 1000 and dsec 500.
    qint64 dadv = 0, dsec = 0, prevC = 0, pother = 0, dop = 0, dother = 0;
};

// A small staff for salary tests: employees with salary sheets inserted directly, advances
// and security payments as ledger rows, and a session whose today is fixed.
struct PayrollSchool
{
    DbUrl url;
    std::unique_ptr<Database> db;
    std::unique_ptr<Session> session;

    explicit PayrollSchool(const QDate &today = QDate(2025, 1, 20))
    {
        // Built in the constructor body, so the session is made only after the database exists;
        // today is set before the globals are loaded.
        db = TestDb::createInstalled(&url);
        session = std::make_unique<Session>(*db);
        session->setToday(today);
        session->loadGlobals();
        session->CurUserName = QStringLiteral("office");
    }

    void addEmployee(qint64 eid, const QString &name, qint64 pay, const SheetAmounts &a = {},
                     bool sheet = true, bool active = true)
    {
        // Only name, father's name and the active flag are set; the other employee columns take
        // their table defaults.
        db->exec(QStringLiteral("INSERT INTO Emp (EID, Name, FName, ACT) VALUES (?, ?, 'F', ?)"),
                 {eid, name, active ? 1 : 0});
        // With sheet false no BalSheet row is written; when one is written, its active flag is 1
        // whatever active says.
        if (sheet)
            db->exec(QStringLiteral("INSERT INTO BalSheet (EID, Name, Pay, PrevC, Pother, DAdv, "
                                    "DOP, Dother, DSec, ACT, USR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                    "?, 1, 'office')"),
                     {eid, name, pay, a.prevC, a.pother, a.dadv, a.dop, a.dother, a.dsec});
    }

    // An advance given, as the advance form writes it.
    void giveAdvance(qint64 eid, qint64 amount, const QString &month = QStringLiteral("Dec-2024"))
    {
        // Serial and last balance are read per employee, so Bal is the previous running balance
        // plus the amount; with no earlier row the empty value converts to 0, and a first advance
        // of 1500 gets Bal 1500.
        const qint64 sno = PeekNextSerial(*db, QStringLiteral("Advance"), QStringLiteral("SNO"),
                                          QStringLiteral("EID = ?"), {eid});
        const qint64 bal = LastValue(*db, QStringLiteral("Advance"), QStringLiteral("Bal"),
                                     QStringLiteral("EID = ?"), QStringLiteral("SNO"), {eid})
                               .toLongLong();
        db->exec(QStringLiteral("INSERT INTO Advance (SNO, EID, Name, Mont, Dat, Credit, Debit, "
                                "Bal, USR) VALUES (?, ?, 'n', ?, ?, ?, 0, ?, 'office')"),
                 {sno, eid, month, session->today(), amount, bal + amount});
    }

    // Security paid back, as the security form writes it.
    void paySecurityBack(qint64 eid, const QString &month, qint64 amount)
    {
        // A repayment row has Security 0, the amount in Paid and the session's today as its date;
        // Kind is left unset.
        db->exec(QStringLiteral("INSERT INTO StaffSecurity (EID, Mont, dat, Security, Paid) "
                                "VALUES (?, ?, ?, 0, ?)"),
                 {eid, month, session->today(), amount});
    }

    qint64 salary(const QString &column, qint64 eid, const QString &month)
    {
        return LookupValue(*db, QStringLiteral("MonthSalary"), column,
                           QStringLiteral("EID = ? AND Mont = ?"), {eid, month})
            .toLongLong();
    }
    qint64 sheet(const QString &column, qint64 eid)
    {
        return LookupValue(*db, QStringLiteral("BalSheet"), column, QStringLiteral("EID = ?"),
                           {eid})
            .toLongLong();
    }

    QStringList rows()
    {
        // The five tables whose contents fingerprint hashes.
        return snapshot(*db, {"MonthSalary", "Advance", "StaffSecurity", "BalSheet", "MonthCrt"});
    }
    // The employee's rows of the salary tables.
    QStringList rowsOf(qint64 eid)
    {
        QStringList out;
        // Each row becomes 'Table:cell|cell|...' in column order; sorting the whole list makes the
        // result independent of the order in which the engine returns rows.
        for (const char *table : {"MonthSalary", "Advance", "StaffSecurity", "BalSheet"}) {
            SqlQuery q(
                *db,
                QStringLiteral("SELECT * FROM %1 WHERE EID = ?").arg(QString::fromLatin1(table)));
            q.exec({eid});
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << q.value(i).toString();
                out << QString::fromLatin1(table) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            }
        }
        out.sort();
        return out;
    }

    // SHA-256 of the snapshot lines joined by newlines; equal hashes before and after a command
    // show it left these five tables as they were.
    QByteArray fingerprint()
    {
        return QCryptographicHash::hash(rows().join(QLatin1Char('\n')).toUtf8(),
                                        QCryptographicHash::Sha256);
    }
};
