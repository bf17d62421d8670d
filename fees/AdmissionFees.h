#pragma once

#include "FeeHeads.h"
#include "FeeStructure.h"

#include "core/Month.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class Database;
class Session;

// What the admission form decides about a student's fees: the vehicle, the hostel, the
// standing concession and the record of the first month. Each "Save this structure" is one
// transaction with the fee record it regenerates; refusals throw Refusal before anything is
// written.
namespace AdmissionFees {

struct Route
{
    qint64 id = 0;
    QString name;
};
struct VehicleChoice
{
    qint64 vid = 0;
    QString caption; // "Type (Registration)"
};
// Routes by name; the vehicles of a route by number (every vehicle when routeId is 0).
QList<Route> routes(Database &db);
QList<VehicleChoice> vehicles(Database &db, qint64 routeId);

// A vehicle with its route and the route's monthly fare.
struct VehicleDetails
{
    qint64 vid = 0;
    QString type;
    QString driver;
    qint64 routeId = 0;
    QString routeName;
    qint64 fare = 0;
};
std::optional<VehicleDetails> vehicle(Database &db, qint64 vid);

// "Avail Hostel": written at once.
void setHostel(Database &db, qint64 stid, bool hostel);

// Transport tab: the vehicle (0 for none) and the hostel, then the open month's record
// rebuilt. Returns the message to show.
QString saveTransport(Database &db, Session &session, qint64 stid, bool hostel, qint64 busId);

// Concession tab: the standing concession (nothing: the concession is removed), then the
// open month's record rebuilt. A concession without a reason is refused before anything is
// written. Returns the message to show.
QString saveConcession(Database &db, Session &session, qint64 stid, bool hostel,
                       const std::optional<StudentConcession> &concession);

// The concession amounts the kinds give on the student's class structure, by concession
// amount column; the transport head takes the route fare. "Optional" keeps the typed
// amount. Nothing when the class has no structure this session.
std::optional<QHash<QString, qint64>> concessionAmounts(Database &db, const Session &session,
                                                        qint64 classId, qint64 routeFare,
                                                        const QHash<QString, QString> &kinds,
                                                        const QHash<QString, qint64> &typed);

// Month Fees tab: which heads the record charges, the balance brought in and stationery.
struct FirstMonthInput
{
    Month month;
    std::array<bool, MonthFlagCount> flags{}; // the heads switched on (Stat is unused)
    bool tuition = true;
    qint64 runningBalance = 0;
    qint64 stationery = 0;

    bool on(MonthFlag f) const { return flags[static_cast<size_t>(f)]; }
    void set(MonthFlag f, bool value) { flags[static_cast<size_t>(f)] = value; }
};
// The open fee month with the heads its criteria switch on; nothing when no month is open.
std::optional<FirstMonthInput> openMonthInput(Database &db, const Session &session);
// Whether the tab may (re)build the record: the student has at most one fee record.
bool canBuildMonthRecord(Database &db, qint64 stid);
// Creates or rewrites the student's record of the month from the boxes, carries the arrears
// through RecalcFee, posts the session summary and re-chains the month's receipts.
// Returns "Fee for the Student :<name> generated".
QString buildMonthRecord(Database &db, Session &session, qint64 stid, const FirstMonthInput &input);

} // namespace AdmissionFees
