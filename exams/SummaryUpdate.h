#pragma once

#include "core/Refusal.h"

#include <QList>
#include <QString>

#include <functional>

class Database;
class Session;

// The result cards' "Update": rebuilds the summary rows of every examination of a session
// from its mark rows, with the cards' own remark words and positions as plain numbers
// (0 for a student without theory marks). It is all one transaction: a failure leaves the
// previous summaries as they were, and every student keeps exactly one row per examination.
namespace SummaryUpdate {

// Needs the Save and Edit rights of the results section, as compiling does, and a session
// with examinations.
Refused check(Database &db, const Session &session, const QString &schSession);

struct Outcome
{
    int exams = 0;
    int summaries = 0; // rows written over all examinations
};

// progress(done, total) after each examination; returning false stops and keeps nothing.
// Throws DbError when a statement fails (nothing is then changed).
Outcome run(Database &db, const QString &schSession,
            const std::function<bool(int done, int total)> &progress = {});

// The student remark of this rebuild by percentage: "OutStanding" at 90 and above down to
// "Discouraging" below 35.
QString remarkFor(double percentage);

} // namespace SummaryUpdate
