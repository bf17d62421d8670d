#pragma once

#include <QString>

#include <optional>

// Why a command did not run: what the message box says and which field gets the focus.
struct Refusal
{
    enum class Kind { Error, Warning, Information };

    QString title;
    QString text;
    QString field; // a field name the form maps to its control; empty for none
    Kind kind = Kind::Error;
};

// Nothing when the command ran.
using Refused = std::optional<Refusal>;

// A record number typed into a box: digits, at least 1. Nothing for anything else.
std::optional<qint64> parseRecordNumber(const QString &text);
