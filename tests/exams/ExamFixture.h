#pragma once

#include "TestDb.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "exams/Subjects.h"

#include <memory>

// A small school for the examination tests: classes 1 "One" (sections 1 A, 2 B) and 2 "Two"
// (section 3 A); active students 1 to 4 in class 1 (1, 2 in A; 3, 4 in B), 5 and 6 in
// class 2, and a withdrawn student 7 in class 1. Every right of every section.
struct ExamSchool
{
    std::unique_ptr<Database> db = TestDb::createInstalled();
    Session session{*db};

    ExamSchool()
    {
        db->exec(QStringLiteral("INSERT INTO Classes (ClassID, Name, CLevel, ELID) VALUES "
                                "(1, 'One', 'S', 1), (2, 'Two', 'S', 1)"));
        db->exec(QStringLiteral("INSERT INTO Sect (SecID, NAME, ClassID, SecGender) VALUES "
                                "(1, 'A', 1, 'Boys'), (2, 'B', 1, 'Girls'), (3, 'A', 2, 'Mixed')"));
        const struct
        {
            int stid, classId, secId, active;
            const char *name;
        } students[] = {{1, 1, 1, 1, "Ali Raza"},    {2, 1, 1, 1, "Bilal Khan"},
                        {3, 1, 2, 1, "Ayesha Butt"}, {4, 1, 2, 1, "Hira Shah"},
                        {5, 2, 3, 1, "Omar Malik"},  {6, 2, 3, 1, "Sana Iqbal"},
                        {7, 1, 1, 0, "Gone Away"}};
        for (const auto &s : students)
            db->exec(QStringLiteral("INSERT INTO Student (STID, SNO, ACT, Name, FName, ClassID, "
                                    "SecID, RollNo) VALUES (?, ?, ?, ?, 'Father', ?, ?, ?)"),
                     {s.stid, s.stid, s.active, QString::fromLatin1(s.name), s.classId, s.secId,
                      s.stid == 2 ? QVariant() : QVariant(100 + s.stid)});
        session.loadGlobals();
        session.CurRights.fill({true, true, true, true});
    }

    // A subject saved through the domain; fails the test when refused.
    void addSubject(qint64 classId, int sbid, const QString &name, const QString &shortName,
                    int total = 100, int pass = 33, int practicalTotal = 0)
    {
        Subjects::Input in;
        in.id = QString::number(sbid);
        in.name = name;
        in.shortName = shortName;
        in.total = QString::number(total);
        in.pass = QString::number(pass);
        in.practical = practicalTotal > 0;
        in.practicalTotal = QString::number(practicalTotal);
        in.practicalPass = QString::number(practicalTotal / 3);
        if (Refused r = Subjects::saveSubject(*db, session.CurSession, classId, in, false))
            qFatal("subject refused: %s", qPrintable(r->text));
    }

    qint64 count(const QString &table, const QString &where = QString(),
                 const QVariantList &binds = {})
    {
        return CountRecords(*db, table, where, binds);
    }
};
