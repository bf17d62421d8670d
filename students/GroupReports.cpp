/*
 * Registers three printouts by layout name, each with its parameter descriptions and a lambda that
 * turns the given parameters into a ReportRequest. Every lambda reads its numbers through
 * numberParam, fills in defaults for what is missing and throws ReportError when a value is not a
 * number or nothing would print, so the caller gets a message rather than an empty report.
 */
#include "GroupReports.h"

#include "Complaints.h"
#include "ParentalInstructions.h"
#include "StudentGroups.h"

#include "core/Session.h"
#include "core/db/Database.h"
#include "core/report/ReportError.h"
#include "core/report/ReportRegistry.h"

namespace {
// A number parameter; null when not given. Anything but digits is refused, never read as 0.
QVariant numberParam(const QVariantMap &params, const QString &name)
{
    // An absent parameter is null and lets the report pick its default; a present but empty one is
    // refused below.
    if (!params.contains(name))
        return {};
    const QString text = params.value(name).toString().trimmed();
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // toLongLong fails on "", "abc" and "1.5"; it accepts "-3" and "+7", which the sign checks
    // refuse, while " 12 " is read as 12 after trimming.
    if (!ok || n < 0 || text.startsWith(QLatin1Char('+')))
        throw ReportError(
            QStringLiteral("\"%1\" is not a %2 number: give it in digits 0-9.").arg(text, name));
    return n;
}

// The class and section parameters are shared by the group and parental reports.
const RegisteredReport::Param kClass{QStringLiteral("class"),
                                     QStringLiteral("class number (default: every class)")};
const RegisteredReport::Param kSection{QStringLiteral("section"),
                                       QStringLiteral("section number (default: every section)")};
} // namespace

void registerGroupReports(ReportRegistry &reports)
{
    reports.add({QStringLiteral("rptStudGroup"),
                 QStringLiteral("the active students of a group"),
                 {{QStringLiteral("group"), QStringLiteral("group number (default: 0, General)")},
                  kClass,
                  kSection},
                 [](const Session &s, const QVariantMap &p) {
                     StudentGroups::MemberFilter filter;
                     const QVariant group = numberParam(p, QStringLiteral("group"));
                     // No group means GeneralGroup. Only the group's existence is checked here;
                     // class and section go to the filter as given.
                     filter.gid = group.isNull() ? StudentGroups::GeneralGroup : group.toLongLong();
                     filter.classId = numberParam(p, QStringLiteral("class"));
                     filter.sectionId = numberParam(p, QStringLiteral("section"));
                     if (s.db()
                             .scalar(QStringLiteral("SELECT COUNT(*) FROM STGroup WHERE GID = ?"),
                                     {filter.gid})
                             .toLongLong() == 0)
                         throw ReportError(
                             QStringLiteral("There is no group %1 to print.").arg(filter.gid));
                     return StudentGroups::report(s.db(), filter);
                 }});
    reports.add(
        {QStringLiteral("rptParental"),
         QStringLiteral("parental instructions of a student, or of a class and section"),
         {{QStringLiteral("student"),
           QStringLiteral("student ID (default: the first student with instructions)")},
          kClass,
          kSection},
         [](const Session &s, const QVariantMap &p) {
             ParentalInstructions::Scope scope;
             scope.classId = numberParam(p, QStringLiteral("class"));
             scope.sectionId = numberParam(p, QStringLiteral("section"));
             const QVariant student = numberParam(p, QStringLiteral("student"));
             // A given student wins, and scopeCondition then ignores class and section. With none
             // of the three given, the lowest StID with instructions is used; on an empty
             // ParentalInst MIN is NULL and reads as 0, report finds no students and the error
             // below is thrown.
             if (!student.isNull())
                 scope.stid = student.toLongLong();
             else if (scope.classId.isNull() && scope.sectionId.isNull())
                 scope.stid = s.db()
                                  .scalar(QStringLiteral("SELECT MIN(StID) FROM ParentalInst"))
                                  .toLongLong();
             const auto r = ParentalInstructions::report(s.db(), scope);
             if (!r)
                 throw ReportError(QStringLiteral("There are no parental instructions to print."));
             return *r;
         }});
    reports.add({QStringLiteral("rptStudComplaints"),
                 QStringLiteral("one complaint and its status"),
                 {{QStringLiteral("complaint"),
                   QStringLiteral("complaint ID (default: the latest complaint)")}},
                 [](const Session &s, const QVariantMap &p) {
                     QVariant cpId = numberParam(p, QStringLiteral("complaint"));
                     // Without a number the highest CpID is printed; on an empty table MAX is
                     // NULL, read as 0, and Complaints::report looks up complaint 0 like any other
                     // number.
                     if (cpId.isNull())
                         cpId = s.db().scalar(QStringLiteral("SELECT MAX(CpID) FROM Complaints"));
                     const auto r = Complaints::report(s.db(), cpId.toLongLong());
                     if (!r)
                         throw ReportError(QStringLiteral("There is no such complaint to print."));
                     return *r;
                 }});
}
