#pragma once

#include <QList>
#include <QString>

class Database;

// One broken fee invariant.
struct FeeViolation
{
    qint64 stid = 0; // 0 when it is not about one student
    QString month;
    QString rule; // "Total", "GTotal", "Bal", "Prev", "Receipt chain", "Rec", "CRNo", "SessionFee",
                  // "Receipt", "Open months"
    QString detail;

    QString toString() const;
};

// Checks every fee record of the database: Total from the heads, fine, discount and late
// fine; GTotal = Total + Prev; Bal = GTotal - Rec; Prev = the previous record's Bal within
// each student's last three records (the window RecalcFee keeps); each month's receipts
// chained from its GTotal in order of date and serial; Rec = the sum of the month's
// receipts; CRNo = the month's receipt numbers in that order; the session summary's F, R
// and B of each month = GTotal, Rec and Bal of the latest record of that month name in the
// session; no receipt without a record; at most one open month. Reads a few hundred
// students at a time.
QList<FeeViolation> checkFees(Database &db);
