/*
 * Validates, saves, deletes and reads class fee structures in table Fee, and reads and writes
 * student concessions in table Concession. Form text goes through validate, which turns the boxes
 * into amounts. save then checks the session, that the class exists and any conflicting row, all
 * inside one transaction, and then either updates or inserts. Every read uses one SELECT builder
 * and readStructure, so each query lists the same FeeHeads::structureColumns. Concessions work per
 * head: charge gives the net of a head after the student's cut, amountFor turns a kind into an
 * amount, and save replaces the student's row and sets the student's Conc flag.
 */
#include "FeeStructure.h"

#include "FeeHeads.h"
#include "FeeLedger.h"
#include "core/Refusal.h"

#include "core/Money.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

namespace {

// Title of the refusal for a required box left blank.
const QString kNullTitle = QStringLiteral("Null Value");

// The form checks these boxes in this order; the rest become 0 when empty.
struct RequiredBox
{
    // Key of the box in FeeStructureInput::boxes, and the field the refusal points at.
    const char *column;
    // Text put into "Enter %1 Please".
    const char *what;
};
// The boxes are checked in array order, so only the first blank one is reported. If PromotF and
// HostelFee are both blank, the refusal names PromotF.
constexpr RequiredBox kRequired[] = {
    {"PromotF", "Fee"},          {"RegF", "Fee"}, {"CompF", "Fee"}, {"EventF", "Fee"},
    {"HostelFee", "Hostel Fee"},
};

// Plain string comparison with CurSession, so any session text that differs from it is refused,
// even if it only looks different.
void refuseOtherSession(const Session &session, const QString &schSession)
{
    if (schSession != session.CurSession)
        throw Refusal(
            QStringLiteral("Fee Structure"),
            QStringLiteral("Fee structures of session %1 can be viewed but not changed; only the "
                           "current session %2 can be changed.")
                .arg(schSession, session.CurSession));
}

// Reads the current row of a query built by selectStructureSql. A NULL head column becomes 0
// through moneyOrZero.
FeeStructure readStructure(const SqlQuery &q)
{
    FeeStructure s;
    s.id = q.value(QStringLiteral("ID")).toLongLong();
    s.classId = q.value(QStringLiteral("ClassID")).toLongLong();
    s.className = q.value(QStringLiteral("Classes")).toString();
    s.session = q.value(QStringLiteral("SchSession")).toString();
    for (const QString &c : FeeHeads::structureColumns())
        s.amounts.insert(c, moneyOrZero(q.value(c)));
    return s;
}

// The where text is pasted in as it stands, so callers put placeholders in it and pass the values
// as binds. Text after the condition, such as ORDER BY, also goes here.
QString selectStructureSql(const QString &where)
{
    return QStringLiteral("SELECT ID, ClassID, Classes, SchSession, %1 FROM Fee WHERE %2")
        .arg(FeeHeads::structureColumns().join(QStringLiteral(", ")), where);
}

// Only the first matching row is read; with no row the result is nullopt.
std::optional<FeeStructure> loadOne(Database &db, const QString &where, const QVariantList &binds)
{
    SqlQuery q(db, selectStructureSql(where));
    q.exec(binds);
    if (!q.next())
        return std::nullopt;
    return readStructure(q);
}

} // namespace

namespace FeeStructures {

// Works in two passes: first the required boxes, then every structure column. A column missing
// from boxes reads as an empty string through QHash::value, so it is treated as blank.
FeeStructure validate(const FeeStructureInput &input)
{
    // Box keys are looked up by the Latin-1 column names in kRequired.
    const auto blank = [&](const char *column) {
        return input.boxes.value(QLatin1String(column)).trimmed().isEmpty();
    };
    for (const RequiredBox &r : kRequired) {
        if (blank(r.column))
            throw Refusal(kNullTitle, QStringLiteral("Enter %1 Please").arg(QLatin1String(r.what)),
                          QLatin1String(r.column));
    }
    // className stays empty here; save fills it from Classes.
    FeeStructure s;
    s.id = input.id;
    s.classId = input.classId;
    s.session = input.session;
    for (const QString &c : FeeHeads::structureColumns()) {
        // an optional box left empty is 0; anything else must be an amount
        const QString typed = input.boxes.value(c).trimmed();
        // Trimmed text is used, so " 1500 " goes to parseMoney as "1500". An empty optional box
        // becomes 0. A text that parseMoney rejects, such as "abc", is refused with its column as
        // the field.
        const std::optional<qint64> v =
            typed.isEmpty() ? std::optional<qint64>(0) : parseMoney(typed);
        if (!v)
            throw Refusal(
                QStringLiteral("Fee Structure"),
                QStringLiteral("\"%1\" is not an amount: type it in digits 0-9, e.g. 1500.")
                    .arg(typed),
                c);
        s.amounts.insert(c, *v);
    }
    return s;
}

// Form errors are reported before the session check, so a bad box is named even for a session that
// cannot be changed. The transaction opens before the lookups, so the checks and the write share
// it.
qint64 save(Database &db, const Session &session, const FeeStructureInput &input)
{
    FeeStructure s = validate(input);
    refuseOtherSession(session, s.session);
    Transaction tx(db);
    // LookupValue gives a null value when no class has this ClassID; that case is refused.
    const QVariant className = LookupValue(db, QStringLiteral("Classes"), QStringLiteral("Name"),
                                           QStringLiteral("ClassID = ?"), {s.classId});
    if (className.isNull())
        throw Refusal(QStringLiteral("Fee Structure"),
                      QStringLiteral("Class %1 does not exist.").arg(s.classId),
                      QStringLiteral("ClassID"));
    s.className = className.toString();

    // An ID of 0 or less skips the lookup by ID, so such input can only update the class's row of
    // the session or insert a new one.
    const std::optional<FeeStructure> byId = s.id > 0 ? loadById(db, s.id) : std::nullopt;
    const std::optional<FeeStructure> byClass = load(db, s.classId, s.session);
    // A known ID from another session is refused even when the input's own session is the current
    // one.
    if (byId && byId->session != s.session)
        throw Refusal(
            QStringLiteral("Fee Structure"),
            QStringLiteral("Fee ID %1 belongs to session %2.").arg(s.id).arg(byId->session),
            QStringLiteral("ID"));
    // Refused when the ID's row and the class's row of the session are different rows. For
    // example, input ID 5 with class 7, whose session row is ID 9, would leave class 7 with two
    // rows.
    if (byId && byClass && byClass->id != byId->id)
        throw Refusal(QStringLiteral("Fee Structure"),
                      QStringLiteral("Class %1 already has a fee structure for %2 (Fee ID %3).")
                          .arg(s.className, s.session)
                          .arg(byClass->id),
                      QStringLiteral("ClassID"));

    const QStringList cols = FeeHeads::structureColumns();
    // Values are in the order of both the SET list and the INSERT columns after ID: class, name,
    // session, then one per structure column.
    QVariantList values{s.classId, s.className, s.session};
    for (const QString &c : cols)
        values << s.amounts.value(c);
    // byId wins when it exists. A positive ID that matches no row, with an existing class row,
    // updates that class row and returns its ID instead.
    if (byId || byClass) {
        s.id = byId ? byId->id : byClass->id;
        QStringList sets{QStringLiteral("ClassID = ?"), QStringLiteral("Classes = ?"),
                         QStringLiteral("SchSession = ?")};
        for (const QString &c : cols)
            sets << c + QStringLiteral(" = ?");
        // The ID is bound last, to match WHERE ID = ?.
        db.exec(
            QStringLiteral("UPDATE Fee SET %1 WHERE ID = ?").arg(sets.join(QStringLiteral(", "))),
            values << s.id);
    } else {
        // The number is taken through the same transaction as the insert. Any ID in the input is
        // dropped here.
        s.id = NextSerial(tx, QStringLiteral("Fee"), QStringLiteral("ID"));
        // Four fixed placeholders plus one per column. With 12 columns that makes 16, bound as ID
        // followed by the 15 values.
        db.exec(
            QStringLiteral(
                "INSERT INTO Fee (ID, ClassID, Classes, SchSession, %1) VALUES (?, ?, ?, ?%2)")
                .arg(cols.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(cols.size())),
            QVariantList{s.id} + values);
    }
    tx.commit();
    return s.id;
}

// The row is read inside the transaction, so the session check and the delete see the same row. An
// unknown ID is refused before the session check.
void remove(Database &db, const Session &session, qint64 id)
{
    Transaction tx(db);
    const std::optional<FeeStructure> s = loadById(db, id);
    if (!s)
        throw Refusal(QStringLiteral("Fee Structure"),
                      QStringLiteral("There is no fee structure with ID %1.").arg(id));
    refuseOtherSession(session, s->session);
    db.exec(QStringLiteral("DELETE FROM Fee WHERE ID = ?"), {id});
    tx.commit();
}

std::optional<FeeStructure> load(Database &db, qint64 classId, const QString &schSession)
{
    return loadOne(db, QStringLiteral("ClassID = ? AND SchSession = ?"), {classId, schSession});
}

std::optional<FeeStructure> loadById(Database &db, qint64 id)
{
    return loadOne(db, QStringLiteral("ID = ?"), {id});
}

// ORDER BY travels inside the where text and lands after the condition.
QList<FeeStructure> list(Database &db, const QString &schSession)
{
    SqlQuery q(db, selectStructureSql(QStringLiteral("SchSession = ? ORDER BY ID")));
    q.exec({schSession});
    QList<FeeStructure> out;
    while (q.next())
        out << readStructure(q);
    return out;
}

// A class that has a structure only in another session is still listed for this one.
QStringList classesWithout(Database &db, const QString &schSession)
{
    SqlQuery q(db, QStringLiteral(
                       "SELECT Name FROM Classes WHERE NOT EXISTS (SELECT 1 FROM Fee WHERE "
                       "Fee.ClassID = Classes.ClassID AND Fee.SchSession = ?) ORDER BY ClassID"));
    q.exec({schSession});
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Builds the request for the rptFee layout. The column list is fixed here rather than taken from
// FeeHeads, and the only bind is the session. The date label is formatted dd-MMM-yyyy.
ReportRequest reportRequest(const QString &schSession, const QDate &printedOn)
{
    ReportRequest r;
    r.layout = QStringLiteral("rptFee");
    r.sql = QStringLiteral("SELECT ID, Classes, TutionF, RegF, PromotF, LateF, ExamF, CompF, "
                           "SportF, EventF, SecurityF, HostelFee, OtherF, HostelAdm, "
                           "HostelProm, BISERegFee FROM Fee WHERE SchSession = ? ORDER BY ID");
    r.binds = {schSession};
    r.printedOn = printedOn;
    r.labels = {{QStringLiteral("LbSession"), QStringLiteral("Session : ") + schSession},
                {QStringLiteral("LbDate"), QStringLiteral("Reporting Date : ") +
                                               printedOn.toString(QStringLiteral("dd-MMM-yyyy"))}};
    return r;
}

} // namespace FeeStructures

namespace Concessions {

// A head that does not apply keeps the kind NoConcessionKind and 0 for full, cut and net. Without
// a concession or a column, cut is 0 and net equals full. The cut is held between 0 and max(full,
// 0): full 2000 with a stored 2500 gives cut 2000 and net 0, while full -100 gives cut 0 and net
// -100.
HeadCharge charge(const StudentConcession *concession, const char *amountColumn, bool applies,
                  qint64 full)
{
    HeadCharge c;
    c.kind = QString::fromLatin1(NoConcessionKind);
    if (!applies)
        return c;
    c.full = full;
    if (concession && amountColumn) {
        const ConcessionHead h = concession->head(amountColumn);
        // A stored empty kind leaves NoConcessionKind in place.
        if (!h.kind.isEmpty())
            c.kind = h.kind;
        c.cut = qBound<qint64>(0, h.amount, qMax<qint64>(full, 0));
    }
    c.net = full - c.cut;
    return c;
}

// Kinds are trimmed and compared without case, so " half " counts as Half. For Half, 1500 gives
// 750, and an odd 1501 gives 750.5, which roundHalfAway turns into a whole amount. Any other kind,
// such as "Optional" or "20 %", returns the typed amount.
qint64 amountFor(const QString &kind, qint64 structureAmount, qint64 typed)
{
    const QString k = kind.trimmed();
    if (k.compare(QLatin1String("Non"), Qt::CaseInsensitive) == 0)
        return 0;
    if (k.compare(QLatin1String("Half"), Qt::CaseInsensitive) == 0)
        return roundHalfAway(structureAmount / 2.0);
    if (k.compare(QLatin1String("Full"), Qt::CaseInsensitive) == 0)
        return structureAmount;
    return typed;
}

// Amount and kind columns are paired by index, so both FeeHeads lists must be in the same order.
// Heads are keyed by amount column, and a NULL amount reads as 0.
std::optional<StudentConcession> load(Database &db, qint64 stid)
{
    const QStringList amounts = FeeHeads::concessionAmountColumns();
    const QStringList kinds = FeeHeads::concessionKindColumns();
    SqlQuery q(db, QStringLiteral("SELECT %1, %2, reason FROM Concession WHERE STID = ?")
                       .arg(amounts.join(QStringLiteral(", ")), kinds.join(QStringLiteral(", "))));
    q.exec({stid});
    if (!q.next())
        return std::nullopt;
    StudentConcession c;
    c.stid = stid;
    for (int i = 0; i < amounts.size(); ++i)
        c.heads.insert(amounts.at(i), ConcessionHead{q.value(kinds.at(i)).toString(),
                                                     moneyOrZero(q.value(amounts.at(i)))});
    c.reason = q.value(QStringLiteral("reason")).toString();
    return c;
}

// The reason is checked before the transaction opens. The student's existence is checked inside
// it, together with the write. Deleting and then inserting replaces any earlier row of the
// student.
void save(Database &db, const StudentConcession &c)
{
    if (c.reason.trimmed().isEmpty())
        throw Refusal(QStringLiteral("Concession"),
                      QStringLiteral("Enter reason for concession please."),
                      QStringLiteral("reason"));
    Transaction tx(db);
    if (CountRecords(db, QStringLiteral("Student"), QStringLiteral("STID = ?"), {c.stid}) == 0)
        throw Refusal(QStringLiteral("Student"),
                      QStringLiteral("Student with ID :%1 does not exists").arg(c.stid));
    const QStringList amounts = FeeHeads::concessionAmountColumns();
    const QStringList kinds = FeeHeads::concessionKindColumns();
    QStringList cols{QStringLiteral("STID")};
    QVariantList values{c.stid};
    for (int i = 0; i < amounts.size(); ++i) {
        // A head missing from c.heads is written with ConcessionHead's defaults, kind "Non" and
        // amount 0.
        const ConcessionHead h = c.heads.value(amounts.at(i));
        cols << amounts.at(i) << kinds.at(i);
        values << h.amount << h.kind;
    }
    cols << QStringLiteral("reason");
    values << c.reason.trimmed();
    db.exec(QStringLiteral("DELETE FROM Concession WHERE STID = ?"), {c.stid});
    // One "?" plus cols-1 of ", ?" gives exactly one placeholder per column.
    db.exec(
        QStringLiteral("INSERT INTO Concession (%1) VALUES (?%2)")
            .arg(cols.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(cols.size() - 1)),
        values);
    // The student's Conc flag is set in the same transaction as the concession row.
    db.exec(QStringLiteral("UPDATE Student SET Conc = 1 WHERE STID = ?"), {c.stid});
    tx.commit();
}

// Nothing is checked first. For a student without a concession, both statements change no rows.
void remove(Database &db, qint64 stid)
{
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM Concession WHERE STID = ?"), {stid});
    db.exec(QStringLiteral("UPDATE Student SET Conc = 0 WHERE STID = ?"), {stid});
    tx.commit();
}

} // namespace Concessions
