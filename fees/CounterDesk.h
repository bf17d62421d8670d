#pragma once

#include "Payments.h"

#include "core/Refusal.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

class Database;
class Session;

// What the counter shows when it opens.
struct CounterOpening
{
    QString openMonth;
    QDate dueDate;
    qint64 lastStudent = 0; // the most recently admitted student on roll; 0 for none
};

// One student as the counter shows it, figures recomputed.
struct CounterStudent
{
    qint64 stid = 0;
    qint64 sno = 0; // admission serial, the order the arrow buttons walk
    QString name;
    QString fatherName;
    QString className;
    QString sectionName;
    QString contact; // the mobile number, else the other contact
    QString cellNo;
    bool active = false;
    QString month; // the month collected against
    std::optional<FeeRecord> record;
    bool admissionTaken = false; // this session's admission fee
    qint64 siblingGroup = 0;
    QList<SiblingMember> siblings; // the group's members on roll with a record this month
};

// A row of the counter's search list.
struct StudentMatch
{
    qint64 stid = 0;
    QString name;
    QString fatherName;
    QString className;
    QString sectionName;
};

// A grid's statement and its bound values.
struct CounterGrid
{
    QString sql;
    QVariantList binds;
};

// A payment as the operator typed it. Amounts are text here so that whatever reached the
// boxes is checked in one place before anything is written.
struct TypedPayment
{
    qint64 stid = 0;
    QString amount;
    QString receiptNo;
    QDate date;
    QString month; // empty: the collection month
    bool asAdmissionFee = false;
    // The editable head boxes (OtherF, StatF, LtFine, Disc) written with the payment when
    // the month has a record; empty: none.
    QHash<QString, QString> heads;
    QString discRemark;
};

// "Update": every correctable head (FeeHeads::correctableColumns()) as typed.
struct TypedCorrection
{
    qint64 stid = 0;
    QString month;
    QHash<QString, QString> heads;
    QString discRemark;
};

struct TypedSiblingPayment
{
    qint64 sbgid = 0;
    QList<std::pair<qint64, QString>> shares; // member and the amount typed beside it
    QString receiptNo;
    QDate date;
};

// The fee counter (frmFeeAdj) apart from its window: opening repairs, a student's figures,
// look-up, search and browsing through the student store, and typed payments and
// corrections checked and then written, each in one transaction.
class CounterDesk
{
public:
    CounterDesk(Database &db, Session &session);
    ~CounterDesk();
    CounterDesk(const CounterDesk &) = delete;
    CounterDesk &operator=(const CounterDesk &) = delete;

    // Fills the columns old records left empty (one transaction), reads the open month and
    // its due date (also into the session's FeeDueDate).
    CounterOpening open();

    // The student with figures recomputed; nothing when there is no such student. A
    // withdrawn student without records keeps previousMonth.
    std::optional<CounterStudent> load(qint64 stid, const QString &previousMonth = {});

    // The ID box: the student with this ID, on roll or not, or the one whose name contains
    // the text (any case).
    std::optional<qint64> find(const QString &typed);
    QList<StudentMatch> search(const QString &text, bool byFatherName);
    // The student on roll before / after the admission serial sno.
    std::optional<qint64> previousStudent(qint64 sno);
    std::optional<qint64> nextStudent(qint64 sno);

    // The student's monthly records (all, or those from the twelfth last on) and the last
    // 40 receipts, for the "Fee Details" grids.
    CounterGrid monthRecords(qint64 stid, bool all);
    CounterGrid receiptRecords(qint64 stid);

    // The refusal pay() would throw before writing, for asking the question only after.
    Refused checkPayment(const TypedPayment &payment) const;
    // Throws Refusal (nothing written) or DbError.
    PaymentResult pay(const TypedPayment &payment);

    Refused checkCorrection(const TypedCorrection &correction);
    void correct(const TypedCorrection &correction);

    Refused checkSiblingPayment(const TypedSiblingPayment &payment) const;
    SiblingPaymentResult paySiblings(const TypedSiblingPayment &payment);

private:
    Database &m_db;
    Session &m_session;
    FeeCounter m_counter;
};
