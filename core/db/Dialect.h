#pragma once

#include "DbUrl.h"

#include <QString>

// The few places where SQLite and PostgreSQL need different SQL text.
class Dialect
{
public:
    explicit Dialect(DbUrl::Engine engine) : m_engine(engine) {}

    DbUrl::Engine engine() const { return m_engine; }
    bool isPostgres() const { return m_engine == DbUrl::Engine::PostgreSQL; }

    // Statement that opens an outer transaction. SQLite takes the write lock at once, so
    // serial numbers read inside it cannot be taken by another writer before commit.
    QString beginTransaction() const;
    // Case-insensitive LIKE operator.
    QString ilike() const;
    // Year / month / day of a date expression as an integer.
    QString yearOf(const QString &expr) const;
    QString monthOf(const QString &expr) const;
    QString dayOf(const QString &expr) const;
    // Text of a value expression (for concatenation).
    QString asText(const QString &expr) const;
    QString dropView(const QString &name) const;
    // Column type for a schema type name ("int", "money", "real", "text", "date", ...).
    QString columnType(const QString &type, int length) const;
    // Statement that serialises serial-number allocation for a key inside the current
    // transaction, or empty when the engine's transaction lock already does it.
    QString serialLock() const;

private:
    DbUrl::Engine m_engine;
};
