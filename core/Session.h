#pragma once

#include "core/RightsSection.h"
#include "core/SchoolCodes.h"
#include "core/db/Database.h"

#include <QDate>
#include <QString>

#include <array>
#include <memory>

// Rights of one section: Save (new records), Edit, Delete, View.
struct SectionRights
{
    bool save = false;
    bool edit = false;
    bool del = false;
    bool view = false;
};

// The values every form reads after login, held together so that a test can make two
// sessions side by side. Names follow the office's own terms.
class Session
{
public:
    static constexpr int RightsSections = Access::RightsSectionCount;

    explicit Session(Database &db) : m_db(&db) {}

    Database &db() const { return *m_db; }

    // The same values bound to another connection, for work in another thread.
    std::unique_ptr<Session> copyFor(Database &db) const;

    // Loads the values below from the database (at login, and again when a form changes
    // the month, the session or the school code).
    void loadGlobals();

    // Today's date as the program sees it; tests may fix it.
    QDate today() const { return m_today.isValid() ? m_today : QDate::currentDate(); }
    void setToday(const QDate &d) { m_today = d; }

    SectionRights rights(Access::RightsSection section) const;

    QString CurSession;
    QString CurFeeMonth;
    QDate FeeDueDate;
    qint64 CurExamID = 0;
    qint64 CurTestID = 0;
    int SchoolCode = 0;
    QString SchoolName;
    QString SchoolAddress;
    QString SchoolPhone;
    QString RegTag;
    QString ComputerName;
    QString ServerVersionTag;
    bool IsServer = true;

    qint64 CurUserID = 0;
    QString CurUserName;
    std::array<SectionRights, RightsSections> CurRights{};

private:
    Database *m_db;
    QDate m_today;
};
