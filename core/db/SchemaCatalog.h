#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

struct ColumnDef
{
    QString name;
    QString type; // int, money, real, text, date, datetime, bool, blob
    int length = 0;
    bool notNull = false;
    QString defaultValue; // SQL literal, empty for none
};

struct ForeignKeyDef
{
    QStringList columns;
    QString refTable;
    QStringList refColumns;
    bool cascade = false;
};

struct TableDef
{
    QString name;
    QList<ColumnDef> columns;
    QStringList primary;
    QList<QStringList> uniques;
    QList<QStringList> indexes;
    QList<ForeignKeyDef> foreignKeys;

    const ColumnDef *column(const QString &name) const;
};

class SchemaError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The tables of the database as the schema files describe them (see schema/README.md).
class SchemaCatalog
{
public:
    // The catalog compiled into the program from schema/tables/*.schema.
    static const SchemaCatalog &builtin();
    // Parses schema text; throws SchemaError naming the file and line of a mistake.
    static SchemaCatalog parse(const QList<QPair<QString, QString>> &namedTexts);

    const QList<TableDef> &tables() const { return m_tables; }
    const TableDef *table(const QString &name) const;
    // Tables ordered so that every table comes after the tables its foreign keys name.
    QList<const TableDef *> creationOrder() const;

private:
    QList<TableDef> m_tables;
};

// Reads a text resource compiled into the program (":/schema/..."); throws SchemaError.
QString readSchemaResource(const QString &path);
