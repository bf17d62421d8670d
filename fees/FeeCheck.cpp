#include "FeeCheck.h"

#include "FeeLedger.h"

#include "core/db/Database.h"
#include "core/db/SqlQuery.h"

#include <QHash>

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

QString show(const std::optional<qint64> &v)
{
    return v ? QString::number(*v) : QStringLiteral("empty");
}

struct MonthTotals
{
    std::optional<qint64> gtotal;
    qint64 rec = 0;
    qint64 receipts = 0;
    bool hasReceipts = false;
};

} // namespace

QString FeeViolation::toString() const
{
    QString where = stid ? QStringLiteral("student %1").arg(stid) : QStringLiteral("fee months");
    if (!month.isEmpty())
        where += QLatin1Char(' ') + month;
    return QStringLiteral("%1: %2: %3").arg(where, rule, detail);
}

QList<FeeViolation> checkFees(Database &db)
{
    QList<FeeViolation> out;
    QHash<std::pair<qint64, QString>, MonthTotals> months;

    const qint64 open =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM FeeMonthCrt WHERE Clos = 0")).toLongLong();
    if (open > 1)
        out << FeeViolation{
            0, {}, QStringLiteral("Open months"), QStringLiteral("%1 months are open").arg(open)};

    {
        SqlQuery q(db, QStringLiteral("SELECT STID, %1 FROM MonthFee ORDER BY STID, SNO")
                           .arg(FeeLedger::windowColumnsSql()));
        q.exec();
        qint64 stid = -1;
        QList<FeeChainRow> rows;
        const auto checkChain = [&]() {
            // only the last three records are kept chained; older ones may differ legitimately
            for (qsizetype i = qMax<qsizetype>(1, rows.size() - 2); i < rows.size(); ++i) {
                const FeeChainRow &r = rows.at(i);
                const std::optional<qint64> before = rows.at(i - 1).stored[4];
                if (r.stored[1].value_or(0) != before.value_or(0))
                    out << FeeViolation{stid, r.month, QStringLiteral("Prev"),
                                        QStringLiteral("Prev %1, the previous month's Bal %2")
                                            .arg(show(r.stored[1]), show(before))};
            }
        };
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            if (id != stid) {
                checkChain();
                rows.clear();
                stid = id;
            }
            const FeeChainRow r = FeeLedger::readChainRow(q, 1);
            rows << r;
            const qint64 total = r.headSum + r.fine - r.disc + r.ltFine;
            if (r.stored[0] != total)
                out << FeeViolation{id, r.month, QStringLiteral("Total"),
                                    QStringLiteral("Total %1, the heads give %2")
                                        .arg(show(r.stored[0]))
                                        .arg(total)};
            if (r.stored[2] != r.stored[0].value_or(0) + r.stored[1].value_or(0))
                out << FeeViolation{id, r.month, QStringLiteral("GTotal"),
                                    QStringLiteral("GTotal %1, Total + Prev = %2")
                                        .arg(show(r.stored[2]))
                                        .arg(r.stored[0].value_or(0) + r.stored[1].value_or(0))};
            if (r.stored[4] != r.stored[2].value_or(0) - r.stored[3].value_or(0))
                out << FeeViolation{id, r.month, QStringLiteral("Bal"),
                                    QStringLiteral("Bal %1, GTotal - Rec = %2")
                                        .arg(show(r.stored[4]))
                                        .arg(r.stored[2].value_or(0) - r.stored[3].value_or(0))};
            MonthTotals &t = months[{id, r.month}];
            t.gtotal = r.stored[2];
            t.rec = r.stored[3].value_or(0);
        }
        checkChain();
    }

    {
        SqlQuery q(db, QStringLiteral(
                           "SELECT STID, Mont, SNO, RecNo, dat, Rec, Gtotal, Bal FROM RecDetail "
                           "ORDER BY STID, Mont"));
        q.exec();
        std::pair<qint64, QString> key{-1, QString()};
        QList<ReceiptRow> receipts;
        const auto checkMonth = [&]() {
            if (receipts.isEmpty())
                return;
            const auto it = months.find(key);
            if (it == months.end()) {
                out << FeeViolation{
                    key.first, key.second, QStringLiteral("Receipt"),
                    QStringLiteral("%1 receipt(s) without a fee record").arg(receipts.size())};
                return;
            }
            it->hasReceipts = true;
            sortReceipts(receipts);
            qint64 g = it->gtotal.value_or(0);
            for (const ReceiptRow &r : receipts) {
                it->receipts += r.rec;
                if (r.gtotal != g || r.bal != g - r.rec)
                    out << FeeViolation{
                        key.first, key.second, QStringLiteral("Receipt chain"),
                        QStringLiteral("receipt %1 (serial %2): Gtotal %3, Bal %4; expected %5, %6")
                            .arg(r.recNo)
                            .arg(r.sno)
                            .arg(show(r.gtotal), show(r.bal))
                            .arg(g)
                            .arg(g - r.rec)};
                g -= r.rec;
            }
        };
        while (q.next()) {
            const std::pair<qint64, QString> k{q.value(0).toLongLong(), q.value(1).toString()};
            if (k != key) {
                checkMonth();
                receipts.clear();
                key = k;
            }
            ReceiptRow r;
            r.sno = q.value(2).toLongLong();
            r.recNo = q.value(3).toLongLong();
            r.date = q.value(4).toDate();
            r.rec = moneyOrZero(q.value(5));
            r.gtotal = moneyValue(q.value(6));
            r.bal = moneyValue(q.value(7));
            receipts << r;
        }
        checkMonth();
    }

    for (auto it = months.cbegin(); it != months.cend(); ++it) {
        if (it->rec != it->receipts)
            out << FeeViolation{
                it.key().first, it.key().second, QStringLiteral("Rec"),
                QStringLiteral("Rec %1, the receipts add up to %2").arg(it->rec).arg(it->receipts)};
    }
    std::sort(out.begin(), out.end(), [](const FeeViolation &a, const FeeViolation &b) {
        return std::tie(a.stid, a.month, a.rule) < std::tie(b.stid, b.month, b.rule);
    });
    return out;
}
