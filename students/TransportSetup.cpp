/*
 * Checks and writes routes in TripFee, vehicles in Transport and each vehicle's stop and times in
 * TranspTime, and returns the SQL text of the transport grids and reports. Each save checks its
 * boxes in order and returns the first refusal without writing. Otherwise it upserts on the typed
 * number, so one call both adds and edits. Saving a vehicle creates its timing row with the
 * defaults, and `saveTiming` only updates an existing row, so a vehicle must be saved before its
 * times. Each delete counts uses and deletes inside one transaction.
 */
#include "TransportSetup.h"

#include "core/Money.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

namespace TransportSetup {

namespace {
// The shared "Enter … Please" refusal, titled Null Value. The word is inserted exactly as passed,
// trailing space included.
Refusal nullValue(const QString &word, const QString &field)
{
    return Refusal{QStringLiteral("Null Value"), QStringLiteral("Enter %1 Please").arg(word),
                   field};
}
} // namespace

// Both numbers come from PeekNextSerial over the table's key column: TripFee.ID for routes and
// Transport.VID for vehicles.
qint64 nextRouteId(Database &db)
{
    return PeekNextSerial(db, QStringLiteral("TripFee"), QStringLiteral("ID"));
}

qint64 nextVehicleId(Database &db)
{
    return PeekNextSerial(db, QStringLiteral("Transport"), QStringLiteral("VID"));
}

Refused saveRoute(Database &db, const QString &idText, const QString &name, const QString &feeText)
{
    // A number parseRecordNumber cannot read gives the ID refusal before any other box is looked
    // at.
    const auto id = parseRecordNumber(idText);
    if (!id)
        return nullValue(QStringLiteral("ID"), FieldRouteId);
    if (name.trimmed().isEmpty())
        return nullValue(QStringLiteral("Rout Name "), FieldRouteName);
    // An empty fee and an unreadable fee get separate refusals. A non-empty text that parseMoney
    // rejects is quoted back trimmed in the second one.
    if (feeText.trimmed().isEmpty())
        return nullValue(QStringLiteral("Trip Fee"), FieldRouteFee);
    const std::optional<qint64> fee = parseMoney(feeText);
    if (!fee)
        return Refusal{QStringLiteral("Trip Fee"),
                       QStringLiteral("\"%1\" is not an amount: type the trip fee in digits 0-9, "
                                      "e.g. 1500.")
                           .arg(feeText.trimmed()),
                       FieldRouteFee};
    // ON CONFLICT on ID turns a save under an existing number into an edit of that route's name
    // and fee.
    db.exec(
        QStringLiteral("INSERT INTO TripFee (ID, Name, Fee) VALUES (?, ?, ?) "
                       "ON CONFLICT (ID) DO UPDATE SET Name = excluded.Name, Fee = excluded.Fee"),
        {*id, name.trimmed(), *fee});
    return std::nullopt;
}

Refused saveVehicle(Database &db, const Vehicle &v)
{
    const auto id = parseRecordNumber(v.id);
    if (!id)
        return nullValue(QStringLiteral("ID"), FieldVehicleId);
    if (v.registration.trimmed().isEmpty())
        return nullValue(QStringLiteral("Registartion "), FieldRegistration);
    if (v.type.trimmed().isEmpty())
        return nullValue(QStringLiteral("Type"), FieldType);
    if (v.driver.trimmed().isEmpty())
        return nullValue(QStringLiteral("Driver Name"), FieldDriver);
    // Empty optional boxes get fixed values. The contact becomes "00" and the route becomes 1. A
    // route text that toLongLong cannot read, such as "x", becomes 0.
    const QString contact =
        v.contact.trimmed().isEmpty() ? QStringLiteral("00") : v.contact.trimmed();
    const qint64 route = v.route.trimmed().isEmpty() ? 1 : v.route.trimmed().toLongLong();

    // The vehicle row and its timing row are committed together. A refusal never reaches this
    // point, so refusals write nothing.
    Transaction tx(db);
    db.exec(QStringLiteral("INSERT INTO Transport (VID, VRegNo, VTYPe, DriverName, Contact, Rout) "
                           "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (VID) DO UPDATE SET "
                           "VRegNo = excluded.VRegNo, VTYPe = excluded.VTYPe, "
                           "DriverName = excluded.DriverName, Contact = excluded.Contact, "
                           "Rout = excluded.Rout"),
            {*id, v.registration.trimmed(), v.type.trimmed(), v.driver.trimmed(), contact, route});
    // DO NOTHING keeps the stop and times a vehicle already has. Only a vehicle without a timing
    // row gets DefaultStop, DefaultDeparture and DefaultArrival.
    db.exec(QStringLiteral(
                "INSERT INTO TranspTime (VID, StopName, DepTime, ArvTime) VALUES (?, ?, ?, ?) "
                "ON CONFLICT (VID) DO NOTHING"),
            {*id, DefaultStop, DefaultDeparture, DefaultArrival});
    tx.commit();
    return std::nullopt;
}

// Returns nothing both for an unreadable number and for a number with no Transport row. Otherwise
// all six columns are returned as text.
std::optional<Vehicle> loadVehicle(Database &db, const QString &idText)
{
    const auto id = parseRecordNumber(idText);
    if (!id)
        return std::nullopt;
    SqlQuery q(db,
               QStringLiteral("SELECT VID, VRegNo, VTYPe, DriverName, Contact, Rout FROM Transport "
                              "WHERE VID = ?"));
    q.exec({*id});
    if (!q.next())
        return std::nullopt;
    return Vehicle{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                   q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
}

// The name comes from LookupValue's result converted to text. An unreadable route number gives an
// empty string without querying.
QString routeName(Database &db, const QString &routeText)
{
    const auto id = parseRecordNumber(routeText);
    if (!id)
        return {};
    return LookupValue(db, QStringLiteral("TripFee"), QStringLiteral("Name"),
                       QStringLiteral("ID = ?"), {*id})
        .toString();
}

// An unreadable number or a vehicle without a timing row returns no refusal and writes nothing.
// Only *written tells the caller apart from a real save, which is why it is set to false before
// any early return.
Refused saveTiming(Database &db, const Timing &t, bool *written)
{
    if (written)
        *written = false;
    const auto id = parseRecordNumber(t.vehicleId);
    if (!id ||
        CountRecords(db, QStringLiteral("TranspTime"), QStringLiteral("VID = ?"), {*id}) == 0)
        return std::nullopt;
    if (t.stop.trimmed().isEmpty())
        return Refusal{QStringLiteral("Stop Name"), QStringLiteral("Enter a stop Name please"),
                       FieldStop};
    if (t.departure.trimmed().isEmpty())
        return Refusal{QStringLiteral("Departure"), QStringLiteral("Enter Departure Time please"),
                       FieldDeparture};
    if (t.arrival.trimmed().isEmpty())
        return Refusal{QStringLiteral("Arival"), QStringLiteral("Enter Arival Time please"),
                       FieldArrival};
    // Only updates. A timing row is created solely by saveVehicle.
    db.exec(QStringLiteral(
                "UPDATE TranspTime SET StopName = ?, DepTime = ?, ArvTime = ? WHERE VID = ?"),
            {t.stop.trimmed(), t.departure.trimmed(), t.arrival.trimmed(), *id});
    if (written)
        *written = true;
    return std::nullopt;
}

Refused deleteRoute(Database &db, const QString &idText)
{
    const auto id = parseRecordNumber(idText);
    if (!id)
        return nullValue(QStringLiteral("ID"), FieldRouteId);
    // The use count and the delete run in one transaction. The refusal returns before commit.
    Transaction tx(db);
    // a vehicle left on a missing route drops out of every transport list and fee
    if (CountRecords(db, QStringLiteral("Transport"), QStringLiteral("Rout = ?"), {*id}) > 0)
        return Refusal{QStringLiteral("Delete"), QStringLiteral("Rout is in use. Cannot delete."),
                       FieldRouteId};
    db.exec(QStringLiteral("DELETE FROM TripFee WHERE ID = ?"), {*id});
    tx.commit();
    return std::nullopt;
}

Refused deleteVehicle(Database &db, const QString &idText)
{
    const auto id = parseRecordNumber(idText);
    if (!id)
        return nullValue(QStringLiteral("ID"), FieldVehicleId);
    // Only active students (ACT = 1) block the delete. Struck-off students keep their BusID.
    Transaction tx(db);
    // the students would keep the number, and a vehicle saved later under it would charge them
    if (CountRecords(db, QStringLiteral("Student"), QStringLiteral("BusID = ? AND ACT = 1"),
                     {*id}) > 0)
        return Refusal{QStringLiteral("Delete"),
                       QStringLiteral("Vehicle is in use. Cannot delete."), FieldVehicleId};
    db.exec(QStringLiteral("DELETE FROM Transport WHERE VID = ?"), {*id});
    // The timing row goes too, so a vehicle saved later under this number gets fresh defaults from
    // saveVehicle.
    db.exec(QStringLiteral("DELETE FROM TranspTime WHERE VID = ?"), {*id});
    tx.commit();
    return std::nullopt;
}

QString routeGridSql()
{
    return QStringLiteral("SELECT ID, Name, Fee FROM TripFee ORDER BY ID");
}

QString vehicleGridSql()
{
    return QStringLiteral(
        "SELECT VID, VRegNo, VTYPe, DriverName, Contact, Rout FROM Transport ORDER BY VID");
}

// Both joins are inner joins. A vehicle without a timing row, or one whose Rout has no TripFee
// row, is left out of the grid.
QString timingGridSql()
{
    return QStringLiteral(
        "SELECT Transport.VID, Transport.VTYPe, Transport.DriverName, "
        "TripFee.Name AS RoutName, TranspTime.StopName, TranspTime.DepTime, "
        "TranspTime.ArvTime FROM Transport "
        "INNER JOIN TranspTime ON Transport.VID = TranspTime.VID "
        "INNER JOIN TripFee ON Transport.Rout = TripFee.ID ORDER BY Transport.VID");
}

// Same text as routeGridSql. The report and the grid list the same rows in ID order.
QString routeReportSql()
{
    return QStringLiteral("SELECT ID, Name, Fee FROM TripFee ORDER BY ID");
}

// The INNER JOIN on Student drops vehicles with no active student, and COUNT gives the number of
// riders. The LEFT JOIN keeps a vehicle whose route is missing, with a null name. Rout is grouped
// so the result can be ordered by it.
QString vehicleReportSql()
{
    return QStringLiteral(
        "SELECT Transport.VID, Transport.VRegNo, Transport.VTYPe, Transport.DriverName, "
        "Transport.Contact, TripFee.Name AS RoutName, COUNT(Student.STID) AS Students "
        "FROM Transport "
        "INNER JOIN Student ON Student.BusID = Transport.VID AND Student.ACT = 1 "
        "LEFT JOIN TripFee ON TripFee.ID = Transport.Rout "
        "GROUP BY Transport.VID, Transport.VRegNo, Transport.VTYPe, "
        "Transport.DriverName, Transport.Contact, TripFee.Name, Transport.Rout "
        "ORDER BY Transport.Rout, Transport.VID");
}

// Inner joins as in the timing grid, ordered by route number and then vehicle.
QString timingReportSql()
{
    return QStringLiteral(
        "SELECT Transport.VID, Transport.VRegNo, Transport.VTYPe, Transport.DriverName, "
        "TripFee.Name, TranspTime.StopName, TranspTime.DepTime, TranspTime.ArvTime "
        "FROM Transport INNER JOIN TripFee ON Transport.Rout = TripFee.ID "
        "INNER JOIN TranspTime ON Transport.VID = TranspTime.VID "
        "ORDER BY TripFee.ID, Transport.VID");
}

} // namespace TransportSetup
