/*
 * Checks and writes parental instructions, numbered per student, and builds the queries and
 * grouped report of the instructions form. save checks the Save right, the student, the date and
 * the three boxes, then in one transaction keeps the given SNO or takes the student's next one and
 * writes the row with an upsert. report builds one student filter in scopeCondition and uses it,
 * with the same binds, for the emptiness check, the student rows and the instruction rows.
 */
#include "ParentalInstructions.h"

#include "StudentStore.h"
#include "TextLimits.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/report/ReportDocument.h"

namespace ParentalInstructions {

namespace {
const QString Table = QStringLiteral("ParentalInst");

// Every blank box gets the same message; only the field that takes the focus differs.
Refusal empty(const QString &field)
{
    return Refusal{QStringLiteral("Empty?"), QStringLiteral("Fill the box please."), field};
}

// All three boxes are required. Each box is checked for blank and then for length before the next,
// so a too long Person Name is reported ahead of a blank Relationship.
Refused checkTexts(const Instruction &in)
{
    const TextLimits::Box boxes[] = {
        {in.person, MaxPersonLength, "Person Name", FieldPerson},
        {in.relation, MaxRelationLength, "Relationship", FieldRelation},
        {in.detail, MaxDetailLength, "Details", FieldDetail},
    };
    for (const auto &box : boxes) {
        if (box.text.trimmed().isEmpty())
            return empty(box.field);
        if (Refused r = TextLimits::check(box))
            return r;
    }
    return std::nullopt;
}

// The condition of the report's students, with its values.
Query scopeCondition(const Scope &scope)
{
    // A student number wins and class and section are then ignored. Otherwise each given value
    // adds its own condition: class 3 with no section gives " AND ClassID = ?" bound to 3, and
    // neither gives an empty condition covering every student with instructions.
    if (scope.stid)
        return {QStringLiteral(" AND StID = ?"), {*scope.stid}};
    Query q;
    if (!scope.classId.isNull()) {
        q.sql += QStringLiteral(" AND ClassID = ?");
        q.binds << scope.classId;
    }
    if (!scope.sectionId.isNull()) {
        q.sql += QStringLiteral(" AND SecID = ?");
        q.binds << scope.sectionId;
    }
    return q;
}
} // namespace

qint64 nextSno(Database &db, qint64 stid)
{
    return PeekNextSerial(db, Table, QStringLiteral("SNO"), QStringLiteral("StID = ?"), {stid});
}

SaveResult save(Session &session, const Instruction &in)
{
    SaveResult result;
    // Changing an existing instruction also needs only Save; there is no Edit check.
    if (!Access::has(session, RightsSection, Access::Right::Save)) {
        result.refusal = Refusal{Access::Title, Access::NoSave, {}};
        return result;
    }
    Database &db = session.db();
    // Only students with ACT = 1 take instructions.
    if (CountRecords(db, QStringLiteral("Student"), QStringLiteral("STID = ? AND ACT = 1"),
                     {in.stid}) == 0) {
        result.refusal =
            Refusal{QStringLiteral("Student"),
                    QStringLiteral("Student with given ID does not exists."), FieldStudent};
        return result;
    }
    if (!in.date.isValid()) {
        result.refusal = Refusal{QStringLiteral("Date"),
                                 QStringLiteral("Enter the date of the instruction."), FieldDate};
        return result;
    }
    if ((result.refusal = checkTexts(in)))
        return result;

    Transaction tx(db);
    // A new instruction's number comes from NextSerialWhere inside the open transaction, limited
    // to this student's rows. ON CONFLICT (StID, SNO) relies on a unique key over those two
    // columns.
    result.sno = in.sno ? *in.sno
                        : NextSerialWhere(tx, Table, QStringLiteral("SNO"),
                                          QStringLiteral("StID = ?"), {in.stid});
    // a changed instruction deleted meanwhile on another computer is written again
    db.exec(QStringLiteral("INSERT INTO ParentalInst (StID, SNO, Dat, PName, Relation, Detail) "
                           "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (StID, SNO) DO UPDATE SET "
                           "Dat = excluded.Dat, PName = excluded.PName, "
                           "Relation = excluded.Relation, Detail = excluded.Detail"),
            {in.stid, result.sno, in.date, in.person.trimmed(), in.relation.trimmed(),
             in.detail.trimmed()});
    tx.commit();
    return result;
}

Refused remove(Session &session, qint64 stid, qint64 sno)
{
    if (!Access::has(session, RightsSection, Access::Right::Delete))
        return Refusal{Access::Title, Access::NoDelete, {}};
    Transaction tx(session.db());
    // Zero deleted rows means the pair is unknown; the refusal returns before commit.
    if (session.db().exec(QStringLiteral("DELETE FROM ParentalInst WHERE StID = ? AND SNO = ?"),
                          {stid, sno}) == 0)
        return Refusal{QStringLiteral("Delete"),
                       QStringLiteral("There is no instruction %1 of student %2 to delete.")
                           .arg(sno)
                           .arg(stid),
                       {}};
    tx.commit();
    return std::nullopt;
}

Query instructionsQuery(qint64 stid)
{
    // The select order fixes SnoColumn through DetailColumn in the header; STID at 1 has no
    // constant.
    return {QStringLiteral("SELECT SNO, STID, Dat, PName, Relation, Detail FROM ParentalInst "
                           "WHERE StID = ? ORDER BY SNO"),
            {stid}};
}

Query studentsQuery(Database &db, const QVariant &classId, const QVariant &sectionId,
                    const QString &name)
{
    Query q{QStringLiteral("SELECT StID, Name, FName, ClassName AS Clas, SecName AS Sec "
                           "FROM QStudent WHERE ACT = 1"),
            {}};
    // Each filter is added only when given, so the binds line up with the placeholders: class,
    // then section, then the values StudentStore::searchBinds makes from the name.
    if (!classId.isNull()) {
        q.sql += QStringLiteral(" AND ClassID = ?");
        q.binds << classId;
    }
    if (!sectionId.isNull()) {
        q.sql += QStringLiteral(" AND SecID = ?");
        q.binds << sectionId;
    }
    if (!name.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" AND Name %1 ?").arg(db.dialect().ilike());
        q.binds << StudentStore::searchBinds(name);
    }
    q.sql += QStringLiteral(" ORDER BY Name, StID");
    return q;
}

std::optional<ReportRequest> report(Database &db, const Scope &scope)
{
    const Query where = scopeCondition(scope);
    // The scope's placeholders sit inside this subquery; embedding the same text in r.sql is what
    // lets the detail rows take the same binds as the group rows.
    const QString students =
        QStringLiteral("SELECT StID FROM QStudent WHERE StID IN (SELECT StID FROM ParentalInst)") +
        where.sql;
    // Counting over the subquery lets an empty scope return nothing instead of an empty report.
    if (!db.scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) s").arg(students), where.binds)
             .toLongLong())
        return std::nullopt;
    ReportRequest r;
    r.layout = QStringLiteral("rptParental");
    r.groupSql = QStringLiteral("SELECT StID, Name, FName, ClassName, SecName, ClassID, SecID "
                                "FROM QStudent WHERE StID IN (SELECT StID FROM ParentalInst)") +
                 where.sql + QStringLiteral(" ORDER BY ClassID, SecID, Name, StID");
    r.groupBinds = where.binds;
    r.sql = QStringLiteral("SELECT StID, SNO, Dat, PName, Relation, Detail FROM ParentalInst "
                           "WHERE StID IN (%1) ORDER BY StID, SNO")
                .arg(students);
    r.binds = where.binds;
    // Both keys are StID, tying each student's instruction rows to that student's group row.
    r.groupKey = QStringLiteral("StID");
    r.detailKey = QStringLiteral("StID");
    SetReportHeader(r);
    return r;
}

} // namespace ParentalInstructions
