/*
 * Opens the students' printouts in preview windows. Reports that need no student pass a ready
 * request straight to ShowReport. The per-student ones go through showStudentReport, which parses
 * the ID text, builds the request with the callback it is given, and turns a failure or a missing
 * student into a message box instead of a preview.
 */
#include "StudentReports.h"

#include "core/Refusal.h"
#include "students/StudentMainReports.h"
#include "students/StudentReportRequests.h"

#include "core/Session.h"
#include "core/gui/AppContext.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"

#include <functional>
#include <optional>

namespace StudentReports {

namespace {
using StudentRequest = std::function<std::optional<ReportRequest>(Database &db, qint64 stid)>;

// make runs only when stidText parses as a record number. An unparsable ID and a callback that
// returns no request both end in the same "Record does not exists" message. An exception thrown by
// make shows its text under errorTitle, and nothing is printed.
void showStudentReport(AppContext &context, QWidget *parent, const QString &stidText,
                       const QString &errorTitle, const StudentRequest &make)
{
    const auto stid = parseRecordNumber(stidText);
    std::optional<ReportRequest> request;
    try {
        if (stid)
            request = make(context.session.db(), *stid);
    } catch (const std::exception &e) {
        context.messages.error(parent, errorTitle, QString::fromUtf8(e.what()));
        return;
    }
    if (!request) {
        context.messages.error(parent, QStringLiteral("Record"),
                               QStringLiteral("Record does not exists"));
        return;
    }
    // ShowReport sits outside the try, so only building the request is reported under errorTitle.
    ShowReport(context, *request, parent);
}
} // namespace

void showClassReport(AppContext &context, QWidget *parent)
{
    ShowReport(context, StudentReportRequests::classReport(), parent);
}

void showSectionReport(AppContext &context, QWidget *parent)
{
    ShowReport(context, StudentReportRequests::sectionReport(), parent);
}

void showProfile(AppContext &context, QWidget *parent, const QString &stidText)
{
    showStudentReport(
        context, parent, stidText, QStringLiteral("Error in Printing"),
        [](Database &db, qint64 stid) { return StudentReportRequests::profile(db, stid); });
}

void showAdmissionForm(AppContext &context, QWidget *parent, const QString &stidText)
{
    // Captured by reference, which holds because the callback runs inside showStudentReport before
    // this function returns.
    const Session &s = context.session;
    showStudentReport(context, parent, stidText, QStringLiteral("Error in Printing"),
                      [&s](Database &db, qint64 stid) {
                          return StudentReportRequests::admissionForm(db, stid, s.SchoolName,
                                                                      s.SchoolAddress);
                      });
}

void showFilledAdmissionForm(AppContext &context, QWidget *parent, const QString &stidText)
{
    const Session &s = context.session;
    showStudentReport(context, parent, stidText, QStringLiteral("Error in Printing"),
                      [&s](Database &db, qint64 stid) {
                          return StudentReportRequests::filledAdmissionForm(db, stid, s.SchoolName,
                                                                            s.SchoolAddress);
                      });
}

// The blank form needs no student, so it skips the ID parsing and the existence check.
void showBlankAdmissionForm(AppContext &context, QWidget *parent)
{
    ShowReport(context,
               StudentMainReports::blankAdmissionForm(context.session.SchoolName,
                                                      context.session.SchoolAddress),
               parent);
}

void showFeeRecord(AppContext &context, QWidget *parent, const QString &stidText)
{
    // Unlike the other per-student printouts, a failure here is titled "Err# ".
    showStudentReport(
        context, parent, stidText, QStringLiteral("Err# "),
        [](Database &db, qint64 stid) { return StudentReportRequests::feeRecord(db, stid); });
}

void showRouteReport(AppContext &context, QWidget *parent)
{
    ShowReport(context, StudentReportRequests::routeReport(), parent);
}

void showVehicleReport(AppContext &context, QWidget *parent)
{
    ShowReport(context, StudentReportRequests::vehicleReport(), parent);
}

void showTimingReport(AppContext &context, QWidget *parent)
{
    ShowReport(context, StudentReportRequests::timingReport(), parent);
}

} // namespace StudentReports
