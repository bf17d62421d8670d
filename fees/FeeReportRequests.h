#pragma once

#include "CounterRules.h"
#include "core/report/ReportRequest.h"
#include "core/report/ReportRun.h"

#include <QList>
#include <QString>

#include <optional>

class Database;
class Session;

// The fee counter's printouts, as requests any output can render. Each is nothing when
// there is nothing to print.
namespace FeeReportRequests {

// The options of the counter's "Receipts" frame, in screen order.
enum class CounterReport {
    FeeReceipt,
    ReceiptShort,
    PreviousRecord,
    Details,
    Register,
    Sibling,
    Admission,
};

// What "Report" prints for the student shown and the month collected: the receipt layout
// by the session's SchoolCode; "Sibling Receipt" covers the student's sibling group too.
std::optional<ReportRequest> counterReport(Database &db, const Session &session,
                                           CounterReport which, qint64 stid, const QString &month);

// The full fee receipt of month for these students, the first the one shown.
ReportRequest feeReceipt(Database &db, const Session &session, const QString &month,
                         const QList<qint64> &students);
// The same in a given variant rather than the school's.
ReportRequest feeReceipt(Database &db, const Session &session, const QString &month,
                         const QList<qint64> &students, CounterRules::ReceiptVariant variant);

// The full fee receipts of month for every active student of stid's class and section who
// has a record for the month, one report each, as one print run.
ReportRun classReceipts(Database &db, const Session &session, const QString &month, qint64 stid);

// One month's record (double-click in the month grid) and one receipt (in the receipt grid,
// by its serial).
std::optional<ReportRequest> monthStatement(Database &db, qint64 stid, const QString &month);
std::optional<ReportRequest> receipt(Database &db, qint64 stid, qint64 receiptSno,
                                     const QString &month);

// The sibling group's receipt of the open month: headed by the group's latest receipt of
// the month, or today and typedReceiptNo before there is one.
std::optional<ReportRequest> siblingReceipt(Database &db, const Session &session, qint64 sbgid,
                                            const QString &typedReceiptNo);

} // namespace FeeReportRequests
