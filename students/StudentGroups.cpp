/*
 * Keeps named student groups (STGroup) and each student's membership in Student.GID, and builds
 * the queries and report that list members. Every change first checks the caller's rights for the
 * admission section, then validates, then works inside a Transaction that is committed only on
 * success. Membership changes and the delete take the group serial first, as a lock, so that group
 * existence and membership are checked under it. The grid and report queries share one FROM clause
 * of active students joined to section and class, with optional class and section filters appended
 * by addClassSection.
 */
#include "StudentGroups.h"

#include "StudentStore.h"
#include "TextLimits.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"
#include "core/report/ReportDocument.h"

namespace StudentGroups {

namespace {
const QString GroupTable = QStringLiteral("STGroup");
const QString GroupColumn = QStringLiteral("GID");

// Taken by every change of membership and by the delete, so that a student cannot join a
// group on one computer while another deletes it.
void lockGroups(Transaction &tx)
{
    // The serial number returned is discarded; only the step on STGroup.GID inside tx is wanted,
    // as the lock.
    NextSerial(tx, GroupTable, GroupColumn);
}

bool groupExists(Database &db, qint64 gid)
{
    // A group exists when at least one STGroup row has that GID.
    return CountRecords(db, GroupTable, QStringLiteral("GID = ?"), {gid}) > 0;
}

Refusal noGroup(qint64 gid)
{
    return Refusal{QStringLiteral("Group Name"),
                   QStringLiteral("There is no group %1: pick a group from the list.").arg(gid),
                   FieldGroupId};
}

Refusal noStudent()
{
    return Refusal{QStringLiteral("Student"),
                   QStringLiteral("Student with given ID does not exists."), FieldStudent};
}

// Shared by the members grid, the candidates and the report. Only active students (ACT = 1) with a
// section and a class are ever listed.
const QString MembersFrom =
    QStringLiteral(" FROM Student INNER JOIN Sect ON Student.SecID = Sect.SecID "
                   "INNER JOIN Classes ON Sect.ClassID = Classes.ClassID "
                   "WHERE Student.ACT = 1");

// Placeholders and binds are appended in the same order, section first and then class, so they
// stay paired. A null key adds no condition.
void addClassSection(Query &q, const QVariant &classId, const QVariant &sectionId)
{
    if (!sectionId.isNull()) {
        q.sql += QStringLiteral(" AND Student.SecID = ?");
        q.binds << sectionId;
    }
    if (!classId.isNull()) {
        q.sql += QStringLiteral(" AND Student.ClassID = ?");
        q.binds << classId;
    }
}

QString nameOf(Database &db, const QString &table, const QString &nameColumn,
               const QString &keyColumn, const QVariant &key)
{
    // The stored name is trimmed so that padded names read cleanly in the caption.
    return LookupValue(db, table, nameColumn, keyColumn + QStringLiteral(" = ?"), {key})
        .toString()
        .trimmed();
}
} // namespace

qint64 nextGroupId(Database &db)
{
    // Only peeks at the next number. Another save in the meantime takes it first, so the number
    // saveGroup returns can differ.
    return PeekNextSerial(db, GroupTable, GroupColumn);
}

SaveResult saveGroup(Session &session, std::optional<qint64> loadedGid, const QString &name)
{
    SaveResult result;
    // A loaded group is a rename and needs Edit; a new group needs Save.
    const Access::Right needed = loadedGid ? Access::Right::Edit : Access::Right::Save;
    if (!Access::has(session, RightsSection, needed)) {
        result.refusal = Refusal{Access::Title, loadedGid ? Access::NoEdit : Access::NoSave, {}};
        return result;
    }
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        result.refusal = Refusal{QStringLiteral("Group Name"),
                                 QStringLiteral("Enter group name please"), FieldGroupName};
        return result;
    }
    // checkLength yields a Refusal when the trimmed name exceeds MaxNameLength. The assignment
    // stores it and ends the save.
    if ((result.refusal =
             TextLimits::checkLength(trimmed, MaxNameLength, QStringLiteral("The group name"),
                                     QStringLiteral("Group Name"), FieldGroupName)))
        return result;

    Database &db = session.db();
    Transaction tx(db);
    if (loadedGid) {
        // No row updated means the group was deleted since it was loaded. The method returns
        // without committing.
        if (db.exec(QStringLiteral("UPDATE STGroup SET GroupName = ? WHERE GID = ?"),
                    {trimmed, *loadedGid}) == 0) {
            result.refusal = noGroup(*loadedGid);
            return result;
        }
        result.gid = *loadedGid;
    } else {
        // The number is taken in the same transaction as the INSERT, so two computers saving at
        // once get different GIDs.
        result.gid = NextSerial(tx, GroupTable, GroupColumn);
        db.exec(QStringLiteral("INSERT INTO STGroup (GID, GroupName) VALUES (?, ?)"),
                {result.gid, trimmed});
    }
    tx.commit();
    return result;
}

Refused deleteGroup(Session &session, qint64 gid)
{
    if (!Access::has(session, RightsSection, Access::Right::Delete))
        return Refusal{Access::Title, Access::NoDelete, {}};
    Database &db = session.db();
    Transaction tx(db);
    // The lock comes before the checks, so no student can join between the member count and the
    // DELETE.
    lockGroups(tx);
    if (!groupExists(db, gid))
        return noGroup(gid);
    // Counts every Student row in the group, with no ACT filter. For example, 3 withdrawn members
    // still refuse with "This group contains 3 records therefore cannot be deleted.".
    const qint64 members =
        CountRecords(db, QStringLiteral("Student"), QStringLiteral("GID = ?"), {gid});
    if (members > 0)
        return Refusal{DeleteTitle,
                       QStringLiteral("This group contains %1 records therefore cannot be "
                                      "deleted.")
                           .arg(members),
                       FieldGroupId};
    db.exec(QStringLiteral("DELETE FROM STGroup WHERE GID = ?"), {gid});
    tx.commit();
    return std::nullopt;
}

Refused assignStudent(Session &session, qint64 stid, qint64 gid)
{
    if (!Access::has(session, RightsSection, Access::Right::Save))
        return Refusal{Access::Title, Access::NoSave, {}};
    Database &db = session.db();
    Transaction tx(db);
    lockGroups(tx);
    if (!groupExists(db, gid))
        return noGroup(gid);
    // Only active students match. Zero rows updated means the STID is unknown or the student is
    // withdrawn, and both give noStudent().
    if (db.exec(QStringLiteral("UPDATE Student SET GID = ? WHERE STID = ? AND ACT = 1"),
                {gid, stid}) == 0)
        return noStudent();
    tx.commit();
    return std::nullopt;
}

Refused removeStudent(Session &session, qint64 stid)
{
    if (!Access::has(session, RightsSection, Access::Right::Save))
        return Refusal{Access::Title, Access::NoSave, {}};
    Database &db = session.db();
    Transaction tx(db);
    lockGroups(tx);
    // Sets GID to GeneralGroup (0). This update matches the STID whether or not the student is
    // active.
    if (db.exec(QStringLiteral("UPDATE Student SET GID = ? WHERE STID = ?"),
                {GeneralGroup, stid}) == 0)
        return noStudent();
    tx.commit();
    return std::nullopt;
}

QString groupListSql()
{
    return QStringLiteral("SELECT GID, GroupName FROM STGroup ORDER BY GID");
}

Query membersQuery(const MemberFilter &filter)
{
    // Binds start with the group. For example, gid 3 with section 7 and no class gives "... AND
    // Student.GID = ? AND Student.SecID = ?" with binds {3, 7}.
    Query q{QStringLiteral("SELECT Student.StID, Student.Name, Classes.Name AS ClassName, "
                           "Sect.NAME AS SecName, Student.GID") +
                MembersFrom + QStringLiteral(" AND Student.GID = ?"),
            {filter.gid}};
    addClassSection(q, filter.classId, filter.sectionId);
    // StID breaks ties between equal names so the order is stable.
    q.sql += QStringLiteral(" ORDER BY Student.Name, Student.StID");
    return q;
}

std::optional<Query> candidatesQuery(Database &db, const CandidateFilter &filter)
{
    // No filter at all gives nullopt, so the picker lists nothing rather than every active
    // student.
    if (filter.classId.isNull() && filter.sectionId.isNull() && filter.name.trimmed().isEmpty())
        return std::nullopt;
    Query q{QStringLiteral("SELECT Student.StID, Student.Name, Student.FName, "
                           "Classes.Name AS ClassName, Sect.NAME AS SecName, Student.GID") +
                MembersFrom,
            {}};
    if (!filter.name.trimmed().isEmpty()) {
        // The database dialect supplies the case-insensitive LIKE operator; searchBinds supplies
        // the value for its placeholder.
        q.sql += QStringLiteral(" AND Student.Name %1 ?").arg(db.dialect().ilike());
        q.binds << StudentStore::searchBinds(filter.name);
    }
    addClassSection(q, filter.classId, filter.sectionId);
    q.sql += QStringLiteral(" ORDER BY Student.Name, Student.StID");
    return q;
}

QString caption(Database &db, const MemberFilter &filter)
{
    // An unknown key gives an empty name after the label.
    QString text = QStringLiteral("Group Name : ") +
                   nameOf(db, GroupTable, QStringLiteral("GroupName"), GroupColumn, filter.gid);
    if (!filter.classId.isNull())
        text += QStringLiteral(",   Class :") + nameOf(db, QStringLiteral("Classes"),
                                                       QStringLiteral("Name"),
                                                       QStringLiteral("ClassID"), filter.classId);
    if (!filter.sectionId.isNull())
        text += QStringLiteral(",   Section :") + nameOf(db, QStringLiteral("Sect"),
                                                         QStringLiteral("NAME"),
                                                         QStringLiteral("SecID"), filter.sectionId);
    return text;
}

ReportRequest report(Database &db, const MemberFilter &filter)
{
    ReportRequest r;
    r.layout = QStringLiteral("rptStudGroup");
    // The same rows as membersQuery, with FName added and GID left out, so the printout matches
    // what the grid shows.
    Query q{QStringLiteral("SELECT Student.StID, Student.Name, Student.FName, "
                           "Classes.Name AS ClassName, Sect.NAME AS SecName") +
                MembersFrom + QStringLiteral(" AND Student.GID = ?"),
            {filter.gid}};
    addClassSection(q, filter.classId, filter.sectionId);
    q.sql += QStringLiteral(" ORDER BY Student.Name, Student.StID");
    r.sql = q.sql;
    r.binds = q.binds;
    // Label10 is the layout's caption label.
    r.labels.insert(QStringLiteral("Label10"), caption(db, filter));
    SetReportHeader(r);
    return r;
}

} // namespace StudentGroups
