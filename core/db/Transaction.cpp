#include "Transaction.h"

#include "Database.h"

#include <QSqlQuery>

Transaction::Transaction(Database &db) : m_db(db), m_level(db.m_txDepth + 1)
{
    if (m_level == 1)
        m_db.exec(m_db.dialect().beginTransaction());
    else
        m_db.exec(QStringLiteral("SAVEPOINT sp%1").arg(m_level));
    m_db.m_txDepth = m_level;
}

Transaction::~Transaction()
{
    if (!m_done)
        rollback();
}

void Transaction::commit()
{
    if (m_done)
        return;
    if (m_level == 1)
        m_db.exec(QStringLiteral("COMMIT"));
    else
        m_db.exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(m_level));
    m_done = true;
    m_db.m_txDepth = m_level - 1;
}

void Transaction::rollback() noexcept
{
    m_done = true;
    m_db.m_txDepth = m_level - 1;
    // A rollback must not throw from a destructor; a failed one leaves the engine to end the
    // transaction when the connection closes.
    QSqlQuery q(m_db.handle());
    if (m_level == 1)
        q.exec(QStringLiteral("ROLLBACK"));
    else if (q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT sp%1").arg(m_level)))
        q.exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(m_level));
}
