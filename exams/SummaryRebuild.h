#pragma once

#include "ResultRules.h"

#include <QList>
#include <QString>

class Database;

// The statements that rebuild one examination's summary rows from its mark rows, shared by
// "Compile Results" and the result cards' "Update": each rule is written once here, and the
// two differ only in the choices of their Style.
namespace SummaryRebuild {

struct Style
{
    // The student remark table.
    const QList<ResultRules::Band> *remarks;
    // The percentage rounded to two decimals, or kept as divided.
    bool roundedPercentage;
    // Places as ordinals with "-" for a failed student, or as plain numbers.
    bool ordinalPlaces;
    // Only the mark rows of a student's present class, when he has any there; without it
    // every mark row of the examination counts (a compile has removed a former class's rows).
    bool presentClassOnly;
};

// "Compile Results": the student remarks, rounded percentages and ordinal places.
Style compiling();
// "Update": the office's older remark words, the percentage as divided, plain-number places
// and a moved student's present class only.
Style updating();

// Writes one summary row per student of the examination (none may exist yet): totals ("A"
// and "-" count 0), percentage, remark, result by passingPercent (above 100 every student
// passes) and grade. Returns the rows written.
int insertSummaries(Database &db, const QString &schSession, qint64 exid, int passingPercent,
                    const Style &style);

// The words of each summary's total and its places in section, class and school: equal
// percentages share a place, the next percentage takes the next one, a student without
// theory marks is placed 0.
void placeSummaries(Database &db, const QString &schSession, qint64 exid, const Style &style);

} // namespace SummaryRebuild
