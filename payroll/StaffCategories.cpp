/*
 * Maintains the StaffCateg and Designations tables. Each save parses the typed ID, checks the
 * trimmed name and upserts by ID, and each delete re-runs its deletable check inside the
 * transaction that deletes. The check functions can also be called alone, so a form can refuse
 * before asking to confirm. The SQL helpers return query texts for grids and pick lists; only
 * designationListSql expects a bound value, the CID.
 */
#include "StaffCategories.h"

#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/Transaction.h"

namespace StaffCategories {

namespace {
Refusal nullValue(const QString &word, const QString &field)
{
    return Refusal{QStringLiteral("Null Value"), QStringLiteral("Enter %1 Please").arg(word),
                   field};
}

// Length is measured after trimming, so surrounding spaces never push a name over MaxNameLength. A
// trimmed name of 61 characters is refused and one of 60 passes.
Refused checkName(const QString &name, const QString &word, const QString &field)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return nullValue(word, field);
    if (trimmed.size() > MaxNameLength)
        return Refusal{QStringLiteral("Save"),
                       QStringLiteral("The %1 is longer than %2 characters. Shorten it please.")
                           .arg(word)
                           .arg(MaxNameLength),
                       field};
    return std::nullopt;
}

// Used for ID text that parseRecordNumber rejects, sharing the Null Value title with an empty
// name.
Refused badId(const QString &word, const QString &field)
{
    return Refusal{QStringLiteral("Null Value"),
                   QStringLiteral("Enter %1 Please: a number from 1 up.").arg(word), field};
}
} // namespace

// Only proposes an ID through PeekNextSerial. Saving goes through the upsert, so if the proposed
// ID is taken in the meantime, that row is updated instead of the save failing.
qint64 nextCategoryId(Database &db)
{
    return PeekNextSerial(db, QStringLiteral("StaffCateg"), QStringLiteral("CID"));
}

qint64 nextDesignationId(Database &db)
{
    return PeekNextSerial(db, QStringLiteral("Designations"), QStringLiteral("DgID"));
}

Refused saveCategory(Database &db, const QString &idText, const QString &name)
{
    // The ID is checked before the name, so when both are wrong only the ID refusal is reported.
    const auto id = parseRecordNumber(idText);
    if (!id)
        return badId(QStringLiteral("Category ID"), FieldCategoryId);
    if (Refused r = checkName(name, QStringLiteral("Category Name"), FieldCategoryName))
        return r;
    // An existing CID keeps its row and only gets the new name.
    db.exec(QStringLiteral("INSERT INTO StaffCateg (CID, CategName) VALUES (?, ?) "
                           "ON CONFLICT (CID) DO UPDATE SET CategName = excluded.CategName"),
            {*id, name.trimmed()});
    return std::nullopt;
}

Refused saveDesignation(Database &db, const QString &idText, const QString &name,
                        const QVariant &category)
{
    const auto id = parseRecordNumber(idText);
    if (!id)
        return badId(QStringLiteral("Desig. ID"), FieldDesignationId);
    if (Refused r = checkName(name, QStringLiteral("Designation"), FieldDesignation))
        return r;
    // The picked category must read as a record number and exist in StaffCateg. The check sits
    // inside the transaction, so the category lookup and the designation write happen together.
    const auto cid = parseRecordNumber(category.toString());
    Transaction tx(db);
    if (!cid ||
        CountRecords(db, QStringLiteral("StaffCateg"), QStringLiteral("CID = ?"), {*cid}) == 0)
        return Refusal{QStringLiteral("Null Value"), QStringLiteral("Select Staff Category Please"),
                       FieldDesignationCategory};
    // An existing DgID is renamed and may be moved to another category.
    db.exec(QStringLiteral("INSERT INTO Designations (DgID, Designation, CID) VALUES (?, ?, ?) "
                           "ON CONFLICT (DgID) DO UPDATE SET Designation = excluded.Designation, "
                           "CID = excluded.CID"),
            {*id, name.trimmed(), *cid});
    tx.commit();
    return std::nullopt;
}

Refused checkCategoryDeletable(Database &db, const QString &idText)
{
    const auto id = parseRecordNumber(idText);
    if (!id)
        return badId(QStringLiteral("Category ID"), FieldCategoryId);
    // A category counts as in use while any designation or any employee row carries its CID.
    if (CountRecords(db, QStringLiteral("Designations"), QStringLiteral("CID = ?"), {*id}) > 0 ||
        CountRecords(db, QStringLiteral("Emp"), QStringLiteral("CID = ?"), {*id}) > 0)
        return Refusal{QStringLiteral("Delete"),
                       QStringLiteral("This Category is in use. Cannot delete."), FieldCategoryId};
    return std::nullopt;
}

Refused checkDesignationDeletable(Database &db, const QString &idText)
{
    const auto id = parseRecordNumber(idText);
    if (!id)
        return badId(QStringLiteral("Desig. ID"), FieldDesignationId);
    if (CountRecords(db, QStringLiteral("Emp"), QStringLiteral("DgID = ?"), {*id}) > 0)
        return Refusal{QStringLiteral("Delete"),
                       QStringLiteral("This Designation is in use. Cannot delete."),
                       FieldDesignationId};
    return std::nullopt;
}

Refused deleteCategory(Database &db, const QString &idText)
{
    Transaction tx(db);
    // Because the check runs inside the transaction, a designation or employee added after the
    // confirm question still blocks the delete. Passing the check also means the ID parsed, which
    // the dereference below relies on.
    if (Refused r = checkCategoryDeletable(db, idText))
        return r;
    db.exec(QStringLiteral("DELETE FROM StaffCateg WHERE CID = ?"), {*parseRecordNumber(idText)});
    tx.commit();
    return std::nullopt;
}

Refused deleteDesignation(Database &db, const QString &idText)
{
    Transaction tx(db);
    // Same order as deleteCategory: only employees with this DgID block the delete, and a passed
    // check guarantees the parsed ID used below.
    if (Refused r = checkDesignationDeletable(db, idText))
        return r;
    db.exec(QStringLiteral("DELETE FROM Designations WHERE DgID = ?"),
            {*parseRecordNumber(idText)});
    tx.commit();
    return std::nullopt;
}

QString categoryGridSql()
{
    return QStringLiteral("SELECT CID, CategName AS Category FROM StaffCateg ORDER BY CID");
}

QString designationGridSql()
{
    return QStringLiteral(
        "SELECT DgID, Designation AS Category, CID FROM Designations ORDER BY DgID");
}

QString categoryListSql()
{
    return QStringLiteral("SELECT CID, CategName FROM StaffCateg ORDER BY CID");
}

QString designationListSql()
{
    // One bound value, the CID, limits the list to that category's designations.
    return QStringLiteral("SELECT DgID, Designation FROM Designations WHERE CID = ? ORDER BY DgID");
}

} // namespace StaffCategories
