/*
 * Builds the SQL of the marks grid for one examination, class section and subject, and saves the
 * marks typed for one paper. The grid query and the marks sheet share the FromWhere text, so both
 * take the five values gridBinds gives, in its order. saveMarks reads each student's stored row
 * and checks the typed mark against that paper's maximum. It then recomputes the grand total,
 * grand mark and words from both papers and writes them back inside one transaction.
 */
#include "MarksEntry.h"

#include "Marks.h"

#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

namespace MarksEntry {

namespace {
// The rows of the selection: the student must still be in that class and section.
const QString FromWhere = QStringLiteral(
    " FROM StdExam INNER JOIN Student ON Student.STID = StdExam.STID "
    "AND Student.ClassID = StdExam.ClassID AND Student.SecID = StdExam.SecID "
    "INNER JOIN Classes ON Classes.ClassID = StdExam.ClassID "
    "INNER JOIN Sect ON Sect.SecID = StdExam.SecID "
    "WHERE StdExam.SchSession = ? AND StdExam.EXID = ? AND StdExam.ClassID = ? "
    "AND StdExam.SecID = ? AND StdExam.SBID = ? ORDER BY StdExam.RollNo, StdExam.STID");
} // namespace

QString gridSql(Paper paper)
{
    // Swapping the two obtained columns keeps the typed paper at ObtainedColumn and the other
    // paper right after it; the total shown is the typed paper's maximum.
    const QString marks = paper == Paper::Theory
                              ? QStringLiteral("StdExam.Mtotal, StdExam.MObt, StdExam.PMObt")
                              : QStringLiteral("StdExam.PMTotal, StdExam.PMObt, StdExam.MObt");
    return QStringLiteral("SELECT StdExam.RollNo, Student.Name, Classes.Name AS ClassName, "
                          "Sect.NAME AS SecName, StdExam.Subject, %1, StdExam.GMTotal, "
                          "StdExam.GMObt, StdExam.inWords, StdExam.STID")
               .arg(marks) +
           FromWhere;
}

QVariantList gridBinds(const Selection &s)
{
    // Same order as the placeholders of FromWhere: session, examination, class, section, subject.
    return {s.session, s.examId, s.classId, s.sectionId, s.subjectId};
}

QString subjectListSql()
{
    return QStringLiteral(
        "SELECT SBID, Subject FROM Subjects WHERE SchSession = ? AND ClassID = ? ORDER BY SBID");
}

bool hasPractical(Database &db, const QString &session, qint64 classId, qint64 subjectId)
{
    return LookupValue(db, QStringLiteral("Subjects"), QStringLiteral("PrExist"),
                       QStringLiteral("SchSession = ? AND ClassID = ? AND SBID = ?"),
                       {session, classId, subjectId})
               .toInt() == 1;
}

Refused saveMarks(Database &db, const Selection &s, const QList<Edit> &edits)
{
    const bool theory = s.paper == Paper::Theory;
    // Returning before tx.commit is how a refusal partway through the batch leaves the earlier
    // edits of that batch unwritten.
    Transaction tx(db);
    SqlQuery row(db, QStringLiteral("SELECT RollNo, Mtotal, MObt, PrExist, PMTotal, PMObt "
                                    "FROM StdExam WHERE SchSession = ? AND EXID = ? AND "
                                    "ClassID = ? AND SBID = ? AND STID = ?"));
    // Only the typed paper's column is set; the other paper's mark is read back from the row and
    // used only to work out the grand mark.
    SqlQuery write(db, QStringLiteral("UPDATE StdExam SET %1 = ?, GMTotal = ?, GMObt = ?, "
                                      "inWords = ? WHERE SchSession = ? AND EXID = ? AND "
                                      "ClassID = ? AND SBID = ? AND STID = ?")
                           .arg(theory ? QStringLiteral("MObt") : QStringLiteral("PMObt")));
    for (const Edit &e : edits) {
        row.exec({s.session, s.examId, s.classId, s.subjectId, e.studentId});
        // The whole save stops at the first student who has no row for this subject, and the
        // message names his STID.
        if (!row.next())
            return Refusal{QStringLiteral("Marks Entry"),
                           QStringLiteral("Student %1 has no mark row in this subject: press "
                                          "Refresh, then type the marks again.")
                               .arg(e.studentId)};
        const bool practical = row.value(3).toInt() == 1;
        if (!theory && !practical)
            return Refusal{QStringLiteral("Marks Entry"),
                           QStringLiteral("This subject has no practical or oral test.")};
        const QString where = QStringLiteral("Roll No %1").arg(row.value(0).toString());
        // Column 1 of the row is the theory maximum and column 4 the practical maximum.
        const qint64 maximum = theory ? row.value(1).toLongLong() : row.value(4).toLongLong();
        if (Refused r = Marks::check(e.mark, maximum, where))
            return r;
        const QString mark = e.mark.trimmed();
        const QString theoryMark = theory ? mark : row.value(2).toString();
        // A theory save for a subject whose PrExist is not 1 uses "-" for the practical part,
        // whatever PMObt holds, so grand() treats that part as missing.
        const QString practicalMark =
            theory ? (practical ? row.value(5).toString() : Marks::NoPractical) : mark;
        const Marks::Grand g = Marks::grand(theoryMark, practicalMark);
        // The grand total is recomputed on every save: a theory maximum of 75 plus a practical
        // maximum of 25 gives 100, or 75 alone when PrExist is not 1.
        const qint64 grandTotal =
            row.value(1).toLongLong() + (practical ? row.value(4).toLongLong() : 0);
        write.exec({mark, grandTotal, g.obtained, g.inWords, s.session, s.examId, s.classId,
                    s.subjectId, e.studentId});
    }
    tx.commit();
    return std::nullopt;
}

ReportRequest marksSheet(const Selection &s, const QString &subjectName, const QString &examName)
{
    ReportRequest r;
    r.layout = QStringLiteral("rptMarksEntry");
    r.sql = QStringLiteral("SELECT StdExam.RollNo, Classes.Name AS ClassName, Sect.NAME AS "
                           "SecName, Student.Name, StdExam.Mtotal, StdExam.MObt") +
            FromWhere;
    r.binds = gridBinds(s);
    r.labels = {{QStringLiteral("LbHead"), QStringLiteral("Subject : %1,   Exam : %2,  Session: %3")
                                               .arg(subjectName, examName, s.session)}};
    return r;
}

} // namespace MarksEntry
