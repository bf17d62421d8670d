#pragma once

#include "core/Refusal.h"
#include "core/RightsSection.h"
#include "core/report/ReportRequest.h"

#include <QDate>
#include <QString>

#include <optional>

class Database;
class Session;
class Transaction;

// The advance ledger of an employee: advances given here (Credit) and what salary generation
// takes back month by month (Debit), each row carrying the balance outstanding after it.
namespace Advances {

inline constexpr auto RightsSection = Access::RightsSection::StaffAccounts;
inline const QString Title = QStringLiteral("Advance");
inline const QString FieldEmployee = QStringLiteral("employee");
inline const QString FieldAmount = QStringLiteral("amount");

struct Account
{
    qint64 eid = 0;
    QString name;
    bool active = false;
    qint64 balance = 0; // advances given minus recovered
};

// The employee with that ID, or nothing.
std::optional<Account> account(Database &db, qint64 eid);

// "Total Advance:" for the balance shown and the new advance typed; nothing when the text is
// not an amount (an empty box counts as 0).
std::optional<qint64> totalAdvance(qint64 balance, const QString &newAdvance);

// Records an advance of amount given today to employee eid (both as typed). The row's month
// is the calendar month of the day it is given. Its serial is taken in the same transaction.
Refused give(Database &db, const Session &session, const QString &eid, const QString &amount,
             qint64 *sno = nullptr);

struct Entry
{
    qint64 sno = 0;
    QString month;
    QDate date;
    qint64 credit = 0;
    qint64 debit = 0;
};
std::optional<Entry> entry(Database &db, qint64 eid, qint64 sno);
// The delete question, naming the entry it deletes.
QString deleteQuestion(const Entry &entry);
// Deletes that one advance; recoveries are salary generation's rows and stay, and an
// advance that has been recovered in part stays too.
Refused remove(Database &db, qint64 eid, qint64 sno);

// The ledger grid and rptAdv: SNO, Month, Dated, Credit, Debit, Bal, USR, bound to the EID.
QString ledgerSql();
ReportRequest report(Database &db, qint64 eid);

} // namespace Advances
