#pragma once

#include "TestDb.h"
#include "core/Session.h"
#include "students/StudentRecord.h"

#include <memory>

// A small school for the student tests: classes 1 "One" (sections 1 A, 2 B) and 2 "Two"
// (section 3 A), the installed session, a fixed today and every right of section 1.
struct SmallSchool
{
    static inline const QDate Today{2025, 6, 15};

    std::unique_ptr<Database> db = TestDb::createInstalled();
    Session session{*db};

    SmallSchool()
    {
        db->exec(QStringLiteral("INSERT INTO Classes (ClassID, Name, CLevel, ELID) VALUES "
                                "(1, 'One', 'S', 1), (2, 'Two', 'S', 1)"));
        db->exec(QStringLiteral("INSERT INTO Sect (SecID, NAME, ClassID, SecGender) VALUES "
                                "(1, 'A', 1, 'Boys'), (2, 'B', 1, 'Girls'), (3, 'A', 2, 'Mixed')"));
        session.loadGlobals();
        session.setToday(Today);
        setRights(1, {true, true, true, true});
    }

    void setRights(int section, SectionRights rights)
    {
        session.CurRights[size_t(section - 1)] = rights;
    }

    // The fields a clerk must fill; everything else left empty.
    static StudentRecord minimal(const QString &name = QStringLiteral("Ahmed Khan"),
                                 const QString &father = QStringLiteral("Akram Khan"))
    {
        StudentRecord r;
        r.name = name;
        r.fatherName = father;
        r.dob = Today.addYears(-6);
        r.doa = Today;
        r.classId = 1;
        r.secId = 1;
        r.admClass = QStringLiteral("One");
        r.religion = QStringLiteral("ISLAM");
        return r;
    }

    // A student row written directly, for states the form does not make.
    void addStudent(qint64 stid, qint64 sno, bool active,
                    const QString &name = QStringLiteral("Old Student"))
    {
        db->exec(QStringLiteral(
                     "INSERT INTO Student (STID, SNO, ACT, Name, FName, ClassID, SecID, DoB, DOA) "
                     "VALUES (?, ?, ?, ?, 'Some Father', 1, 1, ?, ?)"),
                 {stid, sno, active ? 1 : 0, name, Today.addYears(-8), Today.addYears(-1)});
    }
};
