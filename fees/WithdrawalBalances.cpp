/*
 * Builds the two struck-off student reports: what each student still owes, and who was struck off
 * within a period. Each public entry point first validates the filter with check(), which returns
 * the first refusal it finds. It then builds SQL whose "?" placeholders are filled from the binds
 * list in the same order. Finally it adds heading labels, reading class and section names from the
 * database. repairNames is a separate one-off mend of withdrawal rows, run in its own transaction.
 */
#include "WithdrawalBalances.h"

#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

#include <QLocale>

namespace WithdrawalBalances {

namespace {
// A null key and one that is only whitespace both count as not given, so a blank combo box does
// not filter.
bool given(const QVariant &key)
{
    return !key.isNull() && !key.toString().trimmed().isEmpty();
}

// A key typed or picked; nothing for anything but a record number.
std::optional<qint64> keyOf(const QVariant &key)
{
    return parseRecordNumber(key.toString());
}

// Every refusal of these reports carries the title "Report" and names the field the form should
// focus.
Refusal refusal(const QString &text, const QString &field)
{
    return Refusal{QStringLiteral("Report"), text, field};
}

QString dateText(const QDate &date)
{
    // The C locale keeps the month abbreviation in English whatever the system locale is:
    // two-digit day, three-letter month, four-digit year.
    return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy"));
}

// The filter's pieces after "WHERE 1 = 1", columns of QWithdrawList.
void appendFilter(Query &q, const Filter &f)
{
    // Each condition adds its placeholder and its bind value together, so both lists stay in the
    // same order. A class or section key that does not parse as a record number is bound as 0.
    if (!f.session.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" AND QWithdrawList.SchSession = ?");
        q.binds << f.session.trimmed();
    }
    if (given(f.classId)) {
        q.sql += QStringLiteral(" AND QWithdrawList.ClassID = ?");
        q.binds << keyOf(f.classId).value_or(0);
    }
    if (given(f.sectionId)) {
        q.sql += QStringLiteral(" AND QWithdrawList.SecID = ?");
        q.binds << keyOf(f.sectionId).value_or(0);
    }
}

QString nameOf(Database &db, const QString &table, const QString &column, const QString &key,
               const QVariant &id)
{
    if (!given(id))
        return {};
    // Looks the name up by the parsed key, with 0 for an unparsable one, and returns an empty name
    // when no id is given.
    return LookupValue(db, table, column, key + QStringLiteral(" = ?"), {keyOf(id).value_or(0)})
        .toString();
}

// "Class : One,    Section : A", a part empty when not chosen; empty when neither is.
QString classLabel(Database &db, const Filter &f)
{
    if (!given(f.classId) && !given(f.sectionId))
        return {};
    const QString className = nameOf(db, QStringLiteral("Classes"), QStringLiteral("Name"),
                                     QStringLiteral("ClassID"), f.classId);
    const QString sectionName = nameOf(db, QStringLiteral("Sect"), QStringLiteral("NAME"),
                                       QStringLiteral("SecID"), f.sectionId);
    // The separator is written whenever either part is chosen. A section alone, for example, gives
    // ",    Section : A", and a class alone ends with the separator.
    return (given(f.classId) ? QStringLiteral("Class : ") + className : QString()) +
           QStringLiteral(",    ") +
           (given(f.sectionId) ? QStringLiteral("Section : ") + sectionName : QString());
}

QString sessionLabel(const Filter &f)
{
    const QString s = f.session.trimmed();
    return s.isEmpty() ? QString() : QStringLiteral("Session : ") + s;
}
} // namespace

Refused check(Database &db, const Filter &filter)
{
    const QString session = filter.session.trimmed();
    // The checks run in order (session, class, section), and the first failure is the one
    // reported.
    if (!session.isEmpty() && CountRecords(db, QStringLiteral("Sessions"),
                                           QStringLiteral("SchSession = ?"), {session}) == 0)
        return refusal(QStringLiteral("There is no session \"%1\".").arg(session), FieldSession);
    std::optional<qint64> classId;
    if (given(filter.classId)) {
        classId = keyOf(filter.classId);
        if (!classId || CountRecords(db, QStringLiteral("Classes"), QStringLiteral("ClassID = ?"),
                                     {*classId}) == 0)
            return refusal(QStringLiteral("Class is invalid"), FieldClass);
    }
    if (given(filter.sectionId)) {
        const std::optional<qint64> sectionId = keyOf(filter.sectionId);
        // When a class is given, which has just been proved to exist, the section must belong to
        // that class. Without a class, any existing section is accepted.
        const bool known =
            sectionId && (classId ? CountRecords(db, QStringLiteral("Sect"),
                                                 QStringLiteral("SecID = ? AND ClassID = ?"),
                                                 {*sectionId, *classId})
                                  : CountRecords(db, QStringLiteral("Sect"),
                                                 QStringLiteral("SecID = ?"), {*sectionId})) > 0;
        if (!known)
            return refusal(QStringLiteral("Section is invalid"), FieldSection);
    }
    return std::nullopt;
}

Refused check(Database &db, const Filter &filter, const QDate &from, const QDate &to)
{
    // The dates are checked before the filter, so a missing or reversed period is reported ahead
    // of a bad session, class or section. Equal dates are allowed.
    if (!from.isValid())
        return refusal(QStringLiteral("Enter the from date, please."), FieldFrom);
    if (!to.isValid())
        return refusal(QStringLiteral("Enter the to date, please."), FieldTo);
    if (from > to)
        return refusal(QStringLiteral("The from date is after the to date."), FieldFrom);
    return check(db, filter);
}

Query balanceQuery(const Filter &filter)
{
    Query q;
    q.sql = QStringLiteral(
        "SELECT QWithdrawList.STID, QWithdrawList.Name, QWithdrawList.Fname, "
        "QWithdrawList.ClassName || ' ( ' || QWithdrawList.SectName || ' )' AS ClassN, "
        "QWithdrawList.DOW, QWithdrawList.CellNo, QWithdrawList.reason, QStudFinalBal.Bal, "
        "QWithdrawList.Contact, QWithdrawList.Address "
        "FROM QWithdrawList INNER JOIN QStudFinalBal ON QWithdrawList.STID = QStudFinalBal.STID "
        "WHERE 1 = 1");
    // The filter's conditions follow "WHERE 1 = 1", so every one of them can start with " AND".
    // The ID in the sort order keeps students with the same name in a fixed order.
    appendFilter(q, filter);
    q.sql += QStringLiteral(" ORDER BY QWithdrawList.Name, QWithdrawList.STID");
    return q;
}

Query withdrawalQuery(const Filter &filter, const QDate &from, const QDate &to)
{
    Query q;
    q.sql = QStringLiteral(
        "SELECT QWithdrawList.STID, QWithdrawList.Name, QWithdrawList.Fname AS FName, "
        "QWithdrawList.ClassName || ' ( ' || QWithdrawList.SectName || ' )' AS ClassN, "
        "QWithdrawList.DOW, QWithdrawList.SchSession, QWithdrawList.reason AS Reason "
        "FROM QWithdrawList WHERE QWithdrawList.DOW >= ? AND QWithdrawList.DOW <= ?");
    // The two dates are bound first because their placeholders come before any that appendFilter
    // adds.
    q.binds << from << to;
    appendFilter(q, filter);
    q.sql += QStringLiteral(" ORDER BY QWithdrawList.DOW, QWithdrawList.STID");
    return q;
}

ReportRequest balanceReport(Database &db, const Filter &filter)
{
    // A refusal is thrown rather than returned, so no report is built from an unchecked filter.
    if (const Refused refused = check(db, filter))
        throw *refused;
    const Query q = balanceQuery(filter);
    ReportRequest r;
    r.layout = QStringLiteral("rptWDBal");
    r.sql = q.sql;
    r.binds = q.binds;
    r.labels = {{QStringLiteral("Label3"), sessionLabel(filter)},
                {QStringLiteral("Label2"), classLabel(db, filter)}};
    return r;
}

ReportRequest withdrawalReport(Database &db, const Filter &filter, const QDate &from,
                               const QDate &to)
{
    if (const Refused refused = check(db, filter, from, to))
        throw *refused;
    const Query q = withdrawalQuery(filter, from, to);
    ReportRequest r;
    r.layout = QStringLiteral("rptWDRep");
    r.sql = q.sql;
    r.binds = q.binds;
    r.labels = {{QStringLiteral("Label1"),
                 QStringLiteral("From Date : %1  To Date : %2").arg(dateText(from), dateText(to))},
                {QStringLiteral("Label2"), classLabel(db, filter)},
                {QStringLiteral("Label3"), sessionLabel(filter)}};
    return r;
}

int repairNames(Database &db)
{
    Transaction tx(db);
    // The EXISTS condition touches only rows whose student still exists, so the subquery always
    // finds a name and never writes NULL. The count returned is the number of rows the update
    // changed.
    const int mended = db.exec(
        QStringLiteral("UPDATE WithDraw SET Name = (SELECT Student.Name FROM Student "
                       "WHERE Student.STID = WithDraw.STID) WHERE Name = 'Section:' AND "
                       "EXISTS (SELECT 1 FROM Student WHERE Student.STID = WithDraw.STID)"));
    // If exec throws, commit is never reached.
    tx.commit();
    return mended;
}

} // namespace WithdrawalBalances
