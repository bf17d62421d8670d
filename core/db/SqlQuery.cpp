#include "SqlQuery.h"

#include "Database.h"

#include <QSqlError>

#include <stdexcept>

SqlQuery::SqlQuery(Database &db, const QString &sql)
    : m_db(db), m_sql(sql), m_query(db.handle())
{
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql))
        throw makeDbError(m_query.lastError(), sql);
}

SqlQuery &SqlQuery::exec(const QVariantList &binds)
{
    m_columns.clear();
    for (int i = 0; i < binds.size(); ++i)
        m_query.bindValue(i, binds.at(i));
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
        throw std::out_of_range("no column " + column.toStdString() + " in result of: " +
                                m_sql.toStdString());
    return m_query.value(it.value());
}

bool SqlQuery::isNull(const QString &column) const
{
    return value(column).isNull();
}
