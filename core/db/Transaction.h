#pragma once

class Database;

// One unit of work: everything done between construction and commit() happens, or none of
// it does. Destroying an uncommitted Transaction (an exception, an early return) rolls it
// back. Nested transactions become savepoints of the outer one.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    Database &db() const { return m_db; }
    bool isOuter() const { return m_level == 1; }

private:
    void rollback() noexcept;

    Database &m_db;
    int m_level;
    bool m_done = false;
};
