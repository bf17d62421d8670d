#pragma once

#include "core/report/ReportRequest.h"

#include <QByteArray>
#include <QString>

#include <optional>

class Database;
enum class InfoRow : int;

// The reports of the students' forms, as requests any output can render.
namespace StudentReportRequests {

// The student's photograph; empty when there is none.
QByteArray photograph(Database &db, qint64 stid);
// A signature of the institution rows, printed only while its row's check is on.
QByteArray signature(Database &db, InfoRow row);

// Classes, and each class's sections under its name.
ReportRequest classReport();
ReportRequest sectionReport();

// One student's printouts; nothing when there is no such student. schoolName and
// schoolAddress are the institution's lines the forms print in their own labels.
std::optional<ReportRequest> admissionForm(Database &db, qint64 stid, const QString &schoolName,
                                           const QString &schoolAddress);
std::optional<ReportRequest> filledAdmissionForm(Database &db, qint64 stid,
                                                 const QString &schoolName,
                                                 const QString &schoolAddress);
std::optional<ReportRequest> profile(Database &db, qint64 stid);
std::optional<ReportRequest> feeRecord(Database &db, qint64 stid);

// Transport: routes, vehicles with their active students, stop times.
ReportRequest routeReport();
ReportRequest vehicleReport();
ReportRequest timingReport();

} // namespace StudentReportRequests
