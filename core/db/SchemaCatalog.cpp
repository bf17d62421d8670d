/*
 * Parses the schema text files into TableDef records, checks them and orders the tables for
 * creation. parse reads each file line by line: a "table" line opens a new table, and every
 * following line adds a key, an index, a foreign key or a column to it. After all files are read,
 * every key, index and foreign-key column is checked against its table. Table and column lookups
 * ignore case. builtin() parses the compiled-in files once and keeps the result.
 */
#include "SchemaCatalog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace {
const QStringList kTypes = {"int", "money", "real", "text", "date", "datetime", "bool", "blob"};
// Table and column names must match this pattern before they reach SQL text; e.g. "class-2" is
// rejected.
const QRegularExpression kIdent(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));

QString stripComment(const QString &line)
{
    // '#' starts a comment unless it sits inside a quoted default value
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        // Each quote flips the state, so a doubled '' inside a default flips twice and stays
        // quoted; e.g. in "default 'a#b' # note" only " # note" is cut.
        if (line.at(i) == QLatin1Char('\''))
            quoted = !quoted;
        else if (line.at(i) == QLatin1Char('#') && !quoted)
            return line.left(i);
    }
    return line;
}

QStringList parseColumnList(const QString &text, const QString &where)
{
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1Char('(')) || !t.endsWith(QLatin1Char(')')))
        throw SchemaError((where + ": expected a column list in parentheses").toStdString());
    QStringList cols;
    // The split yields [""] for "()", so an empty list fails as a bad column name "".
    const QStringList parts = t.mid(1, t.size() - 2).split(QLatin1Char(','));
    for (const QString &p : parts) {
        const QString c = p.trimmed();
        if (!kIdent.match(c).hasMatch())
            throw SchemaError((where + ": bad column name \"" + c + "\"").toStdString());
        cols << c;
    }
    return cols;
}
} // namespace

const ColumnDef *TableDef::column(const QString &n) const
{
    for (const ColumnDef &c : columns) {
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

const TableDef *SchemaCatalog::table(const QString &name) const
{
    for (const TableDef &t : m_tables) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

SchemaCatalog SchemaCatalog::parse(const QList<QPair<QString, QString>> &namedTexts)
{
    SchemaCatalog cat;
    QSet<QString> seen;
    for (const auto &[fileName, text] : namedTexts) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        TableDef *current = nullptr;
        for (int i = 0; i < lines.size(); ++i) {
            const QString where = QStringLiteral("%1:%2").arg(fileName).arg(i + 1);
            const QString line = stripComment(lines.at(i)).trimmed();
            if (line.isEmpty())
                continue;
            // The first word decides the kind of line. A column line starts with the column's own
            // name, so any word other than the keywords below is read as a column.
            const QString word = line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
            const QString rest = line.mid(word.size()).trimmed();
            if (word == QLatin1String("table")) {
                if (!kIdent.match(rest).hasMatch())
                    throw SchemaError((where + ": bad table name").toStdString());
                // Duplicates are compared on the lowered name across all files, because lookups
                // ignore case.
                if (seen.contains(rest.toLower()))
                    throw SchemaError((where + ": table " + rest + " defined twice").toStdString());
                seen.insert(rest.toLower());
                cat.m_tables.append(TableDef{rest, {}, {}, {}, {}, {}});
                // current points into m_tables and is reset right after each append, so it always
                // refers to the table being read.
                current = &cat.m_tables.last();
                continue;
            }
            if (!current)
                throw SchemaError((where + ": line outside a table").toStdString());
            if (word == QLatin1String("primary")) {
                current->primary = parseColumnList(rest, where);
            } else if (word == QLatin1String("unique")) {
                current->uniques << parseColumnList(rest, where);
            } else if (word == QLatin1String("index")) {
                current->indexes << parseColumnList(rest, where);
            } else if (word == QLatin1String("fk")) {
                // Matches "(cols) -> Table (cols) [cascade]". Each list is captured with its
                // parentheses so that parseColumnList can check it.
                static const QRegularExpression fkRe(
                    QStringLiteral("^(\\([^)]*\\))\\s*->\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*(\\([^)]*"
                                   "\\))\\s*(cascade)?$"));
                const auto m = fkRe.match(rest);
                if (!m.hasMatch())
                    throw SchemaError((where + ": bad foreign key").toStdString());
                current->foreignKeys.append(
                    ForeignKeyDef{parseColumnList(m.captured(1), where), m.captured(2),
                                  parseColumnList(m.captured(3), where), !m.captured(4).isEmpty()});
            } else {
                // column: name type [notnull] [default literal]
                static const QRegularExpression colRe(QStringLiteral(
                    "^([A-Za-z_][A-Za-z0-9_]*)\\s+([a-z]+)(?:\\((\\d+)\\))?((?:\\s+notnull)?)"
                    "(?:\\s+default\\s+('(?:[^']|'')*'|-?[0-9.]+|NULL))?((?:\\s+notnull)?)\\s*$"));
                const auto m = colRe.match(line);
                if (!m.hasMatch())
                    throw SchemaError(
                        (where + ": cannot read column \"" + line + "\"").toStdString());
                ColumnDef col;
                col.name = m.captured(1);
                col.type = m.captured(2);
                // Without (n) the capture is empty and toInt gives 0, which means no length.
                col.length = m.captured(3).toInt();
                col.notNull =
                    !m.captured(4).trimmed().isEmpty() || !m.captured(6).trimmed().isEmpty();
                col.defaultValue = m.captured(5);
                if (!kTypes.contains(col.type))
                    throw SchemaError((where + ": unknown type " + col.type).toStdString());
                if (current->column(col.name))
                    throw SchemaError(
                        (where + ": column " + col.name + " defined twice").toStdString());
                current->columns.append(col);
            }
        }
    }
    // every key and index must name existing columns
    for (const TableDef &t : cat.m_tables) {
        auto check = [&](const QStringList &cols, const char *what) {
            for (const QString &c : cols) {
                if (!t.column(c))
                    throw SchemaError(
                        (t.name + ": " + what + " names unknown column " + c).toStdString());
            }
        };
        check(t.primary, "primary key");
        for (const auto &u : t.uniques)
            check(u, "unique key");
        for (const auto &ix : t.indexes)
            check(ix, "index");
        for (const auto &fk : t.foreignKeys) {
            check(fk.columns, "foreign key");
            // Targets may be in another file or later in the same file, which is why they are
            // checked only after every file is read.
            const TableDef *ref = cat.table(fk.refTable);
            if (!ref)
                throw SchemaError(
                    (t.name + ": foreign key to unknown table " + fk.refTable).toStdString());
        }
    }
    return cat;
}

QList<const TableDef *> SchemaCatalog::creationOrder() const
{
    QList<const TableDef *> out;
    QSet<QString> done;
    // Depth first: the tables a table references are emitted before it, and done keeps each table
    // to one entry. Self references are skipped, and recursion stops past depth 64. The
    // dereference relies on parse having rejected foreign keys to unknown tables.
    std::function<void(const TableDef &, int)> visit = [&](const TableDef &t, int depth) {
        if (done.contains(t.name.toLower()) || depth > 64)
            return;
        for (const auto &fk : t.foreignKeys) {
            if (fk.refTable.compare(t.name, Qt::CaseInsensitive) != 0)
                visit(*table(fk.refTable), depth + 1);
        }
        done.insert(t.name.toLower());
        out << &t;
    };
    for (const TableDef &t : m_tables)
        visit(t, 0);
    return out;
}

QString readSchemaResource(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw SchemaError(("cannot read " + path).toStdString());
    return QString::fromUtf8(f.readAll());
}

const SchemaCatalog &SchemaCatalog::builtin()
{
    // The local static is initialised on the first call; if parse throws, the exception leaves
    // builtin() and a later call tries again.
    static const SchemaCatalog cat = [] {
        QList<QPair<QString, QString>> texts;
        const QDir dir(QStringLiteral(":/schema/tables"));
        const QStringList files =
            dir.entryList({QStringLiteral("*.schema")}, QDir::Files, QDir::Name);
        for (const QString &f : files)
            texts.append({f, readSchemaResource(dir.filePath(f))});
        return parse(texts);
    }();
    return cat;
}
