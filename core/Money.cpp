#include "Money.h"

#include <QRegularExpression>

#include <cmath>

qint64 roundHalfAway(double value)
{
    return static_cast<qint64>(std::llround(value));
}

double roundToPaise(double value)
{
    return double(roundHalfAway(value * 100)) / 100;
}

QString formatMoney(qint64 amount)
{
    return QString::number(amount) + QStringLiteral(".00");
}

namespace {
// only ASCII digits: QString::toLongLong alone would take other scripts' digits and signs
std::optional<qint64> asciiDigits(const QString &digits, qint64 max)
{
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    qint64 v = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        v = v * 10 + (c.unicode() - '0');
    }
    if (v > max)
        return std::nullopt;
    return v;
}
} // namespace

std::optional<qint64> parseMoney(const QString &text)
{
    // digits only, as the amount boxes take them: "1,000" reads as 1 or 1000 depending on
    // who typed it, so it is refused rather than guessed
    static const QRegularExpression shape(QStringLiteral("^\\d+(\\.0{1,2})?$"));
    const QString t = text.trimmed();
    if (!shape.match(t).hasMatch())
        return std::nullopt;
    return asciiDigits(t.section(QLatin1Char('.'), 0, 0), MaxMoney);
}

std::optional<qint64> parseWholeNumber(const QString &text, qint64 min, qint64 max)
{
    const auto v = asciiDigits(text.trimmed(), max);
    if (!v || *v < min)
        return std::nullopt;
    return v;
}

bool isPercentInRange(double percent)
{
    // NaN fails both comparisons
    return percent >= 0.0 && percent <= 100.0;
}

std::optional<double> parsePercent(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{1,3}(\\.\\d{1,4})?$"));
    const QString t = text.trimmed();
    if (!shape.match(t).hasMatch())
        return std::nullopt;
    const double v = t.toDouble();
    if (!isPercentInRange(v))
        return std::nullopt;
    return v;
}

QString moneyRangeText()
{
    return QStringLiteral("an amount of 0 to %1").arg(MaxMoney);
}
