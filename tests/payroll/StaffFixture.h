#pragma once

#include "TestDb.h"
#include "core/Session.h"
#include "payroll/StaffCategories.h"
#include "payroll/StaffRecords.h"

#include <QTest>

#include <memory>

// A small staff room: categories 1 "Teaching" (designations 1 "Teacher", 2 "Senior Teacher")
// and 2 "Support" (designation 3 "Driver"), a fixed today, the user "clerk" and every right
// of the staff sections 12 and 13.
struct StaffRoom
{
    static inline const QDate Today{2025, 6, 15};

    DbUrl url;
    std::unique_ptr<Database> db = TestDb::createInstalled(&url);
    Session session{*db};

    StaffRoom()
    {
        using namespace StaffCategories;
        QVERIFY(!saveCategory(*db, "1", "Teaching"));
        QVERIFY(!saveCategory(*db, "2", "Support"));
        QVERIFY(!saveDesignation(*db, "1", "Teacher", 1));
        QVERIFY(!saveDesignation(*db, "2", "Senior Teacher", 1));
        QVERIFY(!saveDesignation(*db, "3", "Driver", 2));
        session.loadGlobals();
        session.setToday(Today);
        session.CurUserName = QStringLiteral("clerk");
        setRights(12, {true, true, true, true});
        setRights(13, {true, true, true, true});
    }

    void setRights(int section, SectionRights rights)
    {
        session.CurRights[size_t(section - 1)] = rights;
    }

    // The fields a clerk must fill; everything else left empty.
    static StaffRecords::Employee minimal(const QString &name = QStringLiteral("Sadia Khan"))
    {
        StaffRecords::Employee e;
        e.name = name;
        e.fatherName = QStringLiteral("Akram Khan");
        e.gender = QStringLiteral("Female");
        e.dob = Today.addYears(-30);
        e.doa = Today.addYears(-2);
        e.academic = QStringLiteral("M.A.");
        e.professional = QStringLiteral("B.Ed.");
        e.categoryId = 1;
        e.designationId = 1;
        return e;
    }

    StaffRecords::SaveResult registerNew(qint64 eid, const StaffRecords::Employee &e = minimal())
    {
        return StaffRecords::saveEmployee(session, QString::number(eid), e, std::nullopt);
    }
};
