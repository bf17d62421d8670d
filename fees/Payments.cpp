/*
 * Records payments against students' monthly fee records in MonthFee, adds receipts to RecDetail,
 * keeps the SessionFee summary, and adds missing receipts for records that show money received.
 * pay, paySiblings and correct each check their input first. They then open a transaction, lock
 * the student's window through FeeLedger::loadWindow, read the student in one statement, choose
 * the month, and post or rewrite the record. On PostgreSQL, a plain payment against a window
 * record is written in one combined statement; otherwise MonthFee is updated first, the chain is
 * recomputed and the receipt is inserted. A FeeCounter keeps its prepared statements across calls,
 * while the Payments functions build a fresh counter for each call.
 */
#include "Payments.h"

#include "FeeHeads.h"
#include "FeeLedger.h"
#include "core/Refusal.h"

#include "core/Money.h"
#include "core/Month.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace {

const QString kNotOnRoll = QStringLiteral("The student is not on roll. Can not save.");

// An empty month shows as "the open month" in the message.
Refusal noRecord(const QString &name, const QString &month)
{
    return Refusal(QStringLiteral("Fee"),
                   QStringLiteral("%1 has no fee record for %2. Generate the month's fee first.")
                       .arg(name, month.isEmpty() ? QStringLiteral("the open month") : month));
}

// Amounts reach the counter from forms, the command line and imports; whatever parsed them,
// an amount outside the money range is refused here before anything is written.
void checkAmount(qint64 value, const QString &what, const QString &field)
{
    if (!isMoneyInRange(value))
        throw Refusal(
            QStringLiteral("Save"),
            QStringLiteral("%1 must be %2, not %3.").arg(what, moneyRangeText()).arg(value), field);
}

// Receipt number 0 is allowed; the duplicate check in student() leaves number 0 out.
void checkReceiptNo(qint64 receiptNo)
{
    if (receiptNo < 0)
        throw Refusal(
            QStringLiteral("Save"),
            QStringLiteral("A receipt number is written in digits, not %1.").arg(receiptNo),
            QStringLiteral("receiptNo"));
}

// Receipt numbers joined with commas in list order, e.g. 12, 0, 15 gives "12,0,15". This text is
// written to CRNo.
QString receiptList(const QList<ReceiptRow> &receipts)
{
    QStringList nos;
    for (const ReceiptRow &r : receipts)
        nos << QString::number(r.recNo);
    return nos.join(QLatin1Char(','));
}

} // namespace

// What student() reads about one student for one payment or correction.
struct FeeCounter::StudentState
{
    // False when the student query returned no row, that is, no such STID.
    bool exists = false;
    // True when the student's ACT is non-zero.
    bool active = false;
    QString name;
    // Another receipt of the current session already carries this non-zero number.
    bool duplicateReceipt = false;
    QString month;              // the month the receipts below belong to
    QList<ReceiptRow> receipts; // in chain order
    qint64 lastReceiptSno = 0;  // the student's highest receipt serial
};

// The counter keeps references to db and session, so both must outlive it.
FeeCounter::FeeCounter(Database &db, const Session &session)
    : m_db(db), m_session(session), m_ledger(std::make_unique<FeeLedger>(db))
{
}

FeeCounter::~FeeCounter() = default;

// The student, whether the typed receipt number was used this session, and the month's
// receipts, in one statement: the counter runs this for every payment. EXISTS, not a count:
// a server plans a count of a receipt number afresh for every payment, as some numbers
// (0 above all) are on many receipts, and the planning costs more than the statement.
FeeCounter::StudentState FeeCounter::student(qint64 stid, qint64 receiptNo, const QString &month)
{
    // Prepared once per counter and reused. The binds go in placeholder order: receipt number,
    // session, month, STID.
    if (!m_student)
        m_student = std::make_unique<SqlQuery>(
            m_db,
            QStringLiteral(
                "SELECT s.ACT, s.Name, EXISTS (SELECT 1 FROM RecDetail d WHERE d.RecNo = ? AND "
                "d.RecNo <> 0 AND d.SchSession = ?), (SELECT MAX(SNO) FROM RecDetail d "
                "WHERE d.STID = s.STID), r.SNO, r.RecNo, r.dat, r.Rec, r.Gtotal, r.Bal "
                "FROM Student s LEFT JOIN RecDetail r ON r.STID = s.STID AND r.Mont = ? "
                "WHERE s.STID = ?"));
    m_student->exec({receiptNo, m_session.CurSession, month, stid});
    StudentState s;
    s.month = month;
    // The LEFT JOIN gives one row per receipt of the month, or one row with NULL receipt columns
    // when there is none. The student columns repeat on every row. With no row at all, exists
    // stays false.
    while (m_student->next()) {
        s.exists = true;
        s.active = m_student->value(0).toInt() != 0;
        s.name = m_student->value(1).toString();
        s.duplicateReceipt = m_student->value(2).toBool();
        s.lastReceiptSno = m_student->value(3).toLongLong();
        // Column 4 is the receipt's SNO; NULL means the month has no receipt.
        if (m_student->value(4).isNull())
            continue;
        ReceiptRow r;
        r.sno = m_student->value(4).toLongLong();
        r.recNo = m_student->value(5).toLongLong();
        r.date = m_student->value(6).toDate();
        r.rec = moneyOrZero(m_student->value(7));
        // Gtotal and Bal stay optional values, while a NULL Rec becomes 0.
        r.gtotal = moneyValue(m_student->value(8));
        r.bal = moneyValue(m_student->value(9));
        s.receipts << r;
    }
    sortReceipts(s.receipts);
    return s;
}

// A requested month always wins. An active student gets the open fee month and is refused when
// there is none. An inactive student gets the MonthFee record with the highest SNO, and is refused
// as having no record when none exists.
QString FeeCounter::monthFor(qint64 stid, const StudentState &s, const QString &requested)
{
    if (!requested.isEmpty())
        return requested;
    if (s.active) {
        if (m_session.CurFeeMonth.isEmpty())
            throw Refusal(QStringLiteral("Fee"), QStringLiteral("There is no open fee month."));
        return m_session.CurFeeMonth;
    }
    if (!m_latestMonth)
        m_latestMonth = std::make_unique<SqlQuery>(
            m_db,
            QStringLiteral("SELECT Mont FROM MonthFee WHERE STID = ? ORDER BY SNO DESC LIMIT 1"));
    m_latestMonth->exec({stid});
    const QString month = m_latestMonth->next() ? m_latestMonth->value(0).toString() : QString();
    while (m_latestMonth->next()) {
    }
    if (month.isEmpty())
        throw noRecord(s.name, month);
    return month;
}

// How writers of one student's fee records keep out of each other's way: each locks the
// student's window first (FeeLedger::loadWindow; SQLite's writer holds the whole database).
// Receipt serials are per student, so the highest one read after that lock stays ours until
// commit, and the month's receipts cannot change underneath. The primary key guards it.
PaymentResult FeeCounter::post(QList<FeeChainRow> window, const StudentState &s, qint64 stid,
                               const QString &month, qint64 amount, qint64 receiptNo,
                               const QDate &date, const HeadEdits *edits,
                               const std::function<void()> &hook)
{
    // The receipts read by student() are reused only when they were read for this same month.
    // Otherwise, for example for an inactive student whose month monthFor chose, they are loaded
    // again.
    QList<ReceiptRow> receipts =
        month == s.month ? s.receipts : m_ledger->loadReceipts(stid, month);
    // The new serial is the student's highest plus one: highest 41 gives 42. With no receipts, MAX
    // is NULL and reads as 0, so the first receipt is 1.
    const qint64 sno = s.lastReceiptSno + 1;
    // The first receipt number in chain order before this payment, or 0 when there was none. It is
    // written to FRecpt.
    const qint64 firstBefore = receipts.isEmpty() ? 0 : receipts.first().recNo;
    ReceiptRow mine;
    mine.sno = sno;
    mine.recNo = receiptNo;
    mine.date = date;
    mine.rec = amount;
    receipts << mine;
    sortReceipts(receipts);

    // dueBefore and dueAfter come from the chained Gtotal and Bal of the new receipt; gtotal, rec
    // and bal come from the month's record.
    const auto result = [&](const FeeChainRow &row, const ReceiptRow &added) {
        PaymentResult r;
        r.stid = stid;
        r.month = month;
        r.amount = amount;
        r.receiptSno = sno;
        r.dueBefore = added.gtotal.value_or(0);
        r.dueAfter = added.bal.value_or(0);
        r.gtotal = row.gtotal;
        r.rec = row.rec;
        r.bal = row.bal;
        r.duplicateReceiptNo = s.duplicateReceipt;
        return r;
    };
    // Index of the window row for the month, or -1 when the month is not in the window. With -1,
    // the slower path recomputes the month from the database.
    qsizetype at = -1;
    for (qsizetype i = 0; i < window.size(); ++i) {
        if (window.at(i).month == month)
            at = i;
    }
    const Month paidMonth = Month::parse(month);

    // On a server every statement is a round trip. A plain payment against a record of the
    // window locked above is computed here and written in one statement: the record, the
    // receipt and the session summary.
    if (m_db.isPostgres() && !edits && at >= 0 && paidMonth.isValid()) {
        FeeChainRow &m = window[at];
        // In the stored values, index 2 holds the record's GTotal, index 3 its Rec and index 4 its
        // Bal, as the updates below show.
        const qint64 recBefore = m.stored[3].value_or(0);
        m.rec = recBefore + amount;
        // Adds the payment to the window row and rechains the window, so later rows get their new
        // carried balances.
        chainFeeRows(window);
        const FeeChainRow row = window.at(at);
        // Chains the receipts, the new one included, against the month's total. The result holds
        // the indexes whose values moved.
        const QList<int> moved = chainReceipts(receipts, row.gtotal);
        const auto added = std::find_if(receipts.cbegin(), receipts.cend(),
                                        [&](const ReceiptRow &r) { return r.sno == sno; });
        // One cached statement per calendar month, because the SessionFee column names are built
        // into the text from the month's short name. Months 1 to 12 use slots 0 to 11.
        std::unique_ptr<SqlQuery> &q = m_payAtOnce[static_cast<size_t>(paidMonth.month() - 1)];
        if (!q)
            q = std::make_unique<SqlQuery>(
                m_db,
                QStringLiteral(
                    "WITH u AS (UPDATE MonthFee SET Rec = COALESCE(Rec, 0) + ?, "
                    "Bal = COALESCE(GTotal, 0) - COALESCE(Rec, 0) - ?, RecDate = ?, CRNo = ?, "
                    "FRecpt = ? WHERE STID = ? AND Mont = ? RETURNING STID), "
                    "r AS (INSERT INTO RecDetail (SNO, STID, Mont, dat, RecNo, Gtotal, Rec, Bal, "
                    "SchSession) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING STID) "
                    "INSERT INTO SessionFee (STID, SchSession, %1F, %1R, %1B) VALUES "
                    "(?, ?, ?, ?, ?) ON CONFLICT (STID, SchSession) DO UPDATE SET "
                    "%1F = excluded.%1F, %1R = excluded.%1R, %1B = excluded.%1B")
                    .arg(paidMonth.shortName()));
        // The amount is bound twice: once to add to Rec, and once to subtract in Bal. SET
        // expressions read the row's old Rec, so Bal = GTotal - old Rec - amount.
        q->exec({amount,
                 amount,
                 date,
                 receiptList(receipts),
                 firstBefore,
                 stid,
                 month,
                 sno,
                 stid,
                 month,
                 date,
                 receiptNo,
                 added->gtotal.value_or(0),
                 amount,
                 added->bal.value_or(0),
                 m_session.CurSession,
                 stid,
                 row.session.isEmpty() ? m_session.CurSession : row.session,
                 row.gtotal,
                 row.rec,
                 row.bal});
        // Runs after MonthFee has been written and before the rest of the window and the receipts.
        if (hook)
            hook();
        // the record as the server now holds it; the rest of the window and any receipt
        // moved by an earlier date follow only when they changed
        m.stored[3] = recBefore + amount;
        // Copies what the server now holds into the stored values, so writeChanged sees this
        // record as already written.
        m.stored[4] = m.stored[2].value_or(0) - recBefore - amount;
        m_ledger->writeChanged(stid, window, month);
        // Receipts whose chained values moved are rewritten. The new receipt was already inserted
        // by the combined statement.
        for (int i : moved) {
            if (receipts.at(i).sno != sno)
                m_ledger->updateReceipt(stid, receipts.at(i));
        }
        return result(row, *added);
    }

    // Rec grows on the server, so two counters paying at once are both counted.
    QVariantList binds{amount, amount, date, receiptList(receipts), firstBefore};
    // Path taken for edits, a month outside the window, a month that does not parse, or a database
    // other than PostgreSQL.
    SqlQuery *update = nullptr;
    if (edits) {
        if (!m_payEdits)
            m_payEdits = std::make_unique<SqlQuery>(
                m_db,
                QStringLiteral(
                    "UPDATE MonthFee SET Rec = COALESCE(Rec, 0) + ?, "
                    "Bal = COALESCE(GTotal, 0) - COALESCE(Rec, 0) - ?, RecDate = ?, CRNo = ?, "
                    "FRecpt = ?, OtherF = ?, StatF = ?, LtFine = ?, Disc = ?, DiscRem = ? "
                    "WHERE STID = ? AND Mont = ?"));
        // The edit values are set as typed, and discountRemark gives ".." for no discount. These
        // binds come before STID and Mont, matching the statement's placeholders.
        binds << edits->otherF << edits->statF << edits->ltFine << edits->disc
              << discountRemark(edits->disc, edits->discRemark);
        update = m_payEdits.get();
    } else {
        if (!m_pay)
            m_pay = std::make_unique<SqlQuery>(
                m_db,
                QStringLiteral(
                    "UPDATE MonthFee SET Rec = COALESCE(Rec, 0) + ?, "
                    "Bal = COALESCE(GTotal, 0) - COALESCE(Rec, 0) - ?, RecDate = ?, CRNo = ?, "
                    "FRecpt = ? WHERE STID = ? AND Mont = ?"));
        update = m_pay.get();
    }
    update->exec(binds << stid << month);
    // No MonthFee row for this student and month: the payment is refused.
    if (update->rowsAffected() == 0)
        throw noRecord(s.name, month);
    if (hook)
        hook();

    // RecalcFee. A plain payment changed only Rec and Bal of a record in the window, so the
    // window read under the lock, with the server's change applied, is the record as it
    // stands now.
    std::optional<FeeChainRow> row;
    // A plain payment against a window record is rechained locally, the same way as the fast path.
    // Edits, or a month outside the window, make the ledger recompute from the database instead.
    if (at >= 0 && !edits) {
        FeeChainRow &m = window[at];
        const qint64 recBefore = m.stored[3].value_or(0);
        m.stored[3] = recBefore + amount;
        m.stored[4] = m.stored[2].value_or(0) - recBefore - amount;
        m.rec = recBefore + amount;
        chainFeeRows(window);
        m_ledger->writeChanged(stid, window, month);
        row = window.at(at);
    } else {
        row = m_ledger->recalcIncluding(stid, month, month);
    }
    if (!row)
        throw noRecord(s.name, month);

    const QList<int> moved = chainReceipts(receipts, row->gtotal);
    const ReceiptRow *added = nullptr;
    // Finds the new receipt by its serial, which no other receipt of the student has.
    for (const ReceiptRow &r : receipts) {
        if (r.sno == sno)
            added = &r;
    }
    for (int i : moved) {
        if (receipts.at(i).sno != sno)
            m_ledger->updateReceipt(stid, receipts.at(i));
    }
    if (!m_insertReceipt)
        m_insertReceipt = std::make_unique<SqlQuery>(
            m_db,
            QStringLiteral(
                "INSERT INTO RecDetail (SNO, STID, Mont, dat, RecNo, Gtotal, Rec, Bal, SchSession) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The receipt takes its Gtotal and Bal from the chained values, and Rec is the amount paid.
    m_insertReceipt->exec({sno, stid, month, date, receiptNo, added->gtotal.value_or(0), amount,
                           added->bal.value_or(0), m_session.CurSession});
    // The record's own session is used, or the current one when the record has none.
    m_ledger->postSessionFee(stid, row->session.isEmpty() ? m_session.CurSession : row->session,
                             paidMonth, row->gtotal, row->rec, row->bal);
    return result(*row, *added);
}

// Checks come in this order: the amount must be above 0 and within the money range, the receipt
// number must not be negative, and any edits must be in range. discountRemark is called here only
// so that it can refuse; its result is dropped. A missing date becomes today.
PaymentResult FeeCounter::pay(const PaymentRequest &req)
{
    if (req.amount <= 0)
        throw Refusal(QStringLiteral("Save"), QStringLiteral("Enter received amount, Please"),
                      QStringLiteral("amount"));
    checkAmount(req.amount, QStringLiteral("The amount received"), QStringLiteral("amount"));
    checkReceiptNo(req.receiptNo);
    if (req.edits) {
        checkAmount(req.edits->otherF, QStringLiteral("OtherF"), QStringLiteral("OtherF"));
        checkAmount(req.edits->statF, QStringLiteral("StatF"), QStringLiteral("StatF"));
        checkAmount(req.edits->ltFine, QStringLiteral("LtFine"), QStringLiteral("LtFine"));
        checkAmount(req.edits->disc, QStringLiteral("Disc"), QStringLiteral("Disc"));
        discountRemark(req.edits->disc, req.edits->discRemark);
    }
    const QDate date = req.date.isValid() ? req.date : m_session.today();
    Transaction tx(m_db);
    // The window is locked before the student is read, as the note on post requires.
    QList<FeeChainRow> window = m_ledger->loadWindow(req.stid);
    const StudentState s =
        student(req.stid, req.receiptNo, req.month.isEmpty() ? m_session.CurFeeMonth : req.month);
    // Only existence is checked here, so an inactive student can still pay; correct requires the
    // student to be active.
    if (!s.exists)
        throw Refusal(QStringLiteral("Student"), kNotOnRoll, QStringLiteral("STID"));
    const QString month = monthFor(req.stid, s, req.month);
    PaymentResult r = post(std::move(window), s, req.stid, month, req.amount, req.receiptNo, date,
                           req.edits ? &*req.edits : nullptr, req.afterMonthFeeUpdate);
    // The insert does nothing when the student already has an admission row for the session. exec
    // then reports 0 rows, so admissionRecorded is true only for the first one.
    if (req.asAdmissionFee) {
        // taken once per session: a second one leaves the first in place
        r.admissionRecorded =
            m_db.exec(QStringLiteral("INSERT INTO StdAdmission (STID, SchSession, AdmDate, AdmFee) "
                                     "VALUES (?, ?, ?, ?) "
                                     "ON CONFLICT (STID, SchSession) DO NOTHING"),
                      {req.stid, m_session.CurSession, m_session.today(), req.amount}) > 0;
    }
    tx.commit();
    return r;
}

// Shares of 0 or less are left out, but every share is still range-checked. For example, shares
// {7: 0, 3: 500, 5: 200} pay student 3 and then student 5. At least one positive share is needed.
SiblingPaymentResult FeeCounter::paySiblings(const SiblingPaymentRequest &req)
{
    QList<SiblingShare> shares;
    checkReceiptNo(req.receiptNo);
    for (const SiblingShare &s : req.shares) {
        checkAmount(s.amount, QStringLiteral("The amount for student %1").arg(s.stid),
                    QStringLiteral("amount"));
        if (s.amount > 0)
            shares << s;
    }
    if (shares.isEmpty())
        throw Refusal(QStringLiteral("Save"), QStringLiteral("Enter received amount, Please"),
                      QStringLiteral("amount"));
    // members are locked and paid in ID order, as every other writer goes
    std::sort(shares.begin(), shares.end(),
              [](const SiblingShare &a, const SiblingShare &b) { return a.stid < b.stid; });
    const QDate date = req.date.isValid() ? req.date : m_session.today();
    // Every share is paid against the open fee month; there is no month per share.
    if (m_session.CurFeeMonth.isEmpty())
        throw Refusal(QStringLiteral("Fee"), QStringLiteral("There is no open fee month."));

    Transaction tx(m_db);
    QSet<qint64> members;
    // Members are the group's active students that have a MonthFee record for the open month.
    for (const SiblingMember &m : Payments::siblingMembers(m_db, m_session, req.sbgid))
        members.insert(m.stid);
    for (const SiblingShare &s : shares) {
        if (!members.contains(s.stid))
            throw Refusal(
                QStringLiteral("Save"),
                QStringLiteral("Student %1 is not an active member of sibling group %2 with a fee "
                               "record for %3.")
                    .arg(s.stid)
                    .arg(req.sbgid)
                    .arg(m_session.CurFeeMonth));
    }
    SiblingPaymentResult result;
    for (const SiblingShare &share : shares) {
        QList<FeeChainRow> window = m_ledger->loadWindow(share.stid);
        const StudentState s = student(share.stid, req.receiptNo, m_session.CurFeeMonth);
        // the number is checked once, before the first member uses it
        if (result.payments.isEmpty())
            result.duplicateReceiptNo = s.duplicateReceipt;
        result.payments << post(std::move(window), s, share.stid, m_session.CurFeeMonth,
                                share.amount, req.receiptNo, date, nullptr,
                                req.afterMonthFeeUpdate);
    }
    tx.commit();
    return result;
}

// Column names are matched without case against FeeHeads::correctableColumns. An unknown column
// throws std::invalid_argument rather than a Refusal. Only active students can be corrected. Disc
// comes from the values when given and otherwise from the current record, and the discount remark
// is checked against it.
void FeeCounter::correct(const FeeCorrection &c)
{
    for (auto it = c.values.cbegin(); it != c.values.cend(); ++it) {
        if (!FeeHeads::correctableColumns().contains(it.key(), Qt::CaseInsensitive))
            throw std::invalid_argument("not a correctable fee column: " + it.key().toStdString());
        checkAmount(it.value(), it.key(), it.key());
    }
    Transaction tx(m_db);
    m_ledger->loadWindow(c.stid); // locks the student's records before they change
    // Receipt number 0 is outside the duplicate check, and an empty month joins no receipts, so
    // only the student columns matter here.
    const StudentState s = student(c.stid, 0, QString());
    if (!s.exists || !s.active)
        throw Refusal(QStringLiteral("Student"), kNotOnRoll, QStringLiteral("STID"));
    const QString month = monthFor(c.stid, s, c.month);
    const std::optional<FeeRecord> current = Payments::loadRecord(m_db, c.stid, month);
    if (!current)
        throw noRecord(s.name, month);
    qint64 disc = current->disc;
    for (auto it = c.values.cbegin(); it != c.values.cend(); ++it) {
        if (it.key().compare(QLatin1String("Disc"), Qt::CaseInsensitive) == 0)
            disc = it.value();
    }
    const QString remark = discountRemark(disc, c.discRemark);

    const QList<ReceiptRow> receipts = m_ledger->loadReceipts(c.stid, month);
    QStringList sets;
    QVariantList binds;
    // SET clauses follow the order of correctableColumns, whatever the order of the values.
    for (const QString &col : FeeHeads::correctableColumns()) {
        for (auto it = c.values.cbegin(); it != c.values.cend(); ++it) {
            if (it.key().compare(col, Qt::CaseInsensitive) == 0) {
                sets << col + QStringLiteral(" = ?");
                binds << it.value();
            }
        }
    }
    sets << QStringLiteral("DiscRem = ?") << QStringLiteral("FRecpt = ?")
         << QStringLiteral("CRNo = ?");
    // FRecpt and CRNo are rebuilt from the month's receipts; with no receipts, FRecpt is 0 and
    // CRNo is empty.
    binds << remark << (receipts.isEmpty() ? 0 : receipts.first().recNo) << receiptList(receipts);
    m_db.exec(QStringLiteral("UPDATE MonthFee SET %1 WHERE STID = ? AND Mont = ?")
                  .arg(sets.join(QStringLiteral(", "))),
              binds << c.stid << month);
    // The record is recomputed first, then the receipts are rechained against its new total, then
    // the session summary is posted.
    const std::optional<FeeChainRow> row = m_ledger->recalcIncluding(c.stid, month);
    m_ledger->rechain(c.stid, month, row->gtotal);
    m_ledger->postSessionFee(c.stid, row->session.isEmpty() ? m_session.CurSession : row->session,
                             Month::parse(month), row->gtotal, row->rec, row->bal);
    tx.commit();
}

// A discount of 0 or less always gives "..", whatever the remark. Otherwise the trimmed remark
// needs at least 3 characters: disc 100 with " ok " trims to "ok" and is refused.
QString discountRemark(qint64 disc, const QString &remark)
{
    if (disc <= 0)
        return QStringLiteral("..");
    if (remark.trimmed().size() < 3)
        throw Refusal(QStringLiteral("Discount"),
                      QStringLiteral("Enter a valid Reason for discount Please."),
                      QStringLiteral("DiscRem"), Refusal::Kind::Information);
    return remark.trimmed();
}

namespace Payments {

// A fresh counter per call, so its prepared statements live only for that call.
PaymentResult pay(Database &db, const Session &session, const PaymentRequest &request)
{
    return FeeCounter(db, session).pay(request);
}

SiblingPaymentResult paySiblings(Database &db, const Session &session,
                                 const SiblingPaymentRequest &request)
{
    return FeeCounter(db, session).paySiblings(request);
}

void correct(Database &db, const Session &session, const FeeCorrection &correction)
{
    FeeCounter(db, session).correct(correction);
}

// Picks the same month as FeeCounter::monthFor, but without refusing. An unknown student gives an
// empty text. An active student gets the open month, which may be empty. An inactive one gets the
// latest record by SNO, or empty when there is none.
QString collectionMonth(Database &db, const Session &session, qint64 stid)
{
    const QVariant act = LookupValue(db, QStringLiteral("Student"), QStringLiteral("ACT"),
                                     QStringLiteral("STID = ?"), {stid});
    if (act.isNull())
        return {};
    if (act.toInt() != 0)
        return session.CurFeeMonth;
    return db
        .scalar(
            QStringLiteral("SELECT Mont FROM MonthFee WHERE STID = ? ORDER BY SNO DESC LIMIT 1"),
            {stid})
        .toString();
}

// Reads one record by column name, NULL money as 0. Its receipt numbers are added in the order the
// ledger loads them.
std::optional<FeeRecord> loadRecord(Database &db, qint64 stid, const QString &month)
{
    const QStringList nets = FeeHeads::netColumns();
    SqlQuery q(db,
               QStringLiteral(
                   "SELECT SNO, SchSession, %1, Fine, LtFine, Disc, Total, Prev, GTotal, Rec, Bal, "
                   "DiscRem, RecDate, CRNo, FRecpt FROM MonthFee WHERE STID = ? AND Mont = ?")
                   .arg(nets.join(QStringLiteral(", "))));
    q.exec({stid, month});
    if (!q.next())
        return std::nullopt;
    FeeRecord r;
    r.stid = stid;
    r.month = month;
    r.sno = q.value(QStringLiteral("SNO")).toLongLong();
    r.session = q.value(QStringLiteral("SchSession")).toString();
    for (const QString &c : nets)
        r.heads.insert(c, moneyOrZero(q.value(c)));
    r.fine = moneyOrZero(q.value(QStringLiteral("Fine")));
    r.ltFine = moneyOrZero(q.value(QStringLiteral("LtFine")));
    r.disc = moneyOrZero(q.value(QStringLiteral("Disc")));
    r.total = moneyOrZero(q.value(QStringLiteral("Total")));
    r.prev = moneyOrZero(q.value(QStringLiteral("Prev")));
    r.gtotal = moneyOrZero(q.value(QStringLiteral("GTotal")));
    r.rec = moneyOrZero(q.value(QStringLiteral("Rec")));
    r.bal = moneyOrZero(q.value(QStringLiteral("Bal")));
    r.discRemark = q.value(QStringLiteral("DiscRem")).toString();
    r.recDate = q.value(QStringLiteral("RecDate")).toDate();
    r.crNo = q.value(QStringLiteral("CRNo")).toString();
    r.fRecpt = q.value(QStringLiteral("FRecpt")).toLongLong();
    while (q.next()) {
    }
    FeeLedger ledger(db);
    for (const ReceiptRow &rr : ledger.loadReceipts(stid, month))
        r.receiptNos << rr.recNo;
    return r;
}

bool admissionFeeTaken(Database &db, const Session &session, qint64 stid)
{
    return CountRecords(db, QStringLiteral("StdAdmission"),
                        QStringLiteral("STID = ? AND SchSession = ?"),
                        {stid, session.CurSession}) > 0;
}

// A student in no group reads as a null value, which gives 0.
qint64 siblingGroupOf(Database &db, qint64 stid)
{
    return LookupValue(db, QStringLiteral("Sibling"), QStringLiteral("SBGID"),
                       QStringLiteral("STID = ?"), {stid})
        .toLongLong();
}

// A group ID of 0 or less gives an empty list, so a student outside any group has no members.
QList<SiblingMember> siblingMembers(Database &db, const Session &session, qint64 sbgid)
{
    QList<SiblingMember> out;
    if (sbgid <= 0)
        return out;
    SqlQuery q(db, QStringLiteral("SELECT s.STID, s.Name, c.Name, m.Bal FROM Sibling g "
                                  "INNER JOIN Student s ON s.STID = g.STID "
                                  "INNER JOIN MonthFee m ON m.STID = s.STID AND m.Mont = ? "
                                  "LEFT JOIN Classes c ON c.ClassID = s.ClassID "
                                  "WHERE g.SBGID = ? AND s.ACT = 1 ORDER BY s.STID"));
    q.exec({session.CurFeeMonth, sbgid});
    while (q.next())
        out << SiblingMember{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                             moneyOrZero(q.value(3))};
    return out;
}

// Each balance, floored at 0, takes what is left in list order, and any surplus goes to the last
// member. Balances {300, -50, 200} with 600 received give 300, 0, 200, then 300, 0, 300. A
// negative amount received counts as 0. With no balances the list is empty and the amount is
// dropped.
QList<qint64> spreadSiblingPayment(const QList<qint64> &balances, qint64 received)
{
    QList<qint64> out;
    qint64 left = qMax<qint64>(received, 0);
    for (qint64 b : balances) {
        const qint64 due = qMax<qint64>(b, 0);
        const qint64 share = qMin(left, due);
        out << share;
        left -= share;
    }
    if (left > 0 && !out.isEmpty())
        out.last() += left;
    return out;
}

} // namespace Payments

namespace {

// Finds MonthFee records with Rec above 0 and no receipt that has Rec set. For each it adds a
// receipt numbered 0, dated RecDate or else the record's Dat, with Bal = GTotal - Rec, and
// rewrites CRNo. It returns how many receipts it added.
int reconcile(Database &db, bool openMonthOnly)
{
    // Session of the Sessions row with Act = 1, used when a record has no session of its own.
    const QString current = LookupValue(db, QStringLiteral("Sessions"),
                                        QStringLiteral("SchSession"), QStringLiteral("Act = 1"))
                                .toString();
    const QString missing = QStringLiteral(
        "m.Rec > 0 AND NOT EXISTS (SELECT 1 FROM RecDetail r WHERE r.STID = m.STID AND "
        "r.Mont = m.Mont AND r.Rec IS NOT NULL)");
    Transaction tx(db);
    // Candidates are all read before any receipt is written.
    QList<std::pair<qint64, QString>> candidates;
    const auto collect = [&](SqlQuery &q, const QVariantList &binds) {
        q.exec(binds);
        while (q.next())
            candidates.append({q.value(0).toLongLong(), q.value(1).toString()});
    };
    // Open months are the FeeMonthCrt rows with Clos = 0. The same prepared query runs once per
    // open month.
    if (openMonthOnly) {
        // the month bound as a value, so that the month's index is all that is read
        SqlQuery q(db, QStringLiteral("SELECT m.STID, m.Mont FROM MonthFee m WHERE m.Mont = ? AND "
                                      "%1 ORDER BY m.STID, m.SNO")
                           .arg(missing));
        SqlQuery months(db, QStringLiteral("SELECT Mont FROM FeeMonthCrt WHERE Clos = 0"));
        months.exec();
        QStringList open;
        while (months.next())
            open << months.value(0).toString();
        for (const QString &month : open)
            collect(q, {month});
    } else {
        SqlQuery q(db, QStringLiteral("SELECT m.STID, m.Mont FROM MonthFee m WHERE %1 "
                                      "ORDER BY m.STID, m.SNO")
                           .arg(missing));
        collect(q, {});
    }
    FeeLedger ledger(db);
    SqlQuery recheck(db, QStringLiteral("SELECT m.RecDate, m.Dat, m.GTotal, m.Rec, m.SchSession "
                                        "FROM MonthFee m WHERE m.STID = ? AND m.Mont = ? AND %1")
                             .arg(missing));
    SqlQuery insert(db,
                    QStringLiteral("INSERT INTO RecDetail (SNO, STID, Mont, dat, RecNo, Gtotal, "
                                   "Rec, Bal, SchSession) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?)"));
    SqlQuery crNo(db, QStringLiteral("UPDATE MonthFee SET CRNo = ? WHERE STID = ? AND Mont = ?"));
    int added = 0;
    // Candidates come sorted by STID within each query, so a student's window is locked once per
    // run of that STID.
    qint64 locked = -1;
    for (const auto &[stid, month] : candidates) {
        if (stid != locked) {
            ledger.loadWindow(stid); // as every writer of the student's receipts does first
            locked = stid;
        }
        // a payment may have written the month's receipt since the list was read
        recheck.exec({stid, month});
        // The record no longer matches, because a receipt was written meanwhile, so it is skipped.
        if (!recheck.next())
            continue;
        const QDate recDate = recheck.value(0).toDate();
        const QDate date = recDate.isValid() ? recDate : recheck.value(1).toDate();
        const qint64 gtotal = moneyOrZero(recheck.value(2));
        const qint64 rec = moneyOrZero(recheck.value(3));
        const QString session = recheck.value(4).toString();
        while (recheck.next()) {
        }
        // The next SNO among this student's receipts, taken through the same transaction.
        const qint64 sno = NextSerialWhere(tx, QStringLiteral("RecDetail"), QStringLiteral("SNO"),
                                           QStringLiteral("STID = ?"), {stid});
        insert.exec({sno, stid, month, date, gtotal, rec, gtotal - rec,
                     session.isEmpty() ? current : session});
        // the record lists its receipts; the one added here has the number 0
        QStringList nos;
        // The list now includes the new receipt, shown as number 0.
        for (const ReceiptRow &r : ledger.loadReceipts(stid, month))
            nos << QString::number(r.recNo);
        crNo.exec({nos.join(QLatin1Char(',')), stid, month});
        ++added;
    }
    tx.commit();
    return added;
}

} // namespace

int ReconcileReceipts(Database &db)
{
    return reconcile(db, false);
}

int ReconcileOpenMonthReceipts(Database &db)
{
    return reconcile(db, true);
}
