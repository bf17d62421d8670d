/*
 * Checks and writes complaints about students and builds the queries and the report request of the
 * complaints form. save checks, in order, the right, the typed student, the date and the text
 * boxes, and returns the first refusal before writing anything; only then does it update or insert
 * inside one transaction and commit. remove needs Delete, searchQuery and complaintsQuery give SQL
 * with its bound values for the form's grids, and report builds rptStudComplaints for one
 * complaint number.
 */
#include "Complaints.h"

#include "StudentStore.h"
#include "TextLimits.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"
#include "core/report/ReportDocument.h"

namespace Complaints {

namespace {
// The same table and column feed nextCpId's displayed number and the number NextSerial takes on
// insert.
const QString Table = QStringLiteral("Complaints");
const QString NumberColumn = QStringLiteral("CpID");

// Lodged by and Details must not be blank and are refused as Information; the other three may be
// blank because save writes them as NotGiven. The length checks then run in box order, so the
// first box that fails is the one reported.
Refused checkTexts(const Complaint &c)
{
    if (c.lodgedBy.trimmed().isEmpty())
        return Refusal{QStringLiteral("Lodged by??"), QStringLiteral("Enter Lodged by Please."),
                       FieldLodgedBy, Refusal::Kind::Information};
    if (c.details.trimmed().isEmpty())
        return Refusal{QStringLiteral("Details"), QStringLiteral("Enter Details  Please."),
                       FieldDetails, Refusal::Kind::Information};
    const TextLimits::Box boxes[] = {
        {c.lodgedBy, MaxLodgedByLength, "Lodged by", FieldLodgedBy},
        {c.details, MaxDetailsLength, "Details", FieldDetails},
        {c.referTo, MaxReferToLength, "Refered To", FieldReferTo},
        {c.actionTaken, MaxActionLength, "Action Taken", FieldAction},
        {c.resolved, MaxResolvedLength, "Resolved Status", FieldResolved},
    };
    for (const auto &box : boxes) {
        if (Refused r = TextLimits::check(box))
            return r;
    }
    return std::nullopt;
}

// Blank or spaces-only text becomes NotGiven; anything else is saved trimmed, so " Head " is
// stored as "Head".
QString orNotGiven(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? NotGiven : t;
}
} // namespace

qint64 nextCpId(Database &db)
{
    return PeekNextSerial(db, Table, NumberColumn);
}

SaveResult save(Session &session, const QString &stidText, const Complaint &c)
{
    SaveResult result;
    // A complaint with a number is a change and needs Edit; one without needs Save. The refusal
    // text below follows the same test.
    const Access::Right needed = c.cpId ? Access::Right::Edit : Access::Right::Save;
    if (!Access::has(session, RightsSection, needed)) {
        result.refusal = Refusal{Access::Title, c.cpId ? Access::NoEdit : Access::NoSave, {}};
        return result;
    }
    if (stidText.trimmed().isEmpty()) {
        result.refusal = Refusal{{}, QStringLiteral("Enter Student ID Please"), FieldStudent};
        return result;
    }
    Database &db = session.db();
    // parseRecordNumber gives nothing for "abc" or "0", so those get the same message as an
    // unknown or struck-off ID: only students with ACT = 1 take complaints, although searchQuery
    // also lists struck-off ones.
    const auto stid = parseRecordNumber(stidText.trimmed());
    if (!stid || CountRecords(db, QStringLiteral("Student"), QStringLiteral("STID = ? AND ACT = 1"),
                              {*stid}) == 0) {
        result.refusal = Refusal{{}, QStringLiteral("Record not found"), FieldStudent};
        return result;
    }
    if (!c.date.isValid()) {
        result.refusal = Refusal{QStringLiteral("Date"),
                                 QStringLiteral("Enter the date of the complaint."), FieldDate};
        return result;
    }
    if ((result.refusal = checkTexts(c)))
        return result;

    // The order matches both the SET list of the update and the last six columns of the insert.
    const QVariantList values{c.date,
                              c.lodgedBy.trimmed(),
                              c.details.trimmed(),
                              orNotGiven(c.referTo),
                              orNotGiven(c.actionTaken),
                              orNotGiven(c.resolved)};
    Transaction tx(db);
    if (c.cpId) {
        // Matching on both CpID and StID means another student's complaint number, or one deleted
        // meanwhile, changes no row; the refusal returns before commit.
        if (db.exec(QStringLiteral("UPDATE Complaints SET Dated = ?, CompBy = ?, Details = ?, "
                                   "ReferTo = ?, ActionTaken = ?, Resolved = ? "
                                   "WHERE CpID = ? AND StID = ?"),
                    values + QVariantList{*c.cpId, *stid}) == 0) {
            result.refusal =
                Refusal{QStringLiteral("Complaint"),
                        QStringLiteral("Complaint %1 of student %2 is no longer there: clear the "
                                       "form and save it as a new complaint.")
                            .arg(*c.cpId)
                            .arg(*stid),
                        {}};
            return result;
        }
        result.cpId = *c.cpId;
    } else {
        // The number is taken through the open transaction, so it belongs to this save, unlike the
        // display-only nextCpId.
        result.cpId = NextSerial(tx, Table, NumberColumn);
        db.exec(QStringLiteral("INSERT INTO Complaints (StID, CpID, Dated, CompBy, Details, "
                               "ReferTo, ActionTaken, Resolved) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                QVariantList{*stid, result.cpId} + values);
    }
    tx.commit();
    return result;
}

Refused remove(Session &session, qint64 cpId)
{
    if (!Access::has(session, RightsSection, Access::Right::Delete))
        return Refusal{Access::Title, Access::NoDelete, {}};
    Transaction tx(session.db());
    // Zero deleted rows means the number is unknown; the refusal returns before commit.
    if (session.db().exec(QStringLiteral("DELETE FROM Complaints WHERE CpID = ?"), {cpId}) == 0)
        return Refusal{
            DeleteTitle, QStringLiteral("There is no complaint %1 to delete.").arg(cpId), {}};
    tx.commit();
    return std::nullopt;
}

std::optional<Query> searchQuery(Database &db, const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const auto stid = parseRecordNumber(text);
    // When the text is not a record number, -1 is bound for StID, a value parseRecordNumber never
    // gives. The name is compared with the dialect's case-insensitive match against the first
    // value StudentStore::searchBinds makes, so "12" finds student 12 and also names that match
    // it.
    return Query{QStringLiteral("SELECT StID, Name, FName, ClassName, SecName FROM QStudent "
                                "WHERE StID = ? OR Name %1 ? ORDER BY Name, StID")
                     .arg(db.dialect().ilike()),
                 {stid ? *stid : qint64(-1), StudentStore::searchBinds(text).value(0)}};
}

Query complaintsQuery(qint64 stid)
{
    // The select order fixes CpIdColumn through ResolvedColumn in the header, 5 to 11.
    return {
        QStringLiteral("SELECT QStudent.StID, QStudent.Name, QStudent.FName, QStudent.ClassName, "
                       "QStudent.SecName, Complaints.CpID, Complaints.Dated, Complaints.CompBy, "
                       "Complaints.Details, Complaints.ReferTo, Complaints.ActionTaken, "
                       "Complaints.Resolved FROM QStudent "
                       "INNER JOIN Complaints ON QStudent.StID = Complaints.StID "
                       "WHERE QStudent.StID = ? ORDER BY Complaints.CpID DESC"),
        {stid}};
}

std::optional<ReportRequest> report(Database &db, qint64 cpId)
{
    // Checking first lets a missing number give nothing instead of a report with no rows.
    if (CountRecords(db, Table, QStringLiteral("CpID = ?"), {cpId}) == 0)
        return std::nullopt;
    ReportRequest r;
    r.layout = QStringLiteral("rptStudComplaints");
    r.sql = QStringLiteral(
        "SELECT Complaints.Dated, QStudent.Name, QStudent.FName, "
        "QStudent.ClassName || ' ' || QStudent.SecName AS ClassSec, Complaints.CompBy, "
        "Complaints.Details, Complaints.ReferTo, Complaints.ActionTaken, Complaints.Resolved, "
        "Complaints.CpID FROM QStudent INNER JOIN Complaints ON QStudent.StID = Complaints.StID "
        "WHERE Complaints.CpID = ?");
    r.binds = {cpId};
    SetReportHeader(r);
    return r;
}

} // namespace Complaints
