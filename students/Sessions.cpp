/*
 * Keeps the promotion map and makes the yearly move to the next school session. The map lives in
 * Promotion: for each class and section of the current session, the class and section its students
 * go to, or LeaveName when they leave. defaultMap derives a map from the class order;
 * fillDefaultMap, prepareMap, refreshMap and saveMapRow write and edit it; checkPromotion
 * validates it; promote, in one transaction, moves or strikes off the students, opens the next
 * session and copies fee structures and subjects into it, then changes the session's current
 * values. Session names look like "2015-16".
 */
#include "Sessions.h"

#include "Withdrawal.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

#include <QMap>
#include <QRegularExpression>

namespace Sessions {

namespace {
// "2015-16": the starting year and the two digits of the ending year.
std::optional<std::pair<int, int>> parseName(const QString &name)
{
    // Only a four-digit year, a dash and two digits match after trimming: "2015-16" gives (2015,
    // 16), while "2015-2016" or "15-16" gives nothing.
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{2})$"));
    const QRegularExpressionMatch m = re.match(name.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return std::make_pair(m.captured(1).toInt(), m.captured(2).toInt());
}

QString sessionName(int startYear)
{
    // The ending year is taken modulo 100 and padded to two digits: 2015 gives "2015-16", 2099
    // gives "2099-00".
    return QStringLiteral("%1-%2").arg(startYear).arg((startYear + 1) % 100, 2, 10,
                                                      QLatin1Char('0'));
}

Refusal promotionRefusal(const QString &text)
{
    return Refusal{QStringLiteral("Promotion"), text, {}};
}

struct Section
{
    qint64 id;
    QString name;
};
struct ClassSections
{
    qint64 id;
    QString name;
    QList<Section> sections;
};

// The left join keeps a class without sections, with an empty list. Rows come sorted by ClassID,
// so a new entry starts whenever the ClassID differs from the last one, and the null SecID of a
// section-less class adds no section.
QList<ClassSections> classesWithSections(Database &db)
{
    QList<ClassSections> out;
    SqlQuery q(db, QStringLiteral("SELECT Classes.ClassID, Classes.Name, Sect.SecID, "
                                  "Sect.NAME AS SecName FROM Classes "
                                  "LEFT JOIN Sect ON Sect.ClassID = Classes.ClassID "
                                  "ORDER BY Classes.ClassID, Sect.SecID"));
    q.exec();
    while (q.next()) {
        const qint64 classId = q.value(0).toLongLong();
        if (out.isEmpty() || out.last().id != classId)
            out.append({classId, q.value(1).toString(), {}});
        if (!q.value(2).isNull())
            out.last().sections.append({q.value(2).toLongLong(), q.value(3).toString()});
    }
    return out;
}

// The order text is pasted into the SQL; callers pass fixed column lists only.
QList<MapRow> readMap(Database &db, const QString &schSession, const QString &order)
{
    QList<MapRow> out;
    SqlQuery q(db, QStringLiteral("SELECT ClassID, ClassName, SecID, SecName, PClassid, "
                                  "PClassName, PSecID, PSecName FROM Promotion "
                                  "WHERE SchSession = ? ORDER BY ") +
                       order);
    q.exec({schSession});
    while (q.next()) {
        MapRow r;
        r.classId = q.value(0).toLongLong();
        r.className = q.value(1).toString();
        r.sectionId = q.value(2).toLongLong();
        r.sectionName = q.value(3).toString();
        r.toClassId = q.value(4).toLongLong();
        r.toClassName = q.value(5).toString();
        r.toSectionId = q.value(6).toLongLong();
        r.toSectionName = q.value(7).toString();
        out.append(r);
    }
    return out;
}

QList<qint64> ids(Database &db, const QString &sql, const QVariantList &binds)
{
    QList<qint64> out;
    SqlQuery q(db, sql);
    q.exec(binds);
    while (q.next())
        out.append(q.value(0).toLongLong());
    return out;
}

// The columns of a table that the copy carries over unchanged, from the table itself so
// that a column added later is copied too.
QStringList copiedColumns(Database &db, const QString &table, const QStringList &except)
{
    QStringList out;
    const QStringList columns = db.columns(table);
    for (const QString &c : columns) {
        // Exclusions match case-insensitively; each kept name passes through
        // Database::checkIdentifier before it is joined into SQL.
        if (!except.contains(c, Qt::CaseInsensitive))
            out << Database::checkIdentifier(c);
    }
    return out;
}

// The given columns of a session's rows.
QList<QVariantList> rowsOf(Database &db, const QString &table, const QStringList &columns,
                           const QString &schSession, const QString &order)
{
    // Values come back in the order of columns, which insertRow relies on when it writes them.
    QList<QVariantList> out;
    SqlQuery q(
        db, QStringLiteral("SELECT %1 FROM %2 WHERE SchSession = ? ORDER BY %3")
                .arg(columns.join(QStringLiteral(", ")), Database::checkIdentifier(table), order));
    q.exec({schSession});
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i)
            row << q.value(i);
        out << row;
    }
    return out;
}

void insertRow(Database &db, const QString &table, const QStringList &columns,
               const QVariantList &values)
{
    // One placeholder per column: three columns give "?, ?, ?".
    const QString marks = QStringLiteral("?, ").repeated(columns.size() - 1) + QLatin1Char('?');
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(Database::checkIdentifier(table), columns.join(QStringLiteral(", ")), marks),
            values);
}
} // namespace

std::optional<QString> nextSessionName(const QString &current)
{
    const auto parsed = parseName(current);
    if (!parsed)
        return std::nullopt;
    const int start = parsed->first;
    // the full year the session ends in: the first year after the start with those digits
    int end = start + (parsed->second - start % 100 + 100) % 100;
    // For "2015-16", (16 - 15 + 100) % 100 = 1, so end is 2016 and the result "2016-17"; "2099-00"
    // gives 2100 and "2100-01". Equal digits, as in "2015-15", give 0 and are read as the
    // following year.
    if (end == start)
        end = start + 1;
    return sessionName(end);
}

int startYearDigits(const QString &name)
{
    const auto parsed = parseName(name);
    // "2016-17" gives 16; -1 marks a name that does not parse. promote stores this as SNYr.
    return parsed ? parsed->first % 100 : -1;
}

QList<MapRow> defaultMap(Database &db)
{
    const QList<ClassSections> classes = classesWithSections(db);
    QList<MapRow> out;
    // With fewer than two classes there is nothing to promote into, so the map is empty;
    // checkPromotion then skips its coverage check.
    if (classes.size() < 2)
        return out;
    // Each section goes to the section in the same position of the next class by ClassID. With
    // class 1 having sections A and B and class 2 only A, 1-A maps to 2-A while 1-B gets class 2's
    // id but no target names or section, leaving that row for the office to complete.
    for (qsizetype c = 0; c < classes.size(); ++c) {
        const ClassSections &from = classes.at(c);
        const bool highest = c + 1 == classes.size();
        for (qsizetype s = 0; s < from.sections.size(); ++s) {
            MapRow r;
            r.classId = from.id;
            r.className = from.name;
            r.sectionId = from.sections.at(s).id;
            r.sectionName = from.sections.at(s).name;
            // The highest class's rows get LeaveName for both targets; their target class id is
            // not set here.
            if (highest) {
                r.toClassName = LeaveName;
                r.toSectionName = LeaveName;
            } else {
                const ClassSections &to = classes.at(c + 1);
                r.toClassId = to.id;
                if (s < to.sections.size()) {
                    r.toClassName = to.name;
                    r.toSectionId = to.sections.at(s).id;
                    r.toSectionName = to.sections.at(s).name;
                }
            }
            out.append(r);
        }
    }
    return out;
}

QList<MapRow> savedMap(Database &db, const QString &schSession)
{
    return readMap(db, schSession, QStringLiteral("ClassID, SecID"));
}

FillResult fillDefaultMap(Session &session)
{
    FillResult result;
    // Needs Edit. The current session's map is replaced entirely inside one transaction and
    // numbered SNO 1, 2, ... in default order.
    if (!Access::has(session, RightsSection, Access::Right::Edit)) {
        result.refusal = Refusal{Access::Title, Access::NoEdit, {}};
        return result;
    }
    Database &db = session.db();
    Transaction tx(db);
    const QList<MapRow> rows = defaultMap(db);
    db.exec(QStringLiteral("DELETE FROM Promotion WHERE SchSession = ?"), {session.CurSession});
    qint64 sno = 0;
    for (const MapRow &r : rows) {
        // Rows that saved() rejects are written with null target names and section, which
        // mapGridSql shows as empty and checkPromotion refuses as incomplete; they are counted in
        // unsaved so the caller can report them.
        const auto orNull = [&r](const QString &text) {
            return r.saved() ? QVariant(text) : QVariant();
        };
        db.exec(QStringLiteral("INSERT INTO Promotion (SchSession, SNO, ClassID, ClassName, "
                               "SecID, SecName, PClassid, PClassName, PSecID, PSecName) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {session.CurSession, ++sno, r.classId, r.className, r.sectionId, r.sectionName,
                 r.toClassId, orNull(r.toClassName),
                 r.saved() ? QVariant(r.toSectionId) : QVariant(), orNull(r.toSectionName)});
        if (!r.saved())
            ++result.unsaved;
    }
    tx.commit();
    result.rows = int(rows.size());
    return result;
}

// Has no rights check. It only adds the class and section pairs the map lacks, with SNO 0 and just
// the target class id, so new rows have null names and stay incomplete, while existing rows keep
// their targets.
void prepareMap(Session &session)
{
    Database &db = session.db();
    Transaction tx(db);
    const QString &schSession = session.CurSession;
    for (const MapRow &r : defaultMap(db)) {
        if (CountRecords(db, QStringLiteral("Promotion"),
                         QStringLiteral("SchSession = ? AND ClassID = ? AND SecID = ?"),
                         {schSession, r.classId, r.sectionId}) > 0)
            continue;
        db.exec(QStringLiteral("INSERT INTO Promotion (SNO, SchSession, ClassID, ClassName, "
                               "SecID, SecName, PClassid) VALUES (0, ?, ?, ?, ?, ?, ?)"),
                {schSession, r.classId, r.className, r.sectionId, r.sectionName, r.toClassId});
    }
    // The second pass renumbers every row of the session 1, 2, ... by ClassID and SecID, including
    // rows just added and rows whose class or section no longer exists.
    qint64 sno = 0;
    for (const MapRow &r : savedMap(db, schSession))
        db.exec(QStringLiteral("UPDATE Promotion SET SNO = ? WHERE SchSession = ? AND "
                               "ClassID = ? AND SecID = ?"),
                {++sno, schSession, r.classId, r.sectionId});
    tx.commit();
}

Refused refreshMap(Session &session)
{
    if (!Access::has(session, RightsSection, Access::Right::Edit))
        return Refusal{Access::Title, Access::NoEdit, {}};
    // Deleting first makes prepareMap rebuild every row, so all targets but the class id are
    // cleared and the whole map must be saved again.
    Transaction tx(session.db());
    session.db().exec(QStringLiteral("DELETE FROM Promotion WHERE SchSession = ?"),
                      {session.CurSession});
    prepareMap(session);
    tx.commit();
    return std::nullopt;
}

Refused saveMapRow(Session &session, qint64 classId, qint64 sectionId, qint64 toClassId,
                   qint64 toSectionId)
{
    if (!Access::has(session, RightsSection, Access::Right::Edit))
        return Refusal{Access::Title, Access::NoEdit, {}};
    Database &db = session.db();
    Transaction tx(db);
    const auto refusal = [](const QString &text) {
        return Refusal{QStringLiteral("Save"), text, {}};
    };
    QString className = LeaveName;
    QString sectionName = LeaveName;
    // Target class 0 means leaving: both names become LeaveName and the section is forced to 0.
    // Otherwise the section must belong to the target class, or the save is refused.
    if (toClassId != 0) {
        className = LookupValue(db, QStringLiteral("Classes"), QStringLiteral("Name"),
                                QStringLiteral("ClassID = ?"), {toClassId})
                        .toString();
        SqlQuery q(db, QStringLiteral("SELECT NAME FROM Sect WHERE SecID = ? AND ClassID = ?"));
        q.exec({toSectionId, toClassId});
        if (!q.next())
            return refusal(QStringLiteral("Section is invalid"));
        sectionName = q.value(0).toString();
    } else {
        toSectionId = 0;
    }
    // an empty name would read as a row never saved
    if (className.trimmed().isEmpty())
        className = QString::number(toClassId);
    if (sectionName.trimmed().isEmpty())
        sectionName = QString::number(toSectionId);
    const int written = db.exec(
        QStringLiteral("UPDATE Promotion SET PClassid = ?, PClassName = ?, PSecID = ?, "
                       "PSecName = ? WHERE SchSession = ? AND ClassID = ? AND SecID = ?"),
        {toClassId, className, toSectionId, sectionName, session.CurSession, classId, sectionId});
    // Anything but exactly one updated row is refused, returning before commit.
    if (written != 1)
        return refusal(QStringLiteral("The class and section have no row in the promotion map."));
    tx.commit();
    return std::nullopt;
}

// Offers only what defaultMap would pick: the next class by ClassID, or Leave with id 0 for the
// highest class; an unknown class gives no choice.
QList<Choice> targetClasses(Database &db, qint64 classId)
{
    const QList<ClassSections> classes = classesWithSections(db);
    for (qsizetype c = 0; c < classes.size(); ++c) {
        if (classes.at(c).id != classId)
            continue;
        if (c + 1 == classes.size())
            return {{0, LeaveName}};
        return {{classes.at(c + 1).id, classes.at(c + 1).name}};
    }
    return {};
}

QList<Choice> targetSections(Database &db, qint64 toClassId)
{
    // Leaving has the single section choice Leave with id 0, which saveMapRow expects for class 0.
    if (toClassId == 0)
        return {{0, LeaveName}};
    QList<Choice> out;
    SqlQuery q(db, QStringLiteral("SELECT SecID, NAME FROM Sect WHERE ClassID = ? ORDER BY SecID"));
    q.exec({toClassId});
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}

bool onlyPassedAvailable(Database &db, const Session &session)
{
    // Needs a current examination (CurExamID above 0) with at least one Pass for it in the current
    // session.
    return session.CurExamID > 0 &&
           CountRecords(db, QStringLiteral("StdExamSummary"),
                        QStringLiteral("SchSession = ? AND EXID = ? AND Result = 'Pass'"),
                        {session.CurSession, session.CurExamID}) > 0;
}

QString sessionsGridSql()
{
    // Newest session first.
    return QStringLiteral("SELECT SNID, SNYr, SchSession, Act FROM Sessions ORDER BY SNID DESC");
}

// PClassID tests PClassName rather than itself because prepareMap writes a class id into rows
// whose names are still null; the casts keep each target column text, so '' and numbers share it.
QString mapGridSql()
{
    // a row not saved yet shows empty targets rather than zeros
    return QStringLiteral("SELECT SNO, ClassID, ClassName, SecID, SecName, "
                          "CASE WHEN PClassName IS NULL THEN '' ELSE "
                          "CAST(PClassid AS VARCHAR(20)) END AS PClassID, "
                          "COALESCE(PClassName, '') AS PClassName, "
                          "COALESCE(CAST(PSecID AS VARCHAR(20)), '') AS PSecID, "
                          "COALESCE(PSecName, '') AS PSecName "
                          "FROM Promotion WHERE SchSession = ? ORDER BY ClassID, SecID");
}

Refused checkPromotion(Database &db, const Session &session, Criteria criteria)
{
    // Both Save and Edit are needed. The checks then run in this order and the first failure is
    // returned: open fee month, a parsable active session name, a next session not yet in
    // Sessions, a complete map, coverage of every section with students on roll, and for
    // OnlyPassed a current exam with passes.
    if (!Access::has(session, RightsSection, Access::Right::Save))
        return Refusal{Access::Title, Access::NoSave, {}};
    if (!Access::has(session, RightsSection, Access::Right::Edit))
        return Refusal{Access::Title, Access::NoEdit, {}};
    const QString &oldSession = session.CurSession;
    // a month left open would be generated against the new session's structures
    const QString openMonth = LookupValue(db, QStringLiteral("FeeMonthCrt"), QStringLiteral("Mont"),
                                          QStringLiteral("Clos = 0"))
                                  .toString();
    if (!openMonth.isEmpty())
        return promotionRefusal(QStringLiteral("The fee month %1 is still open. Close it first, "
                                               "then run the promotion.")
                                    .arg(openMonth));
    const std::optional<QString> newSession = nextSessionName(oldSession);
    if (!newSession)
        return promotionRefusal(
            QStringLiteral("The active session \"%1\" is not named like 2015-16.").arg(oldSession));
    if (CountRecords(db, QStringLiteral("Sessions"), QStringLiteral("SchSession = ?"),
                     {*newSession}) > 0)
        return promotionRefusal(QStringLiteral("Session %1 already exists.").arg(*newSession));

    const Refusal incomplete{QStringLiteral("Incomplete Map"),
                             QStringLiteral("Promotion map is incomplete. Please complete it and "
                                            "then try."),
                             {}};
    // Each row must pass saved(), and a target section must still belong to its target class; a
    // leaving row, class 0, is not looked up.
    for (const MapRow &r : savedMap(db, oldSession)) {
        if (!r.saved())
            return incomplete;
        // a class or section deleted since the map was saved
        if (r.toClassId != 0 &&
            CountRecords(db, QStringLiteral("Sect"), QStringLiteral("SecID = ? AND ClassID = ?"),
                         {r.toSectionId, r.toClassId}) == 0)
            return incomplete;
    }
    // a section with students on roll that the map does not cover would be left behind
    // (a student whose section no longer exists could have no row in it anyway)
    if (!defaultMap(db).isEmpty()) {
        // Counts on-roll students whose section has no Promotion row for this session.
        const qint64 uncovered =
            db.scalar(QStringLiteral(
                          "SELECT COUNT(*) FROM Student s JOIN Sect t ON t.SecID = s.SecID AND "
                          "t.ClassID = s.ClassID WHERE s.ACT = 1 AND NOT EXISTS "
                          "(SELECT 1 FROM Promotion p WHERE p.SchSession = ? AND "
                          "p.ClassID = s.ClassID AND p.SecID = s.SecID)"),
                      {oldSession})
                .toLongLong();
        if (uncovered > 0)
            return incomplete;
    }
    if (criteria == Criteria::OnlyPassed && !onlyPassedAvailable(db, session))
        return promotionRefusal(
            QStringLiteral("There is no active examination with passed students in session %1.")
                .arg(oldSession));
    return std::nullopt;
}

PromotionResult promote(Session &session, const PromotionRequest &request)
{
    PromotionResult result;
    Database &db = session.db();
    Transaction tx(db);
    // The checks run inside the same transaction as the changes, so they see the data promote then
    // writes over.
    if ((result.refusal = checkPromotion(db, session, request.criteria)))
        return result;
    const QString oldSession = session.CurSession;
    const std::optional<QString> newSession = nextSessionName(oldSession);
    // highest classes first, as the office reads the map
    const QList<MapRow> map = readMap(db, oldSession, QStringLiteral("ClassID DESC, SecID DESC"));
    const bool onlyPassed = request.criteria == Criteria::OnlyPassed;

    // All exams and tests are deactivated; after commit the session's CurExamID and CurTestID are
    // reset to 0 to match.
    db.exec(QStringLiteral("UPDATE Exams SET Act = 0 WHERE Act = 1"));
    db.exec(QStringLiteral("UPDATE Tests SET Act = 0 WHERE Act = 1"));

    // Every row's students are read before anyone moves, so that no student is moved twice
    // whatever order the map's targets take.
    struct Move
    {
        const MapRow *row;
        QList<qint64> students;
        qint64 onRoll;
    };
    QList<Move> moves;
    for (const MapRow &r : map) {
        const QVariantList where{r.classId, r.sectionId};
        QList<qint64> students;
        // With OnlyPassed, only students whose summary for the current exam says Pass in the same
        // class and section move; leaving rows strike off everyone on roll regardless of results.
        if (onlyPassed && r.toClassId != 0)
            students = ids(db,
                           QStringLiteral("SELECT s.STID FROM Student s JOIN StdExamSummary e ON "
                                          "e.STID = s.STID WHERE s.ACT = 1 AND s.ClassID = ? AND "
                                          "s.SecID = ? AND e.SchSession = ? AND e.EXID = ? AND "
                                          "e.ClassID = s.ClassID AND e.SecID = s.SecID AND "
                                          "e.Result = 'Pass' ORDER BY s.STID"),
                           {r.classId, r.sectionId, oldSession, session.CurExamID});
        else
            students = ids(db,
                           QStringLiteral("SELECT STID FROM Student WHERE ACT = 1 AND "
                                          "ClassID = ? AND SecID = ? ORDER BY STID"),
                           where);
        // The on-roll count is taken separately so that kept is on roll minus moved: a section of
        // 30 with 26 passes gives 26 promoted and 4 kept.
        const qint64 onRoll =
            CountRecords(db, QStringLiteral("Student"),
                         QStringLiteral("ACT = 1 AND ClassID = ? AND SecID = ?"), where);
        moves.append({&r, students, onRoll});
    }
    const QDate today = session.today();
    for (const Move &m : moves) {
        for (qint64 stid : m.students) {
            // Leaving students are struck off as course completed, dated today, under the current
            // user's name, and their cause is then set to Promotion.
            if (m.row->toClassId == 0) {
                Withdrawal::strikeOff(tx, session, stid, 1, Withdrawal::CourseCompleted, today,
                                      session.CurUserName, QStringLiteral("Principal"));
                db.exec(QStringLiteral("UPDATE Student SET SLCause = 'Promotion', DateSLC = ? "
                                       "WHERE STID = ?"),
                        {today, stid});
                ++result.left;
            } else {
                db.exec(QStringLiteral("UPDATE Student SET ClassID = ?, SecID = ? WHERE STID = ?"),
                        {m.row->toClassId, m.row->toSectionId, stid});
                ++result.promoted;
            }
        }
        result.kept += int(m.onRoll - m.students.size());
    }
    // The callback runs inside the open transaction, after every student has moved and before the
    // session changes.
    if (request.afterStudentsMoved)
        request.afterStudentsMoved();
    // Every student still on roll, moved or kept, joins the new session.
    db.exec(QStringLiteral("UPDATE Student SET SchSession = ? WHERE ACT = 1"), {*newSession});

    db.exec(QStringLiteral("UPDATE Sessions SET Act = 0 WHERE Act = 1"));
    // SNYr stores the start year's two digits, 16 for "2016-17".
    const qint64 snid = NextSerial(tx, QStringLiteral("Sessions"), QStringLiteral("SNID"));
    db.exec(
        QStringLiteral("INSERT INTO Sessions (SNID, SNYr, SchSession, Act) VALUES (?, ?, ?, 1)"),
        {snid, startYearDigits(*newSession), *newSession});

    // fee structures get new numbers in the order of the old ones
    const QStringList feeColumns = copiedColumns(
        db, QStringLiteral("Fee"), {QStringLiteral("ID"), QStringLiteral("SchSession")});
    // Each old fee structure is read in ID order and inserted with a fresh ID from NextSerial and
    // the new session appended after the copied columns, matching the column list given to
    // insertRow.
    for (QVariantList values :
         rowsOf(db, QStringLiteral("Fee"), feeColumns, oldSession, QStringLiteral("ID"))) {
        values << NextSerial(tx, QStringLiteral("Fee"), QStringLiteral("ID")) << *newSession;
        insertRow(db, QStringLiteral("Fee"),
                  feeColumns + QStringList{QStringLiteral("ID"), QStringLiteral("SchSession")},
                  values);
        ++result.feeStructures;
    }
    const QStringList subjectColumns =
        copiedColumns(db, QStringLiteral("Subjects"), {QStringLiteral("SchSession")});
    // Subjects keep every column but SchSession, their SBID included, so only the session differs
    // between the copies.
    for (QVariantList values : rowsOf(db, QStringLiteral("Subjects"), subjectColumns, oldSession,
                                      QStringLiteral("ClassID, SBID"))) {
        values << *newSession;
        insertRow(db, QStringLiteral("Subjects"),
                  subjectColumns + QStringList{QStringLiteral("SchSession")}, values);
        ++result.subjects;
    }
    tx.commit();

    // The session's current values change only after commit, so a refused or failed promotion
    // leaves them on the old session.
    session.CurSession = *newSession;
    session.CurExamID = 0;
    session.CurTestID = 0;
    result.newSession = *newSession;
    return result;
}

} // namespace Sessions
