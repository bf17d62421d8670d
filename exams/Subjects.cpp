/*
 * Maintains a class's subjects for a session and keeps the students' mark rows in StdExam in step
 * with them. Saving validates the form (ID, names, marks) without touching the database, then
 * checks duplicates and writes Subjects and the matching StdExam rows in one transaction. Deleting
 * removes the subject and its mark rows together. copyPreviousSubjects fills an empty class from
 * the class whose ID is one lower, and synchronize refreshes every mark row's practical settings
 * and grand marks from Subjects through Marks::grand.
 */
#include "Subjects.h"

#include "Marks.h"

#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"
#include "students/TextLimits.h"

namespace Subjects {

namespace {
const QString Table = QStringLiteral("Subjects");
// Binds session then class. Callers append further conditions, and their binds, after these two.
const QString ClassCondition = QStringLiteral("SchSession = ? AND ClassID = ?");

// A marks box: empty or 0 is refused with the given message, so is anything but digits up
// to MaxMarks.
std::optional<qint64> marksValue(const QString &text, const QString &emptyText,
                                 const QString &emptyTitle, const QString &field, Refused *refusal)
{
    const QString t = text.trimmed();
    const auto value = parseRecordNumber(t);
    // Empty and "0" are tested before the parse result is used, so both get the "enter" message.
    // Text that does not parse, or parses above MaxMarks, gets the digits message, quoting at most
    // 20 characters. refusal is written only when nullopt is returned.
    if (t.isEmpty() || t == QLatin1String("0")) {
        *refusal = Refusal{emptyTitle, emptyText, field};
        return std::nullopt;
    }
    if (!value || *value > MaxMarks) {
        *refusal = Refusal{emptyTitle,
                           QStringLiteral("\"%1\" is not a number of marks: type digits from 1 "
                                          "to %2.")
                               .arg(t.left(20))
                               .arg(MaxMarks),
                           field};
        return std::nullopt;
    }
    return value;
}

// Returns at the first space or forbidden character. Leading and trailing spaces are already
// trimmed by the caller, so only inner spaces reach this check.
Refused checkShortName(const QString &shortName)
{
    for (const QChar c : shortName)
        if (c.isSpace() || ForbiddenShortNameCharacters.contains(c))
            return Refusal{QStringLiteral("Subject Short Name"),
                           QStringLiteral("The short name cannot hold spaces or any of "
                                          "( ) - . / ' * & ; : \" ,"),
                           FieldShortName};
    return std::nullopt;
}
} // namespace

// Returns the lowest free ID, counting from 1 over the sorted SBIDs: 1, 2, 4 gives 3; 1, 2, 3
// gives 4; a class without subjects gives 1.
qint64 nextSubjectId(Database &db, const QString &session, qint64 classId)
{
    SqlQuery q(db, QStringLiteral("SELECT SBID FROM Subjects WHERE SchSession = ? AND ClassID = ? "
                                  "ORDER BY SBID"));
    q.exec({session, classId});
    qint64 expected = 1;
    while (q.next()) {
        if (q.value(0).toLongLong() != expected)
            return expected;
        ++expected;
    }
    return expected;
}

qint64 subjectCount(Database &db, const QString &session, qint64 classId)
{
    return CountRecords(db, Table, ClassCondition, {session, classId});
}

// Every form check runs before the transaction opens, in the order ID, names, short-name
// characters, marks, so a refusal of the input reads and writes nothing.
Refused saveSubject(Database &db, const QString &session, qint64 classId, const Input &in,
                    bool editing)
{
    const QString idText = in.id.trimmed();
    if (idText.isEmpty())
        return Refusal{QStringLiteral("Subject ID"), QStringLiteral("Subject ID is missing."),
                       FieldId};
    const auto id = parseRecordNumber(idText);
    // A number above MaxSubjects gets the maximum message. Text that does not parse at all gets
    // the format message.
    if (id && *id > MaxSubjects)
        return Refusal{QStringLiteral("Maximum Subjects"),
                       QStringLiteral("You can not add more than 15 subjects for a class."),
                       FieldId};
    if (!id)
        return Refusal{QStringLiteral("Subject ID"),
                       QStringLiteral("The subject ID is a number from 1 to 15."), FieldId};
    const QString name = in.name.trimmed();
    const QString shortName = in.shortName.trimmed();
    if (name.isEmpty())
        return Refusal{QStringLiteral("Subject Name"), QStringLiteral("Enter Subject Name Please."),
                       FieldName};
    if (shortName.isEmpty())
        return Refusal{QStringLiteral("Subject Short Name"),
                       QStringLiteral("Enter Subject Short Name Please."), FieldShortName};
    if (Refused r = TextLimits::checkLength(name, MaxNameLength, QStringLiteral("Subject Name"),
                                            QStringLiteral("Subject Name"), FieldName))
        return r;
    if (Refused r = TextLimits::checkLength(shortName, MaxShortNameLength,
                                            QStringLiteral("Subject Short Name"),
                                            QStringLiteral("Subject Short Name"), FieldShortName))
        return r;
    if (Refused r = checkShortName(shortName))
        return r;

    // One refusal is shared by the four marksValue calls. Each failure returns at once, so a later
    // call never overwrites a refusal before it is returned.
    Refused refusal;
    const auto total = marksValue(in.total, QStringLiteral("Enter maximum marks for the subject."),
                                  QStringLiteral("Max marks"), FieldTotal, &refusal);
    if (!total)
        return refusal;
    const auto pass = marksValue(in.pass, QStringLiteral("Enter Passing marks for the subject."),
                                 QStringLiteral("Passing marks"), FieldPass, &refusal);
    if (!pass)
        return refusal;
    const QString aboveTotal =
        QStringLiteral("Passing marks should not be greater that total Marks.");
    // Passing marks equal to the total (100 of 100) are accepted; only passing marks strictly
    // above the total are refused.
    if (*total < *pass)
        return Refusal{QStringLiteral("Marks"), aboveTotal, FieldPass};
    // Without a practical, the practical boxes are not read at all and both practical values are
    // stored as 0.
    qint64 practicalTotal = 0;
    qint64 practicalPass = 0;
    if (in.practical) {
        const auto pt =
            marksValue(in.practicalTotal,
                       QStringLiteral("Enter Total marks for the subject practical/ Oral Test."),
                       QStringLiteral("Total marks"), FieldPracticalTotal, &refusal);
        if (!pt)
            return refusal;
        const auto pp =
            marksValue(in.practicalPass,
                       QStringLiteral("Enter Passing marks for the subject practical/ Oral Test."),
                       QStringLiteral("Passing marks"), FieldPracticalPass, &refusal);
        if (!pp)
            return refusal;
        if (*pt < *pp)
            return Refusal{QStringLiteral("Marks"), aboveTotal, FieldPracticalPass};
        practicalTotal = *pt;
        practicalPass = *pp;
    }

    Transaction tx(db);
    // Existence and duplicates are checked in the same transaction as the writes. Adding needs a
    // free ID; editing needs an existing one.
    const bool exists = CountRecords(db, Table, ClassCondition + QStringLiteral(" AND SBID = ?"),
                                     {session, classId, *id}) > 0;
    if (exists && !editing)
        return Refusal{
            QStringLiteral("Duplication"),
            QStringLiteral("Subject ID %1 already exist for this class. Can not add.").arg(*id),
            FieldId};
    if (!exists && editing)
        return Refusal{QStringLiteral("Subject ID"),
                       QStringLiteral("There is no subject %1 in this class to edit.").arg(*id),
                       FieldId};
    // the subject's own row is left out, so an edit may keep its names
    if (CountRecords(db, Table, ClassCondition + QStringLiteral(" AND SBID <> ? AND Subject = ?"),
                     {session, classId, *id, name}) > 0)
        return Refusal{QStringLiteral("Duplication"),
                       QStringLiteral("Subject with this name already exist for this class. Can "
                                      "not add."),
                       FieldName};
    if (CountRecords(db, Table, ClassCondition + QStringLiteral(" AND SBID <> ? AND ShortName = ?"),
                     {session, classId, *id, shortName}) > 0)
        return Refusal{QStringLiteral("Duplication"),
                       QStringLiteral("Subject ShortName already exist for this class. Can not "
                                      "add."),
                       FieldShortName};

    // One list serves both statements: seven SET values then the three key values for the UPDATE,
    // and the same ten in the INSERT's column order. PrExist is stored as 1 or 0.
    const QVariantList values{name,           shortName,     *total,  *pass,   in.practical ? 1 : 0,
                              practicalTotal, practicalPass, session, classId, *id};
    if (exists)
        db.exec(QStringLiteral("UPDATE Subjects SET Subject = ?, ShortName = ?, MTotal = ?, "
                               "MPass = ?, PrExist = ?, PMTotal = ?, PMPass = ? "
                               "WHERE SchSession = ? AND ClassID = ? AND SBID = ?"),
                values);
    else
        db.exec(QStringLiteral("INSERT INTO Subjects (Subject, ShortName, MTotal, MPass, PrExist, "
                               "PMTotal, PMPass, SchSession, ClassID, SBID) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                values);
    // Updates the subject's mark rows in every examination of the session, since there is no EXID
    // condition. PrExist and the grand marks of those rows are not set here; synchronize
    // recomputes them.
    db.exec(QStringLiteral("UPDATE StdExam SET Subject = ?, ShortName = ?, Mtotal = ?, MPass = ?, "
                           "PMTotal = ?, PMPass = ? WHERE SchSession = ? AND ClassID = ? AND "
                           "SBID = ?"),
            {name, shortName, *total, *pass, practicalTotal, practicalPass, session, classId, *id});
    tx.commit();
    return std::nullopt;
}

bool subjectInUse(Database &db, const QString &session, qint64 classId, qint64 subjectId)
{
    // Counts mark rows of the subject in any examination of the session.
    return CountRecords(db, QStringLiteral("StdExam"),
                        ClassCondition + QStringLiteral(" AND SBID = ?"),
                        {session, classId, subjectId}) > 0;
}

Refused deleteSubject(Database &db, const QString &session, qint64 classId, qint64 subjectId)
{
    Transaction tx(db);
    const QVariantList key{session, classId, subjectId};
    // The subject row is deleted first. If none matched, the refusal returns before any mark row
    // is touched; otherwise the subject's mark rows of every examination go in the same
    // transaction.
    if (db.exec(QStringLiteral("DELETE FROM Subjects WHERE SchSession = ? AND ClassID = ? AND "
                               "SBID = ?"),
                key) == 0)
        return Refusal{QStringLiteral("delete"),
                       QStringLiteral("There is no subject %1 in this class.").arg(subjectId),
                       FieldId};
    db.exec(QStringLiteral("DELETE FROM StdExam WHERE SchSession = ? AND ClassID = ? AND SBID = ?"),
            key);
    tx.commit();
    return std::nullopt;
}

// Copies from the class whose ID is one lower in the same session, keeping SBIDs: class 5 takes
// class 4's subjects. It succeeds with 0 copied when that class has none. copied may be null, and
// it stays 0 on refusal.
Refused copyPreviousSubjects(Database &db, const QString &session, qint64 classId, int *copied)
{
    if (copied)
        *copied = 0;
    Transaction tx(db);
    if (subjectCount(db, session, classId) > 0)
        return Refusal{QStringLiteral("Compy Subjects"),
                       QStringLiteral("The class has subjects already: only a class without "
                                      "subjects takes those of the previous class.")};
    // CAST stores the bound class ID as an integer in the copied rows.
    const int n = db.exec(
        QStringLiteral(
            "INSERT INTO Subjects (ClassID, SBID, Subject, ShortName, MTotal, MPass, "
            "PrExist, PMTotal, PMPass, SchSession) "
            "SELECT CAST(? AS INTEGER), SBID, Subject, ShortName, MTotal, MPass, PrExist, PMTotal, "
            "PMPass, SchSession FROM Subjects WHERE SchSession = ? AND ClassID = ?"),
        {classId, session, classId - 1});
    tx.commit();
    if (copied)
        *copied = n;
    return std::nullopt;
}

// Runs over every session, class and examination. Practical settings are copied from Subjects only
// into mark rows whose subject still exists. A practical row with a missing or "-" practical mark
// gets "0". Grand marks are computed in C++ because Marks::grand holds the marks rule. Returns the
// number of mark rows joined to a subject, each of which gets its grand marks rewritten.
int synchronize(Database &db)
{
    Transaction tx(db);
    // the practical settings in one statement; the grand marks need the marks rule
    db.exec(QStringLiteral(
        "UPDATE StdExam SET "
        "PrExist = (SELECT s.PrExist FROM Subjects s WHERE s.SchSession = StdExam.SchSession "
        "AND s.ClassID = StdExam.ClassID AND s.SBID = StdExam.SBID), "
        "PMTotal = (SELECT s.PMTotal FROM Subjects s WHERE s.SchSession = StdExam.SchSession "
        "AND s.ClassID = StdExam.ClassID AND s.SBID = StdExam.SBID), "
        "PMPass = (SELECT s.PMPass FROM Subjects s WHERE s.SchSession = StdExam.SchSession "
        "AND s.ClassID = StdExam.ClassID AND s.SBID = StdExam.SBID) "
        "WHERE EXISTS (SELECT 1 FROM Subjects s WHERE s.SchSession = StdExam.SchSession "
        "AND s.ClassID = StdExam.ClassID AND s.SBID = StdExam.SBID)"));
    db.exec(QStringLiteral("UPDATE StdExam SET PMObt = '0' WHERE PrExist = 1 AND "
                           "(PMObt IS NULL OR PMObt = '-')"));

    SqlQuery rows(
        db, QStringLiteral("SELECT e.SchSession, e.EXID, e.STID, e.SBID, e.Mtotal, e.MObt, "
                           "e.PrExist, e.PMTotal, e.PMObt FROM StdExam e INNER JOIN Subjects s "
                           "ON s.SchSession = e.SchSession AND s.ClassID = e.ClassID "
                           "AND s.SBID = e.SBID"));
    rows.exec();
    struct Row
    {
        QVariantList key;
        qint64 total;
        Marks::Grand grand;
    };
    // read first: the engine may not keep a result open while the same connection writes
    QList<Row> all;
    while (rows.next()) {
        // The grand total is theory plus practical only when PrExist is 1: 75 and 25 give 100.
        // Otherwise it is the theory total, and Marks::NoPractical is passed in place of the
        // practical mark.
        const bool practical = rows.value(6).toInt() == 1;
        all.append({{rows.value(0), rows.value(1), rows.value(2), rows.value(3)},
                    rows.value(4).toLongLong() + (practical ? rows.value(7).toLongLong() : 0),
                    Marks::grand(rows.value(5).toString(),
                                 practical ? rows.value(8).toString() : Marks::NoPractical)});
    }
    SqlQuery update(db, QStringLiteral("UPDATE StdExam SET GMTotal = ?, GMObt = ? WHERE "
                                       "SchSession = ? AND EXID = ? AND STID = ? AND SBID = ?"));
    // Binds follow the statement: total and obtained, then the key in WHERE order (session,
    // examination, student, subject).
    for (const Row &r : all)
        update.exec(QVariantList{r.total, r.grand.obtained} + r.key);
    const int n = int(all.size());
    tx.commit();
    return n;
}

QString gridSql()
{
    // Binds session then class. PrExist reads "No" only for 0; any other value, NULL included,
    // reads "Yes".
    return QStringLiteral("SELECT SBID, Subject, ShortName, MTotal, MPass, CASE WHEN PrExist = 0 "
                          "THEN 'No' ELSE 'Yes' END AS PrExist, PMTotal, PMPass FROM Subjects "
                          "WHERE SchSession = ? AND ClassID = ? ORDER BY SBID");
}

QString sessionListSql()
{
    // Sessions are listed by SNID from highest to lowest.
    return QStringLiteral("SELECT SchSession FROM Sessions ORDER BY SNID DESC");
}

QString classListSql()
{
    return QStringLiteral("SELECT ClassID, Name FROM Classes ORDER BY ClassID, Name");
}

ReportRequest classSubjectsReport(const QString &session, qint64 classId, const QString &className)
{
    ReportRequest r;
    r.layout = QStringLiteral("rptClassSubjects");
    // The same rows as gridSql, with the practical column named Prc for the layout.
    r.sql = QStringLiteral("SELECT SBID, Subject, ShortName, MTotal, MPass, CASE WHEN PrExist = 0 "
                           "THEN 'No' ELSE 'Yes' END AS Prc, PMTotal, PMPass FROM Subjects "
                           "WHERE SchSession = ? AND ClassID = ? ORDER BY SBID");
    r.binds = {session, classId};
    r.labels = {{QStringLiteral("LbClass"), QStringLiteral("Class : %1").arg(className)},
                {QStringLiteral("LbSession"), QStringLiteral("Session : %1").arg(session)}};
    return r;
}

} // namespace Subjects
