#pragma once

#include "core/Refusal.h"

#include <QString>

#include <optional>

// The marks of one paper as the mark rows keep them: digits, "A" for absent, or "-" for the
// practical part of a subject that has none.
namespace Marks {

inline const QString Absent = QStringLiteral("A");
inline const QString NoPractical = QStringLiteral("-");
inline const QString AbsentWords = QStringLiteral("Absent");
inline const QString ZeroWords = QStringLiteral("Zero");

// Longest mark typed: four digits are more than any paper's maximum.
inline constexpr int MaxDigits = 4;

// What a stored mark counts for: "A", "-", empty and null count 0.
qint64 value(const QString &mark);

// A typed mark: digits or "A", at most the maximum. Refused otherwise; where names the row
// ("Roll No 12") in the message.
Refused check(const QString &typed, qint64 maximum, const QString &where);

// The grand mark of a subject and its words: "A" and "Absent" when both parts are absent or
// missing, else the sum of the two parts in words ("Zero" for none).
struct Grand
{
    QString obtained;
    QString inWords;
};
Grand grand(const QString &theory, const QString &practical);

} // namespace Marks
