#pragma once

#include "StudentGroups.h"

#include "core/Refusal.h"
#include "core/RightsSection.h"
#include "core/report/ReportRequest.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

class Database;
class Session;

// Dated notes of what a parent or guardian asked the school to observe for a student,
// numbered per student (ParentalInst: StID, SNO). Rights are those of section 14.
namespace ParentalInstructions {

inline constexpr Access::RightsSection RightsSection = Access::RightsSection::AttendanceComplaints;

inline constexpr int MaxPersonLength = 50;
inline constexpr int MaxRelationLength = 50;
inline constexpr int MaxDetailLength = 250;

// Field names a refusal points at.
inline const QString FieldStudent = QStringLiteral("STID");
inline const QString FieldDate = QStringLiteral("Dat");
inline const QString FieldPerson = QStringLiteral("PName");
inline const QString FieldRelation = QStringLiteral("Relation");
inline const QString FieldDetail = QStringLiteral("Detail");

using Query = StudentGroups::Query;

struct Instruction
{
    qint64 stid = 0;
    std::optional<qint64> sno; // the saved instruction being changed; empty for a new one
    QDate date;
    QString person;
    QString relation;
    QString detail;
};

// The number the student's next instruction would get now (display only).
qint64 nextSno(Database &db, qint64 stid);

struct SaveResult
{
    Refused refusal;
    qint64 sno = 0; // the instruction saved
};
// Saves a new instruction of an active student (its number taken inside the saving
// transaction) or changes the given one; texts trimmed. Needs the Save right. Database
// errors throw DbError.
SaveResult save(Session &session, const Instruction &instruction);

// Needs the Delete right; refused when there is no such instruction.
Refused remove(Session &session, qint64 stid, qint64 sno);

// The student's instructions: SNO, STID, Dat, PName, Relation, Detail by number.
Query instructionsQuery(qint64 stid);
inline constexpr int SnoColumn = 0;
inline constexpr int DateColumn = 2;
inline constexpr int PersonColumn = 3;
inline constexpr int RelationColumn = 4;
inline constexpr int DetailColumn = 5;

// The active students to pick from: StID, Name, FName, Clas, Sec by name; class and section
// null for all, name a part of the name (empty for all).
Query studentsQuery(Database &db, const QVariant &classId, const QVariant &sectionId,
                    const QString &name);

// What the report covers: one student, or every student of a section.
struct Scope
{
    std::optional<qint64> stid;
    QVariant classId;
    QVariant sectionId;
};
// rptParental: the students of the scope who have instructions, each with his
// instructions; nothing when there are none.
std::optional<ReportRequest> report(Database &db, const Scope &scope);

} // namespace ParentalInstructions
