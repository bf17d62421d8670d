/*
 * Answers rights questions from the session's per-section rights: has maps one right onto its
 * flag, refusal checks every need of a rule, and classSectionGap checks the setup tables.
 */
#include "Access.h"

#include "Session.h"
#include "core/db/DataHelpers.h"

namespace Access {

bool has(const Session &session, RightsSection section, Right right)
{
    const SectionRights r = session.rights(section);
    switch (right) {
    case Right::Save:
        return r.save;
    case Right::Edit:
        return r.edit;
    case Right::Delete:
        return r.del;
    case Right::View:
        return r.view;
    }
    // Reached only if right holds a value outside the enum; such a right counts as not granted.
    return false;
}

std::optional<QString> refusal(const Session &session, const Rule &rule)
{
    // The first unmet need ends the check, and a rule with no needs is never refused.
    for (const Need &n : rule.needs) {
        if (!has(session, n.section, n.right))
            return rule.message;
    }
    return std::nullopt;
}

Rule view(RightsSection section, const QString &message)
{
    return Rule{{Need{section, Right::View}}, message};
}

Rule all(QList<Need> needs, const QString &message)
{
    return Rule{std::move(needs), message};
}

SetupGap classSectionGap(Database &db)
{
    // Classes are checked before sections, so a database with neither reports NoClass.
    if (CountRecords(db, QStringLiteral("Classes"), QString()) == 0)
        return SetupGap::NoClass;
    if (CountRecords(db, QStringLiteral("Sect"), QString()) == 0)
        return SetupGap::NoSection;
    return SetupGap::None;
}

} // namespace Access
