/*
 * Buffers rows for one table and one statement kind, then writes them in flush(). Each statement's
 * SQL is built once per writer from the table, set and key names and kept as a prepared statement.
 * On PostgreSQL with more than one pending row, each column becomes one array literal and a single
 * statement unnests them back into rows. Otherwise the per-row statement runs once for each row.
 * arraySql takes each column's type from the built-in catalog, so array writes need a table the
 * catalog describes.
 */
#include "RowWriter.h"

#include "Database.h"
#include "SchemaCatalog.h"
#include "SqlQuery.h"

#include <QDate>

#include <stdexcept>

namespace {

bool isNullCell(const QVariant &v)
{
    if (v.isNull())
        return true;
    // A QString that is null, not merely empty, counts as SQL NULL, so an empty string still
    // writes as the quoted text "".
    return v.typeId() == QMetaType::QString && v.toString().isNull();
}

// A column's values as one array literal: {1,NULL,"None"}.
QString arrayLiteral(const QList<QVariantList> &rows, int column)
{
    QString out = QStringLiteral("{");
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r)
            out += QLatin1Char(',');
        const QVariant &v = rows.at(r).at(column);
        if (isNullCell(v)) {
            out += QStringLiteral("NULL");
        } else if (v.typeId() == QMetaType::QDate) {
            out += v.toDate().toString(Qt::ISODate);
        } else if (v.typeId() == QMetaType::Double) {
            // 17 significant digits are enough for the text to parse back to the same double.
            out += QString::number(v.toDouble(), 'g', 17);
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong ||
                   v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::UInt) {
            out += QString::number(v.toLongLong());
        } else {
            QString t = v.toString();
            t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                .replace(QLatin1Char('"'), QStringLiteral("\\\""));
            out += QLatin1Char('"') + t + QLatin1Char('"');
        }
    }
    return out + QLatin1Char('}');
}

} // namespace

RowWriter::RowWriter(Database &db, Kind kind, const QString &table, const QStringList &setColumns,
                     const QStringList &keyColumns)
    : m_db(&db), m_kind(kind), m_table(table), m_set(setColumns), m_keys(keyColumns)
{
    Database::checkIdentifier(table);
    // Every name is checked once here because later steps paste names straight into SQL text.
    for (const QString &c : m_set + m_keys)
        Database::checkIdentifier(c);
}

RowWriter RowWriter::insert(Database &db, const QString &table, const QStringList &columns)
{
    return RowWriter(db, Kind::Insert, table, columns, {});
}

RowWriter RowWriter::update(Database &db, const QString &table, const QStringList &setColumns,
                            const QStringList &keyColumns)
{
    return RowWriter(db, Kind::Update, table, setColumns, keyColumns);
}

RowWriter RowWriter::remove(Database &db, const QString &table, const QStringList &keyColumns)
{
    return RowWriter(db, Kind::Delete, table, {}, keyColumns);
}

RowWriter RowWriter::upsert(Database &db, const QString &table, const QStringList &columns,
                            const QStringList &conflictKeys)
{
    RowWriter w(db, Kind::Upsert, table, columns, {});
    for (const QString &k : conflictKeys) {
        // A conflict key outside the columns would make ON CONFLICT name a column that this writer
        // never fills.
        if (!columns.contains(k))
            throw std::invalid_argument("RowWriter: the conflict key " + k.toStdString() +
                                        " is not among the columns");
    }
    w.m_conflict = conflictKeys;
    return w;
}

QString RowWriter::onConflict() const
{
    QStringList sets;
    // Conflict keys stay out of the SET list because they already match on the clashing row; e.g.
    // columns (a, b, c) with key (a) give "b = excluded.b, c = excluded.c".
    for (const QString &c : m_set) {
        if (!m_conflict.contains(c))
            sets << QStringLiteral("%1 = excluded.%1").arg(c);
    }
    return QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET %2")
        .arg(m_conflict.join(QStringLiteral(", ")), sets.join(QStringLiteral(", ")));
}

RowWriter::RowWriter(RowWriter &&) noexcept = default;
RowWriter &RowWriter::operator=(RowWriter &&) noexcept = default;
RowWriter::~RowWriter() = default;

void RowWriter::add(const QVariantList &row)
{
    // Update rows carry the set values and then the keys, so the expected count is the two lists
    // together. A wrong count throws before the row is queued.
    if (row.size() != m_set.size() + m_keys.size())
        throw std::invalid_argument("RowWriter: wrong number of values for " +
                                    m_table.toStdString());
    m_pending << row;
}

QString RowWriter::rowSql() const
{
    QStringList keys;
    for (const QString &k : m_keys)
        keys << k + QStringLiteral(" = ?");
    const QString where = keys.join(QStringLiteral(" AND "));
    switch (m_kind) {
    case Kind::Insert:
    case Kind::Upsert:
        // The first ? is written out and the repeat supplies the rest, so three columns give
        // VALUES (?, ?, ?).
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)%4")
            .arg(m_table, m_set.join(QStringLiteral(", ")),
                 QStringLiteral(", ?").repeated(m_set.size() - 1),
                 m_kind == Kind::Upsert ? onConflict() : QString());
    case Kind::Update:
        return QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
            .arg(m_table, m_set.join(QStringLiteral(" = ?, ")), where);
    case Kind::Delete:
        return QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_table, where);
    }
    return {};
}

QString RowWriter::arraySql() const
{
    const TableDef *t = SchemaCatalog::builtin().table(m_table);
    if (!t)
        throw std::invalid_argument("RowWriter: unknown table " + m_table.toStdString());
    const QStringList cols = m_set + m_keys;
    QStringList arrays;
    for (const QString &c : cols) {
        const ColumnDef *def = t->column(c);
        if (!def)
            throw std::invalid_argument("RowWriter: unknown column " + c.toStdString());
        // Length 0 asks for the unbounded type, so a text column casts as TEXT[] rather than
        // VARCHAR(n)[].
        arrays << QStringLiteral("CAST(? AS %1[])").arg(m_db->dialect().columnType(def->type, 0));
    }
    // The alias u names the unnested columns after the table's own columns, so the SET and match
    // clauses can refer to u.column.
    const QString unnest =
        QStringLiteral("unnest(%1) AS u(%2)")
            .arg(arrays.join(QStringLiteral(", ")), cols.join(QStringLiteral(", ")));
    QStringList match;
    for (const QString &k : m_keys)
        match << QStringLiteral("%1.%2 = u.%2").arg(m_table, k);
    switch (m_kind) {
    case Kind::Insert:
    case Kind::Upsert:
        // SELECT * yields the unnested columns in m_set order, which matches the INSERT column
        // list because an insert has no keys.
        return QStringLiteral("INSERT INTO %1 (%2) SELECT * FROM %3%4")
            .arg(m_table, m_set.join(QStringLiteral(", ")), unnest,
                 m_kind == Kind::Upsert ? onConflict() : QString());
    case Kind::Update: {
        QStringList sets;
        for (const QString &c : m_set)
            sets << QStringLiteral("%1 = u.%1").arg(c);
        return QStringLiteral("UPDATE %1 SET %2 FROM %3 WHERE %4")
            .arg(m_table, sets.join(QStringLiteral(", ")), unnest,
                 match.join(QStringLiteral(" AND ")));
    }
    case Kind::Delete:
        return QStringLiteral("DELETE FROM %1 USING %2 WHERE %3")
            .arg(m_table, unnest, match.join(QStringLiteral(" AND ")));
    }
    return {};
}

void RowWriter::flush()
{
    if (m_pending.isEmpty())
        return;
    // Pending rows are taken out before any statement runs, so a throwing exec still leaves the
    // writer empty.
    const QList<QVariantList> rows = std::move(m_pending);
    m_pending.clear();
    // one row gains nothing from arrays; its statement is the plain one
    const bool arrays = m_db->isPostgres() && rows.size() > 1;
    if (!arrays) {
        if (!m_rowStatement)
            m_rowStatement = std::make_unique<SqlQuery>(*m_db, rowSql());
        for (const QVariantList &r : rows)
            m_rowStatement->exec(r);
        return;
    }
    if (!m_arrayStatement)
        m_arrayStatement = std::make_unique<SqlQuery>(*m_db, arraySql());
    QVariantList binds;
    // There is one bind per column, in set-then-key order, matching the order of the CAST(? ...)
    // placeholders.
    for (int c = 0; c < m_set.size() + m_keys.size(); ++c)
        binds << arrayLiteral(rows, c);
    m_arrayStatement->exec(binds);
}
