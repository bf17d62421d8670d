#pragma once

#include <QString>
#include <QStringList>

class Database;

// The monthly syllabus plan: per session, class and subject, the portion taught in each
// month of the school year (April to March).
namespace SyllabusPlan {

inline const QStringList Months = {
    QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
    QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
    QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December"),
    QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March")};

QString sessionListSql();
QString classListSql();

// Adds a plan row for every subject of the class in the session that has none; returns
// how many were added. Rows of subjects since removed stay.
int addMissingRows(Database &db, const QString &session, qint64 classId);

// ClassID, SchSession, SBID, Subject and the twelve months; binds session and class.
QString planSql();
// SBID, Subject and the twelve months, for the spreadsheet; binds session and class.
QString exportSql();

// Writes one month's text of one subject's row. monthIndex 0 is April.
void setMonthText(Database &db, const QString &session, qint64 classId, qint64 subjectId,
                  int monthIndex, const QString &text);

} // namespace SyllabusPlan
