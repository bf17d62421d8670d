#include "StudentContributions.h"

#include "StudentMainReports.h"
#include "core/DashboardRegistry.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/report/ReportRegistry.h"

namespace {
QVariant count(Database &db, const QString &sql, const QVariantList &binds = {})
{
    return db.scalar(sql, binds).toLongLong();
}

QString given(const QVariantMap &params, const char *name, const QString &otherwise)
{
    const QString key = QLatin1String(name);
    return params.contains(key) ? params.value(key).toString() : otherwise;
}
} // namespace

void registerStudentFigures(DashboardRegistry &dashboard)
{
    dashboard.add(DashboardFigure::ActiveStudents, [](Database &db, Session &) {
        return count(db, QStringLiteral("SELECT COUNT(*) FROM Student WHERE ACT = 1"));
    });
    const QString byGender =
        QStringLiteral("SELECT COUNT(*) FROM Student WHERE ACT = 1 AND Gender = ?");
    dashboard.add(DashboardFigure::MaleStudents, [byGender](Database &db, Session &) {
        return count(db, byGender, {QStringLiteral("Male")});
    });
    dashboard.add(DashboardFigure::FemaleStudents, [byGender](Database &db, Session &) {
        return count(db, byGender, {QStringLiteral("Female")});
    });
    dashboard.add(DashboardFigure::Withdrawals, [](Database &db, Session &session) {
        return count(db, QStringLiteral("SELECT COUNT(*) FROM WithDraw WHERE SchSession = ?"),
                     {session.CurSession});
    });
}

void registerStudentReports(ReportRegistry &reports)
{
    using MainCommands::Builtin;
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
             return StudentMainReports::blankAdmissionForm(given(p, "name", s.SchoolName),
                                                           given(p, "address", s.SchoolAddress));
         },
         Builtin::BlankAdmissionForm});
}
