#pragma once

#include "Snapshot.h"

#include "TestDb.h"

#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"

#include <QCryptographicHash>
#include <QSqlRecord>

#include <memory>

// A small school for fee tests: classes with a fee structure for the current session,
// students, routes, and a session whose today is fixed.
struct FeeSchool
{
    DbUrl url;
    std::unique_ptr<Database> db;
    std::unique_ptr<Session> session;

    explicit FeeSchool(const QDate &today = QDate(2025, 4, 15))
    {
        db = TestDb::createInstalled(&url);
        session = std::make_unique<Session>(*db);
        session->setToday(today);
        session->loadGlobals();
    }

    // A class with one section (SecID = classId) and its structure: tuition and the
    // listed heads; every other head 0.
    void addClass(qint64 classId, qint64 tuition, const QHash<QString, qint64> &heads = {},
                  bool structure = true)
    {
        db->exec(QStringLiteral("INSERT INTO Classes (ClassID, Name) VALUES (?, ?)"),
                 {classId, QStringLiteral("Class %1").arg(classId)});
        db->exec(QStringLiteral("INSERT INTO Sect (SecID, NAME, ClassID) VALUES (?, 'A', ?)"),
                 {classId, classId});
        if (!structure)
            return;
        db->exec(
            QStringLiteral(
                "INSERT INTO Fee (ID, ClassID, Classes, SchSession, TutionF, RegF, PromotF, LateF, "
                "EventF, CompF, ExamF, SportF, HostelAdm, HostelFee, HostelProm, OtherF, "
                "SecurityF, "
                "BISERegFee, StatF) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?)"),
            {classId, classId, QStringLiteral("Class %1").arg(classId), session->CurSession,
             tuition, heads.value("RegF"), heads.value("PromotF"), heads.value("EventF"),
             heads.value("CompF"), heads.value("ExamF"), heads.value("SportF"),
             heads.value("HostelAdm"), heads.value("HostelFee"), heads.value("HostelProm"),
             heads.value("OtherF"), heads.value("SecurityF"), heads.value("BISERegFee"),
             heads.value("StatF")});
    }

    void addStudent(qint64 stid, const QString &name, qint64 classId, bool hostel = false,
                    qint64 busId = 0)
    {
        db->exec(
            QStringLiteral(
                "INSERT INTO Student (STID, SNO, ACT, Name, FName, ClassID, SecID, SchSession, "
                "NewStd, Hostel, BusID, Conc, GID) VALUES (?, ?, 1, ?, 'Father', ?, ?, ?, 1, ?, ?, "
                "0, 0)"),
            {stid, stid, name, classId, classId, session->CurSession, hostel ? 1 : 0, busId});
    }

    // Vehicle vid on a route of its own with the given fare.
    void addVehicle(qint64 vid, qint64 fare)
    {
        db->exec(QStringLiteral("INSERT INTO TripFee (ID, Name, Fee) VALUES (?, 'Route', ?)"),
                 {vid, fare});
        db->exec(QStringLiteral("INSERT INTO Transport (VID, VRegNo, Rout) VALUES (?, 'V', ?)"),
                 {vid, vid});
    }

    // A record of an earlier, closed month whose balance is carried forward.
    void addClosedMonth(qint64 stid, qint64 sno, const QString &month, qint64 balance)
    {
        if (CountRecords(*db, QStringLiteral("FeeMonthCrt"), QStringLiteral("Mont = ?"), {month}) ==
            0)
            db->exec(
                QStringLiteral("INSERT INTO FeeMonthCrt (SNO, Mont, Clos) VALUES (?, ?, 1)"),
                {PeekNextSerial(*db, QStringLiteral("FeeMonthCrt"), QStringLiteral("SNO")), month});
        db->exec(
            QStringLiteral(
                "INSERT INTO MonthFee (STID, SNO, Mont, SchSession, TutionF, Fine, LtFine, Disc, "
                "Total, Prev, GTotal, Rec, Bal) VALUES (?, ?, ?, ?, ?, 0, 0, 0, ?, 0, ?, 0, ?)"),
            {stid, sno, month, session->CurSession, balance, balance, balance, balance});
        // posted to the session summary as the month's generation and payments did
        db->exec(QStringLiteral("INSERT INTO SessionFee (STID, SchSession, %1F, %1R, %1B) VALUES "
                                "(?, ?, ?, 0, ?) ON CONFLICT (STID, SchSession) DO UPDATE SET "
                                "%1F = excluded.%1F, %1R = excluded.%1R, %1B = excluded.%1B")
                     .arg(month.left(3)),
                 {stid, session->CurSession, balance, balance});
    }

    qint64 value(const QString &column, qint64 stid, const QString &month)
    {
        return LookupValue(*db, QStringLiteral("MonthFee"), column,
                           QStringLiteral("STID = ? AND Mont = ?"), {stid, month})
            .toLongLong();
    }

    // A digest of every row of the fee tables, to show that nothing changed.
    QByteArray fingerprint()
    {
        const QStringList rows = snapshot(
            *db, {"MonthFee", "RecDetail", "SessionFee", "StdAdmission", "FeeMonthCrt", "Student"});
        return QCryptographicHash::hash(rows.join(QLatin1Char('\n')).toUtf8(),
                                        QCryptographicHash::Sha256);
    }
};
