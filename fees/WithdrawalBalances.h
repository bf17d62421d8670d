#pragma once

#include "core/Refusal.h"
#include "core/report/ReportRequest.h"
#include "students/WithdrawalLists.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

class Database;

// What struck-off students still owe on their last fee record, and who was struck off when.
// Both lists read the withdrawal rows with class and section (QWithdrawList) and, for the
// balance, the student's newest fee record (QStudFinalBal): a student without any fee
// record has no balance to list.
namespace WithdrawalBalances {

// Field names a refusal points at.
inline const QString FieldSession = QStringLiteral("SchSession");
inline const QString FieldClass = QStringLiteral("ClassID");
inline const QString FieldSection = QStringLiteral("SecID");
inline const QString FieldFrom = QStringLiteral("FromDate");
inline const QString FieldTo = QStringLiteral("ToDate");

// A blank session, class or section does not filter.
struct Filter
{
    QString session;
    QVariant classId;
    QVariant sectionId;
};

// A filter's values must name an existing session, class and a section of that class.
Refused check(Database &db, const Filter &filter);
// The same for a period: two dates, the first not after the second.
Refused check(Database &db, const Filter &filter, const QDate &from, const QDate &to);

using Query = WithdrawalLists::Query;

// STID, Name, Fname, ClassN ("One ( A )"), DOW, CellNo, reason, Bal, Contact, Address, by
// name then ID.
Query balanceQuery(const Filter &filter);
// STID, Name, FName, ClassN, DOW, SchSession, Reason of the withdrawals in the period (both
// days included), by date then ID.
Query withdrawalQuery(const Filter &filter, const QDate &from, const QDate &to);

// rptWDBal and rptWDRep with their heading labels; throw the refusal of check().
ReportRequest balanceReport(Database &db, const Filter &filter);
ReportRequest withdrawalReport(Database &db, const Filter &filter, const QDate &from,
                               const QDate &to);

// Withdrawal rows that an old form saved with its caption "Section:" as the student's name
// get the name back from the student row. Returns how many were mended.
int repairNames(Database &db);

} // namespace WithdrawalBalances
