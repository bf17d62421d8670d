#pragma once

#include "SchemaCatalog.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Database;
class Dialect;

struct InstallOptions
{
    // The administrator password whose hash the new database keeps (info row 5).
    QString adminPassword;
    // Decides the first school session ("2026-27" in 2026).
    QDate today = QDate::currentDate();
};

// Creates a new database at its current shape in one step, and the per-connection tables.
class SchemaInstaller
{
public:
    // CREATE TABLE and CREATE INDEX statements of one table for the database's engine.
    static QStringList createTableStatements(const Dialect &dialect, const TableDef &table,
                                             bool temporary = false);
    static QString columnDefinition(const Dialect &dialect, const ColumnDef &column);
    // The statement that creates a table's index under the name a new database gives it;
    // with ifMissing it leaves an existing one alone (for the upgrade steps).
    static QString createIndexStatement(const QString &table, const QStringList &columns,
                                        bool ifMissing = false);
    // The same for a unique key of the table.
    static QString createUniqueIndexStatement(const QString &table, const QStringList &columns,
                                              bool ifMissing = false);

    // True when the database already holds the school's tables.
    static bool isInstalled(Database &db);

    // Tables, starting rows, first session, administrator password hash and views, in one
    // transaction. Throws DbError or SchemaError; on failure nothing is left behind.
    static void install(Database &db, const InstallOptions &options);

    // Rows that each connection keeps to itself (the scratch table "General"): a temporary
    // table of the same shape that hides the shared one for this connection only.
    static void preparePrivateTables(Database &db);

    // The session text of the first session for a date: "2026-27".
    static QString sessionNameFor(const QDate &today);

    // Starting rows, as portable INSERT statements.
    static QStringList seedStatements();
};
