/*
 * Keeps contributed reports in the order added; both find overloads scan them and return the first
 * match, and request builds with empty parameters so everything comes from the session.
 */
#include "ReportRegistry.h"

void ReportRegistry::add(RegisteredReport report)
{
    m_reports.append(std::move(report));
}

const RegisteredReport *ReportRegistry::find(const QString &layout) const
{
    for (const RegisteredReport &r : m_reports) {
        if (r.layout == layout)
            return &r;
    }
    return nullptr;
}

const RegisteredReport *ReportRegistry::find(MainCommands::Builtin builtin) const
{
    // Reports without a command carry None, so they are never found here.
    if (builtin == MainCommands::Builtin::None)
        return nullptr;
    for (const RegisteredReport &r : m_reports) {
        if (r.builtin == builtin)
            return &r;
    }
    return nullptr;
}

std::optional<ReportRequest> ReportRegistry::request(MainCommands::Builtin builtin,
                                                     const Session &session) const
{
    const RegisteredReport *r = find(builtin);
    if (!r || !r->build)
        return std::nullopt;
    return r->build(session, {});
}
