/*
 * Builds the SQL behind the syllabus plan, which holds one Syllabus row per session, class and
 * subject, with a text column for each month named in Months. addMissingRows seeds the plan from
 * Subjects, planSql and exportSql read it back ordered by SBID, and setMonthText writes a single
 * month cell.
 */
#include "SyllabusPlan.h"

#include "core/db/Database.h"

#include <stdexcept>

namespace SyllabusPlan {

// Newest session first, by SNID.
QString sessionListSql()
{
    return QStringLiteral("SELECT SchSession FROM Sessions ORDER BY SNID DESC");
}

QString classListSql()
{
    return QStringLiteral("SELECT ClassID, Name FROM Classes ORDER BY ClassID");
}

// Copies the session's subjects for the class into Syllabus, skipping any SBID already there, so a
// second run adds nothing; returns what db.exec returns.
int addMissingRows(Database &db, const QString &session, qint64 classId)
{
    return db.exec(
        QStringLiteral("INSERT INTO Syllabus (ClassID, SBID, Subject, SchSession) "
                       "SELECT s.ClassID, s.SBID, s.Subject, s.SchSession FROM Subjects s "
                       "WHERE s.SchSession = ? AND s.ClassID = ? AND NOT EXISTS (SELECT 1 FROM "
                       "Syllabus y WHERE y.SchSession = s.SchSession AND y.ClassID = s.ClassID "
                       "AND y.SBID = s.SBID) ORDER BY s.SBID"),
        {session, classId});
}

QString planSql()
{
    // The month columns are spliced from Months in list order. planSql keeps ClassID and
    // SchSession, which exportSql leaves out.
    return QStringLiteral("SELECT ClassID, SchSession, SBID, Subject, %1 FROM Syllabus "
                          "WHERE SchSession = ? AND ClassID = ? ORDER BY SBID")
        .arg(Months.join(QStringLiteral(", ")));
}

QString exportSql()
{
    return QStringLiteral(
               "SELECT SBID, Subject, %1 FROM Syllabus WHERE SchSession = ? AND ClassID = ? "
               "ORDER BY SBID")
        .arg(Months.join(QStringLiteral(", ")));
}

void setMonthText(Database &db, const QString &session, qint64 classId, qint64 subjectId,
                  int monthIndex, const QString &text)
{
    // The month is checked first because its name is spliced into the SQL as a column; an index
    // outside Months throws std::out_of_range.
    if (monthIndex < 0 || monthIndex >= Months.size())
        throw std::out_of_range("month index out of range");
    db.exec(QStringLiteral(
                "UPDATE Syllabus SET %1 = ? WHERE SchSession = ? AND ClassID = ? AND SBID = ?")
                .arg(Months.at(monthIndex)),
            {text, session, classId, subjectId});
}

} // namespace SyllabusPlan
