/*
 * Builds the SQL column lists that fee routines use from the kFeeHeads table, so every list
 * follows head order and names only the columns the table declares, and parses amounts typed into
 * fee boxes. Heads without a concession contribute only their net column.
 */
#include "FeeHeads.h"

namespace FeeHeads {

std::optional<qint64> parseAmount(const QString &typed)
{
    const QString text = typed.trimmed();
    // twelve digits at most, so the value below cannot overflow
    if (text.isEmpty() || text.size() > 12)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        // Comparing QChar code points rejects every non-ASCII digit, so "１５" and "١٥" fail.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        // "1500" accumulates as 1, 15, 150, 1500.
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

QStringList structureColumns()
{
    QStringList out;
    for (const FeeHead &h : kFeeHeads) {
        // The transport head has no Fee column because its amount is the route fare, so it is
        // skipped.
        if (h.feeColumn)
            out << QString::fromLatin1(h.feeColumn);
    }
    out << QStringLiteral("LateF");
    return out;
}

QStringList concessionAmountColumns()
{
    QStringList out;
    for (const FeeHead &h : kFeeHeads) {
        if (h.hasConcession())
            out << QString::fromLatin1(h.concAmount);
    }
    return out;
}

QStringList concessionKindColumns()
{
    QStringList out;
    for (const FeeHead &h : kFeeHeads) {
        if (h.hasConcession())
            out << QString::fromLatin1(h.concKind);
    }
    return out;
}

QStringList monthFeeHeadColumns()
{
    QStringList out;
    for (const FeeHead &h : kFeeHeads) {
        // Admission yields RegFT, RegFc, RegFCT, RegF, while Security yields only SecurityF.
        if (h.hasConcession())
            out << QString::fromLatin1(h.fullCol) << QString::fromLatin1(h.kindCol)
                << QString::fromLatin1(h.concCol);
        out << QString::fromLatin1(h.netCol);
    }
    return out;
}

QStringList netColumns()
{
    QStringList out;
    for (const FeeHead &h : kFeeHeads)
        out << QString::fromLatin1(h.netCol);
    return out;
}

QString netSumSql(const QString &prefix)
{
    QStringList terms;
    for (const FeeHead &h : kFeeHeads)
        terms << QStringLiteral("COALESCE(%1%2, 0)").arg(prefix, QLatin1String(h.netCol));
    return terms.join(QStringLiteral(" + "));
}

const FeeHead *headByNetColumn(const QString &column)
{
    for (const FeeHead &h : kFeeHeads) {
        if (column.compare(QLatin1String(h.netCol), Qt::CaseInsensitive) == 0)
            return &h;
    }
    return nullptr;
}

QStringList correctableColumns()
{
    return netColumns() << QStringLiteral("LtFine") << QStringLiteral("Disc");
}

} // namespace FeeHeads
