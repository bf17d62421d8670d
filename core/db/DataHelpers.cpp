/*
 * Runs the forms' small lookups, counts, serial numbers and money sums over a Database. Every
 * helper checks table and column names with Database::checkIdentifier before writing them into
 * SQL, and binds the condition's values. Serial numbers come from maxPlusOne. The NextSerial
 * family first takes a per-table lock through the dialect's serialLock statement inside the
 * caller's transaction, while PeekNextSerial reads the same number without locking.
 */
#include "DataHelpers.h"
#include "SerialLocks.h"

#include "Database.h"
#include "SqlQuery.h"
#include "Transaction.h"
#include "core/Money.h"

#include <QRegularExpression>

#include <stdexcept>

namespace {
QString whereClause(const QString &condition)
{
    // A blank or whitespace-only condition yields no WHERE at all, so an empty string selects
    // every row.
    return condition.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
}

qint64 maxPlusOne(Database &db, const QString &table, const QString &field,
                  const QString &condition, const QVariantList &binds)
{
    Database::checkIdentifier(table);
    Database::checkIdentifier(field);
    const QVariant v = db.scalar(
        QStringLiteral("SELECT MAX(%1) FROM %2%3").arg(field, table, whereClause(condition)),
        binds);
    // MAX over no matching rows is null, which makes the first serial 1.
    return v.isNull() ? 1 : v.toLongLong() + 1;
}

QString serialLockKey(const QString &table)
{
    // Lower-casing lets "Fees" and "fees" share one lock.
    return QStringLiteral("serial:") + table.toLower();
}

void lockSerial(Transaction &tx, const QString &table)
{
    Database &db = tx.db();
    const QString lock = db.dialect().serialLock();
    // When the dialect gives no lock statement, nothing is locked and the number rests on MAX
    // alone.
    if (!lock.isEmpty())
        db.scalar(lock, {serialLockKey(table)});
}
} // namespace

QVariant LookupValue(Database &db, const QString &table, const QString &field,
                     const QString &condition, const QVariantList &binds)
{
    Database::checkIdentifier(table);
    Database::checkIdentifier(field);
    return db.scalar(
        QStringLiteral("SELECT %1 FROM %2%3 LIMIT 1").arg(field, table, whereClause(condition)),
        binds);
}

qint64 CountRecords(Database &db, const QString &table, const QString &condition,
                    const QVariantList &binds)
{
    Database::checkIdentifier(table);
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(table, whereClause(condition)),
                binds)
        .toLongLong();
}

qint64 NextSerial(Transaction &tx, const QString &table, const QString &field)
{
    return NextSerialWhere(tx, table, field, QString(), {});
}

qint64 NextSerialWhere(Transaction &tx, const QString &table, const QString &field,
                       const QString &condition, const QVariantList &binds)
{
    Database::checkIdentifier(table);
    lockSerial(tx, table);
    return maxPlusOne(tx.db(), table, field, condition, binds);
}

void LockSerials(Transaction &tx, const QStringList &tables)
{
    Database &db = tx.db();
    const QString lock = db.dialect().serialLock();
    const QString select = QStringLiteral("SELECT ");
    if (lock.isEmpty() || tables.isEmpty())
        return;
    if (!lock.startsWith(select))
        throw std::logic_error("the serial lock is not a SELECT");
    // the keys are checked table names, written in as text: a statement without values is
    // one round trip, where a prepared one is three
    QStringList calls;
    // Each call is the lock's text after "SELECT " with its '?' replaced by the quoted key.
    // Checked names hold only letters, digits and underscores, so the quotes need no escaping.
    // With a lock of "SELECT f(?)" and the tables Fees and Students, the statement becomes "SELECT
    // f('serial:fees'), f('serial:students')".
    for (const QString &table : tables)
        calls << lock.mid(select.size())
                     .replace(QLatin1Char('?'), QStringLiteral("'%1'").arg(serialLockKey(
                                                    Database::checkIdentifier(table))));
    db.exec(QStringLiteral("SELECT ") + calls.join(QStringLiteral(", ")));
}

qint64 NextSerialWhereStrict(Transaction &tx, const QString &table, const QString &field,
                             const QString &condition, const QVariantList &binds)
{
    // Forwards unchanged to NextSerialWhere.
    return NextSerialWhere(tx, table, field, condition, binds);
}

qint64 PeekNextSerial(Database &db, const QString &table, const QString &field,
                      const QString &condition, const QVariantList &binds)
{
    return maxPlusOne(db, table, field, condition, binds);
}

QVariant LastValue(Database &db, const QString &table, const QString &field,
                   const QString &condition, const QString &order, const QVariantList &binds)
{
    Database::checkIdentifier(table);
    Database::checkIdentifier(field);
    // order is a list of program-given column names, optionally with ASC/DESC
    static const QRegularExpression orderRe(
        QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_.]*(\\s+(ASC|DESC|asc|desc))?"
                       "(\\s*,\\s*[A-Za-z_][A-Za-z0-9_.]*(\\s+(ASC|DESC|asc|desc))?)*\\s*$"));
    // Dotted names such as t.col pass; anything else, including an empty list, throws before any
    // SQL is built.
    if (!orderRe.match(order).hasMatch())
        throw std::invalid_argument("bad ORDER BY list: " + order.toStdString());
    SqlQuery q(db, QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                       .arg(field, table, whereClause(condition), order));
    q.exec(binds);
    QVariant last = 0;
    // Every row is read and only the last one kept, so the cost grows with the number of matching
    // rows. With no rows the result stays the integer 0, and a null in the last row is returned as
    // null.
    while (q.next())
        last = q.value(0);
    return last;
}

qint64 SumMoneyValue(Database &db, const QString &sql, const QVariantList &binds)
{
    SqlQuery q(db, sql);
    q.exec(binds);
    qint64 total = 0;
    while (q.next()) {
        const QVariant v = q.value(0);
        if (v.isNull())
            continue;
        bool ok = false;
        const double d = v.toDouble(&ok);
        // Values are rounded one by one with roundHalfAway before adding, so the total is a sum of
        // rounded rows, not a rounded sum; text that is not a number adds nothing.
        if (ok)
            total += roundHalfAway(d);
    }
    return total;
}

QString SumMoney(Database &db, const QString &sql, const QVariantList &binds)
{
    return formatMoney(SumMoneyValue(db, sql, binds));
}
