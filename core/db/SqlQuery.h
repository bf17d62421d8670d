#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

class Database;
struct sqlite3_stmt;

// A statement with bound values, prepared on its first execution with values. It can be executed
// many times (batches reuse one prepared statement) and reads result columns by name regardless of
// letter case.
class SqlQuery
{
public:
    SqlQuery(Database &db, const QString &sql);
    ~SqlQuery();
    SqlQuery(const SqlQuery &) = delete;
    SqlQuery &operator=(const SqlQuery &) = delete;

    // Executes with the given values bound in order; throws DbError on failure.
    SqlQuery &exec(const QVariantList &binds = {});
    bool next();

    QVariant value(int index) const;
    // Throws std::out_of_range for a column the result does not have, so a misspelt
    // name is a loud error and never a silent null.
    QVariant value(const QString &column) const;
    bool isNull(const QString &column) const;
    QSqlRecord record() const { return m_query.record(); }
    int rowsAffected() const;
    const QString &sql() const { return m_sql; }

private:
    bool execNative(const QVariantList &binds);

    Database &m_db;
    QString m_sql;
    QSqlQuery m_query;
    bool m_prepared = false;
    mutable QHash<QString, int> m_columns;
    // On SQLite, writes with values run on the engine's own prepared statement: binding
    // through Qt costs more than the write itself in the fee generation's inner loop.
    sqlite3_stmt *m_native = nullptr;
    bool m_nativeChecked = false;
    int m_nativeChanges = -1;
};
