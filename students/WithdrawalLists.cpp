/*
 * Builds the SQL text and bind values of the withdrawal forms' lists and leaves running them to
 * the caller. `sessionsNewestFirst` and `leaver` are the exceptions and read the database
 * themselves. Each optional filter appends an " AND … ?" clause and pushes its value in the same
 * step, so the binds stay in the order of their placeholders. Name and text searches use the
 * dialect's ilike operator, with the value taken from StudentStore::searchBinds.
 */
#include "WithdrawalLists.h"

#include "StudentStore.h"

#include "core/db/Database.h"
#include "core/db/SqlQuery.h"

namespace WithdrawalLists {

namespace {
// A null key and a blank text both mean "no filter". An empty combo key or "  " adds no clause.
bool given(const QVariant &key)
{
    return !key.isNull() && !key.toString().trimmed().isEmpty();
}
} // namespace

Query activeStudents(Database &db, const QVariant &classId, const QVariant &sectionId,
                     const QString &name, Order order)
{
    Query q{QStringLiteral("SELECT StID, Name, FName, ClassName AS Clas, SecName AS Sec "
                           "FROM QStudent WHERE ACT = 1"),
            {}};
    if (given(classId)) {
        q.sql += QStringLiteral(" AND ClassID = ?");
        // The key is bound as a number, whatever type the combo stored it as.
        q.binds << classId.toLongLong();
    }
    if (given(sectionId)) {
        q.sql += QStringLiteral(" AND SecID = ?");
        q.binds << sectionId.toLongLong();
    }
    if (!name.trimmed().isEmpty()) {
        // The operator comes from the database's dialect, so the same list works on each back end.
        q.sql += QStringLiteral(" AND Name %1 ?").arg(db.dialect().ilike());
        q.binds << StudentStore::searchBinds(name);
    }
    // StID breaks ties between equal names so the name order is stable.
    q.sql += order == Order::ById ? QStringLiteral(" ORDER BY StID")
                                  : QStringLiteral(" ORDER BY Name, StID");
    return q;
}

Query sessionWithdrawals(Database &db, const QString &schSession, const QString &name)
{
    // The session is the first bind because its placeholder comes before any name clause. Class
    // and section here are the student's current ones, read through Student.SecID.
    Query q{QStringLiteral(
                "SELECT WithDraw.SNO, WithDraw.STID, Student.Name, Student.FName, "
                "Classes.Name AS ClassName, Sect.NAME AS SecName, Student.DOA, WithDraw.DOW, "
                "WithDraw.Reason, WithDraw.IssuedBy, WithDraw.SignedBy, WithDraw.SchSession "
                "FROM WithDraw INNER JOIN Student ON WithDraw.STID = Student.STID "
                "INNER JOIN Sect ON Sect.SecID = Student.SecID "
                "INNER JOIN Classes ON Sect.ClassID = Classes.ClassID "
                "WHERE WithDraw.SchSession = ?"),
            {schSession}};
    if (!name.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" AND Student.Name %1 ?").arg(db.dialect().ilike());
        q.binds << StudentStore::searchBinds(name);
    }
    q.sql += QStringLiteral(" ORDER BY WithDraw.SNO");
    return q;
}

Query struckOff(Database &db, SearchBy by, const QString &text, const QString &schSession)
{
    // Only ACT = 0 students are listed. Class and section come from WithDraw.SecID, so they are
    // the ones recorded at leaving.
    Query q{QStringLiteral(
                "SELECT Student.STID AS StID, Student.Name, Student.FName, Student.Gender, "
                "Classes.Name AS ClassName, Sect.NAME AS sec, WithDraw.DOW, Student.Contact, "
                "WithDraw.Reason, Student.Address "
                "FROM WithDraw INNER JOIN Student ON WithDraw.STID = Student.STID "
                "INNER JOIN Sect ON Sect.SecID = WithDraw.SecID "
                "INNER JOIN Classes ON Sect.ClassID = Classes.ClassID "
                "WHERE Student.ACT = 0"),
            {}};
    if (!text.trimmed().isEmpty()) {
        QString column;
        // The searched column is picked from a fixed set. The typed text only ever goes into a
        // bind. With no text, the choice of column is ignored.
        switch (by) {
        case SearchBy::Name:
            column = QStringLiteral("Student.Name");
            break;
        case SearchBy::FatherName:
            column = QStringLiteral("Student.FName");
            break;
        case SearchBy::Class:
            column = QStringLiteral("Classes.Name");
            break;
        case SearchBy::Address:
            column = QStringLiteral("Student.Address");
            break;
        }
        q.sql += QStringLiteral(" AND %1 %2 ?").arg(column, db.dialect().ilike());
        q.binds << StudentStore::searchBinds(text);
    }
    // The session clause comes after the text clause, matching the order in which the binds are
    // pushed.
    if (!schSession.trimmed().isEmpty()) {
        q.sql += QStringLiteral(" AND WithDraw.SchSession = ?");
        q.binds << schSession.trimmed();
    }
    q.sql += QStringLiteral(" ORDER BY Student.Name, Student.STID");
    return q;
}

Query feeRows(qint64 stid)
{
    // Needs no database, since the text holds no dialect-specific part. "Ref#" is quoted because #
    // is not allowed in a bare alias.
    return {QStringLiteral("SELECT SNO, FRecpt AS \"Ref#\", Mont, Total, Prev, Rec, Bal "
                           "FROM MonthFee WHERE STID = ? ORDER BY SNO"),
            {stid}};
}

Query siblings(qint64 stid)
{
    // The subquery finds the sibling groups the student's Sibling rows name. A student without a
    // Sibling row gives an empty list. GND is the first letter of Gender.
    return {QStringLiteral("SELECT STID, Name, FName, substr(Gender, 1, 1) AS GND, "
                           "ClassName AS CL, SecName AS Sec, DoB AS DOB FROM StdSibling "
                           "WHERE SBGID IN (SELECT SBGID FROM Sibling WHERE STID = ?) "
                           "ORDER BY DoB DESC, STID"),
            {stid}};
}

QStringList sessionsNewestFirst(Database &db)
{
    QStringList out;
    // Newest first means by SNID descending, not by the session text.
    SqlQuery q(db, QStringLiteral("SELECT SchSession FROM Sessions ORDER BY SNID DESC"));
    q.exec();
    while (q.next())
        out << q.value(0).toString();
    return out;
}

std::optional<Leaver> leaver(Database &db, qint64 stid)
{
    // LEFT JOINs keep the student even with no class, section or leaving record. Those values then
    // read as 0, empty text or an invalid date. ACT is not checked, so a student on roll is
    // returned too.
    SqlQuery q(db, QStringLiteral("SELECT Student.STID, Student.Name, Student.FName, "
                                  "Student.ClassID, Classes.Name AS ClassName, Student.SecID, "
                                  "Sect.NAME AS SecName, WithDraw.DOW FROM Student "
                                  "LEFT JOIN Classes ON Classes.ClassID = Student.ClassID "
                                  "LEFT JOIN Sect ON Sect.SecID = Student.SecID "
                                  "LEFT JOIN WithDraw ON WithDraw.STID = Student.STID "
                                  "WHERE Student.STID = ?"));
    q.exec({stid});
    if (!q.next())
        return std::nullopt;
    Leaver l;
    l.stid = q.value(0).toLongLong();
    l.name = q.value(1).toString();
    l.fatherName = q.value(2).toString();
    l.classId = q.value(3).toLongLong();
    l.className = q.value(4).toString();
    l.sectionId = q.value(5).toLongLong();
    l.sectionName = q.value(6).toString();
    l.withdrawn = q.value(7).toDate();
    return l;
}

} // namespace WithdrawalLists
