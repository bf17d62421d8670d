/*
 * Registers the students area's dashboard figures and printable reports with the main window's
 * registries. registerStudentFigures adds one counting lambda per figure; each lambda runs its
 * query when the dashboard asks, using the Database and Session it is handed.
 * registerStudentReports adds each report under its layout name with a description, its accepted
 * parameters and a builder. The builder turns a Session and a parameter map into a ReportRequest.
 * The per-student builders resolve the student first, then wrap an empty result into a ReportError
 * through found().
 */
#include "StudentContributions.h"

#include "CertificateReports.h"
#include "GroupReports.h"
#include "SiblingGroups.h"
#include "StudentMainReports.h"
#include "StudentReportRequests.h"
#include "core/DashboardRegistry.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/report/ReportError.h"
#include "core/report/ReportParams.h"
#include "core/report/ReportRegistry.h"

namespace {
QVariant count(Database &db, const QString &sql, const QVariantList &binds = {})
{
    // Converts the scalar to a 64-bit integer so each figure reaches the dashboard as a number. A
    // null result, such as a COUNT over no rows, reads as 0.
    return db.scalar(sql, binds).toLongLong();
}

// The student a report is about: the student parameter, or the first active student.
qint64 studentOf(const Session &s, const QVariantMap &params)
{
    // The arguments are the parameter key, how the value is described in messages, the fallback
    // query (the lowest STID among active students), and the message used when that query finds
    // nobody.
    return ReportParams::recordOrFirst(
        s.db(), params, "student", QStringLiteral("a student ID"),
        QStringLiteral("SELECT MIN(STID) FROM Student WHERE ACT = 1"),
        QStringLiteral("There is no student to print."));
}

// Turns a builder's empty result into a ReportError. For example, with what = "such student" the
// text is "There is no such student to print.".
ReportRequest found(const std::optional<ReportRequest> &r, const QString &what)
{
    if (!r)
        throw ReportError(QStringLiteral("There is no %1 to print.").arg(what));
    return *r;
}

// The single "student" parameter shared by every per-student report below, so they all describe it
// the same way.
const RegisteredReport::Param kStudent = {
    QStringLiteral("student"), QStringLiteral("student ID (default: the first active student)")};
} // namespace

void registerStudentFigures(DashboardRegistry &dashboard)
{
    // COUNT(*) always yields one row, so each figure is a count and never missing.
    dashboard.add(DashboardFigure::ActiveStudents, [](Database &db, Session &) {
        return count(db, QStringLiteral("SELECT COUNT(*) FROM Student WHERE ACT = 1"));
    });
    // One statement serves both gender figures. Only the bound value differs, and it must equal
    // the stored Gender text exactly.
    const QString byGender =
        QStringLiteral("SELECT COUNT(*) FROM Student WHERE ACT = 1 AND Gender = ?");
    dashboard.add(DashboardFigure::MaleStudents, [byGender](Database &db, Session &) {
        return count(db, byGender, {QStringLiteral("Male")});
    });
    dashboard.add(DashboardFigure::FemaleStudents, [byGender](Database &db, Session &) {
        return count(db, byGender, {QStringLiteral("Female")});
    });
    // The current school session is read from the Session passed at call time, not captured here.
    // A session change is therefore picked up on the next refresh.
    dashboard.add(DashboardFigure::Withdrawals, [](Database &db, Session &session) {
        return count(db, QStringLiteral("SELECT COUNT(*) FROM WithDraw WHERE SchSession = ?"),
                     {session.CurSession});
    });
}

void registerStudentReports(ReportRegistry &reports)
{
    using MainCommands::Builtin;
    // Each entry gives the layout name, a description, the accepted parameters, the builder, and
    // the built-in menu command it also answers to.
    reports.add(
        {QStringLiteral("rptStdStrength"),
         QStringLiteral("class-wise student strength"),
         {},
         [](const Session &, const QVariantMap &) { return StudentMainReports::classStrength(); },
         Builtin::ClassStrength});
    reports.add(
        {QStringLiteral("rptSiblingGrp"),
         QStringLiteral("sibling groups with their active students"),
         {},
         [](const Session &, const QVariantMap &) { return StudentMainReports::siblingGroups(); },
         Builtin::SiblingGroups});
    reports.add(
        {QStringLiteral("rptAdmFB"),
         QStringLiteral("blank admission form"),
         {{QStringLiteral("name"), QStringLiteral("institution name (default: the school's)")},
          {QStringLiteral("address"),
           QStringLiteral("institution address (default: the school's)")}},
         [](const Session &s, const QVariantMap &p) {
             // An absent "name" or "address" parameter falls back to the session's school name or
             // address.
             return StudentMainReports::blankAdmissionForm(
                 ReportParams::text(p, "name", s.SchoolName),
                 ReportParams::text(p, "address", s.SchoolAddress));
         },
         Builtin::BlankAdmissionForm});

    // printed from the student forms; listed here so that every layout prints by name
    using namespace StudentReportRequests;
    // Entries without a Builtin are reached only by name.
    reports.add({QStringLiteral("rptClass"),
                 QStringLiteral("classes"),
                 {},
                 [](const Session &, const QVariantMap &) { return classReport(); }});
    reports.add({QStringLiteral("rptSect"),
                 QStringLiteral("sections of each class"),
                 {},
                 [](const Session &, const QVariantMap &) { return sectionReport(); }});
    reports.add({QStringLiteral("rptPADF1"),
                 QStringLiteral("a student's admission form"),
                 {kStudent},
                 [](const Session &s, const QVariantMap &p) {
                     // An unknown student ID gives nullopt from admissionForm, which found()
                     // reports as "There is no such student to print.".
                     return found(
                         admissionForm(s.db(), studentOf(s, p), s.SchoolName, s.SchoolAddress),
                         QStringLiteral("such student"));
                 }});
    reports.add({QStringLiteral("rptAdmFF"),
                 QStringLiteral("a student's filled-in admission form"),
                 {kStudent},
                 [](const Session &s, const QVariantMap &p) {
                     return found(filledAdmissionForm(s.db(), studentOf(s, p), s.SchoolName,
                                                      s.SchoolAddress),
                                  QStringLiteral("such student"));
                 }});
    reports.add({QStringLiteral("rptProfile"),
                 QStringLiteral("a student's profile"),
                 {kStudent},
                 [](const Session &s, const QVariantMap &p) {
                     return found(profile(s.db(), studentOf(s, p)), QStringLiteral("such student"));
                 }});
    reports.add({QStringLiteral("rptStFee"),
                 QStringLiteral("a student's fee record"),
                 {kStudent},
                 [](const Session &s, const QVariantMap &p) {
                     return found(feeRecord(s.db(), studentOf(s, p)),
                                  QStringLiteral("such student"));
                 }});
    reports.add(
        {QStringLiteral("rptSibling"),
         QStringLiteral("a student's sibling group"),
         {kStudent},
         [](const Session &s, const QVariantMap &p) {
             // Without a "student" parameter, this falls back to the lowest STID in Sibling rather
             // than the first active student. The default report then opens on a student who has a
             // sibling group.
             const qint64 stid =
                 p.contains(QStringLiteral("student"))
                     ? studentOf(s, p)
                     : s.db().scalar(QStringLiteral("SELECT MIN(STID) FROM Sibling")).toLongLong();
             return found(SiblingGroups::report(s.db(), stid), QStringLiteral("such student"));
         }});
    reports.add({QStringLiteral("rptRout"),
                 QStringLiteral("transport routes"),
                 {},
                 [](const Session &, const QVariantMap &) { return routeReport(); }});
    reports.add({QStringLiteral("rptVeh"),
                 QStringLiteral("vehicles with their students"),
                 {},
                 [](const Session &, const QVariantMap &) { return vehicleReport(); }});
    reports.add({QStringLiteral("rptVehTime"),
                 QStringLiteral("vehicle stop times"),
                 {},
                 [](const Session &, const QVariantMap &) { return timingReport(); }});
    // Certificates and group reports add their own entries to the same registry, after the ones
    // above.
    registerCertificateReports(reports);
    registerGroupReports(reports);
}
