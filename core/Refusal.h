#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

// Why a command did not run: what the message box says and which field gets the focus.
// Domain code returns it (Refused) or throws it; either way nothing has been written.
// The one refusal type of every subsystem.
class Refusal : public std::exception
{
public:
    enum class Kind { Error, Warning, Information };

    Refusal() = default;
    // An empty title means the caption of the command that was refused.
    Refusal(QString title, QString text, QString field = {}, Kind kind = Kind::Error)
        : title(std::move(title)), text(std::move(text)), field(std::move(field)), kind(kind)
    {
    }

    const char *what() const noexcept override;

    QString title;
    QString text;
    QString field; // a field name the form maps to its control; empty for none
    Kind kind = Kind::Error;

private:
    mutable QByteArray m_what;
};

// Nothing when the command ran.
using Refused = std::optional<Refusal>;

// A record number typed into a box: digits, at least 1. Nothing for anything else.
std::optional<qint64> parseRecordNumber(const QString &text);
