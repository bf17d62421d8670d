#include "SqlQuery.h"

#include "Database.h"

#include <QSqlError>

#include <stdexcept>

SqlQuery::SqlQuery(Database &db, const QString &sql) : m_db(db), m_sql(sql), m_query(db.handle())
{
    m_query.setForwardOnly(true);
}

SqlQuery &SqlQuery::exec(const QVariantList &binds)
{
    m_columns.clear();
    if (binds.isEmpty() && !m_prepared) {
        // Statements without values run as they are: PostgreSQL cannot prepare
        // transaction control, SET or DDL.
        if (!m_query.exec(m_sql))
            throw makeDbError(m_query.lastError(), m_sql);
        return *this;
    }
    if (!m_prepared) {
        if (!m_query.prepare(m_sql))
            throw makeDbError(m_query.lastError(), m_sql);
        m_prepared = true;
    }
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant &v = binds.at(i);
        // flags are 0/1 numbers in both engines; a bound boolean would not fit PostgreSQL's
        // SMALLINT columns
        m_query.bindValue(i, v.typeId() == QMetaType::Bool ? QVariant(v.toInt()) : v);
    }
    if (!m_query.exec())
        throw makeDbError(m_query.lastError(), m_sql);
    return *this;
}

bool SqlQuery::next()
{
    return m_query.next();
}

QVariant SqlQuery::value(int index) const
{
    return m_query.value(index);
}

QVariant SqlQuery::value(const QString &column) const
{
    if (m_columns.isEmpty()) {
        const QSqlRecord rec = m_query.record();
        for (int i = 0; i < rec.count(); ++i)
            m_columns.insert(rec.fieldName(i).toLower(), i);
    }
    const auto it = m_columns.constFind(column.toLower());
    if (it == m_columns.constEnd())
        throw std::out_of_range("no column " + column.toStdString() +
                                " in result of: " + m_sql.toStdString());
    return m_query.value(it.value());
}

bool SqlQuery::isNull(const QString &column) const
{
    return value(column).isNull();
}
