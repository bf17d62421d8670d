/*
 * Keeps figures by key and load steps in the order added; value calls a figure only when its key
 * holds a callable.
 */
#include "DashboardRegistry.h"

void DashboardRegistry::add(const QString &key, Figure figure)
{
    // A key added again replaces its earlier figure.
    m_figures.insert(key, std::move(figure));
}

void DashboardRegistry::addLoadStep(LoadStep step)
{
    m_loadSteps.append(std::move(step));
}

std::optional<QVariant> DashboardRegistry::value(const QString &key, Database &db,
                                                 Session &session) const
{
    const auto it = m_figures.constFind(key);
    if (it == m_figures.constEnd() || !it.value())
        return std::nullopt;
    return it.value()(db, session);
}

void DashboardRegistry::runLoadSteps(Database &db, Session &session) const
{
    for (const LoadStep &step : m_loadSteps)
        step(db, session);
}
