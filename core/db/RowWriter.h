#pragma once

#include <QList>
#include <QStringList>
#include <QVariantList>

#include <memory>

class Database;
class SqlQuery;

// Many rows of one table written with one statement kind: collect them with add(), send them
// with flush() inside the caller's transaction. On a server every statement is a round trip,
// so all the pending rows go in one statement, each column as one array value (unnest); on
// SQLite each row runs on one prepared statement, which costs less than building arrays.
class RowWriter
{
public:
    enum class Kind { Insert, Update, Delete, Upsert };

    // Insert: every column is a value. Update: values are the set columns, then the keys.
    // Delete: values are the keys. Table and column names are the program's own.
    static RowWriter insert(Database &db, const QString &table, const QStringList &columns);
    static RowWriter update(Database &db, const QString &table, const QStringList &setColumns,
                            const QStringList &keyColumns);
    static RowWriter remove(Database &db, const QString &table, const QStringList &keyColumns);
    // Upsert: every column is a value; a row whose conflictKeys (among the columns) exist
    // already sets the other columns instead.
    static RowWriter upsert(Database &db, const QString &table, const QStringList &columns,
                            const QStringList &conflictKeys);

    RowWriter(RowWriter &&) noexcept;
    RowWriter &operator=(RowWriter &&) noexcept;
    ~RowWriter();

    // One row's values in the order of the columns given above.
    void add(const QVariantList &row);
    bool isEmpty() const { return m_pending.isEmpty(); }
    // Writes the pending rows; throws DbError on failure. The rows are dropped either way.
    void flush();
    void clear() { m_pending.clear(); }

private:
    RowWriter(Database &db, Kind kind, const QString &table, const QStringList &setColumns,
              const QStringList &keyColumns);
    QString rowSql() const;
    QString onConflict() const;
    QString arraySql() const;

    Database *m_db;
    Kind m_kind;
    QString m_table;
    QStringList m_set;      // insert: all columns
    QStringList m_keys;     // update and delete
    QStringList m_conflict; // upsert
    QList<QVariantList> m_pending;
    std::unique_ptr<SqlQuery> m_rowStatement;
    std::unique_ptr<SqlQuery> m_arrayStatement;
};
