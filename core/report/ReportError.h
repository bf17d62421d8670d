#pragma once

#include <QString>

#include <stdexcept>

// A report that cannot be made: a missing or malformed layout, or a request that does not
// fit its layout. Database failures stay DbError.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
