/*
 * Keeps a student's MonthFee arrears chain and the RecDetail receipts under it consistent. recalc
 * loads the records with the highest SNOs, recomputes Total, Prev, GTotal and Bal with
 * chainFeeRows, and writes back only the rows that differ from what was read. For each written row
 * whose GTotal moved, the month's receipts are re-chained from the new GTotal, and each written
 * row with a session is posted to SessionFee. Every prepared query is created on first use and
 * reused for the life of the FeeLedger.
 */
#include "FeeLedger.h"

#include "FeeHeads.h"

#include "core/Money.h"
#include "core/db/Database.h"
#include "core/db/RowWriter.h"
#include "core/db/SqlQuery.h"

#include <algorithm>
#include <limits>

std::optional<qint64> moneyValue(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return v.toLongLong();
    default:
        break;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return roundHalfAway(d);
}

qint64 moneyOrZero(const QVariant &v)
{
    return moneyValue(v).value_or(0);
}

void FeeChainRow::markStored()
{
    stored = {total, prev, gtotal, rec, bal};
}

bool FeeChainRow::changed() const
{
    // A stored value that was NULL compares unequal to every amount, so a row with any NULL chain
    // column is always rewritten.
    return stored[0] != total || stored[1] != prev || stored[2] != gtotal || stored[3] != rec ||
           stored[4] != bal;
}

void chainFeeRows(QList<FeeChainRow> &rows)
{
    qint64 running = 0;
    for (int i = 0; i < rows.size(); ++i) {
        FeeChainRow &r = rows[i];
        r.total = r.headSum + r.fine - r.disc + r.ltFine;
        if (i > 0)
            r.prev = running;
        r.gtotal = r.total + r.prev;
        // headSum 2000, disc 200, ltFine 100 and fine 0 give total 1900. With prev 500, gtotal is
        // 2400, and rec 1000 leaves bal 1400, which becomes the next row's prev.
        r.bal = r.gtotal - r.rec;
        running = r.bal;
    }
}

void sortReceipts(QList<ReceiptRow> &receipts)
{
    std::stable_sort(receipts.begin(), receipts.end(),
                     [](const ReceiptRow &a, const ReceiptRow &b) {
                         // Receipts without a valid date sort before all dated ones. Ties fall
                         // back to SNO, so the order is deterministic.
                         const qint64 da = a.date.isValid() ? a.date.toJulianDay()
                                                            : std::numeric_limits<qint64>::min();
                         const qint64 db = b.date.isValid() ? b.date.toJulianDay()
                                                            : std::numeric_limits<qint64>::min();
                         return da != db ? da < db : a.sno < b.sno;
                     });
}

QList<int> chainReceipts(QList<ReceiptRow> &receipts, qint64 monthGTotal)
{
    QList<int> changed;
    qint64 g = monthGTotal;
    for (int i = 0; i < receipts.size(); ++i) {
        ReceiptRow &r = receipts[i];
        // Each receipt starts from the balance left by the one before it. A month GTotal of 2400
        // and a receipt of 1000 give bal 1400, and the next receipt starts from 1400.
        const qint64 bal = g - r.rec;
        if (r.gtotal != g || r.bal != bal) {
            r.gtotal = g;
            r.bal = bal;
            changed << i;
        }
        g = bal;
    }
    return changed;
}

FeeLedger::FeeLedger(Database &db) : m_db(db)
{
}

FeeLedger::~FeeLedger() = default;

QString FeeLedger::windowColumnsSql(const QString &prefix)
{
    // Column order here is the positional contract readChainRow reads by: %1 is the head sum and
    // %2 is the prefix.
    return QStringLiteral("%2SNO, %2Mont, %2SchSession, %1 AS HeadSum, %2Fine, %2Disc, %2LtFine, "
                          "%2Total, %2Prev, %2GTotal, %2Rec, %2Bal")
        .arg(FeeHeads::netSumSql(prefix), prefix);
}

QString FeeLedger::lockClause(const Database &db)
{
    // Only Postgres locks the window rows, which keeps another transaction from changing them
    // between read and write.
    return db.isPostgres() ? QStringLiteral(" FOR UPDATE") : QString();
}

FeeChainRow FeeLedger::readChainRow(const SqlQuery &q, int first)
{
    // by position, in the order of windowColumnsSql(): this runs for every record read
    FeeChainRow r;
    r.sno = q.value(first).toLongLong();
    r.month = q.value(first + 1).toString();
    r.session = q.value(first + 2).toString();
    r.headSum = moneyOrZero(q.value(first + 3));
    r.fine = moneyOrZero(q.value(first + 4));
    r.disc = moneyOrZero(q.value(first + 5));
    r.ltFine = moneyOrZero(q.value(first + 6));
    for (int i = 0; i < 5; ++i)
        r.stored[static_cast<size_t>(i)] = moneyValue(q.value(first + 7 + i));
    r.total = r.stored[0].value_or(0);
    r.prev = r.stored[1].value_or(0);
    r.gtotal = r.stored[2].value_or(0);
    r.rec = r.stored[3].value_or(0);
    r.bal = r.stored[4].value_or(0);
    return r;
}

QList<FeeChainRow> FeeLedger::loadWindow(qint64 stid)
{
    if (!m_window)
        m_window = std::make_unique<SqlQuery>(
            m_db,
            QStringLiteral("SELECT %1 FROM MonthFee WHERE STID = ? AND SNO >= "
                           "(SELECT MAX(SNO) FROM MonthFee WHERE STID = ?) - 2 ORDER BY SNO%2")
                .arg(windowColumnsSql(), lockClause(m_db)));
    m_window->exec({stid, stid});
    QList<FeeChainRow> rows;
    while (m_window->next())
        rows << readChainRow(*m_window);
    return rows;
}

void FeeLedger::writeChanged(qint64 stid, QList<FeeChainRow> &rows,
                             const QString &rechainedByCaller)
{
    for (FeeChainRow &r : rows) {
        if (!r.changed())
            continue;
        if (!m_writeChain)
            m_writeChain = std::make_unique<SqlQuery>(
                m_db, QStringLiteral(
                          "UPDATE MonthFee SET Total = ?, Prev = ?, GTotal = ?, Rec = ?, Bal = ? "
                          "WHERE STID = ? AND SNO = ?"));
        m_writeChain->exec({r.total, r.prev, r.gtotal, r.rec, r.bal, stid, r.sno});
        // This must be read before markStored, because markStored overwrites the stored GTotal
        // that the comparison uses.
        const bool moved = r.gtotalChanged();
        r.markStored();
        if (r.month == rechainedByCaller)
            continue; // the caller re-chains and posts that month itself
        if (moved)
            rechain(stid, r.month, r.gtotal);
        // the session summary shows what the record holds now, for every month it moved
        if (!r.session.isEmpty())
            postSessionFee(stid, r.session, Month::parse(r.month), r.gtotal, r.rec, r.bal);
    }
}

QList<FeeChainRow> FeeLedger::recalc(qint64 stid, const QString &rechainedByCaller)
{
    QList<FeeChainRow> rows = loadWindow(stid);
    chainFeeRows(rows);
    writeChanged(stid, rows, rechainedByCaller);
    return rows;
}

std::optional<FeeChainRow> FeeLedger::recalcIncluding(qint64 stid, const QString &month,
                                                      const QString &rechainedByCaller)
{
    QList<FeeChainRow> rows = recalc(stid, rechainedByCaller);
    for (const FeeChainRow &r : rows) {
        if (r.month == month)
            return r;
    }
    // The requested month is outside the window, so it is read on its own. As the first row of a
    // one-row list, it keeps its stored Prev.
    if (!m_oneRow)
        m_oneRow = std::make_unique<SqlQuery>(
            m_db, QStringLiteral("SELECT %1 FROM MonthFee WHERE STID = ? AND Mont = ?")
                      .arg(windowColumnsSql()));
    m_oneRow->exec({stid, month});
    if (!m_oneRow->next())
        return std::nullopt;
    QList<FeeChainRow> alone{readChainRow(*m_oneRow)};
    // Draining any further rows with the same month leaves the query finished; only the first row
    // is used.
    while (m_oneRow->next()) {
    }
    chainFeeRows(alone);
    writeChanged(stid, alone, rechainedByCaller);
    return alone.first();
}

QList<ReceiptRow> FeeLedger::loadReceipts(qint64 stid, const QString &month)
{
    if (!m_receipts)
        m_receipts = std::make_unique<SqlQuery>(
            m_db, QStringLiteral("SELECT SNO, RecNo, dat, Rec, Gtotal, Bal FROM RecDetail "
                                 "WHERE STID = ? AND Mont = ?"));
    m_receipts->exec({stid, month});
    QList<ReceiptRow> out;
    while (m_receipts->next()) {
        ReceiptRow r;
        r.sno = m_receipts->value(0).toLongLong();
        r.recNo = m_receipts->value(1).toLongLong();
        r.date = m_receipts->value(2).toDate();
        r.rec = moneyOrZero(m_receipts->value(3));
        r.gtotal = moneyValue(m_receipts->value(4));
        r.bal = moneyValue(m_receipts->value(5));
        out << r;
    }
    sortReceipts(out);
    return out;
}

void FeeLedger::updateReceipt(qint64 stid, const ReceiptRow &r)
{
    if (!m_updateReceipt)
        m_updateReceipt = std::make_unique<SqlQuery>(
            m_db,
            QStringLiteral("UPDATE RecDetail SET Gtotal = ?, Bal = ? WHERE STID = ? AND SNO = ?"));
    // A receipt whose GTotal or Bal is missing is written as 0.
    m_updateReceipt->exec({r.gtotal.value_or(0), r.bal.value_or(0), stid, r.sno});
}

void FeeLedger::rechain(qint64 stid, const QString &month, qint64 monthGTotal)
{
    QList<ReceiptRow> receipts = loadReceipts(stid, month);
    for (int i : chainReceipts(receipts, monthGTotal))
        updateReceipt(stid, receipts.at(i));
}

void FeeLedger::postSessionFee(qint64 stid, const QString &session, const Month &month,
                               qint64 gtotal, qint64 rec, qint64 bal)
{
    if (!month.isValid())
        return;
    // Each month writes different SessionFee columns, so the ledger keeps one writer per calendar
    // month, at index 0 to 11.
    std::unique_ptr<RowWriter> &w = m_sessionFee[static_cast<size_t>(month.month() - 1)];
    if (!w)
        w = std::make_unique<RowWriter>(sessionFeeWriter(m_db, month));
    w->add({stid, session, gtotal, rec, bal});
    // Flushing on every call writes the row immediately instead of batching it.
    w->flush();
}

RowWriter FeeLedger::sessionFeeWriter(Database &db, const Month &month)
{
    const QString m = month.shortName();
    // The upsert key is the student and session, so each pair keeps a single SessionFee row. The
    // month's short name plus F, R or B picks its GTotal, receipt and balance columns.
    return RowWriter::upsert(db, QStringLiteral("SessionFee"),
                             {QStringLiteral("STID"), QStringLiteral("SchSession"),
                              m + QLatin1Char('F'), m + QLatin1Char('R'), m + QLatin1Char('B')},
                             {QStringLiteral("STID"), QStringLiteral("SchSession")});
}
