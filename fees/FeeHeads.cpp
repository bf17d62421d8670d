#include "FeeHeads.h"

namespace FeeHeads {

QStringList structureColumns()
{
    QStringList out;
    for (const FeeHead &h : kFeeHeads) {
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
