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

QString bandText(const QList<Band> &bands, double percentage)
{
    for (const Band &b : bands) {
        if (percentage >= b.atLeast)
            return QString::fromLatin1(b.text);
    }
    // below every band (a negative percentage): the lowest band's text
    return QString::fromLatin1(bands.last().text);
}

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

bool passes(double percentage, int passingPercent)
{
    return passesEveryone(passingPercent) || percentage >= passingPercent;
}

QString ordinal(qint64 n)
{
    const qint64 lastTwo = n % 100;
    const qint64 last = n % 10;
    const char *suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        if (last == 1)
            suffix = "st";
        else if (last == 2)
            suffix = "nd";
        else if (last == 3)
            suffix = "rd";
    }
    return QString::number(n) + QLatin1String(suffix);
}

} // namespace ResultRules
