/*
 * Saves and deletes education levels, classes and sections, and supplies the SQL behind their
 * lists and grids. The save functions check the ID text, the name and the parent selection, and
 * instead of throwing they return a Refusal that names the field to focus. They then upsert by
 * primary key, so the same call both creates and edits a row. The delete functions check for
 * dependent rows inside a Transaction and commit only after the delete statements succeed. An
 * in-use refusal returns before commit. The nextXxxId functions peek at the next serial of each
 * table.
 */
#include "ClassSetup.h"

#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"

namespace ClassSetup {

namespace {
// Produces a Refusal with the message "Enter <word> Please" and the field to focus.
Refusal nullValue(const QString &word, const QString &field)
{
    return Refusal{QStringLiteral("Null Value"), QStringLiteral("Enter %1 Please").arg(word),
                   field};
}

Refusal inUse(const QString &what, const QString &field)
{
    return Refusal{QStringLiteral("Delete"), what + QStringLiteral(" is in use. Cannot delete."),
                   field};
}

// A class or section counts as in use when it is referenced by any current student or by any
// WithDraw record.
bool usedByStudents(Database &db, const QString &column, qint64 id)
{
    const QString condition = column + QStringLiteral(" = ?");
    return CountRecords(db, QStringLiteral("Student"), condition, {id}) > 0 ||
           CountRecords(db, QStringLiteral("WithDraw"), condition, {id}) > 0;
}
} // namespace

qint64 nextLevelId(Database &db)
{
    return PeekNextSerial(db, QStringLiteral("ELevels"), QStringLiteral("ELID"));
}

qint64 nextClassId(Database &db)
{
    return PeekNextSerial(db, QStringLiteral("Classes"), QStringLiteral("ClassID"));
}

qint64 nextSectionId(Database &db)
{
    return PeekNextSerial(db, QStringLiteral("Sect"), QStringLiteral("SecID"));
}

Refused saveLevel(Database &db, const QString &idText, const QString &name)
{
    // Text that parseRecordNumber rejects is refused as a missing ELID. An ID above MaxLevels is
    // refused, which caps the number of levels by their IDs.
    const auto id = parseRecordNumber(idText);
    if (!id)
        return nullValue(QStringLiteral("ELID"), FieldLevelId);
    if (*id > MaxLevels)
        return Refusal{QStringLiteral("Levels"),
                       QStringLiteral("You cannot add more than 5 levels."), FieldLevelId};
    if (name.trimmed().isEmpty())
        return nullValue(QStringLiteral("Level Name "), FieldLevelName);
    // An upsert: a new ELID inserts a row, and an existing one only has its name replaced.
    db.exec(QStringLiteral("INSERT INTO ELevels (ELID, LevelName) VALUES (?, ?) "
                           "ON CONFLICT (ELID) DO UPDATE SET LevelName = excluded.LevelName"),
            {*id, name.trimmed()});
    return std::nullopt;
}

Refused saveClass(Database &db, const QString &idText, const QString &name, const QVariant &levelId)
{
    const auto id = parseRecordNumber(idText);
    if (!id)
        return nullValue(QStringLiteral("ID"), FieldClassId);
    if (name.trimmed().isEmpty())
        return nullValue(QStringLiteral("Class Name "), FieldClassName);
    if (levelId.isNull())
        return nullValue(QStringLiteral("Levels "), FieldClassLevel);
    // CLevel is always written as 'S', and on an edit it overwrites whatever value the row held
    // before.
    db.exec(
        QStringLiteral("INSERT INTO Classes (ClassID, Name, CLevel, ELID) VALUES (?, ?, 'S', ?) "
                       "ON CONFLICT (ClassID) DO UPDATE SET Name = excluded.Name, "
                       "CLevel = excluded.CLevel, ELID = excluded.ELID"),
        {*id, name.trimmed(), levelId.toLongLong()});
    return std::nullopt;
}

Refused saveSection(Database &db, const QVariant &classId, const QString &idText,
                    const QString &name, const QString &gender)
{
    if (classId.isNull())
        return nullValue(QStringLiteral("Class"), FieldSectionClass);
    const auto id = parseRecordNumber(idText);
    if (!id)
        return nullValue(QStringLiteral("ID"), FieldSectionId);
    if (name.trimmed().isEmpty())
        return nullValue(QStringLiteral("Section Name "), FieldSectionName);
    // A gender not found in Genders, including an empty one, is stored as the first entry of
    // Genders.
    db.exec(QStringLiteral("INSERT INTO Sect (SecID, NAME, ClassID, SecGender) VALUES (?, ?, ?, ?) "
                           "ON CONFLICT (SecID) DO UPDATE SET NAME = excluded.NAME, "
                           "ClassID = excluded.ClassID, SecGender = excluded.SecGender"),
            {*id, name.trimmed(), classId.toLongLong(),
             Genders.contains(gender) ? gender : Genders.first()});
    return std::nullopt;
}

Refused deleteLevel(Database &db, const QString &idText)
{
    const auto id = parseRecordNumber(idText);
    if (!id)
        return nullValue(QStringLiteral("ELID"), FieldLevelId);
    Transaction tx(db);
    // Only Classes is checked. Students reach a level only through its classes, which block the
    // delete here.
    if (CountRecords(db, QStringLiteral("Classes"), QStringLiteral("ELID = ?"), {*id}) > 0)
        return inUse(QStringLiteral("Level"), FieldLevelId);
    db.exec(QStringLiteral("DELETE FROM ELevels WHERE ELID = ?"), {*id});
    tx.commit();
    return std::nullopt;
}

Refused deleteClass(Database &db, const QString &idText)
{
    const auto id = parseRecordNumber(idText);
    if (!id)
        return nullValue(QStringLiteral("ID"), FieldClassId);
    Transaction tx(db);
    // The class's sections are deleted before the class itself, inside the same transaction, once
    // no student or WithDraw row uses the ClassID.
    if (usedByStudents(db, QStringLiteral("ClassID"), *id))
        return inUse(QStringLiteral("Class ID"), FieldClassId);
    db.exec(QStringLiteral("DELETE FROM Sect WHERE ClassID = ?"), {*id});
    db.exec(QStringLiteral("DELETE FROM Classes WHERE ClassID = ?"), {*id});
    tx.commit();
    return std::nullopt;
}

Refused deleteSection(Database &db, const QString &idText)
{
    const auto id = parseRecordNumber(idText);
    if (!id)
        return nullValue(QStringLiteral("ID"), FieldSectionId);
    Transaction tx(db);
    // Checked against the SecID of both current students and withdrawn records.
    if (usedByStudents(db, QStringLiteral("SecID"), *id))
        return inUse(QStringLiteral("Section ID"), FieldSectionId);
    db.exec(QStringLiteral("DELETE FROM Sect WHERE SecID = ?"), {*id});
    tx.commit();
    return std::nullopt;
}

QString levelListSql()
{
    // Feeds the level picker. levelGridSql currently returns the same statement, for the grid.
    return QStringLiteral("SELECT ELID, LevelName FROM ELevels ORDER BY ELID");
}

QString classListSql()
{
    return QStringLiteral("SELECT ClassID, Name FROM Classes ORDER BY ClassID");
}

QString levelGridSql()
{
    return QStringLiteral("SELECT ELID, LevelName FROM ELevels ORDER BY ELID");
}

QString classGridSql()
{
    // The inner join leaves out any class whose ELID has no matching level.
    return QStringLiteral("SELECT Classes.ClassID, Classes.Name, ELevels.ELID, ELevels.LevelName "
                          "FROM Classes INNER JOIN ELevels ON Classes.ELID = ELevels.ELID "
                          "ORDER BY Classes.ClassID");
}

QString sectionGridSql()
{
    // The single ? is the ClassID whose sections the grid shows.
    return QStringLiteral(
        "SELECT Sect.SecID, Sect.NAME, Sect.ClassID, Classes.Name AS ClassName, "
        "Sect.SecGender FROM Sect INNER JOIN Classes ON Sect.ClassID = Classes.ClassID "
        "WHERE Sect.ClassID = ? ORDER BY Sect.SecID");
}

QString classReportSql()
{
    return QStringLiteral("SELECT ClassID, Name FROM Classes ORDER BY ClassID");
}

} // namespace ClassSetup
