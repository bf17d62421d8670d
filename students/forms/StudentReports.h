#pragma once

#include <QString>

struct AppContext;
class QWidget;

// The students' forms' printouts, each in a preview window. Rights are the caller's to
// test; failures show their reason.
namespace StudentReports {

void showClassReport(AppContext &context, QWidget *parent);
void showSectionReport(AppContext &context, QWidget *parent);

// stidText: the form's "Student ID:" box; a student that does not exist prints nothing.
void showProfile(AppContext &context, QWidget *parent, const QString &stidText);
void showAdmissionForm(AppContext &context, QWidget *parent, const QString &stidText);
void showFilledAdmissionForm(AppContext &context, QWidget *parent, const QString &stidText);
void showBlankAdmissionForm(AppContext &context, QWidget *parent);
void showFeeRecord(AppContext &context, QWidget *parent, const QString &stidText);

void showRouteReport(AppContext &context, QWidget *parent);
void showVehicleReport(AppContext &context, QWidget *parent);
void showTimingReport(AppContext &context, QWidget *parent);

} // namespace StudentReports
