#pragma once

#include "core/Refusal.h"
#include "core/RightsSection.h"
#include "core/report/ReportRequest.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

class Database;
class Session;

// Named groups of students (Student.GID). Group 0, "General", is every new student's group
// and where a student removed from a group goes back to. Rights are those of section 1:
// a new group, moving and removing students need Save, renaming a group Edit, deleting one
// Delete.
namespace StudentGroups {

inline constexpr Access::RightsSection RightsSection = Access::RightsSection::AdmissionWithdrawal;

inline constexpr qint64 GeneralGroup = 0;
inline constexpr int MaxNameLength = 50;

// Field names a refusal points at.
inline const QString FieldGroupId = QStringLiteral("GID");
inline const QString FieldGroupName = QStringLiteral("GroupName");
inline const QString FieldStudent = QStringLiteral("STID");

inline const QString DeleteTitle = QStringLiteral("Delete");
inline const QString DeleteQuestion = QStringLiteral("Do you want  to delete this group?");

// A statement with its bound values.
struct Query
{
    QString sql;
    QVariantList binds;
};

// The number a new group would get now (display only).
qint64 nextGroupId(Database &db);

struct SaveResult
{
    Refused refusal;
    qint64 gid = 0; // the group saved
};
// Saves a new group (loadedGid empty: its number is taken inside the saving transaction) or
// renames the loaded one. The name is trimmed. Database errors throw DbError.
SaveResult saveGroup(Session &session, std::optional<qint64> loadedGid, const QString &name);

// Refused while any student, on roll or withdrawn, is in the group: the message gives how
// many. Database errors throw DbError.
Refused deleteGroup(Session &session, qint64 gid);

// Moves an active student into the group (a student is in one group only).
Refused assignStudent(Session &session, qint64 stid, qint64 gid);
// Sends the student back to "General".
Refused removeStudent(Session &session, qint64 stid);

// "Group Name" list and the groups grid: GID, GroupName.
QString groupListSql();

// What the members grid and the report show: the active students of a group, optionally of
// one class and section (a null key is all).
struct MemberFilter
{
    qint64 gid = GeneralGroup;
    QVariant classId;
    QVariant sectionId;
};
// StID, Name, ClassName, SecName, GID by name.
Query membersQuery(const MemberFilter &filter);
// Position of StID in membersQuery() and candidatesQuery() (counted from 0).
inline constexpr int StidColumn = 0;

// The active students to pick from: by class, section and a part of the name; nothing until
// one of them is given. StID, Name, FName, ClassName, SecName, GID by name.
struct CandidateFilter
{
    QVariant classId;
    QVariant sectionId;
    QString name;
};
std::optional<Query> candidatesQuery(Database &db, const CandidateFilter &filter);

// "Group Name : Sports,   Class :One,   Section :A", from the stored names.
QString caption(Database &db, const MemberFilter &filter);

// rptStudGroup of the members the grid shows.
ReportRequest report(Database &db, const MemberFilter &filter);

} // namespace StudentGroups
