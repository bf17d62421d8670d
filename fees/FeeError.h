#pragma once

#include <QString>

#include <stdexcept>

// A refusal of a fee command: the message and title of the box a form shows, and the field
// to put the focus on. Nothing has been written when it is thrown.
class FeeError : public std::runtime_error
{
public:
    explicit FeeError(const QString &message, const QString &title = QString(),
                      const QString &field = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_title(title),
          m_field(field)
    {
    }

    const QString &message() const { return m_message; }
    const QString &title() const { return m_title; }
    const QString &field() const { return m_field; }

private:
    QString m_message;
    QString m_title;
    QString m_field;
};
