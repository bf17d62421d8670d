#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class Database;
class FeeLedger;
struct FeeChainRow;
struct ReceiptRow;
class Session;
class SqlQuery;

// One student's fee record of one month, as the counter shows it.
struct FeeRecord
{
    qint64 stid = 0;
    qint64 sno = 0;
    QString month;
    QString session;
    QHash<QString, qint64> heads; // net column (FeeHeads::netColumns()) -> amount
    qint64 fine = 0;
    qint64 ltFine = 0;
    qint64 disc = 0;
    qint64 total = 0;
    qint64 prev = 0;
    qint64 gtotal = 0;
    qint64 rec = 0;
    qint64 bal = 0;
    QString discRemark;
    QDate recDate;
    QString crNo;
    qint64 fRecpt = 0;
    QList<qint64> receiptNos; // the month's receipts, in order of date and serial
};

// The remark stored with a discount: ".." without one; a discount needs a reason of three
// characters or more, refused (field "DiscRem") otherwise.
QString discountRemark(qint64 disc, const QString &remark);

// The counter's editable boxes that a payment writes with it.
struct HeadEdits
{
    qint64 otherF = 0;
    qint64 statF = 0;
    qint64 ltFine = 0;
    qint64 disc = 0;
    QString discRemark; // needed (3 characters or more) when disc is above 0
};

struct PaymentRequest
{
    qint64 stid = 0;
    qint64 amount = 0;
    qint64 receiptNo = 0; // the printed receipt's number, typed by the operator
    QDate date;           // invalid: today
    // Empty: the open month for a student on roll, the latest month for one who left.
    QString month;
    bool asAdmissionFee = false;
    std::optional<HeadEdits> edits;
    // Test hook: runs after the record's update (on PostgreSQL, after the statement that
    // also writes the receipt) and before the transaction ends.
    std::function<void()> afterMonthFeeUpdate;
};

struct PaymentResult
{
    qint64 stid = 0;
    QString month;
    qint64 amount = 0;
    qint64 receiptSno = 0;
    qint64 dueBefore = 0; // the receipt's Gtotal
    qint64 dueAfter = 0;  // the receipt's Bal
    qint64 gtotal = 0;    // the record after the payment
    qint64 rec = 0;
    qint64 bal = 0;
    bool admissionRecorded = false;
    // The typed receipt number was already used in this session (a warning, not a refusal).
    bool duplicateReceiptNo = false;
};

// One sibling group member as the sibling tab lists it: on roll, with a record for the
// open month.
struct SiblingMember
{
    qint64 stid = 0;
    QString name;
    QString className;
    qint64 balance = 0;
};

struct SiblingShare
{
    qint64 stid = 0;
    qint64 amount = 0;
};

struct SiblingPaymentRequest
{
    qint64 sbgid = 0;
    QList<SiblingShare> shares; // members with an amount above 0 are paid
    qint64 receiptNo = 0;       // one receipt number for every member
    QDate date;
    std::function<void()> afterMonthFeeUpdate;
};

struct SiblingPaymentResult
{
    QList<PaymentResult> payments;
    bool duplicateReceiptNo = false;
};

// A correction of a record ("Update"): the given columns (FeeHeads::correctableColumns())
// get the given amounts; the others stay.
struct FeeCorrection
{
    qint64 stid = 0;
    QString month; // empty: as for a payment
    QHash<QString, qint64> values;
    QString discRemark;
};

// The counter: payments, sibling payments and corrections, each in one transaction that
// happens completely or not at all. Keeps its statements prepared for the connection.
class FeeCounter
{
public:
    FeeCounter(Database &db, const Session &session);
    ~FeeCounter();
    FeeCounter(const FeeCounter &) = delete;
    FeeCounter &operator=(const FeeCounter &) = delete;

    // Throws Refusal for a refusal (no amount, student not on roll, no record for the
    // month, a discount without a reason); nothing is written then.
    PaymentResult pay(const PaymentRequest &request);
    SiblingPaymentResult paySiblings(const SiblingPaymentRequest &request);
    void correct(const FeeCorrection &correction);

private:
    struct StudentState;
    StudentState student(qint64 stid, qint64 receiptNo, const QString &month);
    QString monthFor(qint64 stid, const StudentState &s, const QString &requested);
    PaymentResult post(QList<FeeChainRow> window, const StudentState &s, qint64 stid,
                       const QString &month, qint64 amount, qint64 receiptNo, const QDate &date,
                       const HeadEdits *edits, const std::function<void()> &hook);

    Database &m_db;
    const Session &m_session;
    std::unique_ptr<FeeLedger> m_ledger;
    std::unique_ptr<SqlQuery> m_student;
    std::unique_ptr<SqlQuery> m_pay;
    std::unique_ptr<SqlQuery> m_payEdits;
    std::unique_ptr<SqlQuery> m_insertReceipt;
    std::unique_ptr<SqlQuery> m_latestMonth;
    // PostgreSQL: a plain payment in one statement, per month name (its summary columns)
    std::array<std::unique_ptr<SqlQuery>, 12> m_payAtOnce;
};

namespace Payments {

// One-off forms of the counter's commands.
PaymentResult pay(Database &db, const Session &session, const PaymentRequest &request);
SiblingPaymentResult paySiblings(Database &db, const Session &session,
                                 const SiblingPaymentRequest &request);
void correct(Database &db, const Session &session, const FeeCorrection &correction);

// The month the counter collects against: the open month for a student on roll, the
// student's latest month otherwise; empty when there is none.
QString collectionMonth(Database &db, const Session &session, qint64 stid);
std::optional<FeeRecord> loadRecord(Database &db, qint64 stid, const QString &month);
// Whether the student's admission fee of the current session has been taken.
bool admissionFeeTaken(Database &db, const Session &session, qint64 stid);

// The student's sibling group (0 for none) and its members for the open month, by ID.
qint64 siblingGroupOf(Database &db, qint64 stid);
QList<SiblingMember> siblingMembers(Database &db, const Session &session, qint64 sbgid);
// Spreads an amount received over the members in order: each gets up to its balance (a
// balance below 0 counts as 0), and what is left over goes to the last member.
QList<qint64> spreadSiblingPayment(const QList<qint64> &balances, qint64 received);

} // namespace Payments

// Adds a receipt row (receipt number 0) for every month record that shows an amount
// received but has no receipt. Usable as UpgradeHooks::reconcileReceipts. Returns the
// number of rows added.
int ReconcileReceipts(Database &db);
// The same for the open month's records only: what a payment of this program could have
// left without a receipt. Reads the open month, not the history; run at every login.
int ReconcileOpenMonthReceipts(Database &db);
