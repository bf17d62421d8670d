#pragma once

#include "core/Refusal.h"
#include "core/RightsSection.h"

#include <QString>
#include <QVariant>

class Database;

// Staff categories and the designations within each. Rights are those of rights section 12,
// checked by the caller.
namespace StaffCategories {

inline constexpr Access::RightsSection RightsSection = Access::RightsSection::StaffBasics;

// Field names a refusal points at.
inline const QString FieldCategoryId = QStringLiteral("CID");
inline const QString FieldCategoryName = QStringLiteral("CategName");
inline const QString FieldDesignationId = QStringLiteral("DgID");
inline const QString FieldDesignation = QStringLiteral("Designation");
inline const QString FieldDesignationCategory = QStringLiteral("DesignationCID");

// Longest name a list or a report still shows whole.
inline constexpr int MaxNameLength = 60;

qint64 nextCategoryId(Database &db);
qint64 nextDesignationId(Database &db);

// Insert or update by ID; the name is stored trimmed.
Refused saveCategory(Database &db, const QString &idText, const QString &name);
// category: the key of the "Staff Category" list (null when nothing is picked).
Refused saveDesignation(Database &db, const QString &idText, const QString &name,
                        const QVariant &category);

// Refused while a designation or an employee names the category, or an employee the
// designation: they would drop out of every staff list. The checks run before the delete
// question and again inside the deleting transaction.
Refused checkCategoryDeletable(Database &db, const QString &idText);
Refused checkDesignationDeletable(Database &db, const QString &idText);
Refused deleteCategory(Database &db, const QString &idText);
Refused deleteDesignation(Database &db, const QString &idText);

QString categoryGridSql();
QString designationGridSql();
// Number and name of every category, for the pick lists.
QString categoryListSql();
// The same for the designations of one category (one bound value).
QString designationListSql();

} // namespace StaffCategories
