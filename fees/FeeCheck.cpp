/*
 * Reads every student's fee records, receipts and session summaries and reports each stored figure
 * that breaks the chaining rules, as FeeViolation rows sorted by student, month, rule and detail.
 * checkFees gathers the distinct student IDs found in MonthFee and RecDetail and cuts them into
 * slices of 500. One FeeChecker runs its three prepared queries again for each slice's ID range.
 * As each record claims its month's receipts they are taken out of a hash, so whatever is left is
 * reported as receipts without a record. The open-month count is the only check not tied to a
 * student.
 */
#include "FeeCheck.h"

#include "FeeLedger.h"

#include "core/Month.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

namespace {

QString show(const std::optional<qint64> &v)
{
    // A NULL column reads "empty", so it is not confused with 0 in the detail text.
    return v ? QString::number(*v) : QStringLiteral("empty");
}

} // namespace

QString FeeViolation::toString() const
{
    // A stid of 0 reads "fee months"; the month is appended only when it is set.
    QString where = stid ? QStringLiteral("student %1").arg(stid) : QStringLiteral("fee months");
    if (!month.isEmpty())
        where += QLatin1Char(' ') + month;
    return QStringLiteral("%1: %2: %3").arg(where, rule, detail);
}

namespace {

// The records of one student, as read for the check.
struct StudentRecord
{
    FeeChainRow row;
    QString crNo;
};

// Index 0 is January. The summary's month columns and the F/R/B checks both follow this order.
const char *const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString sessionFeeColumns()
{
    // Gives "JanF, JanR, JanB, FebF, ..., DecB", 36 columns that checkRange reads from index 2,
    // after STID and SchSession.
    QStringList cols;
    for (const char *m : kMonthNames)
        cols << QStringLiteral("%1F, %1R, %1B").arg(QLatin1String(m));
    return cols.join(QStringLiteral(", "));
}

class FeeChecker
{
public:
    // CRNo comes after the chain-row columns and is read at index 13. readChainRow starts at index
    // 1.
    explicit FeeChecker(Database &db)
        : m_records(db, QStringLiteral("SELECT STID, %1, CRNo FROM MonthFee WHERE STID BETWEEN ? "
                                       "AND ? ORDER BY STID, SNO")
                            .arg(FeeLedger::windowColumnsSql())),
          m_receipts(db,
                     QStringLiteral("SELECT STID, Mont, SNO, RecNo, dat, Rec, Gtotal, Bal FROM "
                                    "RecDetail WHERE STID BETWEEN ? AND ? ORDER BY STID, Mont")),
          m_summaries(db, QStringLiteral("SELECT STID, SchSession, %1 FROM SessionFee WHERE STID "
                                         "BETWEEN ? AND ?")
                              .arg(sessionFeeColumns()))
    {
    }

    // The students from..to: their records, receipts and session summaries, read and checked
    // together so that memory stays bounded by the range, not by the history.
    void checkRange(qint64 from, qint64 to, QList<FeeViolation> &out)
    {
        // Rows arrive in STID, SNO order, so each student's list is in serial order. checkStudent
        // relies on that order for the Prev chain and for which record counts as the latest.
        QHash<qint64, QList<StudentRecord>> records;
        m_records.exec({from, to});
        while (m_records.next()) {
            StudentRecord r{FeeLedger::readChainRow(m_records, 1), m_records.value(13).toString()};
            records[m_records.value(0).toLongLong()] << r;
        }
        // Receipts are keyed by student and month. An empty Rec counts 0, but an empty Gtotal or
        // Bal stays empty and so never matches an expected figure.
        QHash<std::pair<qint64, QString>, QList<ReceiptRow>> receipts;
        m_receipts.exec({from, to});
        while (m_receipts.next()) {
            ReceiptRow r;
            r.sno = m_receipts.value(2).toLongLong();
            r.recNo = m_receipts.value(3).toLongLong();
            r.date = m_receipts.value(4).toDate();
            r.rec = moneyOrZero(m_receipts.value(5));
            r.gtotal = moneyValue(m_receipts.value(6));
            r.bal = moneyValue(m_receipts.value(7));
            receipts[{m_receipts.value(0).toLongLong(), m_receipts.value(1).toString()}] << r;
        }
        // session summary: (student, session) -> the 36 month columns
        QHash<std::pair<qint64, QString>, QList<std::optional<qint64>>> summaries;
        m_summaries.exec({from, to});
        while (m_summaries.next()) {
            QList<std::optional<qint64>> v;
            // 36 values: F, R and B for each of the twelve months in turn.
            for (int i = 0; i < 36; ++i)
                v << moneyValue(m_summaries.value(2 + i));
            summaries.insert({m_summaries.value(0).toLongLong(), m_summaries.value(1).toString()},
                             v);
        }

        // checkStudent takes out the receipts of each record's month, so the loop below sees only
        // receipts whose student has no record of that month.
        for (auto it = records.cbegin(); it != records.cend(); ++it)
            checkStudent(it.key(), it.value(), receipts, summaries, out);
        for (auto it = receipts.cbegin(); it != receipts.cend(); ++it)
            out << FeeViolation{
                it.key().first, it.key().second, QStringLiteral("Receipt"),
                QStringLiteral("%1 receipt(s) without a fee record").arg(it.value().size())};
    }

private:
    static void
    checkStudent(qint64 id, const QList<StudentRecord> &rows,
                 QHash<std::pair<qint64, QString>, QList<ReceiptRow>> &receipts,
                 const QHash<std::pair<qint64, QString>, QList<std::optional<qint64>>> &summaries,
                 QList<FeeViolation> &out)
    {
        // only the last three records are kept chained; older ones may differ legitimately
        for (qsizetype i = qMax<qsizetype>(1, rows.size() - 2); i < rows.size(); ++i) {
            const FeeChainRow &r = rows.at(i).row;
            // The loop starts at max(1, size - 2), so each of the last two records is compared
            // with the one before it: five records check i = 3 and 4, and a single record checks
            // nothing. NULLs count 0 on both sides.
            const std::optional<qint64> before = rows.at(i - 1).row.stored[4];
            if (r.stored[1].value_or(0) != before.value_or(0))
                out << FeeViolation{id, r.month, QStringLiteral("Prev"),
                                    QStringLiteral("Prev %1, the previous month's Bal %2")
                                        .arg(show(r.stored[1]), show(before))};
        }
        // the summary holds what the latest record of each month name in a session posted
        QHash<std::pair<QString, int>, const FeeChainRow *> posted;
        for (const StudentRecord &sr : rows) {
            const FeeChainRow &r = sr.row;
            // The stored Total is compared as an optional, so a NULL Total is always reported.
            const qint64 total = r.headSum + r.fine - r.disc + r.ltFine;
            if (r.stored[0] != total)
                out << FeeViolation{id, r.month, QStringLiteral("Total"),
                                    QStringLiteral("Total %1, the heads give %2")
                                        .arg(show(r.stored[0]))
                                        .arg(total)};
            // The right-hand side counts NULL Total, Prev and Rec as 0, but the stored side stays
            // optional, so a NULL GTotal or Bal is reported.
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

            // take() removes these receipts from the hash, so they are not reported later as
            // receipts without a record.
            QList<ReceiptRow> mine = receipts.take({id, r.month});
            sortReceipts(mine);
            // Each receipt must carry the running total and the balance left after it. A GTotal of
            // 3000 with receipts of 1000 then 2000 expects Gtotal 3000 and Bal 2000, then Gtotal
            // 2000 and Bal 0.
            qint64 g = r.stored[2].value_or(0);
            qint64 sum = 0;
            QStringList nos;
            for (const ReceiptRow &rc : mine) {
                sum += rc.rec;
                nos << QString::number(rc.recNo);
                if (rc.gtotal != g || rc.bal != g - rc.rec)
                    out << FeeViolation{
                        id, r.month, QStringLiteral("Receipt chain"),
                        QStringLiteral("receipt %1 (serial %2): Gtotal %3, Bal %4; expected %5, %6")
                            .arg(rc.recNo)
                            .arg(rc.sno)
                            .arg(show(rc.gtotal), show(rc.bal))
                            .arg(g)
                            .arg(g - rc.rec)};
                g -= rc.rec;
            }
            if (r.stored[3].value_or(0) != sum)
                out << FeeViolation{id, r.month, QStringLiteral("Rec"),
                                    QStringLiteral("Rec %1, the receipts add up to %2")
                                        .arg(r.stored[3].value_or(0))
                                        .arg(sum)};
            const QString list = nos.join(QLatin1Char(','));
            // The receipt numbers are joined with bare commas, e.g. "101,107", and compared with
            // the trimmed CRNo. No receipts expect an empty CRNo.
            if (sr.crNo.trimmed() != list)
                out << FeeViolation{
                    id, r.month, QStringLiteral("CRNo"),
                    QStringLiteral("CRNo \"%1\", the receipts give \"%2\"").arg(sr.crNo, list)};
            // A record whose month does not parse, or whose session is empty, is left out of the
            // summary check. insert() overwrites, so with rows in SNO order the last record of a
            // month name in a session is the one checked.
            const Month m = Month::parse(r.month);
            if (m.isValid() && !r.session.isEmpty())
                posted.insert({r.session, m.month()}, &r);
        }
        for (auto it = posted.cbegin(); it != posted.cend(); ++it) {
            const FeeChainRow &r = *it.value();
            const int month = it.key().second;
            const auto summary = summaries.constFind({id, it.key().first});
            const QString where = QStringLiteral("%1 of %2")
                                      .arg(QLatin1String(kMonthNames[month - 1]), it.key().first);
            // A session with no summary row is reported once per month name and not checked
            // further.
            if (summary == summaries.constEnd()) {
                out << FeeViolation{
                    id, r.month, QStringLiteral("SessionFee"),
                    QStringLiteral("no session summary for %1").arg(it.key().first)};
                continue;
            }
            const std::array<qint64, 3> expected{r.stored[2].value_or(0), r.stored[3].value_or(0),
                                                 r.stored[4].value_or(0)};
            for (int k = 0; k < 3; ++k) {
                // The column is (month - 1) * 3 + k, with k = 0, 1, 2 for F, R and B: March's R is
                // index 7. An empty summary cell never equals the expected number.
                const std::optional<qint64> got = summary->at((month - 1) * 3 + k);
                if (got != expected[size_t(k)])
                    out << FeeViolation{id, r.month, QStringLiteral("SessionFee"),
                                        QStringLiteral("%1%2 %3 (%4), the record gives %5")
                                            .arg(QLatin1String(kMonthNames[month - 1]),
                                                 QString(QLatin1Char("FRB"[k])), show(got), where)
                                            .arg(expected[size_t(k)])};
            }
        }
    }

    SqlQuery m_records;
    SqlQuery m_receipts;
    SqlQuery m_summaries;
};

} // namespace

QList<FeeViolation> checkFees(Database &db)
{
    QList<FeeViolation> out;
    // Open months are counted over the whole table; more than one gives a violation with stid 0.
    const qint64 open =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM FeeMonthCrt WHERE Clos = 0")).toLongLong();
    if (open > 1)
        out << FeeViolation{
            0, {}, QStringLiteral("Open months"), QStringLiteral("%1 months are open").arg(open)};

    // every student with fee rows, in ranges of a few hundred
    QList<qint64> ids;
    {
        // UNION gives each ID once, sorted ascending, so a slice's first and last IDs bound a
        // BETWEEN range that does not overlap the next slice.
        SqlQuery q(db, QStringLiteral("SELECT STID FROM MonthFee GROUP BY STID UNION SELECT STID "
                                      "FROM RecDetail GROUP BY STID ORDER BY 1"));
        q.exec();
        while (q.next())
            ids << q.value(0).toLongLong();
    }
    FeeChecker checker(db);
    constexpr qsizetype kRange = 500;
    // 1200 IDs give slices 0..499, 500..999 and 1000..1199, each passed as the IDs at its two
    // ends.
    for (qsizetype i = 0; i < ids.size(); i += kRange)
        checker.checkRange(ids.at(i), ids.at(qMin(i + kRange, ids.size()) - 1), out);

    // Sorting makes the output independent of the order in which the hashes were walked.
    std::sort(out.begin(), out.end(), [](const FeeViolation &a, const FeeViolation &b) {
        return std::tie(a.stid, a.month, a.rule, a.detail) <
               std::tie(b.stid, b.month, b.rule, b.detail);
    });
    return out;
}
