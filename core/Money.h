#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Money is kept in whole currency units. Every "nearest whole number" in the fee, salary
// and discount rules goes through roundHalfAway, so all of them round alike.
qint64 roundHalfAway(double value);
// A share that keeps two decimals (a prorated fare), rounded the same way.
double roundToPaise(double value);

// "1234.00", "-50.00": the amount format of sums and reports.
QString formatMoney(qint64 amount);

// The range of every amount the office types or imports: 0 to 999,999,999,999 (a trillion
// less one). Sums of many amounts stay far inside qint64.
inline constexpr qint64 MaxMoney = 999'999'999'999LL;

// An amount typed by a person or read from a file: ASCII digits with an optional ".00" (no
// paise are kept); surrounding spaces ignored. Nothing for anything else: thousands commas,
// letters ("15OO"), signs, NaN, infinity, fractions, other scripts' digits, and values past
// MaxMoney. An empty text is nothing too; callers decide whether empty means 0.
std::optional<qint64> parseMoney(const QString &text);

// A whole number typed by a person: ASCII digits only, within [min, max].
std::optional<qint64> parseWholeNumber(const QString &text, qint64 min, qint64 max);

// Whether an amount computed or passed in by a program lies in the range parseMoney takes.
constexpr bool isMoneyInRange(qint64 amount)
{
    return amount >= 0 && amount <= MaxMoney;
}

// A percentage such as the late fine's: 0 to 100, finite.
bool isPercentInRange(double percent);
// "5", "12.5", "100": ASCII digits with an optional decimal part, 0 to 100. Nothing for
// signs, exponents, NaN, infinity and thousands commas.
std::optional<double> parsePercent(const QString &text);

// "an amount of 0 to 999999999999": how messages name the range.
QString moneyRangeText();
