#pragma once

#include <QString>

class Database;

// The institution's lines at the head of the dashboard. The figures below them come from the
// subsystems, through the DashboardRegistry.
namespace Dashboard {

// Institution name, two spaces, city.
QString nameCaption(Database &db);
QString institutionName(Database &db);
QString institutionCity(Database &db);

} // namespace Dashboard
