#pragma once

#include "core/Month.h"
#include "core/Refusal.h"
#include "core/RightsSection.h"
#include "core/report/ReportRequest.h"

#include <QString>

#include <optional>

class Database;
class Session;

// The security deposit ledger of an employee: what salary generation withholds each month
// (kind 'S') and what is paid back here (kind 'P').
namespace SecurityDeposits {

inline constexpr auto RightsSection = Access::RightsSection::StaffAccounts;
inline const QString KindDeduction = QStringLiteral("S");
inline const QString KindPayment = QStringLiteral("P");
inline const QString FieldEmployee = QStringLiteral("employee");
inline const QString FieldAmount = QStringLiteral("amount");

struct Account
{
    qint64 eid = 0;
    QString name;
    QString designation;
    qint64 deposited = 0;
    qint64 paid = 0;
    qint64 balance() const { return deposited - paid; }
};

// The employee with that ID and the totals of the ledger, or nothing.
std::optional<Account> account(Database &db, qint64 eid);

// The month a repayment is entered under: the open salary month, or the calendar month of
// today when no salary month is open.
Month paymentMonth(Database &db, const QDate &today);

// "Net Balance:" for the balance shown and the payment typed; nothing when the text is not
// an amount.
std::optional<qint64> netBalance(qint64 balance, const QString &payment);

// Pays back amount (as typed) of employee eid's deposit, as one repayment with its own
// serial. shownBalance is the balance the operator saw: when the ledger has changed since
// (another computer paid, or this payment was saved already) nothing is written.
Refused pay(Database &db, const Session &session, const QString &eid, const QString &amount,
            qint64 shownBalance, qint64 *sno = nullptr);

// The history grid: Month, Dated, Security, Paid, bound to the EID.
QString historySql();
ReportRequest report(Database &db, qint64 eid);

} // namespace SecurityDeposits
