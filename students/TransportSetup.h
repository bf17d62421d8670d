#pragma once

#include "core/Refusal.h"
#include "core/RightsSection.h"

#include <QString>

#include <optional>

class Database;

// Routes with their monthly fee, the vehicles that run on them and each vehicle's stop and
// times. Rights are those of rights section 5.
namespace TransportSetup {

inline constexpr Access::RightsSection RightsSection = Access::RightsSection::GeneralSections;

inline const QString DefaultStop = QStringLiteral("ABC");
inline const QString DefaultDeparture = QStringLiteral("6.30 AM");
inline const QString DefaultArrival = QStringLiteral("2.00 PM");

// Field names a refusal points at.
inline const QString FieldRouteId = QStringLiteral("RouteID");
inline const QString FieldRouteName = QStringLiteral("RouteName");
inline const QString FieldRouteFee = QStringLiteral("RouteFee");
inline const QString FieldVehicleId = QStringLiteral("VehicleID");
inline const QString FieldRegistration = QStringLiteral("Registration");
inline const QString FieldType = QStringLiteral("Type");
inline const QString FieldDriver = QStringLiteral("Driver");
inline const QString FieldStop = QStringLiteral("Stop");
inline const QString FieldDeparture = QStringLiteral("Departure");
inline const QString FieldArrival = QStringLiteral("Arrival");

qint64 nextRouteId(Database &db);
qint64 nextVehicleId(Database &db);

// The number at the start of the text, as the office's fee boxes read it: "1500abc" is
// 1500, "abc" is 0; rounded to whole currency units.
qint64 leadingAmount(const QString &text);

Refused saveRoute(Database &db, const QString &idText, const QString &name, const QString &feeText);

struct Vehicle
{
    QString id;
    QString registration;
    QString type;
    QString driver;
    QString contact; // "00" when empty
    QString route;   // route number; 1 when empty
};
// A new vehicle also gets its default stop and times.
Refused saveVehicle(Database &db, const Vehicle &vehicle);
// The vehicle's boxes; nothing when there is no such vehicle.
std::optional<Vehicle> loadVehicle(Database &db, const QString &idText);
// The route's name for the box beside the route number; empty when unknown.
QString routeName(Database &db, const QString &routeText);

struct Timing
{
    QString vehicleId;
    QString stop;
    QString departure;
    QString arrival;
};
// Writes only for a vehicle that has a timing row; *written tells whether it did.
Refused saveTiming(Database &db, const Timing &timing, bool *written = nullptr);

// Refused while a vehicle runs on the route, or while active students ride the vehicle.
Refused deleteRoute(Database &db, const QString &idText);
Refused deleteVehicle(Database &db, const QString &idText);

QString routeGridSql();
QString vehicleGridSql();
QString timingGridSql();
QString routeReportSql();
// One line per vehicle carrying active students, with their number; by route.
QString vehicleReportSql();
QString timingReportSql();

} // namespace TransportSetup
