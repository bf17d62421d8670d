#pragma once

#include "FeeHeads.h"

#include "core/Month.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <array>
#include <functional>

class Database;
class Session;

// The months the generation offers: the open month alone; else the month after the last
// closed one; else, on an empty month table, the previous, current and next calendar month.
struct MonthChoice
{
    QList<Month> items;
    Month selected;
    bool monthOpen = false;
};
MonthChoice feeMonthChoices(Database &db, const QDate &today);

// What a month charges: the heads switched on, transport days, the late fine and due date.
struct FeeCriteria
{
    std::array<bool, MonthFlagCount> flags{};
    int transportDays = 30;
    bool fine = false;
    double finePercent = 30;
    qint64 fineThreshold = 10000;
    QDate dueDate;

    bool on(MonthFlag f) const { return flags[static_cast<size_t>(f)]; }
    void set(MonthFlag f, bool value) { flags[static_cast<size_t>(f)] = value; }
};

// Whether the month's first generation was started and has not finished: its records are
// not all written yet, and the next generation continues it.
bool firstGenerationUnfinished(Database &db, const Month &month);

// Days a full transport month has: the month's own length for school code 27, else 30.
int transportBaseDays(int schoolCode, const Month &month);
// The criteria saved with the month, or the defaults for a month not generated yet (due on
// the 10th, transport for the base days, the last fine percentage and threshold used).
FeeCriteria loadFeeCriteria(Database &db, const Session &session, const Month &month);

struct GenerationRequest
{
    Month month;
    FeeCriteria criteria;
    // On a re-generation the late fine is recomputed only when asked (hand edits are lost).
    bool updateFineOnRegeneration = false;
    // Both set: only that class and section (the month must be open); both 0: everyone.
    qint64 classId = 0;
    qint64 secId = 0;
    // Students written per transaction; each student is all-or-nothing within it.
    int batchSize = 250;
    // Called after each batch; returning false stops after that batch.
    std::function<bool(int done, int total)> progress;
};

struct GenerationResult
{
    Month month;
    bool firstGeneration = false;
    // A first generation that had not finished was continued: the students it had reached
    // were re-generated (late fine kept), the others generated as at a first generation.
    bool resumed = false;
    int students = 0;   // students the generation took on
    int generated = 0;  // records written
    QStringList failed; // "Name (ID n): reason", one per student not written
    QStringList warnings;
    bool cancelled = false;
    QString message;

    bool ok() const { return failed.isEmpty() && !cancelled; }
};

// "Generate Fee": opens the month when it is new, saves its criteria (everyone only), and
// creates or refreshes each active student's record. A student that fails is reported and
// the others are kept. The month records whether its first generation finished. Throws
// Refusal when the generation cannot start, among others for a fine percentage outside 0 to
// 100, a threshold outside the money range or transport days outside 0 to 31.
GenerationResult generateFees(Database &db, Session &session, const GenerationRequest &request);

// The record of one student for the open month from the month's saved criteria (no
// transport proration, late fine kept). Returns false when no month is open; throws
// Refusal when the student is not on roll or the class has no fee structure.
bool GenerateMonthFeeForStudent(Database &db, Session &session, qint64 stid);

// Closes the open month; the newly admitted students become continuing students. Returns
// the month closed; throws Refusal when none is open.
Month closeActiveMonth(Database &db, Session &session);

// The arrears chain over the student's last three records (see chainFeeRows). Joins the
// caller's transaction when there is one.
void RecalcFee(Database &db, qint64 stid);
// The program's name for the same recomputation.
void RecomputeStudentFees(Database &db, qint64 stid);
// The open month's GTotal, Rec and Bal into the student's session summary.
void PostSessionFee(Database &db, const Session &session, qint64 stid);
// The open month's receipts chained from the month's GTotal.
void RechainReceipts(Database &db, const Session &session, qint64 stid);
