#pragma once

#include "core/Month.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>

class Database;
class RowWriter;
class SqlQuery;

// Money read from a column: null stays empty; a fractional legacy value is rounded.
std::optional<qint64> moneyValue(const QVariant &v);
qint64 moneyOrZero(const QVariant &v);

// The values of one MonthFee record that the arrears chain reads and writes.
struct FeeChainRow
{
    qint64 sno = 0;
    QString month;
    QString session;
    qint64 headSum = 0; // the heads' net amounts
    qint64 fine = 0;
    qint64 disc = 0;
    qint64 ltFine = 0;
    qint64 total = 0;
    qint64 prev = 0;
    qint64 gtotal = 0;
    qint64 rec = 0;
    qint64 bal = 0;
    // Total, Prev, GTotal, Rec, Bal as read; empty for a column without a value or a new row.
    std::array<std::optional<qint64>, 5> stored{};

    // Keeps the current values as the stored ones.
    void markStored();
    bool changed() const;
    bool gtotalChanged() const { return stored[2] != gtotal; }
};

// The rule of RecalcFee over a student's window, rows in serial order: Total from the heads,
// fine, discount and late fine; the first row keeps its Prev, every later one carries the
// previous row's Bal; GTotal = Total + Prev; Bal = GTotal - Rec.
void chainFeeRows(QList<FeeChainRow> &rows);

// One receipt (RecDetail row) of a student's month.
struct ReceiptRow
{
    qint64 sno = 0;
    qint64 recNo = 0;
    QDate date;
    qint64 rec = 0;
    std::optional<qint64> gtotal;
    std::optional<qint64> bal;
};

// Receipts in the order of their chain: date, then serial (an undated receipt first).
void sortReceipts(QList<ReceiptRow> &receipts);
// Each receipt's Gtotal is the amount due before it, starting from the month's GTotal.
// Returns the indexes of the receipts whose values changed.
QList<int> chainReceipts(QList<ReceiptRow> &receipts, qint64 monthGTotal);

// The statements the fee routines share, prepared once per connection and reused.
class FeeLedger
{
public:
    explicit FeeLedger(Database &db);
    ~FeeLedger();
    FeeLedger(const FeeLedger &) = delete;
    FeeLedger &operator=(const FeeLedger &) = delete;

    Database &db() const { return m_db; }

    // RecalcFee: recomputes the student's last three records, writes the changed ones and
    // re-chains the receipts of any month whose GTotal changed (except the month a caller
    // re-chains itself). Runs inside the caller's transaction. Returns the window after it.
    QList<FeeChainRow> recalc(qint64 stid, const QString &rechainedByCaller = QString());
    // The student's last three records, locked for this transaction: every writer of fee
    // records locks a student's window before it changes any of it, in serial order.
    QList<FeeChainRow> loadWindow(qint64 stid);
    // recalc(), and the month's record on its own when it is older than the window.
    // Returns that record, or nothing when the student has none for the month.
    std::optional<FeeChainRow> recalcIncluding(qint64 stid, const QString &month,
                                               const QString &rechainedByCaller = QString());
    // Writes the computed values of rows that changed; re-chains receipts where GTotal moved
    // and posts the changed rows to the session summary (except the caller's own month).
    void writeChanged(qint64 stid, QList<FeeChainRow> &rows,
                      const QString &rechainedByCaller = QString());

    QList<ReceiptRow> loadReceipts(qint64 stid, const QString &month);
    void updateReceipt(qint64 stid, const ReceiptRow &r);
    // RechainReceipts for one month: reads the receipts and chains them from monthGTotal.
    void rechain(qint64 stid, const QString &month, qint64 monthGTotal);

    // PostSessionFee for one record: the month's F, R and B columns of the student's
    // session row, added when missing.
    void postSessionFee(qint64 stid, const QString &session, const Month &month, qint64 gtotal,
                        qint64 rec, qint64 bal);
    // The writer behind it, for a caller that posts many students' rows of one month at once:
    // each row is STID, SchSession, then the month's F, R and B.
    static RowWriter sessionFeeWriter(Database &db, const Month &month);

    // The columns a FeeChainRow is read from, and the reading of them starting at column first.
    static QString windowColumnsSql(const QString &prefix = QString());
    // Row locks for a read that a write follows: needed where writers run side by side;
    // SQLite's writer holds the whole database already.
    static QString lockClause(const Database &db);
    static FeeChainRow readChainRow(const SqlQuery &q, int first = 0);

private:
    Database &m_db;
    std::unique_ptr<SqlQuery> m_window;
    std::unique_ptr<SqlQuery> m_oneRow;
    std::unique_ptr<SqlQuery> m_writeChain;
    std::unique_ptr<SqlQuery> m_receipts;
    std::unique_ptr<SqlQuery> m_updateReceipt;
    std::array<std::unique_ptr<RowWriter>, 12> m_sessionFee;
};
