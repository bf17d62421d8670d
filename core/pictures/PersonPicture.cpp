/*
 * Ties the generic picture functions to the two kinds of person. A PersonPictures value picks the
 * table, the key column and the export folder, and the functions here check, read, change and
 * export one person's picture through it.
 */
#include "PersonPicture.h"

#include "Pictures.h"

#include "core/db/Database.h"

#include <cmath>

PersonPictures StudentPictures()
{
    return {QStringLiteral("StdPic"), QStringLiteral("STID"), QStringLiteral("Student Images")};
}

PersonPictures StaffPictures()
{
    return {QStringLiteral("EmpPic"), QStringLiteral("EID"), QStringLiteral("Staff Images")};
}

Refused CheckPictureSize(qint64 bytes)
{
    // kilobytes to two decimals, as the office reads the size
    const qint64 hundredths = std::llround(double(bytes) * 100.0 / 1024.0);
    if (hundredths > MaxPictureKilobytes * 100)
        return Refusal{QStringLiteral("Image Size"),
                       QStringLiteral("Image Size must not be greater than 60 KB."),
                       {},
                       Refusal::Kind::Warning};
    return std::nullopt;
}

Refused CheckPictureChange(const PictureChange &change)
{
    if (change.action != PictureChange::Action::Replace)
        return std::nullopt;
    return CheckPictureSize(change.bytes.size());
}

QByteArray ReadPersonPicture(Database &db, const PersonPictures &where, qint64 id)
{
    return ReadPicture(db, where.table, where.keyColumn, id);
}

void ApplyPictureChange(Database &db, const PersonPictures &where, qint64 id,
                        const PictureChange &change)
{
    switch (change.action) {
    case PictureChange::Action::Keep:
        break;
    case PictureChange::Action::Replace:
        // Empty bytes store nothing here, because StorePicture returns false for them and the
        // result is not checked.
        StorePicture(db, change.bytes, where.table, where.keyColumn, id);
        break;
    case PictureChange::Action::Remove:
        Database::checkIdentifier(where.table);
        Database::checkIdentifier(where.keyColumn);
        // Removing deletes the person's whole picture row, its size included, rather than clearing
        // the column.
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(where.table, where.keyColumn),
                {id});
        break;
    }
}

QString ExportPersonPicture(Database &db, const PersonPictures &where, qint64 id,
                            const QString &name, const QString &baseFolder)
{
    const QByteArray bytes = ReadPersonPicture(db, where, id);
    // No folder is created when there is no picture.
    return bytes.isEmpty() ? QString()
                           : ExportPicture(bytes, baseFolder, where.exportFolder, id, name);
}
