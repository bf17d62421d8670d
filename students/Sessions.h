#pragma once

#include "core/Refusal.h"
#include "core/RightsSection.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Database;
class Session;

// School sessions ("2015-16") and the year-end promotion into the next one. Rights are
// those of section 1.
namespace Sessions {

inline constexpr Access::RightsSection RightsSection = Access::RightsSection::AdmissionWithdrawal;

// The session after the named one: it starts in the year the named one ends, and its name
// is that four-digit year, "-", the next year's last two digits ("2099-00" after "2098-99",
// "2100-01" after "2099-00"). Nothing when the name is not "yyyy-yy".
std::optional<QString> nextSessionName(const QString &current);
// The two-digit starting year of a session name ("2015-16" gives 15); -1 when unreadable.
int startYearDigits(const QString &name);

// One row of the promotion map: where the students of a class and section go. A target
// class 0 means they leave with "Course Completed".
struct MapRow
{
    qint64 classId = 0;
    QString className;
    qint64 sectionId = 0;
    QString sectionName;
    qint64 toClassId = 0;
    QString toClassName; // empty until the row has been saved once
    qint64 toSectionId = 0;
    QString toSectionName;
    bool saved() const { return !toClassName.isEmpty(); }
};
inline const QString LeaveName = QStringLiteral("Withdraw");

// The map the office starts from, for every class and section in class and section order:
// each class goes to the next existing class (not to its number + 1: numbers have gaps),
// the section at the same position there (left unset when that class has fewer sections),
// and the highest class leaves. Empty with fewer than two classes.
QList<MapRow> defaultMap(Database &db);

// The saved map of a session, in class and section order.
QList<MapRow> savedMap(Database &db, const QString &schSession);

// Replaces the current session's map with the default, every row saved; rows without a
// target section are written unsaved so that the promotion refuses until they are chosen.
// One transaction. Needs the Edit right. Returns how many rows are still unsaved.
struct FillResult
{
    Refused refusal;
    int rows = 0;
    int unsaved = 0;
};
FillResult fillDefaultMap(Session &session);

// What opening the map does: a row for every class and section the session's map lacks,
// with the default target class but unsaved, and the rows numbered 1, 2, 3... in class and
// section order. Saved rows are kept. One transaction.
void prepareMap(Session &session);
// "Refresh": the session's map thrown away and prepared again. Needs the Edit right.
Refused refreshMap(Session &session);
// "Save" of one row: the students of the class and section go to the target class and
// section (class 0: they leave). The names are taken from the classes and sections
// themselves. Refused, writing nothing, without the Edit right, for a class and section
// without a row in the map, and for a target class or section that does not exist or a
// section of another class.
Refused saveMapRow(Session &session, qint64 classId, qint64 sectionId, qint64 toClassId,
                   qint64 toSectionId);

// An item of the map's pick lists.
struct Choice
{
    qint64 id = 0;
    QString name;
};
// Where a class's students may go: the next existing class, or for the highest class only
// the leaving item (0, "Withdraw"). Empty for an unknown class.
QList<Choice> targetClasses(Database &db, qint64 classId);
// The sections of a target class; for the leaving item only the leaving item.
QList<Choice> targetSections(Database &db, qint64 toClassId);

// The sessions grid, newest first, and the map grid of a session (bind the session).
QString sessionsGridSql();
QString mapGridSql();

enum class Criteria { AllStudents, OnlyPassed };

// Promoting only passed students needs an active examination with at least one pass in the
// current session.
bool onlyPassedAvailable(Database &db, const Session &session);

// Every refusal of promote(), checked without writing, so that the form can ask its
// question only for a promotion that would run.
Refused checkPromotion(Database &db, const Session &session, Criteria criteria);

struct PromotionRequest
{
    Criteria criteria = Criteria::AllStudents;
    // Called inside the transaction once the students have moved; a test throws from it.
    std::function<void()> afterStudentsMoved;
};

struct PromotionResult
{
    Refused refusal; // nothing was written
    QString newSession;
    int promoted = 0;
    int kept = 0; // not passed: same class, new session
    int left = 0; // withdrawn with "Course Completed"
    int feeStructures = 0;
    int subjects = 0;
};

// Runs the year end in one transaction: the examination and test closed, every student of
// the map moved (or struck off for a leaving row), every active student put in the new
// session, the new session opened and made the only active one, the old session's fee
// structures and subjects copied into it. Refuses, writing nothing, without the Save and
// Edit rights, while a fee month is open, with an incomplete map or one that names a class
// or section that no longer exists, and for OnlyPassed without an active examination with
// passed students. On success session.CurSession is the new session. Database errors
// (and whatever afterStudentsMoved throws) propagate after everything is rolled back.
PromotionResult promote(Session &session, const PromotionRequest &request);

} // namespace Sessions
