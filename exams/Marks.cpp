/*
 * Reads the text marks of a paper in three ways: what a stored mark counts for, whether a typed
 * mark fits the paper's maximum, and a subject's grand mark with its words. value and grand count
 * "A", "-" and empty as 0, while check accepts only digits or "A".
 */
#include "Marks.h"

#include "core/text/NumberWords.h"

namespace Marks {

namespace {
bool isDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool absentOrMissing(const QString &mark)
{
    const QString m = mark.trimmed();
    return m.isEmpty() || m == Absent || m == NoPractical;
}
} // namespace

qint64 value(const QString &mark)
{
    const QString m = mark.trimmed();
    // A mark longer than nine characters counts 0, as do "12.5" and "A"; "0012" counts 12.
    return isDigits(m) && m.size() <= 9 ? m.toLongLong() : 0;
}

Refused check(const QString &typed, qint64 maximum, const QString &where)
{
    const QString m = typed.trimmed();
    if (m == Absent)
        return std::nullopt;
    if (!isDigits(m) || m.size() > MaxDigits)
        return Refusal{QStringLiteral("Incorrect Marks"),
                       QStringLiteral("%1: \"%2\" is not a mark. Type the marks in digits, or A "
                                      "for absent.")
                           .arg(where, typed.left(20))};
    if (m.toLongLong() > maximum)
        return Refusal{QStringLiteral("Incorrect Marks"),
                       QStringLiteral("%1: Obtained marks cannot be greater that total Marks. "
                                      "Please Correct.")
                           .arg(where)};
    return std::nullopt;
}

Grand grand(const QString &theory, const QString &practical)
{
    // Absent only when neither part holds a number and at least one is "A". Theory "A" with
    // practical "-" gives "A", while "-" with "-" falls through to a sum of 0 and "Zero".
    if (absentOrMissing(theory) && absentOrMissing(practical) &&
        (theory.trimmed() == Absent || practical.trimmed() == Absent))
        return {Absent, AbsentWords};
    const qint64 sum = value(theory) + value(practical);
    QString words = NumberToText(sum);
    if (words.trimmed().isEmpty())
        words = ZeroWords;
    return {QString::number(sum), words};
}

} // namespace Marks
