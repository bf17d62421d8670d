#pragma once

#include <QString>
#include <QVariant>

class Database;
class Transaction;

// The small data-access helpers every form uses. Table and column names are program
// constants (checked as identifiers); conditions are SQL fragments with '?' placeholders
// whose values are bound, never pasted in. Errors are thrown, not swallowed.

// First column of "SELECT field FROM table WHERE condition"; null when there is no row.
QVariant LookupValue(Database &db, const QString &table, const QString &field,
                     const QString &condition, const QVariantList &binds = {});

// Number of rows of table matching condition.
qint64 CountRecords(Database &db, const QString &table, const QString &condition,
                    const QVariantList &binds = {});

// Largest field + 1 (1 for no rows). Taken inside the writing transaction: the number is
// reserved until that transaction ends, so two computers never get the same one.
qint64 NextSerial(Transaction &tx, const QString &table, const QString &field);
qint64 NextSerialWhere(Transaction &tx, const QString &table, const QString &field,
                       const QString &condition, const QVariantList &binds = {});
qint64 NextSerialWhereStrict(Transaction &tx, const QString &table, const QString &field,
                             const QString &condition, const QVariantList &binds = {});
// The number NextSerial would give now, for display only: it is not reserved.
qint64 PeekNextSerial(Database &db, const QString &table, const QString &field,
                      const QString &condition = QString(), const QVariantList &binds = {});

// First column of the last row of "SELECT field FROM table WHERE condition ORDER BY order";
// 0 when there are no rows.
QVariant LastValue(Database &db, const QString &table, const QString &field,
                   const QString &condition, const QString &order, const QVariantList &binds = {});

// Sum of the first column over the rows of sql (non-numeric values skipped), in whole
// currency units, and the same formatted "0.00".
qint64 SumMoneyValue(Database &db, const QString &sql, const QVariantList &binds = {});
QString SumMoney(Database &db, const QString &sql, const QVariantList &binds = {});
