/*
 * Implements the result tables and ordinals in two matching forms: C++ functions that pick the
 * text for one value, and SQL CASE fragments with positional binds, so the database applies the
 * same thresholds to every row. Each table is a function-local static, built on first call and
 * returned by reference. bandText and bandSql both walk a table from its first band down, so the
 * first threshold reached wins. ordinal and ordinalSql share kSuffixes, so both forms give the
 * same suffix.
 */
#include "ResultRules.h"

namespace ResultRules {

const QList<Band> &subjectRemarks()
{
    // the office's own spellings, printed on the certificates as they stand
    static const QList<Band> bands = {
        {90, "Outstanding"},    {80, "Excellent"},     {70, "Very Good"},
        {60, "High Average"},   {50, "Statisfactory"}, {40, "Needs Improvement"},
        {0, "Unstatisfactory"},
    };
    return bands;
}

const QList<Band> &studentRemarks()
{
    static const QList<Band> bands = {
        {90, "OutStanding"},  {80, "Excellent"},        {70, "Very Good"},     {60, "High Average"},
        {50, "Satisfactory"}, {40, "Needs Improvemnt"}, {0, "UnSatisfactory"},
    };
    return bands;
}

const QList<Band> &updateRemarks()
{
    static const QList<Band> bands = {
        {90, "OutStanding"},   {80, "Excellent"}, {70, "Very Good"},    {60, "Good"},
        {50, "Above Average"}, {40, "Average"},   {35, "Satisfactory"}, {0, "Discouraging"},
    };
    return bands;
}

const QList<Band> &grades()
{
    static const QList<Band> bands = {
        {80, "A+"}, {70, "A"}, {60, "B"}, {50, "C"}, {40, "D"}, {33, "E"}, {0, " "},
    };
    return bands;
}

// Takes the first band whose threshold the percentage reaches, relying on the table's high-to-low
// order: 72.5 in subjectRemarks skips 90 and 80 and stops at 70, "Very Good".
QString bandText(const QList<Band> &bands, double percentage)
{
    for (const Band &b : bands) {
        if (percentage >= b.atLeast)
            return QString::fromLatin1(b.text);
    }
    // below every band (a negative percentage): the lowest band's text
    return QString::fromLatin1(bands.last().text);
}

// Every band but the last becomes a WHEN with two binds (threshold, then text), and the last band
// becomes the ELSE. A table of seven bands, such as grades, gives six WHENs and thirteen binds.
// expr is inserted as text once per WHEN. A NULL expr matches no WHEN in SQL, so it gets the last
// text. The caller must already have appended the binds of any placeholders that come before this
// fragment.
QString bandSql(const QList<Band> &bands, const QString &expr, QVariantList &binds)
{
    QString sql = QStringLiteral("(CASE");
    for (int i = 0; i + 1 < bands.size(); ++i) {
        sql += QStringLiteral(" WHEN %1 >= ? THEN ?").arg(expr);
        binds << bands.at(i).atLeast << QString::fromLatin1(bands.at(i).text);
    }
    sql += QStringLiteral(" ELSE ? END)");
    binds << QString::fromLatin1(bands.last().text);
    return sql;
}

// Above 100 the percentage is ignored. Otherwise the threshold itself passes: with 33, a
// percentage of 33.0 passes and 32.99 fails.
bool passes(double percentage, int passingPercent)
{
    return passesEveryone(passingPercent) || percentage >= passingPercent;
}

namespace {

// The English ordinal suffixes: the first rule whose remainder of n falls in its range
// gives the suffix, "th" when none does (11th to 13th, 111th, but 21st, 101st).
struct Suffix
{
    int modulo;
    int from;
    int to;
    const char *text;
};
constexpr Suffix kSuffixes[] = {
    {100, 11, 13, "th"}, {10, 1, 1, "st"}, {10, 2, 2, "nd"}, {10, 3, 3, "rd"}};
constexpr const char *kOtherSuffix = "th";

} // namespace

// The 100-based rule comes first, so 112 (remainder 12) takes "th" before the 10-based rule could
// give "nd". A negative n leaves negative remainders that match no rule, so -1 gives "-1th".
QString ordinal(qint64 n)
{
    const char *suffix = kOtherSuffix;
    for (const Suffix &s : kSuffixes) {
        const qint64 r = n % s.modulo;
        if (r >= s.from && r <= s.to) {
            suffix = s.text;
            break;
        }
    }
    return QString::number(n) + QLatin1String(suffix);
}

// Only the suffix texts are bound, four WHENs and the ELSE, five binds in all. The moduli and
// ranges are written into the SQL as literals. expr appears five times: once in the CAST and once
// in each WHEN.
QString ordinalSql(const QString &expr, QVariantList &binds)
{
    QString sql = QStringLiteral("(CAST(%1 AS TEXT) || CASE").arg(expr);
    for (const Suffix &s : kSuffixes) {
        sql += QStringLiteral(" WHEN ") + expr + QStringLiteral(" % ") +
               QStringLiteral("%1 BETWEEN %2 AND %3 THEN ?").arg(s.modulo).arg(s.from).arg(s.to);
        binds << QString::fromLatin1(s.text);
    }
    sql += QStringLiteral(" ELSE ? END)");
    binds << QString::fromLatin1(kOtherSuffix);
    return sql;
}

} // namespace ResultRules
