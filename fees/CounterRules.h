#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The fee counter's small rules, apart from any window: the figures it shows, the
// receipt's text message and which receipt layout a school prints.
namespace CounterRules {

struct Totals
{
    qint64 netTotal = 0;     // every head and the previous balance, less the discount
    qint64 netBalance = 0;   // net total less what the month has received
    qint64 balanceAfter = 0; // net balance less the amount being received
};
// heads: the head boxes by column (FeeHeads::correctableColumns()); "Disc" is subtracted.
Totals totals(const QHash<QString, qint64> &heads, qint64 previousBalance, qint64 received,
              qint64 amount);

// A number the receipt's text message can go to: 11 characters starting "03".
bool isSmsNumber(const QString &cellNo);
QString receiptSmsText(const QString &regTag, qint64 amount, const QString &studentName,
                       const QString &className, const QString &newBalance);

// The receipt layouts of the school variants (Info row 6 CHK, the session's SchoolCode).
enum class ReceiptVariant {
    Standard, // every other code
    Code11,   // a narrow receipt
    Code17,   // with the picture and the amount due after the due date
};
ReceiptVariant receiptVariant(int schoolCode);
QString receiptLayout(ReceiptVariant variant);

} // namespace CounterRules
