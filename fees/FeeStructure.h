#pragma once

#include "core/report/ReportRequest.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class Database;
class Session;

// What a student of one class pays per head in one school session (table Fee).
struct FeeStructure
{
    qint64 id = 0;
    qint64 classId = 0;
    QString className;
    QString session;
    // Fee column -> amount, for every column of FeeHeads::structureColumns().
    QHash<QString, qint64> amounts;

    qint64 amount(const char *column) const { return amounts.value(QLatin1String(column), 0); }
};

// The structure as typed on the form: each head box's text, keyed by Fee column. A missing
// or blank box is empty; a non-numeric one counts as 0.
struct FeeStructureInput
{
    qint64 id = 0; // 0 for a new structure: its number is taken when it is saved
    qint64 classId = 0;
    QString session;
    QHash<QString, QString> boxes;
};

namespace FeeStructures {

// Checks the boxes in the form's order and gives the amounts; throws Refusal
// ("Enter Fee Please" / "Enter Hostel Fee Please", title "Null Value", field = the column).
FeeStructure validate(const FeeStructureInput &input);

// Saves the structure of a class for the current session and returns its ID. The row with
// the given ID is updated; otherwise the class's row of the session, when there is one;
// otherwise a new row gets the next ID, taken inside the saving transaction. Throws Refusal
// for another session than the current one, an unknown class, or a class that already has
// another structure in the session.
qint64 save(Database &db, const Session &session, const FeeStructureInput &input);
// Deletes a structure of the current session; throws Refusal otherwise.
void remove(Database &db, const Session &session, qint64 id);

std::optional<FeeStructure> load(Database &db, qint64 classId, const QString &schSession);
std::optional<FeeStructure> loadById(Database &db, qint64 id);
// Every structure of a session, by ID.
QList<FeeStructure> list(Database &db, const QString &schSession);
// Classes without a structure in the session, as "name" texts, in class order.
QStringList classesWithout(Database &db, const QString &schSession);

// rptFee: every structure of a session, landscape, printed on the given day.
ReportRequest reportRequest(const QString &schSession, const QDate &printedOn);

} // namespace FeeStructures

// A student's standing concession: per head the kind chosen ("Non", "Half", "Full",
// "Optional" or a sibling percentage such as "20 %") and the amount taken off every month.
struct ConcessionHead
{
    QString kind = QStringLiteral("Non");
    qint64 amount = 0;
};

struct StudentConcession
{
    qint64 stid = 0;
    // Concession amount column (FeeHeads::concessionAmountColumns()) -> head.
    QHash<QString, ConcessionHead> heads;
    QString reason;

    ConcessionHead head(const char *amountColumn) const
    {
        return heads.value(QLatin1String(amountColumn));
    }
};

namespace Concessions {

// What a head charges once the student's concession is taken off: the kind written, the
// amount taken off (never more than the head, so a head never becomes a credit) and the net.
// A head that does not apply charges nothing and carries no concession.
struct HeadCharge
{
    QString kind;
    qint64 full = 0;
    qint64 cut = 0;
    qint64 net = 0;
};
HeadCharge charge(const StudentConcession *concession, const char *amountColumn, bool applies,
                  qint64 full);

// The amount of a concession kind on a head: "Non" 0, "Half" half the structure amount to
// the nearest whole number, "Full" the structure amount, anything else the typed amount.
qint64 amountFor(const QString &kind, qint64 structureAmount, qint64 typed);

std::optional<StudentConcession> load(Database &db, qint64 stid);
// Writes the concession and marks the student as having one, in one transaction. A blank
// reason is refused before anything is written ("Enter reason for concession please.").
void save(Database &db, const StudentConcession &concession);
// Deletes the student's concession and clears the student's mark.
void remove(Database &db, qint64 stid);

} // namespace Concessions
