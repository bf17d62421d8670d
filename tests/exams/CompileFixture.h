#pragma once

#include "TestDb.h"

#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"

#include <QString>

#include <memory>

// A small school for examination tests: classes with sections, students, subjects, one
// examination of the current session and mark rows written as the marks entry leaves them.
struct CompileSchool
{
    DbUrl url;
    std::unique_ptr<Database> db;
    std::unique_ptr<Session> session;

    CompileSchool()
    {
        db = TestDb::createInstalled(&url);
        session = std::make_unique<Session>(*db);
        session->loadGlobals();
    }

    const QString &schSession() const { return session->CurSession; }

    // Class classId with the given sections (named A, B, ...).
    void addClass(qint64 classId, const QList<qint64> &secIds)
    {
        db->exec(QStringLiteral("INSERT INTO Classes (ClassID, Name) VALUES (?, ?)"),
                 {classId, QStringLiteral("Class %1").arg(classId)});
        char name = 'A';
        for (qint64 sec : secIds)
            db->exec(QStringLiteral("INSERT INTO Sect (SecID, NAME, ClassID) VALUES (?, ?, ?)"),
                     {sec, QString(QLatin1Char(name++)), classId});
    }

    void addStudent(qint64 stid, qint64 classId, qint64 secId, bool onRoll = true)
    {
        db->exec(QStringLiteral("INSERT INTO Student (STID, SNO, ACT, Name, FName, ClassID, SecID, "
                                "SchSession, RollNo) VALUES (?, ?, ?, ?, 'Father', ?, ?, ?, ?)"),
                 {stid, stid, onRoll ? 1 : 0, QStringLiteral("Student %1").arg(stid), classId,
                  secId, schSession(), stid});
    }

    // A subject of the class; a practical maximum above 0 means it has a practical test.
    void addSubject(qint64 classId, qint64 sbid, int theoryTotal, int practicalTotal = 0)
    {
        db->exec(QStringLiteral("INSERT INTO Subjects (ClassID, SBID, Subject, ShortName, MTotal, "
                                "MPass, PrExist, PMTotal, PMPass, SchSession) VALUES (?, ?, ?, ?, "
                                "?, ?, ?, ?, ?, ?)"),
                 {classId, sbid, QStringLiteral("Subject %1").arg(sbid),
                  QStringLiteral("S%1").arg(sbid), theoryTotal, theoryTotal / 3,
                  practicalTotal > 0 ? 1 : 0, practicalTotal, practicalTotal / 3, schSession()});
    }

    void addExam(qint64 exid, bool active = true)
    {
        db->exec(QStringLiteral("INSERT INTO Exams (SNO, EXID, Exam, Act, SchSession) VALUES (?, "
                                "?, ?, ?, ?)"),
                 {exid, exid, QStringLiteral("Exam %1").arg(exid), active ? 1 : 0, schSession()});
        session->loadGlobals();
    }

    // The student's mark row of a subject, in his class and section, for exam exid. GMObt
    // is left as the marks entry leaves it: "A" when absent from every part.
    void mark(qint64 exid, qint64 stid, qint64 sbid, const QString &theory,
              const QString &practical = QStringLiteral("-"), qint64 classId = 0)
    {
        db->exec(QStringLiteral(
                     "INSERT INTO StdExam (EXID, STID, RollNo, ClassID, SecID, SchSession, SBID, "
                     "Subject, ShortName, Mtotal, MObt, MPass, PrExist, PMTotal, PMObt, PMPass, "
                     "GMTotal, GMObt, inWords) SELECT ?, st.STID, st.RollNo, ?, st.SecID, ?, "
                     "sb.SBID, sb.Subject, sb.ShortName, sb.MTotal, ?, sb.MPass, sb.PrExist, "
                     "sb.PMTotal, ?, sb.PMPass, sb.MTotal + sb.PMTotal, ?, 'Zero' FROM Student "
                     "st INNER JOIN Subjects sb ON sb.ClassID = ? AND sb.SBID = ? AND "
                     "sb.SchSession = ? WHERE st.STID = ?"),
                 {exid, classId ? classId : classOf(stid), schSession(), theory, practical,
                  theory == QLatin1String("A") &&
                          (practical == QLatin1String("-") || practical == QLatin1String("A"))
                      ? QStringLiteral("A")
                      : QString::number(theory.toDouble() + practical.toDouble()),
                  classId ? classId : classOf(stid), sbid, schSession(), stid});
    }

    qint64 classOf(qint64 stid)
    {
        return LookupValue(*db, QStringLiteral("Student"), QStringLiteral("ClassID"),
                           QStringLiteral("STID = ?"), {stid})
            .toLongLong();
    }

    // A column of the student's compiled result; null when he has none.
    QVariant summary(qint64 exid, qint64 stid, const QString &column)
    {
        return LookupValue(*db, QStringLiteral("StdExamSummary"), column,
                           QStringLiteral("SchSession = ? AND EXID = ? AND STID = ?"),
                           {schSession(), exid, stid});
    }
};
