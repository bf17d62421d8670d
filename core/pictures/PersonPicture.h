#pragma once

#include "core/Refusal.h"

#include <QByteArray>
#include <QString>

class Database;

// A person's photograph (a student's or an employee's): what a change of it does, the size
// the office allows, and where each kind of person keeps and exports it.

struct PictureChange
{
    enum class Action { Keep, Replace, Remove };
    Action action = Action::Keep;
    QByteArray bytes; // for Replace
};

// Where one kind of person keeps photographs; program constants only.
struct PersonPictures
{
    QString table;        // one row per person, keyed by keyColumn
    QString keyColumn;    // the person's number
    QString exportFolder; // the desktop folder "Download image on desktop" writes into
};
PersonPictures StudentPictures();
PersonPictures StaffPictures();

// At most 60 KB, counted as the office does (kilobytes to two decimals): 60.00 passes.
inline constexpr qint64 MaxPictureKilobytes = 60;
Refused CheckPictureSize(qint64 bytes);
// The size check of a replacement; Keep and Remove always pass.
Refused CheckPictureChange(const PictureChange &change);

QByteArray ReadPersonPicture(Database &db, const PersonPictures &where, qint64 id);
// Applies the change to the person's picture inside the caller's transaction. Call
// CheckPictureChange first; database errors throw DbError.
void ApplyPictureChange(Database &db, const PersonPictures &where, qint64 id,
                        const PictureChange &change);
// Writes the picture to <baseFolder>/<exportFolder>/<id name>/(<id>-<name>).jpg and returns
// the path; empty when the person has no picture. File errors throw std::runtime_error.
QString ExportPersonPicture(Database &db, const PersonPictures &where, qint64 id,
                            const QString &name, const QString &baseFolder);
