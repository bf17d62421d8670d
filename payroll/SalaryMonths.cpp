/*
 * Keeps the salary months of the MonthCrt table, where each row has a month text, a serial SNO
 * that gives the order of creation and a Clos flag. The newest row by SNO decides what Generate
 * Salary offers and which months may still be generated, while openMonth asks LastValue for the
 * Mont of a row with Clos = 0, taken by SNO. checkGeneratable runs before a month's salaries are
 * generated, close flags the open month, and list feeds the month grid. Refusals are thrown as
 * Refusal, most of them naming the month field.
 */
#include "SalaryMonths.h"

#include "core/Refusal.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"

namespace SalaryMonths {

namespace {
const QString kTitle = QStringLiteral("Salary");

// The last created month and whether it is closed.
std::optional<std::pair<Month, bool>> lastMonth(Database &db)
{
    // Only the newest row by SNO counts, whatever its month text; an empty table gives nullopt.
    SqlQuery q(db, QStringLiteral("SELECT Mont, Clos FROM MonthCrt ORDER BY SNO DESC LIMIT 1"));
    q.exec();
    if (!q.next())
        return std::nullopt;
    return std::make_pair(Month::parse(q.value(0).toString()), q.value(1).toInt() != 0);
}
} // namespace

Month openMonth(Database &db)
{
    return Month::parse(LastValue(db, QStringLiteral("MonthCrt"), QStringLiteral("Mont"),
                                  QStringLiteral("Clos = 0"), QStringLiteral("SNO"))
                            .toString());
}

Month offered(Database &db, const QDate &today)
{
    const auto last = lastMonth(db);
    if (!last || !last->first.isValid())
        return Month::fromDate(today);
    // A closed last month moves on by one, so Mar-2025 closed offers Apr-2025; an open one is
    // offered again.
    return last->second ? last->first.next() : last->first;
}

Month parseTyped(const QString &text)
{
    const QString t = text.trimmed();
    // Any character at or above 128 makes the text invalid before Month::parse sees it.
    bool ascii = true;
    for (QChar c : t)
        ascii = ascii && c.unicode() < 128;
    const Month m = ascii ? Month::parse(t) : Month();
    // Years above 9999 are refused, as well as anything Month::parse rejects.
    if (!m.isValid() || m.year() > 9999)
        throw Refusal(kTitle,
                      QStringLiteral("Type the month as its three letters and the year, "
                                     "for example Jan-2025."),
                      QStringLiteral("month"));
    return m;
}

bool checkGeneratable(Database &db, const Month &month)
{
    if (!month.isValid())
        throw Refusal(kTitle, QStringLiteral("Choose a month to generate."),
                      QStringLiteral("month"));
    SqlQuery q(db, QStringLiteral("SELECT Clos FROM MonthCrt WHERE Mont = ?"));
    q.exec({month.toString()});
    // The month already has a row. It may be generated again only while it is open, and false
    // tells the caller it is not new.
    if (q.next()) {
        if (q.value(0).toInt() != 0)
            throw Refusal(kTitle, QStringLiteral("The month %1 is closed.").arg(month.toString()),
                          QStringLiteral("month"));
        return false;
    }
    // A new month needs every earlier one closed first.
    const Month open = openMonth(db);
    if (open.isValid())
        throw Refusal(kTitle,
                      QStringLiteral("The month %1 is still open. Close it before generating "
                                     "%2.")
                          .arg(open.toString(), month.toString()),
                      QStringLiteral("month"));
    // balances are carried in the order months were created
    const auto last = lastMonth(db);
    // With Mar-2025 as the newest row, Feb-2025, which has no row, is refused and Apr-2025 passes.
    if (last && last->first.isValid() && month <= last->first)
        throw Refusal(kTitle,
                      QStringLiteral("Salaries up to %1 are generated already; %2 comes before.")
                          .arg(last->first.toString(), month.toString()),
                      QStringLiteral("month"));
    return true;
}

void close(Database &db, const Month &month)
{
    const Month open = openMonth(db);
    if (!open.isValid())
        throw Refusal(QStringLiteral("Close Month"),
                      QStringLiteral("There is no open salary month."));
    // An invalid month closes whatever month is open; a valid one must match it.
    if (month.isValid() && month != open)
        throw Refusal(QStringLiteral("Close Month"),
                      QStringLiteral("The open salary month is %1, not %2.")
                          .arg(open.toString(), month.toString()));
    // The open month's text, not the argument, picks the row.
    db.exec(QStringLiteral("UPDATE MonthCrt SET Clos = 1 WHERE Mont = ?"), {open.toString()});
}

QList<Row> list(Database &db)
{
    SqlQuery q(db, QStringLiteral("SELECT SNO, MonthNo, Mont, Clos FROM MonthCrt ORDER BY SNO "
                                  "DESC"));
    q.exec();
    QList<Row> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString(),
                    q.value(3).toInt() != 0});
    return out;
}

} // namespace SalaryMonths
