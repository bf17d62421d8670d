/*
 * Turns the built-in catalog into DDL for the connected engine and installs a new school. install
 * refuses a database that already has the info table. In one Transaction it then creates the
 * tables in foreign-key order with their indexes, runs the seed statements, adds the first
 * session, stores the administrator password and rebuilds the views, committing only after all of
 * these succeed. After the commit, and whenever openSchoolDatabase opens a school,
 * preparePrivateTables gives the connection temporary copies of the private tables.
 */
#include "SchemaInstaller.h"

#include "Database.h"
#include "Transaction.h"
#include "ViewInstaller.h"
#include "core/security/AdminPassword.h"

#include <QCryptographicHash>

namespace {
const QStringList kPrivateTables = {QStringLiteral("General")};

QString indexName(const QString &prefix, const QString &table, const QStringList &cols)
{
    QString name =
        prefix + QLatin1Char('_') + table + QLatin1Char('_') + cols.join(QLatin1Char('_'));
    // Lowered so that the same name comes out whatever case the schema file used.
    name = name.toLower();
    // A name over 60 characters is cut to 50, followed by an underscore and 8 hex digits of an MD5
    // of the full name, 59 characters in all, so long names that share a prefix still differ.
    if (name.size() > 60) {
        const QByteArray h =
            QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex();
        name = name.left(50) + QLatin1Char('_') + QString::fromLatin1(h.left(8));
    }
    return name;
}
} // namespace

QString SchemaInstaller::columnDefinition(const Dialect &dialect, const ColumnDef &c)
{
    QString def = c.name + QLatin1Char(' ') + dialect.columnType(c.type, c.length);
    if (c.notNull)
        def += QStringLiteral(" NOT NULL");
    if (!c.defaultValue.isEmpty())
        def += QStringLiteral(" DEFAULT ") + c.defaultValue;
    return def;
}

QStringList SchemaInstaller::createTableStatements(const Dialect &dialect, const TableDef &t,
                                                   bool temporary)
{
    QStringList parts;
    for (const ColumnDef &c : t.columns)
        parts << columnDefinition(dialect, c);
    // A temporary copy gets its columns only: no primary key, foreign keys or indexes.
    if (!temporary) {
        if (!t.primary.isEmpty())
            parts << QStringLiteral("PRIMARY KEY (%1)").arg(t.primary.join(QStringLiteral(", ")));
        for (const ForeignKeyDef &fk : t.foreignKeys) {
            QString s = QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3)")
                            .arg(fk.columns.join(QStringLiteral(", ")), fk.refTable,
                                 fk.refColumns.join(QStringLiteral(", ")));
            if (fk.cascade)
                s += QStringLiteral(" ON UPDATE CASCADE ON DELETE CASCADE");
            parts << s;
        }
    }
    QStringList out;
    out << QStringLiteral("CREATE %1TABLE %2 (\n  %3\n)")
               .arg(temporary ? QStringLiteral("TEMPORARY ") : QString(), t.name,
                    parts.join(QStringLiteral(",\n  ")));
    if (temporary)
        return out;
    for (const QStringList &u : t.uniques)
        out << createUniqueIndexStatement(t.name, u);
    for (const QStringList &ix : t.indexes)
        out << createIndexStatement(t.name, ix);
    return out;
}

QString SchemaInstaller::createIndexStatement(const QString &table, const QStringList &columns,
                                              bool ifMissing)
{
    return QStringLiteral("CREATE INDEX %1%2 ON %3 (%4)")
        .arg(ifMissing ? QStringLiteral("IF NOT EXISTS ") : QString(),
             indexName(QStringLiteral("ix"), table, columns), table,
             columns.join(QStringLiteral(", ")));
}

QString SchemaInstaller::createUniqueIndexStatement(const QString &table,
                                                    const QStringList &columns, bool ifMissing)
{
    return QStringLiteral("CREATE UNIQUE INDEX %1%2 ON %3 (%4)")
        .arg(ifMissing ? QStringLiteral("IF NOT EXISTS ") : QString(),
             indexName(QStringLiteral("uq"), table, columns), table,
             columns.join(QStringLiteral(", ")));
}

bool SchemaInstaller::isInstalled(Database &db)
{
    return db.hasTable(QStringLiteral("info"));
}

QString SchemaInstaller::sessionNameFor(const QDate &today)
{
    const int y = today.year();
    // The second year keeps two digits with a leading zero: 2026 gives "2026-27" and 2099 gives
    // "2099-00".
    return QStringLiteral("%1-%2").arg(y).arg((y + 1) % 100, 2, 10, QLatin1Char('0'));
}

QStringList SchemaInstaller::seedStatements()
{
    QStringList out;
    const QString text = readSchemaResource(QStringLiteral(":/schema/seed.sql"));
    QString current;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        // Comment and blank lines are dropped. A statement ends at a line whose trimmed text ends
        // in ';', and that ';' is removed; a ';' in the middle of a line does not split the
        // statement.
        if (t.startsWith(QLatin1String("--")) || t.isEmpty())
            continue;
        current += line + QLatin1Char('\n');
        if (t.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            out << current;
            current.clear();
        }
    }
    // A final statement without a closing ';' is still kept.
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

void SchemaInstaller::install(Database &db, const InstallOptions &options)
{
    if (isInstalled(db))
        throw SchemaError("the database already holds a school; it was not changed");
    // Both checks run before the transaction opens, so a refused install leaves the database
    // untouched.
    if (options.adminPassword.isEmpty())
        throw SchemaError("no administrator password given");
    const SchemaCatalog &cat = SchemaCatalog::builtin();
    Transaction tx(db);
    for (const TableDef *t : cat.creationOrder()) {
        const QStringList stmts = createTableStatements(db.dialect(), *t);
        for (const QString &s : stmts)
            db.exec(s);
    }
    const QStringList seed = seedStatements();
    for (const QString &s : seed)
        db.exec(s);

    const int y = options.today.year();
    // SNYr holds the two-digit year: 2026 gives "26" and 2005 gives "05".
    db.exec(
        QStringLiteral("INSERT INTO Sessions (SNID, SNYr, SchSession, Act) VALUES (1, ?, ?, 1)"),
        {QString::number(y % 100).rightJustified(2, QLatin1Char('0')),
         sessionNameFor(options.today)});
    AdminPassword::store(db, options.adminPassword);

    const QStringList failed = ViewInstaller::recreateAll(db);
    // The failed view names go into the message, and the throw comes before tx.commit().
    if (!failed.isEmpty())
        throw SchemaError(
            ("views could not be created: " + failed.join(QStringLiteral("; "))).toStdString());
    tx.commit();
    // Temporary tables belong to the connection, so they are made after the commit, outside the
    // install transaction.
    preparePrivateTables(db);
}

void SchemaInstaller::preparePrivateTables(Database &db)
{
    const SchemaCatalog &cat = SchemaCatalog::builtin();
    for (const QString &name : kPrivateTables) {
        const TableDef *t = cat.table(name);
        // A name missing from the catalog, or one with no shared table in this database, is
        // skipped.
        if (!t || !db.hasTable(name))
            continue;
        if (db.isPostgres()) {
            // Each engine looks in its own temporary schema, so a second call on the same
            // connection does not create the table again; to_regclass gives NULL when the name
            // does not exist.
            if (db.scalar(QStringLiteral("SELECT to_regclass('pg_temp.%1') IS NOT NULL")
                              .arg(name.toLower()))
                    .toBool())
                continue;
        } else if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master WHERE "
                                            "type = 'table' AND lower(name) = lower(?)"),
                             {name})
                       .toInt() > 0) {
            continue;
        }
        for (const QString &s : createTableStatements(db.dialect(), *t, true))
            db.exec(s);
    }
}
