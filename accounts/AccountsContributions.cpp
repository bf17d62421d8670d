#include "AccountsContributions.h"

#include "core/DashboardRegistry.h"
#include "core/Month.h"
#include "core/Session.h"
#include "core/db/Database.h"

void registerAccountsFigures(DashboardRegistry &dashboard)
{
    dashboard.add(DashboardFigure::ExpensesThisMonth, [](Database &db, Session &session) {
        const Month month = Month::fromDate(session.today());
        // A half-open date range works for both engines and for dates stored with a time.
        return QVariant(
            db.scalar(QStringLiteral(
                          "SELECT COALESCE(SUM(Amount), 0) FROM Exp WHERE Dat >= ? AND Dat < ?"),
                      {month.firstDay(), month.next().firstDay()})
                .toLongLong());
    });
}
