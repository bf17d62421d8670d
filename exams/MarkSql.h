#pragma once

#include <QString>

class Dialect;

// SQL fragments over the mark columns, which hold text: digits, "A" for absent, "-" for no
// practical test.
namespace MarkSql {

// The number a mark expression holds (up to 15 characters of digits with an optional
// decimal point), or 0 for anything else: "A", "-", empty, null.
QString numberOf(const Dialect &dialect, const QString &expr);
// A real expression rounded to digits decimals.
QString roundTo(const Dialect &dialect, const QString &expr, int digits);
// A number as a mark is written: whole numbers without a decimal point.
QString asMarkText(const QString &number);

} // namespace MarkSql
