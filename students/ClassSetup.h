#pragma once

#include "core/Refusal.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class Database;

// The teaching structure: education levels, the classes of a level and the sections of a
// class. Saving writes the row with the typed number, or changes it when it exists.
namespace ClassSetup {

inline constexpr int MaxLevels = 5;
inline const QStringList Genders = {QStringLiteral("Boys"), QStringLiteral("Girls"),
                                    QStringLiteral("Mixed")};

// Field names a refusal points at.
inline const QString FieldLevelId = QStringLiteral("LevelID");
inline const QString FieldLevelName = QStringLiteral("LevelName");
inline const QString FieldClassId = QStringLiteral("ClassID");
inline const QString FieldClassName = QStringLiteral("ClassName");
inline const QString FieldClassLevel = QStringLiteral("ClassLevel");
inline const QString FieldSectionClass = QStringLiteral("SectionClass");
inline const QString FieldSectionId = QStringLiteral("SecID");
inline const QString FieldSectionName = QStringLiteral("SecName");

// Next free numbers: the highest + 1, or 1 on an empty table. For display; the number
// stays editable and typing an existing one edits that row.
qint64 nextLevelId(Database &db);
qint64 nextClassId(Database &db);
qint64 nextSectionId(Database &db);

Refused saveLevel(Database &db, const QString &idText, const QString &name);
// levelId: the key picked in the level list, null when none.
Refused saveClass(Database &db, const QString &idText, const QString &name,
                  const QVariant &levelId);
// classId: the key picked in the class list, null when none.
Refused saveSection(Database &db, const QVariant &classId, const QString &idText,
                    const QString &name, const QString &gender);

// Refused while anything uses the row. Deleting a class deletes its sections with it.
Refused deleteLevel(Database &db, const QString &idText);
Refused deleteClass(Database &db, const QString &idText);
Refused deleteSection(Database &db, const QString &idText);

// Lists (key, name) and grids.
QString levelListSql();
QString classListSql();
QString levelGridSql();
QString classGridSql();
QString sectionGridSql(); // one bound value: the class
// The class report's rows.
QString classReportSql();

} // namespace ClassSetup
