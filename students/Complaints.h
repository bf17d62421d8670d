#pragma once

#include "StudentGroups.h"

#include "core/Refusal.h"
#include "core/RightsSection.h"
#include "core/report/ReportRequest.h"

#include <QDate>
#include <QString>

#include <optional>

class Database;
class Session;

// Complaints about students: who lodged them, to whom they were referred, the action taken
// and the final status. Numbered over all students. Rights are those of section 14: a new
// complaint needs Save, changing one Edit, deleting one Delete.
namespace Complaints {

inline constexpr Access::RightsSection RightsSection = Access::RightsSection::AttendanceComplaints;

inline constexpr int MaxLodgedByLength = 200;
inline constexpr int MaxDetailsLength = 500;
inline constexpr int MaxReferToLength = 50;
inline constexpr int MaxActionLength = 500;
inline constexpr int MaxResolvedLength = 50;

// What an empty "Refered To:", "Action Taken:" or "Resolved Status:" is saved as.
inline const QString NotGiven = QStringLiteral("...");

// Field names a refusal points at.
inline const QString FieldStudent = QStringLiteral("STID");
inline const QString FieldDate = QStringLiteral("Dated");
inline const QString FieldLodgedBy = QStringLiteral("CompBy");
inline const QString FieldDetails = QStringLiteral("Details");
inline const QString FieldReferTo = QStringLiteral("ReferTo");
inline const QString FieldAction = QStringLiteral("ActionTaken");
inline const QString FieldResolved = QStringLiteral("Resolved");

inline const QString DeleteTitle = QStringLiteral("Delete");
inline const QString DeleteQuestion = QStringLiteral("Do ypu want to delete this record?");

using Query = StudentGroups::Query;

struct Complaint
{
    std::optional<qint64> cpId; // the saved complaint being changed; empty for a new one
    QDate date;
    QString lodgedBy;
    QString details;
    QString referTo;
    QString actionTaken;
    QString resolved;
};

// The number the next complaint would get now (display only).
qint64 nextCpId(Database &db);

struct SaveResult
{
    Refused refusal;
    qint64 cpId = 0; // the complaint saved
};
// Saves a complaint about the active student typed in stidText: a new one takes its
// number inside the saving transaction. Texts are trimmed. Database errors throw DbError.
SaveResult save(Session &session, const QString &stidText, const Complaint &complaint);

// Refused when there is no such complaint.
Refused remove(Session &session, qint64 cpId);

// The students whose ID is the typed number or whose name holds the typed text, on roll or
// struck off: StID, Name, FName, ClassName, SecName by name. Nothing for empty text.
std::optional<Query> searchQuery(Database &db, const QString &typed);

// The student's complaints, newest first: StID, Name, FName, ClassName, SecName, CpID,
// Dated, CompBy, Details, ReferTo, ActionTaken, Resolved.
Query complaintsQuery(qint64 stid);
inline constexpr int CpIdColumn = 5;
inline constexpr int DatedColumn = 6;
inline constexpr int LodgedByColumn = 7;
inline constexpr int DetailsColumn = 8;
inline constexpr int ReferToColumn = 9;
inline constexpr int ActionColumn = 10;
inline constexpr int ResolvedColumn = 11;

// rptStudComplaints of one complaint; nothing when there is no such complaint.
std::optional<ReportRequest> report(Database &db, qint64 cpId);

} // namespace Complaints
