#pragma once

#include <QList>
#include <QString>

class Database;

// One broken fee invariant.
struct FeeViolation
{
    qint64 stid = 0; // 0 when it is not about one student
    QString month;
    QString
        rule; // "Total", "GTotal", "Bal", "Prev", "Receipt chain", "Rec", "Receipt", "Open months"
    QString detail;

    QString toString() const;
};

// Checks every fee record of the database: Total from the heads, fine, discount and late
// fine; GTotal = Total + Prev; Bal = GTotal - Rec; Prev = the previous record's Bal within
// each student's last three records (the window RecalcFee keeps); each month's receipts
// chained from its GTotal in order of date and serial; Rec = the sum of the month's
// receipts; no receipt without a record; at most one open month.
QList<FeeViolation> checkFees(Database &db);
