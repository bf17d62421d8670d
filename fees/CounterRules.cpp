/*
 * Works out the counter's figures and chooses the receipt's message and layout from plain values,
 * with no database or window involved.
 */
#include "CounterRules.h"

#include "core/SchoolCodes.h"

namespace CounterRules {

Totals totals(const QHash<QString, qint64> &heads, qint64 previousBalance, qint64 received,
              qint64 amount)
{
    // Starts from the previous balance and adds every head, subtracting the one whose key is
    // "Disc" in any case. Heads 2000 and Disc 300 with a previous balance of 500 give a net total
    // of 2200; with 1000 received the net balance is 1200; an amount of 700 leaves 500.
    Totals t;
    t.netTotal = previousBalance;
    for (auto it = heads.cbegin(); it != heads.cend(); ++it)
        t.netTotal += it.key().compare(QLatin1String("Disc"), Qt::CaseInsensitive) == 0
                          ? -it.value()
                          : it.value();
    t.netBalance = t.netTotal - received;
    t.balanceAfter = t.netBalance - amount;
    return t;
}

bool isSmsNumber(const QString &cellNo)
{
    // Only the length and the "03" prefix are checked; the other characters need not be digits.
    return cellNo.size() == 11 && cellNo.startsWith(QLatin1String("03"));
}

QString receiptSmsText(const QString &regTag, qint64 amount, const QString &studentName,
                       const QString &className, const QString &newBalance)
{
    return QStringLiteral("From: %1. Fee amount of Rs. %2 is received in account of %3 Class "
                          ":%4: New Balance=%5")
        .arg(regTag.toUpper())
        .arg(amount)
        .arg(studentName.toUpper(), className, newBalance);
}

ReceiptVariant receiptVariant(int schoolCode)
{
    // Any code other than the two named in SchoolCodes gives Standard, and receiptLayout maps
    // Standard to rptFeeReceipt1.
    switch (schoolCode) {
    case SchoolCodes::Receipt11:
        return ReceiptVariant::Code11;
    case SchoolCodes::Receipt17:
        return ReceiptVariant::Code17;
    default:
        return ReceiptVariant::Standard;
    }
}

QString receiptLayout(ReceiptVariant variant)
{
    switch (variant) {
    case ReceiptVariant::Code11:
        return QStringLiteral("rptFeeReceipt11");
    case ReceiptVariant::Code17:
        return QStringLiteral("rptFeeReceipt17");
    case ReceiptVariant::Standard:
        break;
    }
    return QStringLiteral("rptFeeReceipt1");
}

} // namespace CounterRules
