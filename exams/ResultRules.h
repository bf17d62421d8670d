#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// How a compiled result reads: grades, remarks, pass or fail and positions. Each rule is
// stated once here; the compiler turns the tables into SQL so that the database applies the
// same bands to every row.
namespace ResultRules {

// A band of a table: a percentage of at least atLeast gives text. Tables run from the
// highest band down; the last band (atLeast 0) catches the rest.
struct Band
{
    double atLeast;
    const char *text;
};

// The remark on one subject's percentage (written to the mark row).
const QList<Band> &subjectRemarks();
// The remark on a student's overall percentage; its words differ from the subject remarks.
const QList<Band> &studentRemarks();
// The remark the result cards' "Update" writes on a student's overall percentage: the
// office's older table, kept for the summaries that Update rebuilds.
const QList<Band> &updateRemarks();
// The grade letter of a student's overall percentage; below 33 it is one space.
const QList<Band> &grades();

QString bandText(const QList<Band> &bands, double percentage);
inline QString subjectRemark(double percentage)
{
    return bandText(subjectRemarks(), percentage);
}
inline QString studentRemark(double percentage)
{
    return bandText(studentRemarks(), percentage);
}
inline QString grade(double percentage)
{
    return bandText(grades(), percentage);
}

// The same table as an SQL CASE over expr; the thresholds and texts are appended to binds
// in the order of their placeholders.
QString bandSql(const QList<Band> &bands, const QString &expr, QVariantList &binds);

// The passing percentage: a student passes with at least this percentage. Above 100 every
// student passes. Three digits, as the office types it.
inline constexpr int DefaultPassingPercent = 33;
inline constexpr int MaxPassingPercent = 999;
// What "Pass all students" stores.
inline constexpr int PassEveryone = 101;
inline bool passesEveryone(int passingPercent)
{
    return passingPercent > 100;
}
bool passes(double percentage, int passingPercent);
inline const QString Pass = QStringLiteral("Pass");
inline const QString Fail = QStringLiteral("Fail");
// A failed student's place in every ranking.
inline const QString NoPosition = QStringLiteral("-");

// An English ordinal: 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 101st, 111th; 0 gives
// "0th" (a student without theory marks).
QString ordinal(qint64 n);
// The same ordinal of a whole-number SQL expression; the suffixes are appended to binds.
QString ordinalSql(const QString &expr, QVariantList &binds);

} // namespace ResultRules
