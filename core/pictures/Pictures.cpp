/*
 * Stores, reads and writes out pictures held as bytes in a Picture column. The two StorePicture
 * overloads end in one upsert, and ReadPicture reads the same column back. The export side builds
 * path parts from names with SafePathPart and writes through QSaveFile, so a failed write does not
 * leave a half-written file in place. File failures are thrown as std::runtime_error, built by
 * fileError.
 */
#include "Pictures.h"

#include "core/db/Database.h"
#include "core/db/SqlQuery.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace {
[[noreturn]] void fileError(const QString &what, const QString &path, const QString &reason)
{
    throw std::runtime_error(QStringLiteral("%1 %2: %3")
                                 .arg(what, QDir::toNativeSeparators(path), reason)
                                 .toStdString());
}
} // namespace

bool StorePicture(Database &db, const QByteArray &bytes, const QString &table,
                  const QString &keyColumn, const QVariant &key)
{
    // Table and column names cannot be bound like values, so Database::checkIdentifier checks them
    // before arg splices them into the SQL.
    Database::checkIdentifier(table);
    Database::checkIdentifier(keyColumn);
    if (bytes.isEmpty())
        return false;
    // One statement, so two computers storing the same row's picture cannot both insert it.
    db.exec(QStringLiteral("INSERT INTO %1 (%2, Picture, FileLength) VALUES (?, ?, ?) "
                           "ON CONFLICT (%2) DO UPDATE SET Picture = excluded.Picture, "
                           "FileLength = excluded.FileLength")
                .arg(table, keyColumn),
            {key, bytes, bytes.size()});
    return true;
}

bool StorePicture(Database &db, const QString &filePath, const QString &table,
                  const QString &keyColumn, const QVariant &key)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        fileError(QStringLiteral("Cannot read"), filePath, file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll can return partial data on a read error, so the error state is checked after it
    // rather than trusting the bytes.
    if (file.error() != QFileDevice::NoError)
        fileError(QStringLiteral("Cannot read"), filePath, file.errorString());
    return StorePicture(db, bytes, table, keyColumn, key);
}

QByteArray ReadPicture(Database &db, const QString &table, const QString &keyColumn,
                       const QVariant &key)
{
    Database::checkIdentifier(table);
    Database::checkIdentifier(keyColumn);
    return db
        .scalar(QStringLiteral("SELECT Picture FROM %1 WHERE %2 = ?").arg(table, keyColumn), {key})
        .toByteArray();
}

int ExportStudentPictures(Database &db, const QString &condition, const QVariantList &binds,
                          const QString &folder)
{
    QString sql = QStringLiteral("SELECT Student.STID, StdPic.Picture FROM Student "
                                 "INNER JOIN StdPic ON Student.STID = StdPic.STID "
                                 "WHERE StdPic.Picture IS NOT NULL");
    if (!condition.trimmed().isEmpty())
        sql += QStringLiteral(" AND (") + condition + QLatin1Char(')');
    sql += QStringLiteral(" ORDER BY StdPic.STID");

    if (!QDir().mkpath(folder))
        fileError(QStringLiteral("Cannot create folder"), folder, QStringLiteral("mkpath failed"));
    const QDir dir(folder);

    SqlQuery q(db, sql);
    q.exec(binds);
    int written = 0;
    while (q.next()) {
        const QByteArray bytes = q.value(1).toByteArray();
        // A zero-length picture passes the IS NOT NULL filter but writes no file.
        if (bytes.isEmpty())
            continue;
        const QString path =
            dir.filePath(QString::number(q.value(0).toLongLong()) + QStringLiteral(".jpg"));
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            fileError(QStringLiteral("Cannot write"), path, out.errorString());
        ++written;
    }
    return written;
}

QString SafePathPart(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name.simplified()) {
        const bool bad =
            c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c);
        out.append(bad ? QLatin1Char('_') : c);
    }
    // Example: " ..x. " is simplified to "..x.", the pair becomes "_x.", and the trailing dot is
    // chopped, leaving "_x".
    while (out.contains(QLatin1String("..")))
        out.replace(QLatin1String(".."), QLatin1String("_"));
    // a leading dot hides the file; trailing dots and spaces are dropped by some systems
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    while (out.endsWith(QLatin1Char('.')) || out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}

QString PictureFileName(qint64 id, const QString &name)
{
    // Example: id 12 and name "Ali Khan" give "(12-Ali Khan).jpg"; an empty safe name gives
    // "(12-).jpg".
    return QStringLiteral("(%1-%2).jpg").arg(id).arg(SafePathPart(name));
}

QString PictureFolderName(qint64 id, const QString &name)
{
    const QString part = SafePathPart(name);
    // A name that sanitizes to nothing leaves just the id, so the folder never ends in a bare
    // space.
    return part.isEmpty() ? QString::number(id) : QStringLiteral("%1 %2").arg(id).arg(part);
}

QString ExportPicture(const QByteArray &bytes, const QString &baseFolder, const QString &kindFolder,
                      qint64 id, const QString &name)
{
    const QString folder =
        QDir(baseFolder).filePath(kindFolder + QLatin1Char('/') + PictureFolderName(id, name));
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("Cannot create folder %1")
                                     .arg(QDir::toNativeSeparators(folder))
                                     .toStdString());
    const QString path = QDir(folder).filePath(PictureFileName(id, name));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2")
                                     .arg(QDir::toNativeSeparators(path), file.errorString())
                                     .toStdString());
    return path;
}
