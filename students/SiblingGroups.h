#pragma once

#include "core/Refusal.h"
#include "core/RightsSection.h"

#include "core/report/ReportRequest.h"

#include <QDate>
#include <QString>

#include <optional>

class Database;
class Session;
class Transaction;

// Groups of brothers and sisters: students whose Sibling rows share an SBGID. A student is
// in at most one group; a group of one is no group. Rights are those of section 1.
namespace SiblingGroups {

inline constexpr Access::RightsSection RightsSection = Access::RightsSection::AdmissionWithdrawal;

// Field a refusal points at: the sibling's ID box.
inline const QString FieldSibling = QStringLiteral("Sibling");

inline const QString UnmatchedTitle = QStringLiteral("Unmatched");
inline const QString UnmatchedQuestion =
    QStringLiteral("Father Name is not matching. Do you want to add it anyway?");
inline const QString RemoveTitle = QStringLiteral("delete");
inline const QString RemoveQuestion = QStringLiteral("Are you sure to delete this record?");

// The student's group; 0 when none.
qint64 groupOf(Database &db, qint64 stid);

// The grid of a group: STID, SBGID, Name, FName, GND, CL, Sec, DOB of its active members,
// youngest first. One bound value: the group.
QString membersSql();
// Positions of STID and SBGID in membersSql() (counted from 0).
inline constexpr int MemberStidColumn = 0;
inline constexpr int MemberGroupColumn = 1;

// What the tab shows of a student typed into its ID box.
struct Caption
{
    qint64 stid = 0;
    QString name;
    QString fatherName;
    QString cnic;
    QString classSection; // "One ( A )"
    QString gender;
    QDate dob;
};
// The student with the typed ID, withdrawn or not; nothing unless exactly one matches.
std::optional<Caption> lookup(Database &db, const QString &typed);

struct AddResult
{
    Refused refusal;                // nothing was written
    bool fatherNamesDiffer = false; // nothing was written: ask, then call again accepting it
    qint64 group = 0;               // the group both students are now in
    bool added() const { return !refusal && !fatherNamesDiffer; }
};

// Puts the form's student and the typed sibling in one group, in one transaction: the
// sibling's group when it has one, else the form student's, else a new number. A student
// who moves out of a group of two leaves the other alone, who then leaves it too. Unless
// acceptFatherMismatch, differing father names (trimmed, letter case ignored) stop with
// fatherNamesDiffer. Needs the Save right. Database errors throw DbError.
AddResult addSibling(Session &session, qint64 formStid, const QString &siblingText,
                     bool acceptFatherMismatch);

// Takes the student out of his group, in one transaction; a member left alone leaves it
// too. Needs the Delete right. Database errors throw DbError.
Refused removeMember(Session &session, qint64 stid);
// The same inside the caller's transaction, without a rights check (withdrawal).
void leaveGroup(Transaction &tx, qint64 stid);

// rptSibling of the student's group, oldest first; nothing when the student does not exist.
std::optional<ReportRequest> report(Database &db, qint64 stid);

} // namespace SiblingGroups
