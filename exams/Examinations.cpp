/*
 * Manages a session's examinations in the Exams table and keeps each exam's mark rows in StdExam
 * in step with active students and class subjects. Saving a new exam or renaming the active one
 * checks the name, gives roll numbers and rebuilds mark rows through addMissingMarkRows inside one
 * Transaction; a new exam becomes session.CurExamID only after commit. Closing or deleting clears
 * CurExamID. addMissingMarkRows first refreshes existing rows from the current subject and student
 * data, then inserts every missing student and subject pair.
 */
#include "Examinations.h"

#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"
#include "students/TextLimits.h"

namespace Examinations {

namespace {
const QString Table = QStringLiteral("Exams");

// The subject's columns a mark row copies, and the subject row of a mark row.
const QString SubjectOfRow = QStringLiteral(
    "FROM Subjects s WHERE s.SchSession = StdExam.SchSession AND s.ClassID = StdExam.ClassID "
    "AND s.SBID = StdExam.SBID");

Refused checkName(const QString &name)
{
    // Callers pass the name already trimmed, so spaces alone count as empty.
    if (name.isEmpty())
        return Refusal{QStringLiteral("Exam Name"), QStringLiteral("Enter Exam Name Please."),
                       FieldName};
    return TextLimits::checkLength(name, MaxNameLength, QStringLiteral("Exam Name"),
                                   QStringLiteral("Exam Name"), FieldName);
}

Refused checkDuplicate(Database &db, const QString &session, const QString &name, qint64 exceptId)
{
    // exceptId lets an update keep its own name; a new exam passes 0.
    if (CountRecords(db, Table, QStringLiteral("SchSession = ? AND Exam = ? AND EXID <> ?"),
                     {session, name, exceptId}) > 0)
        return Refusal{QStringLiteral("Duplication"),
                       QStringLiteral("Exam with this name already exist for this class. Can not "
                                      "add."),
                       FieldName};
    return std::nullopt;
}

// Students without a roll number take their student number, as their mark rows do.
void giveRollNumbers(Database &db)
{
    // Gives the same number the mark-row insert uses through COALESCE(st.RollNo, st.STID).
    db.exec(QStringLiteral("UPDATE Student SET RollNo = STID WHERE RollNo IS NULL"));
}
} // namespace

std::optional<ActiveExam> activeExam(Database &db, const QString &session)
{
    SqlQuery q(db, QStringLiteral("SELECT EXID, Exam FROM Exams WHERE SchSession = ? AND Act = 1 "
                                  "ORDER BY EXID"));
    q.exec({session});
    if (!q.next())
        return std::nullopt;
    return ActiveExam{q.value(0).toLongLong(), q.value(1).toString()};
}

qint64 nextExamId(Database &db, const QString &session)
{
    return PeekNextSerial(db, Table, QStringLiteral("EXID"), QStringLiteral("SchSession = ?"),
                          {session});
}

qint64 nextSerial(Database &db)
{
    return PeekNextSerial(db, Table, QStringLiteral("SNO"));
}

Refused saveNewExam(Session &session, const QString &nameText, int *markRows)
{
    // Zeroed first so every refusal reports no rows.
    if (markRows)
        *markRows = 0;
    Database &db = session.db();
    const QString name = nameText.trimmed();
    if (Refused r = checkName(name))
        return r;
    Transaction tx(db);
    // the serials lock out a second computer saving at the same moment, so the check below
    // holds until commit
    const qint64 serial = NextSerial(tx, Table, QStringLiteral("SNO"));
    const qint64 id = NextSerialWhere(tx, Table, QStringLiteral("EXID"),
                                      QStringLiteral("SchSession = ?"), {session.CurSession});
    // Any active exam blocks the save, in any session, since the count has no session filter.
    if (CountRecords(db, Table, QStringLiteral("Act = 1")) > 0)
        return Refusal{QStringLiteral("Active Examination"),
                       QStringLiteral("An examination is active. Close this Active Examination "
                                      "before saving a new one.")};
    if (Refused r = checkDuplicate(db, session.CurSession, name, 0))
        return r;
    giveRollNumbers(db);
    db.exec(QStringLiteral("INSERT INTO Exams (SNO, EXID, Exam, Act, SchSession) "
                           "VALUES (?, ?, ?, 1, ?)"),
            {serial, id, name, session.CurSession});
    // rows an earlier examination of this number left behind
    db.exec(QStringLiteral("DELETE FROM StdExam WHERE SchSession = ? AND EXID = ?"),
            {session.CurSession, id});
    // addMissingMarkRows opens its own Transaction while this one is still open.
    const int rows = addMissingMarkRows(db, session.CurSession, id);
    tx.commit();
    // Set only after commit, so a refusal or exception leaves the session's exam as it was.
    session.CurExamID = id;
    if (markRows)
        *markRows = rows;
    return std::nullopt;
}

Refused updateActiveExam(Session &session, qint64 examId, const QString &nameText, int *markRows)
{
    if (markRows)
        *markRows = 0;
    Database &db = session.db();
    const QString name = nameText.trimmed();
    if (Refused r = checkName(name))
        return r;
    Transaction tx(db);
    // Only the active exam of the current session can be renamed.
    if (CountRecords(db, Table, QStringLiteral("SchSession = ? AND EXID = ? AND Act = 1"),
                     {session.CurSession, examId}) == 0)
        return Refusal{QStringLiteral("Exam"),
                       QStringLiteral("This Examination is already closed. Cannot edit."), FieldId};
    if (Refused r = checkDuplicate(db, session.CurSession, name, examId))
        return r;
    giveRollNumbers(db);
    db.exec(QStringLiteral("UPDATE Exams SET Exam = ? WHERE SchSession = ? AND EXID = ?"),
            {name, session.CurSession, examId});
    // Rows of students now in another class are dropped before rows for their current class are
    // added.
    dropFormerClassRows(db, session.CurSession, examId);
    const int rows = addMissingMarkRows(db, session.CurSession, examId);
    tx.commit();
    if (markRows)
        *markRows = rows;
    return std::nullopt;
}

void closeActiveExam(Session &session)
{
    // Closes every active exam in every session, not only the current one.
    session.db().exec(QStringLiteral("UPDATE Exams SET Act = 0 WHERE Act = 1"));
    session.CurExamID = 0;
}

Refused deleteExam(Session &session, qint64 examId)
{
    Database &db = session.db();
    Transaction tx(db);
    const QVariantList key{session.CurSession, examId};
    // A closed exam keeps its marks; only the active one can be deleted.
    if (CountRecords(db, Table, QStringLiteral("SchSession = ? AND EXID = ? AND Act = 1"), key) ==
        0)
        return Refusal{QStringLiteral("Delete"),
                       QStringLiteral("This Examination is already closed. Cannot delete."),
                       FieldId};
    // Marks and summaries are removed before the exam row itself.
    db.exec(QStringLiteral("DELETE FROM StdExam WHERE SchSession = ? AND EXID = ?"), key);
    db.exec(QStringLiteral("DELETE FROM StdExamSummary WHERE SchSession = ? AND EXID = ?"), key);
    db.exec(QStringLiteral("DELETE FROM Exams WHERE SchSession = ? AND EXID = ?"), key);
    tx.commit();
    // The session forgets the exam only when it was the current one.
    if (session.CurExamID == examId)
        session.CurExamID = 0;
    return std::nullopt;
}

int addMissingMarkRows(Database &db, const QString &session, qint64 examId,
                       std::optional<qint64> classId, std::optional<qint64> subjectId)
{
    QString studentFilter;
    QString subjectFilter;
    QVariantList filterBinds;
    // Student filter binds come before subject filter binds, matching the %1%2 order in the
    // insert.
    if (classId) {
        studentFilter = QStringLiteral(" AND st.ClassID = ?");
        filterBinds << *classId;
    }
    if (subjectId) {
        subjectFilter = QStringLiteral(" AND s.SBID = ?");
        filterBinds << *subjectId;
    }

    Transaction tx(db);
    // rows already made take the subject's current name and marks, and the student's section
    QString rowFilter = QStringLiteral("SchSession = ? AND EXID = ?");
    QVariantList rowBinds{session, examId};
    if (classId) {
        rowFilter += QStringLiteral(" AND ClassID = ?");
        rowBinds << *classId;
    }
    if (subjectId) {
        rowFilter += QStringLiteral(" AND SBID = ?");
        rowBinds << *subjectId;
    }
    // Only rows whose subject row still exists are refreshed; the EXISTS keeps the others from
    // being set to null.
    db.exec(QStringLiteral("UPDATE StdExam SET Subject = (SELECT s.Subject %1), "
                           "ShortName = (SELECT s.ShortName %1), Mtotal = (SELECT s.MTotal %1), "
                           "MPass = (SELECT s.MPass %1), PrExist = (SELECT s.PrExist %1), "
                           "PMTotal = (SELECT s.PMTotal %1), PMPass = (SELECT s.PMPass %1) "
                           "WHERE %2 AND EXISTS (SELECT 1 %1)")
                .arg(SubjectOfRow, rowFilter),
            rowBinds);
    // Moves a row to the student's current section when the class is the same but the section
    // differs; class changes are left to dropFormerClassRows.
    db.exec(QStringLiteral("UPDATE StdExam SET SecID = (SELECT st.SecID FROM Student st WHERE "
                           "st.STID = StdExam.STID) WHERE %1 AND EXISTS (SELECT 1 FROM Student st "
                           "WHERE st.STID = StdExam.STID AND st.ClassID = StdExam.ClassID AND "
                           "st.SecID <> StdExam.SecID)")
                .arg(rowFilter),
            rowBinds);

    // Bind order follows the insert's placeholders: the exam for the CAST, the session for the
    // Subjects join, the filters, then the exam in NOT EXISTS.
    QVariantList binds{examId, session};
    binds << filterBinds << examId;
    // Only active students whose section belongs to their class get rows. New rows start with zero
    // marks, "-" for practical marks when the subject has none, a grand total of theory plus any
    // practical, "Zero" in words and "." as remark.
    const int added = db.exec(
        QStringLiteral(
            "INSERT INTO StdExam (EXID, STID, RollNo, ClassID, SecID, SchSession, SBID, Subject, "
            "ShortName, Mtotal, MObt, MPass, PrExist, PMTotal, PMObt, PMPass, GMTotal, GMObt, "
            "inWords, Remarks) "
            "SELECT CAST(? AS INTEGER), st.STID, COALESCE(st.RollNo, st.STID), st.ClassID, "
            "st.SecID, "
            "s.SchSession, s.SBID, s.Subject, s.ShortName, s.MTotal, '0', s.MPass, s.PrExist, "
            "COALESCE(s.PMTotal, 0), CASE WHEN s.PrExist = 1 THEN '0' ELSE '-' END, "
            "COALESCE(s.PMPass, 0), COALESCE(s.MTotal, 0) + CASE WHEN s.PrExist = 1 THEN "
            "COALESCE(s.PMTotal, 0) ELSE 0 END, '0', 'Zero', '.' "
            "FROM Student st "
            "INNER JOIN Sect ON Sect.SecID = st.SecID AND Sect.ClassID = st.ClassID "
            "INNER JOIN Subjects s ON s.ClassID = st.ClassID AND s.SchSession = ? "
            "WHERE st.ACT = 1%1%2 AND NOT EXISTS (SELECT 1 FROM StdExam e WHERE "
            "e.SchSession = s.SchSession AND e.EXID = ? AND e.STID = st.STID AND "
            "e.SBID = s.SBID)")
            .arg(studentFilter, subjectFilter),
        binds);
    tx.commit();
    return added;
}

qint64 missingMarkRows(Database &db, const QString &session, qint64 examId, qint64 classId,
                       qint64 subjectId)
{
    // Counts what addMissingMarkRows would add for one class and subject, except that here an
    // existing row also needs the student's current class to count as present.
    return db
        .scalar(
            QStringLiteral("SELECT COUNT(*) FROM Student st "
                           "INNER JOIN Sect ON Sect.SecID = st.SecID AND Sect.ClassID = st.ClassID "
                           "INNER JOIN Subjects s ON s.ClassID = st.ClassID AND s.SchSession = ? "
                           "WHERE st.ACT = 1 AND st.ClassID = ? AND s.SBID = ? AND NOT EXISTS "
                           "(SELECT 1 FROM StdExam e WHERE e.SchSession = s.SchSession AND "
                           "e.EXID = ? AND e.STID = st.STID AND e.SBID = s.SBID AND "
                           "e.ClassID = st.ClassID)"),
            {session, classId, subjectId, examId})
        .toLongLong();
}

int dropFormerClassRows(Database &db, const QString &session, qint64 examId)
{
    // Only active students are checked; rows of inactive students stay whatever their class.
    return db.exec(QStringLiteral("DELETE FROM StdExam WHERE SchSession = ? AND EXID = ? AND "
                                  "EXISTS (SELECT 1 FROM Student st WHERE st.STID = "
                                  "StdExam.STID AND st.ACT = 1 AND st.ClassID <> StdExam.ClassID)"),
                   {session, examId});
}

QString gridSql()
{
    // The caller binds the session as the only parameter.
    return QStringLiteral(
        "SELECT EXID, SNO, Exam, Act FROM Exams WHERE SchSession = ? ORDER BY EXID, SNO");
}

} // namespace Examinations
