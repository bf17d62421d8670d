/*
 * Turns what the counter window typed into checked requests for the FeeCounter member, and reads
 * the students, months and grids the window shows. Each typed payment, correction or sibling
 * payment goes through one converter (paymentRequest, correction, siblingRequest), which throws
 * Refusal at the first bad box. The check methods run that same converter and return the refusal
 * instead of throwing, so the window can ask its question first; the write method then converts
 * again and hands the request on. open() fills columns left NULL in old MonthFee rows and copies
 * the open month's due date into the session.
 */
#include "CounterDesk.h"

#include "CounterRules.h"
#include "FeeGeneration.h"
#include "FeeHeads.h"

#include "core/Money.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"
#include "students/StudentStore.h"

namespace {

const QString kSave = QStringLiteral("Save");
const QString kNotOnRoll = QStringLiteral("The student is not on roll. Can not save.");

// The refusal shows the trimmed text and names the box it came from, so the window can point at
// that box.
Refusal notAnAmount(const QString &typed, const QString &field)
{
    return Refusal(kSave,
                   QStringLiteral("\"%1\" is not an amount: type it in digits 0-9, e.g. 1500.")
                       .arg(typed.trimmed()),
                   field);
}

// A head box's value; an empty box counts 0 as it shows.
qint64 head(const QHash<QString, QString> &heads, const QString &column)
{
    const QString typed = heads.value(column).trimmed();
    if (typed.isEmpty())
        return 0;
    // A non-empty box that parseMoney rejects throws rather than counting 0, so only a blank box
    // is read as zero.
    const auto value = parseMoney(typed);
    if (!value)
        throw notAnAmount(typed, column);
    return *value;
}

qint64 receiptNumber(const QString &typed)
{
    // A blank box gives 0. Anything else must be a whole number within parseWholeNumber's bounds
    // of 0 and CounterDesk::MaxReceiptNo, or it is refused on the receiptNo box.
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return 0;
    const auto value = parseWholeNumber(text, 0, CounterDesk::MaxReceiptNo);
    if (!value)
        throw Refusal(kSave, QStringLiteral("\"%1\" is not a receipt number.").arg(text),
                      QStringLiteral("receiptNo"));
    return *value;
}

qint64 receivedAmount(const QString &typed)
{
    // The amount is required. Blank and zero give the same "Enter received amount" refusal, and
    // text that is not money gives the not-an-amount one.
    if (typed.trimmed().isEmpty())
        throw Refusal(kSave, QStringLiteral("Enter received amount, Please"),
                      QStringLiteral("amount"));
    const auto value = parseMoney(typed);
    if (!value)
        throw notAnAmount(typed, QStringLiteral("amount"));
    if (*value == 0)
        throw Refusal(kSave, QStringLiteral("Enter received amount, Please"),
                      QStringLiteral("amount"));
    return *value;
}

PaymentRequest paymentRequest(const TypedPayment &p)
{
    // The fields are read in this order, so the first refusal reported is the amount's, then the
    // receipt number's, then the heads' in the order OtherF, StatF, LtFine, Disc. The braced
    // HeadEdits list is evaluated left to right.
    PaymentRequest req;
    req.stid = p.stid;
    req.amount = receivedAmount(p.amount);
    req.receiptNo = receiptNumber(p.receiptNo);
    req.date = p.date;
    req.month = p.month;
    req.asAdmissionFee = p.asAdmissionFee;
    if (!p.heads.isEmpty())
        req.edits = HeadEdits{head(p.heads, QStringLiteral("OtherF")),
                              head(p.heads, QStringLiteral("StatF")),
                              head(p.heads, QStringLiteral("LtFine")),
                              head(p.heads, QStringLiteral("Disc")), p.discRemark};
    // edits is set only by the step above, so this runs exactly when head boxes were sent. The
    // remark is passed through discountRemark together with the parsed discount.
    if (req.edits)
        req.edits->discRemark = discountRemark(req.edits->disc, req.edits->discRemark);
    return req;
}

FeeCorrection correction(const TypedCorrection &c)
{
    FeeCorrection out;
    out.stid = c.stid;
    out.month = c.month;
    // Every correctable column is read, so a column missing from c.heads gives an empty QString
    // and counts 0, the same as an empty box.
    for (const QString &col : FeeHeads::correctableColumns())
        out.values.insert(col, head(c.heads, col));
    out.discRemark = discountRemark(out.values.value(QStringLiteral("Disc")), c.discRemark);
    return out;
}

SiblingPaymentRequest siblingRequest(const TypedSiblingPayment &p)
{
    SiblingPaymentRequest req;
    req.sbgid = p.sbgid;
    req.receiptNo = receiptNumber(p.receiptNo);
    req.date = p.date;
    // Each share goes through head() as a one-entry map, so a blank share counts 0 and bad text is
    // refused on the "share" field. The group and the sum are checked only after every share has
    // parsed: shares "" and "500" pass with a sum of 500, while all-blank shares give 0 and are
    // refused.
    qint64 sum = 0;
    for (const auto &[stid, typed] : p.shares) {
        const qint64 amount = head({{QStringLiteral("share"), typed}}, QStringLiteral("share"));
        req.shares << SiblingShare{stid, amount};
        sum += amount;
    }
    if (p.sbgid <= 0 || sum <= 0)
        throw Refusal(kSave, QStringLiteral("Enter received amount, Please"),
                      QStringLiteral("amount"));
    return req;
}

// Runs f and returns the Refusal it throws, or an empty Refused when it returns normally. Any
// other exception passes through.
template<typename F> Refused refusalOf(F &&f)
{
    try {
        f();
    } catch (const Refusal &r) {
        return r;
    }
    return std::nullopt;
}

} // namespace

CounterDesk::CounterDesk(Database &db, Session &session)
    : m_db(db), m_session(session), m_counter(db, session)
{
}

CounterDesk::~CounterDesk() = default;

CounterOpening CounterDesk::open()
{
    {
        // The four repairs share one transaction, whose scope closes before the open month is
        // read. They give old rows the current session, zero fees and a '..' remark in place of
        // NULL.
        Transaction tx(m_db);
        m_db.exec(QStringLiteral("UPDATE MonthFee SET SchSession = ? WHERE SchSession IS NULL"),
                  {m_session.CurSession});
        m_db.exec(QStringLiteral("UPDATE MonthFee SET HostelFee = 0 WHERE HostelFee IS NULL"));
        m_db.exec(QStringLiteral("UPDATE MonthFee SET DiscRem = '..' WHERE DiscRem IS NULL"));
        m_db.exec(QStringLiteral("UPDATE MonthFee SET StatF = 0 WHERE StatF IS NULL"));
        tx.commit();
    }
    CounterOpening o;
    // Only the highest-serial open month is shown, even when several are open.
    SqlQuery q(m_db, QStringLiteral("SELECT Mont, DDate FROM FeeMonthCrt WHERE Clos = 0 "
                                    "ORDER BY SNO DESC LIMIT 1"));
    q.exec();
    if (q.next()) {
        o.openMonth = q.value(0).toString();
        o.dueDate = q.value(1).toDate();
    }
    // When no month is open, or the open month has no valid date, FeeDueDate keeps its earlier
    // value.
    if (o.dueDate.isValid())
        m_session.FeeDueDate = o.dueDate;
    o.lastStudent = StudentStore::lastAdmittedStudent(m_db);
    return o;
}

std::optional<CounterStudent> CounterDesk::load(qint64 stid, const QString &previousMonth)
{
    // Runs before the summary is read, and even when no such student exists. RecalcFee runs before
    // the collection month is chosen, so the month and record loaded below come after both.
    RecomputeStudentFees(m_db, stid);
    const std::optional<StudentStore::StudentSummary> found =
        StudentStore::studentSummary(m_db, stid);
    if (!found)
        return std::nullopt;
    CounterStudent s;
    s.stid = stid;
    s.sno = found->sno;
    s.name = found->name;
    s.fatherName = found->fatherName;
    s.active = found->active;
    s.cellNo = found->cellNo;
    // The other contact is used only when the cell number is empty.
    s.contact = s.cellNo.isEmpty() ? found->contact : s.cellNo;
    s.className = found->className;
    s.sectionName = found->sectionName;

    RecalcFee(m_db, stid);
    const QString month = Payments::collectionMonth(m_db, m_session, stid);
    // An empty collection month falls back to previousMonth. When that is empty too, no record is
    // loaded.
    s.month = month.isEmpty() ? previousMonth : month;
    if (!s.month.isEmpty())
        s.record = Payments::loadRecord(m_db, stid, s.month);
    s.admissionTaken = Payments::admissionFeeTaken(m_db, m_session, stid);
    s.siblingGroup = Payments::siblingGroupOf(m_db, stid);
    s.siblings = Payments::siblingMembers(m_db, m_session, s.siblingGroup);
    return s;
}

std::optional<qint64> CounterDesk::find(const QString &typed)
{
    return StudentStore::lookupAnyStudentId(m_db, typed);
}

QList<StudentMatch> CounterDesk::search(const QString &text, bool byFatherName)
{
    QList<StudentMatch> out;
    SqlQuery q(m_db, StudentStore::searchSql(m_db, byFatherName));
    q.exec(StudentStore::searchBinds(text));
    while (q.next())
        out << StudentMatch{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toString()};
    return out;
}

std::optional<qint64> CounterDesk::previousStudent(qint64 sno)
{
    const auto step = StudentStore::previousStudent(m_db, sno);
    return step ? std::optional<qint64>(step->stid) : std::nullopt;
}

std::optional<qint64> CounterDesk::nextStudent(qint64 sno)
{
    const auto step = StudentStore::nextStudent(m_db, sno);
    return step ? std::optional<qint64>(step->stid) : std::nullopt;
}

CounterGrid CounterDesk::monthRecords(qint64 stid, bool all)
{
    // With all set, the statement starts from SNO 0 and shows everything. Otherwise it starts
    // twelve below the serial PeekNextSerial returns: a next serial of 105 selects SNO 93 and up.
    const qint64 from =
        all ? 0
            : PeekNextSerial(m_db, QStringLiteral("MonthFee"), QStringLiteral("SNO"),
                             QStringLiteral("STID = ?"), {stid}) -
                  12;
    return {QStringLiteral("SELECT SNO, FRecpt AS RNO, Mont, Total, Prev, Rec, Bal FROM MonthFee "
                           "WHERE STID = ? AND SNO >= ? ORDER BY SNO"),
            {stid, from}};
}

CounterGrid CounterDesk::receiptRecords(qint64 stid)
{
    // Same scheme as monthRecords with 40: a next serial of 300 selects SNO 260 and up.
    const qint64 from = PeekNextSerial(m_db, QStringLiteral("RecDetail"), QStringLiteral("SNO"),
                                       QStringLiteral("STID = ?"), {stid}) -
                        40;
    return {QStringLiteral("SELECT SNO, RecNo AS RNO, Dat, Mont, Gtotal, Rec, Bal FROM RecDetail "
                           "WHERE STID = ? AND SNO >= ? ORDER BY SNO"),
            {stid, from}};
}

Refused CounterDesk::checkPayment(const TypedPayment &payment) const
{
    // Runs the whole conversion and throws the request away, so nothing is written and pay()
    // parses the same text again.
    return refusalOf([&] { paymentRequest(payment); });
}

PaymentResult CounterDesk::pay(const TypedPayment &payment)
{
    return m_counter.pay(paymentRequest(payment));
}

Refused CounterDesk::checkCorrection(const TypedCorrection &c)
{
    // The roll check comes before the heads are looked at. A STID that is not positive, or a
    // student without ACT = 1, is refused on the STID box.
    if (c.stid <= 0 || CountRecords(m_db, QStringLiteral("Student"),
                                    QStringLiteral("STID = ? AND ACT = 1"), {c.stid}) == 0)
        return Refusal(QStringLiteral("Student"), kNotOnRoll, QStringLiteral("STID"));
    return refusalOf([&] { correction(c); });
}

void CounterDesk::correct(const TypedCorrection &c)
{
    m_counter.correct(correction(c));
}

Refused CounterDesk::checkSiblingPayment(const TypedSiblingPayment &payment) const
{
    return refusalOf([&] { siblingRequest(payment); });
}

SiblingPaymentResult CounterDesk::paySiblings(const TypedSiblingPayment &payment)
{
    // siblingRequest throws its refusal before m_counter is reached.
    return m_counter.paySiblings(siblingRequest(payment));
}
