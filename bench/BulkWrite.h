#pragma once

#include <QList>
#include <QStringList>
#include <QVariantList>

class Database;

// Writes rows the fastest way the engine has, below Qt: one prepared statement in one
// transaction through SQLite's own interface, COPY on PostgreSQL. The honest baseline the
// benchmarks compare with, and the quick way to build their data.
void bulkWrite(Database &db, const QString &table, const QStringList &cols,
               const QList<QVariantList> &rows);

// Every row of a table matching the condition (program text, with ? for binds), with its
// column names: what a benchmark reads back to write again bare.
QList<QVariantList> readRows(Database &db, const QString &table, const QString &where,
                             const QVariantList &binds, QStringList *cols);
