#include "ExamContributions.h"

#include "ResultSheet.h"

#include "core/Session.h"
#include "core/report/ReportError.h"
#include "core/report/ReportRegistry.h"

namespace {

// A whole-number parameter, or null when it is not given; anything else is refused.
QVariant idOf(const QVariantMap &p, const QString &name)
{
    if (!p.contains(name))
        return {};
    bool ok = false;
    const qint64 id = p.value(name).toString().trimmed().toLongLong(&ok);
    if (!ok || id < 1)
        throw ReportError(QStringLiteral("%1 needs a number of 1 or more, not \"%2\".")
                              .arg(name, p.value(name).toString()));
    return id;
}

} // namespace

void registerExamReports(ReportRegistry &reports)
{
    reports.add(
        {QStringLiteral("rptResultCompile"),
         QStringLiteral("compiled result of an examination, by roll number"),
         {{QStringLiteral("exam"), QStringLiteral("examination ID (default: the active one)")},
          {QStringLiteral("class"), QStringLiteral("class ID (default: every class)")},
          {QStringLiteral("section"), QStringLiteral("section ID (default: every section)")}},
         [](const Session &s, const QVariantMap &p) {
             const QVariant exam = idOf(p, QStringLiteral("exam"));
             ResultSheet::Filter f{s.CurSession, exam.isNull() ? s.CurExamID : exam.toLongLong(),
                                   idOf(p, QStringLiteral("class")),
                                   idOf(p, QStringLiteral("section"))};
             return ResultSheet::anyReport(s.db(), f);
         }});
}
