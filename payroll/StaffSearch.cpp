/*
 * Looks staff up in the QStaff2 view from what was typed. The trimmed text is tried as an exact ID
 * when it parses as a number, and always also as a name pattern whose wildcard characters are
 * escaped. The ACT flag narrows the search to present or left staff, and the matches come back
 * ordered by name, then ID.
 */
#include "StaffSearch.h"

#include "core/db/Database.h"
#include "core/db/SqlQuery.h"

namespace StaffSearch {

QList<StaffMatch> find(Database &db, const QString &text, NameMatch match, Standing standing)
{
    const QString typed = text.trimmed();
    QList<StaffMatch> found;
    // Blank or whitespace-only text finds nobody; otherwise the pattern would be a bare "%" and
    // match every name.
    if (typed.isEmpty())
        return found;
    bool isNumber = false;
    const qint64 number = typed.toLongLong(&isNumber);
    // a typed % or _ is a character of the name, not a wildcard
    QString literal = typed;
    // The backslash is doubled first, so the escapes added next for % and _ are not escaped a
    // second time; "a_b" becomes "a\_b", read with ESCAPE '\'.
    literal.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    // BeginsWith turns "Ali" into "Ali%", Contains into "%Ali%".
    const QString pattern = (match == NameMatch::Contains ? QStringLiteral("%") : QString()) +
                            literal + QStringLiteral("%");
    QString standingClause;
    if (standing == Standing::Present)
        standingClause = QStringLiteral(" AND ACT <> 0");
    else if (standing == Standing::Left)
        standingClause = QStringLiteral(" AND ACT = 0");
    // %1 is the dialect's case-insensitive LIKE operator and %2 the standing clause; the
    // parentheses keep the OR from absorbing the ACT test.
    SqlQuery q(db, QStringLiteral("SELECT EID, Name, FName, Designation, BPS FROM QStaff2 "
                                  "WHERE (EID = ? OR Name %1 ? ESCAPE '\\')%2 ORDER BY Name, EID")
                       .arg(db.dialect().ilike(), standingClause));
    // Text that is not a number binds -1 as the ID; "12" binds 12 and the pattern "12%".
    q.exec({isNumber ? number : qint64(-1), pattern});
    while (q.next())
        found.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                      q.value(3).toString(), q.value(4).toInt()});
    return found;
}

} // namespace StaffSearch
