#pragma once

#include <QString>
#include <stdexcept>

// A failed statement. Carries the engine's own text so a form can show it as it is.
class DbError : public std::runtime_error
{
public:
    enum class Kind { Other, Connection, UniqueViolation, ForeignKey, NotNull };

    DbError(const QString &message, const QString &sql = {}, Kind kind = Kind::Other,
            const QString &nativeCode = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_sql(sql), m_kind(kind),
          m_nativeCode(nativeCode)
    {
    }

    const QString &message() const { return m_message; }
    const QString &sql() const { return m_sql; }
    Kind kind() const { return m_kind; }
    const QString &nativeCode() const { return m_nativeCode; }
    bool isUniqueViolation() const { return m_kind == Kind::UniqueViolation; }

private:
    QString m_message;
    QString m_sql;
    Kind m_kind;
    QString m_nativeCode;
};
