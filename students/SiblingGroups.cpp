/*
 * Keeps brothers and sisters together by giving their Sibling rows one shared SBGID. Each change
 * to a group runs in a transaction and first calls NextSerial on SBGID to hold a lock. It then
 * writes rows with place and tidies up with dissolveIfAlone. removeMember opens its own
 * transaction around leaveGroup, and withdrawal calls leaveGroup inside the caller's transaction.
 * lookup, membersSql and report only read, and groupOf gives 0 for a student with no Sibling row.
 */
#include "SiblingGroups.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"
#include "core/report/ReportDocument.h"

namespace SiblingGroups {

namespace {
const QString SiblingTable = QStringLiteral("Sibling");
const QString GroupColumn = QStringLiteral("SBGID");

// The student's father's name; nothing when there is no such student.
std::optional<QString> fatherOf(Database &db, qint64 stid)
{
    SqlQuery q(db, QStringLiteral("SELECT FName FROM Student WHERE STID = ?"));
    q.exec({stid});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

// Tries the update first and inserts only when it touched no row, so a student always keeps a
// single Sibling row that is moved from group to group.
void place(Database &db, qint64 stid, qint64 group)
{
    if (db.exec(QStringLiteral("UPDATE Sibling SET SBGID = ? WHERE STID = ?"), {group, stid}) == 0)
        db.exec(QStringLiteral("INSERT INTO Sibling (STID, SBGID) VALUES (?, ?)"), {stid, group});
}

// A group of one is no group: its last member leaves it.
void dissolveIfAlone(Database &db, qint64 group)
{
    // Example: group 7 holds A and B, and B is placed in group 9. Group 7 now counts 1, so A's row
    // is deleted and A is in no group.
    if (CountRecords(db, SiblingTable, QStringLiteral("SBGID = ?"), {group}) == 1)
        db.exec(QStringLiteral("DELETE FROM Sibling WHERE SBGID = ?"), {group});
}

// The field is left empty unless a refusal points at a box such as FieldSibling.
Refusal noRecord(const QString &text, const QString &field = {})
{
    return Refusal{QStringLiteral("No Record"), text, field};
}
} // namespace

qint64 groupOf(Database &db, qint64 stid)
{
    return LookupValue(db, SiblingTable, GroupColumn, QStringLiteral("STID = ?"), {stid})
        .toLongLong();
}

QString membersSql()
{
    return QStringLiteral("SELECT STID, SBGID, Name, FName, substr(Gender, 1, 1) AS GND, "
                          "ClassName AS CL, SecName AS Sec, DOB FROM StdSibling WHERE SBGID = ? "
                          "ORDER BY DOB DESC");
}

std::optional<Caption> lookup(Database &db, const QString &typed)
{
    // Text that does not parse as a record number matches no student.
    const auto stid = parseRecordNumber(typed);
    if (!stid)
        return std::nullopt;
    SqlQuery q(db, QStringLiteral("SELECT Student.Name, Student.FName, Student.CNIC, "
                                  "Student.Gender, Student.DoB, Classes.Name AS ClassName, "
                                  "Sect.NAME AS SecName FROM Student "
                                  "LEFT JOIN Classes ON Classes.ClassID = Student.ClassID "
                                  "LEFT JOIN Sect ON Sect.SecID = Student.SecID "
                                  "WHERE Student.STID = ?"));
    q.exec({*stid});
    if (!q.next())
        return std::nullopt;
    Caption c;
    c.stid = *stid;
    c.name = q.value(QStringLiteral("Name")).toString();
    c.fatherName = q.value(QStringLiteral("FName")).toString();
    c.cnic = q.value(QStringLiteral("CNIC")).toString();
    c.gender = q.value(QStringLiteral("Gender")).toString();
    c.dob = q.value(QStringLiteral("DoB")).toDate();
    c.classSection = QStringLiteral("%1 ( %2 )")
                         .arg(q.value(QStringLiteral("ClassName")).toString(),
                              q.value(QStringLiteral("SecName")).toString());
    // A second row means the ID did not match exactly one student, so no caption is shown.
    if (q.next())
        return std::nullopt;
    return c;
}

AddResult addSibling(Session &session, qint64 formStid, const QString &siblingText,
                     bool acceptFatherMismatch)
{
    AddResult result;
    if (!Access::has(session, RightsSection, Access::Right::Save)) {
        result.refusal = Refusal{Access::Title, Access::NoSave, {}};
        return result;
    }
    Database &db = session.db();
    Transaction tx(db);
    // also holds back group changes from other computers until this one commits
    const qint64 newGroup = NextSerial(tx, SiblingTable, GroupColumn);

    const std::optional<QString> formFather = fatherOf(db, formStid);
    if (!formFather) {
        result.refusal = noRecord(
            QStringLiteral("Student with ID : %1 in main form does not exist.").arg(formStid));
        return result;
    }
    const QString typed = siblingText.trimmed();
    const auto sibling = parseRecordNumber(typed);
    const std::optional<QString> siblingFather =
        sibling ? fatherOf(db, *sibling) : std::optional<QString>();
    // A sibling ID that does not parse and one with no Student row give the same refusal, quoting
    // the trimmed text as typed.
    if (!siblingFather) {
        result.refusal = noRecord(QStringLiteral("Student with ID : %1 does not exist.").arg(typed),
                                  FieldSibling);
        return result;
    }
    // This check comes after the existence checks, so it only runs when both IDs name real
    // students.
    if (*sibling == formStid) {
        result.refusal = Refusal{QStringLiteral("Sibling"),
                                 QStringLiteral("Student with ID : %1 is the student in the main "
                                                "form. Enter the ID of a brother or sister.")
                                     .arg(formStid),
                                 FieldSibling};
        return result;
    }
    // Example: " ali khan" and "Ali Khan" match once trimmed with case ignored. Only an actual
    // difference stops here, and nothing has been written by this point.
    if (!acceptFatherMismatch &&
        formFather->trimmed().compare(siblingFather->trimmed(), Qt::CaseInsensitive) != 0) {
        result.fatherNamesDiffer = true;
        return result;
    }

    const qint64 formGroup = groupOf(db, formStid);
    const qint64 siblingGroup = groupOf(db, *sibling);
    // The sibling's group beats the form student's, and newGroup is used only when neither has
    // one. Example: form student in 3 and sibling in 5 gives group 5, and group 3 is then checked
    // below in case one member is left there.
    qint64 group = newGroup;
    if (formGroup != 0)
        group = formGroup;
    if (siblingGroup != 0)
        group = siblingGroup;
    place(db, formStid, group);
    place(db, *sibling, group);
    // the form's student may have left a brother or sister behind on his own
    if (formGroup != 0 && formGroup != group)
        dissolveIfAlone(db, formGroup);
    tx.commit();
    result.group = group;
    return result;
}

Refused removeMember(Session &session, qint64 stid)
{
    if (!Access::has(session, RightsSection, Access::Right::Delete))
        return Refusal{Access::Title, Access::NoDelete, {}};
    Transaction tx(session.db());
    // The Delete right is checked once above, because leaveGroup itself checks no rights.
    leaveGroup(tx, stid);
    tx.commit();
    return std::nullopt;
}

void leaveGroup(Transaction &tx, qint64 stid)
{
    Database &db = tx.db();
    // taken for its lock: another computer's add or remove cannot change the count below
    NextSerial(tx, SiblingTable, GroupColumn);
    // The group is read before the row is deleted, so the members who stay behind can still be
    // counted afterwards.
    const qint64 group = groupOf(db, stid);
    db.exec(QStringLiteral("DELETE FROM Sibling WHERE STID = ?"), {stid});
    if (group != 0)
        dissolveIfAlone(db, group);
}

std::optional<ReportRequest> report(Database &db, qint64 stid)
{
    // Only the student's existence is checked. A student with no group binds 0 to the report.
    if (CountRecords(db, QStringLiteral("Student"), QStringLiteral("STID = ?"), {stid}) == 0)
        return std::nullopt;
    ReportRequest r;
    r.layout = QStringLiteral("rptSibling");
    r.sql = QStringLiteral("SELECT STID, Name, FName, DOB, Gender, ClassName FROM StdSibling "
                           "WHERE SBGID = ? ORDER BY DOB");
    r.binds = {groupOf(db, stid)};
    SetReportHeader(r);
    return r;
}

} // namespace SiblingGroups
