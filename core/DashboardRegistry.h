#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class Database;
class Session;

// The dashboard's figures, contributed by the subsystems that own their data (each from its
// register function), so that core shows them without naming any subsystem's table. A
// figure nobody contributed is missing, not zero.
class DashboardRegistry
{
public:
    // A number or a short text; db is the connection to read (the session's own, or one of a
    // worker thread).
    using Figure = std::function<QVariant(Database &db, Session &session)>;
    // Work a subsystem wants done each time the dashboard loads, before the figures.
    using LoadStep = std::function<void(Database &db, Session &session)>;

    void add(const QString &key, Figure figure);
    void addLoadStep(LoadStep step);

    bool has(const QString &key) const { return m_figures.contains(key); }
    QStringList keys() const { return m_figures.keys(); }
    // The figure's value; nothing when no subsystem contributed it. Database errors pass on.
    std::optional<QVariant> value(const QString &key, Database &db, Session &session) const;
    void runLoadSteps(Database &db, Session &session) const;

private:
    QHash<QString, Figure> m_figures;
    QList<LoadStep> m_loadSteps;
};

// The keys of the figures the dashboard shows.
namespace DashboardFigure {
inline const QString ActiveStudents = QStringLiteral("activeStudents");
inline const QString MaleStudents = QStringLiteral("maleStudents");     // active
inline const QString FemaleStudents = QStringLiteral("femaleStudents"); // active
inline const QString Withdrawals = QStringLiteral("withdrawals");       // in CurSession
inline const QString FeeMonth = QStringLiteral("feeMonth");             // the month collected
inline const QString FeeBilled = QStringLiteral("feeBilled");           // CurFeeMonth, active
inline const QString FeeOutstanding = QStringLiteral("feeOutstanding"); // CurFeeMonth, active
inline const QString ExpensesThisMonth = QStringLiteral("expensesThisMonth");
inline const QString ActiveStaff = QStringLiteral("activeStaff");
inline const QString StaffNetPay = QStringLiteral("staffNetPay"); // standing salary sheets
inline const QString SalaryPaid = QStringLiteral("salaryPaid");   // over all salary months
} // namespace DashboardFigure
