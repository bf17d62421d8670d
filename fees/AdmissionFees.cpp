/*
 * Holds the database work behind a student's admission fee choices: routes and vehicles for
 * transport, the hostel flag, concessions, and building the first month's fee record. Each save
 * runs in one transaction and requires an active student. It also calls regenerate(), so the open
 * month's fee follows the new choices, and the message it returns says whether that happened.
 * buildMonthRecord() creates or reuses the student's MonthFee row for the open month and writes
 * every fee head in kFeeHeads order. It then has FeeLedger recalculate that month, rechain the
 * balances and post the session fee, all before the single commit.
 */
#include "AdmissionFees.h"

#include "FeeGeneration.h"
#include "FeeLedger.h"
#include "core/Refusal.h"
#include "students/StudentStore.h"

#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

namespace AdmissionFees {

namespace {

// The few student fields the fee code needs, read from StudentStore.
struct ActiveStudent
{
    QString name;
    qint64 classId = 0;
    qint64 secId = 0;
    bool hostel = false;
    qint64 busId = 0;
};

std::optional<ActiveStudent> activeStudent(Database &db, qint64 stid)
{
    const std::optional<StudentStore::StudentSummary> s = StudentStore::studentSummary(db, stid);
    // An inactive student is treated the same as a missing one.
    if (!s || !s->active)
        return std::nullopt;
    return ActiveStudent{s->name, s->classId, s->sectionId, s->hostel, s->busId};
}

ActiveStudent requireActive(Database &db, qint64 stid)
{
    const auto s = activeStudent(db, stid);
    if (!s)
        throw Refusal(QStringLiteral("Student"),
                      QStringLiteral("Student with ID :%1 does not exists").arg(stid));
    return *s;
}

// The open month's record follows the new choices; says what happened to it.
QString regenerate(Database &db, Session &session, qint64 stid)
{
    // An empty string means no month record was regenerated, so nothing is appended to the
    // caller's message.
    if (!GenerateMonthFeeForStudent(db, session, stid))
        return QString();
    return QStringLiteral(" The fee of %1 has been updated.").arg(session.CurFeeMonth);
}

} // namespace

QList<Route> routes(Database &db)
{
    SqlQuery q(db, QStringLiteral("SELECT ID, Name FROM TripFee ORDER BY Name"));
    q.exec();
    QList<Route> out;
    while (q.next())
        out << Route{q.value(0).toLongLong(), q.value(1).toString()};
    return out;
}

QList<VehicleChoice> vehicles(Database &db, qint64 routeId)
{
    // The route filter is added only for a positive route ID; zero or less lists every vehicle.
    const QString sql = QStringLiteral("SELECT VID, VType, VRegNo FROM Transport%1 ORDER BY VID")
                            .arg(routeId > 0 ? QStringLiteral(" WHERE Rout = ?") : QString());
    SqlQuery q(db, sql);
    q.exec(routeId > 0 ? QVariantList{routeId} : QVariantList{});
    QList<VehicleChoice> out;
    while (q.next())
        out << VehicleChoice{q.value(0).toLongLong(),
                             QStringLiteral("%1 (%2)").arg(q.value(1).toString().trimmed(),
                                                           q.value(2).toString().trimmed())};
    return out;
}

std::optional<VehicleDetails> vehicle(Database &db, qint64 vid)
{
    // Because of the inner join, a vehicle whose route is not in TripFee is reported as missing.
    SqlQuery q(db, QStringLiteral("SELECT Transport.VID, Transport.VType, Transport.DriverName, "
                                  "TripFee.ID, TripFee.Name, TripFee.Fee FROM Transport "
                                  "INNER JOIN TripFee ON Transport.Rout = TripFee.ID "
                                  "WHERE Transport.VID = ?"));
    q.exec({vid});
    if (!q.next())
        return std::nullopt;
    return VehicleDetails{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toLongLong(), q.value(4).toString(), moneyOrZero(q.value(5))};
}

void setHostel(Database &db, qint64 stid, bool hostel)
{
    db.exec(QStringLiteral("UPDATE Student SET Hostel = ? WHERE STID = ?"), {hostel ? 1 : 0, stid});
}

QString saveTransport(Database &db, Session &session, qint64 stid, bool hostel, qint64 busId)
{
    Transaction tx(db);
    const ActiveStudent s = requireActive(db, stid);
    // A busId of zero or less means no transport and skips the vehicle check.
    if (busId > 0 && !vehicle(db, busId))
        throw Refusal(QStringLiteral("Transport"),
                      QStringLiteral("There is no vehicle %1 on any route.").arg(busId),
                      QStringLiteral("vehicle"));
    db.exec(QStringLiteral("UPDATE Student SET Hostel = ?, BusID = ? WHERE STID = ?"),
            {hostel ? 1 : 0, qMax<qint64>(busId, 0), stid});
    // Regeneration runs inside the same transaction, so a failure there leaves commit unreached.
    const QString fee = regenerate(db, session, stid);
    tx.commit();
    return QStringLiteral("Transport and hostel saved for %1.").arg(s.name) + fee;
}

QString saveConcession(Database &db, Session &session, qint64 stid, bool hostel,
                       const std::optional<StudentConcession> &concession)
{
    // The reason is checked before the transaction is opened.
    if (concession && concession->reason.trimmed().isEmpty())
        throw Refusal(QStringLiteral("Concession"),
                      QStringLiteral("Enter reason for concession please."),
                      QStringLiteral("reason"));
    Transaction tx(db);
    const ActiveStudent s = requireActive(db, stid);
    setHostel(db, stid, hostel);
    if (concession) {
        StudentConcession c = *concession;
        // The passed stid always overrides whatever student the concession names.
        c.stid = stid;
        Concessions::save(db, c);
    } else {
        Concessions::remove(db, stid);
    }
    const QString fee = regenerate(db, session, stid);
    tx.commit();
    return (concession ? QStringLiteral("Concession saved for %1.")
                       : QStringLiteral("Concession removed for %1."))
               .arg(s.name) +
           fee;
}

std::optional<QHash<QString, qint64>> concessionAmounts(Database &db, const Session &session,
                                                        qint64 classId, qint64 routeFare,
                                                        const QHash<QString, QString> &kinds,
                                                        const QHash<QString, qint64> &typed)
{
    // Returns nullopt when the class has no fee structure for the current session.
    const auto structure = FeeStructures::load(db, classId, session.CurSession);
    if (!structure)
        return std::nullopt;
    QHash<QString, qint64> out;
    for (const FeeHead &h : kFeeHeads) {
        if (!h.hasConcession())
            continue;
        const QString column = QString::fromLatin1(h.concAmount);
        // A head without a fee column, which is the transport head, takes its full amount from the
        // route fare.
        const qint64 full = h.feeColumn ? structure->amount(h.feeColumn) : routeFare;
        // Heads missing from kinds or typed get an empty kind and an amount of 0.
        out.insert(column, Concessions::amountFor(kinds.value(column), full, typed.value(column)));
    }
    return out;
}

std::optional<FirstMonthInput> openMonthInput(Database &db, const Session &session)
{
    // The open month is the FeeMonthCrt row with Clos = 0.
    const Month month = Month::parse(LookupValue(db, QStringLiteral("FeeMonthCrt"),
                                                 QStringLiteral("Mont"), QStringLiteral("Clos = 0"))
                                         .toString());
    if (!month.isValid())
        return std::nullopt;
    const FeeCriteria criteria = loadFeeCriteria(db, session, month);
    FirstMonthInput in;
    in.month = month;
    // Only the month and its flags are filled; every other input keeps its default.
    in.flags = criteria.flags;
    return in;
}

bool canBuildMonthRecord(Database &db, qint64 stid)
{
    // Allowed while the student has at most one MonthFee row.
    return CountRecords(db, QStringLiteral("MonthFee"), QStringLiteral("STID = ?"), {stid}) <= 1;
}

QString buildMonthRecord(Database &db, Session &session, qint64 stid, const FirstMonthInput &in)
{
    const auto student = activeStudent(db, stid);
    if (!student)
        throw Refusal(
            QStringLiteral("No Record"),
            QStringLiteral("Student is not saved yet. Save the student and then try again"));
    if (!in.month.isValid())
        throw Refusal(
            QStringLiteral("Fee"),
            QStringLiteral("There is no open fee month. Generate the month's fee first."));
    const auto structure = FeeStructures::load(db, student->classId, session.CurSession);
    if (!structure)
        throw Refusal(QStringLiteral("Fee Structure"),
                      QStringLiteral("Fee Structure for ClassID : %1 is not defined. Please "
                                     "define it and then try")
                          .arg(student->classId));
    const QString month = in.month.toString();

    Transaction tx(db);
    FeeLedger ledger(db);
    ledger.loadWindow(stid); // locks the student's records before any of them changes

    qint64 sno = 0;
    std::optional<qint64> security;
    {
        SqlQuery q(
            db, QStringLiteral("SELECT SNO, SecurityF FROM MonthFee WHERE STID = ? AND Mont = ?"));
        q.exec({stid, month});
        if (q.next()) {
            sno = q.value(0).toLongLong();
            security = moneyValue(q.value(1));
        }
    }
    // No row exists yet for this month, so a new one is added with the next serial of this
    // student's rows. It starts with no receipt and no late fine.
    if (sno == 0) {
        sno = NextSerialWhere(tx, QStringLiteral("MonthFee"), QStringLiteral("SNO"),
                              QStringLiteral("STID = ?"), {stid});
        db.exec(
            QStringLiteral("INSERT INTO MonthFee (STID, SNO, Dat, Mont, MonthNo, SecID, FRecpt, "
                           "LtFine) VALUES (?, ?, ?, ?, ?, ?, 0, 0)"),
            {stid, sno, session.today(), month, in.month.month(), student->secId});
    }

    const std::optional<StudentConcession> concession = Concessions::load(db, stid);
    const std::optional<VehicleDetails> bus =
        student->busId > 0 ? vehicle(db, student->busId) : std::nullopt;
    const qint64 fare = bus ? bus->fare : 0;
    QVariantList heads;
    // Each head adds either one value, or four (full, kind, cut, net) when it has a concession.
    // That order must match FeeHeads::monthFeeHeadColumns(), or the UPDATE below puts values into
    // the wrong columns.
    for (const FeeHead &h : kFeeHeads) {
        bool applies = false;
        qint64 full = h.feeColumn ? structure->amount(h.feeColumn) : 0;
        switch (h.rule) {
        case HeadRule::EveryMonth:
            // the computer fee is charged every month; tuition as the box says
            applies = qstrcmp(h.feeColumn, "TutionF") == 0 ? in.tuition : true;
            break;
        case HeadRule::Flag:
            applies = in.on(h.flag);
            // security is taken once: an amount already on the record stays as it is
            if (h.flag == MonthFlag::Security && applies && security && *security != 0)
                full = *security;
            break;
        case HeadRule::HostelFlag:
            applies = student->hostel && in.on(h.flag);
            break;
        case HeadRule::Transport:
            applies = student->busId > 0 && in.on(h.flag);
            // With no bus the fare is 0.
            full = fare;
            break;
        case HeadRule::Stationery:
            applies = in.stationery > 0;
            full = in.stationery;
            break;
        }
        if (!h.hasConcession()) {
            // A head that does not apply is written as 0.
            heads << (applies ? full : 0);
            continue;
        }
        const Concessions::HeadCharge c =
            Concessions::charge(concession ? &*concession : nullptr, h.concAmount, applies, full);
        heads << c.full << c.kind << c.cut << c.net;
    }

    const QStringList columns = QStringList{QStringLiteral("ClassID"), QStringLiteral("SchSession"),
                                            QStringLiteral("Conc")} +
                                FeeHeads::monthFeeHeadColumns() +
                                QStringList{QStringLiteral("Prev")};
    // Joining with " = ?, " after the leading "%1 = ?" gives "ClassID = ?, SchSession = ?, Conc =
    // ?, …, Prev = ?". The existing fine, late fine and discount are kept, and only nulls become
    // 0.
    db.exec(QStringLiteral("UPDATE MonthFee SET %1 = ?, Fine = COALESCE(Fine, 0), "
                           "LtFine = COALESCE(LtFine, 0), Disc = COALESCE(Disc, 0) "
                           "WHERE STID = ? AND SNO = ?")
                .arg(columns.join(QStringLiteral(" = ?, "))),
            QVariantList{student->classId, session.CurSession, concession ? 1 : 0} + heads +
                QVariantList{qMax<qint64>(in.runningBalance, 0), stid, sno});

    // Only this month is recalculated; when it yields a row, its grand total is chained onward and
    // posted to the session fee.
    const std::optional<FeeChainRow> row = ledger.recalcIncluding(stid, month, month);
    if (row) {
        ledger.rechain(stid, month, row->gtotal);
        ledger.postSessionFee(stid, session.CurSession, in.month, row->gtotal, row->rec, row->bal);
    }
    tx.commit();
    return QStringLiteral("Fee for the Student :%1 generated").arg(student->name);
}

} // namespace AdmissionFees
