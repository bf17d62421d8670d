/*
 * Moves whole sets of photographs between the database and a folder of <id>.jpg files. The student
 * export goes through ExportStudentPictures with no condition. The staff export runs its own query
 * and counts the rows first, so progress has a total. Both imports share importPictures, which
 * lists every id and then stores each matching file inside one transaction that is committed only
 * when the loop finishes.
 */
#include "BulkPictures.h"

#include "Pictures.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace BulkPictures {

int exportStudents(Database &db, const QString &folder)
{
    return ExportStudentPictures(db, QString(), {}, folder);
}

int exportStaff(Database &db, const QString &folder, const Progress &progress)
{
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("Cannot create folder %1")
                                     .arg(QDir::toNativeSeparators(folder))
                                     .toStdString());
    const QDir dir(folder);
    // Uses the same join and filter as the query below, so the total matches the rows the loop
    // will see.
    const int total =
        db.scalar(
              QStringLiteral("SELECT COUNT(*) FROM Emp INNER JOIN EmpPic ON Emp.EID = EmpPic.EID "
                             "WHERE Emp.ACT = 1 AND EmpPic.Picture IS NOT NULL"))
            .toInt();
    SqlQuery q(db, QStringLiteral("SELECT Emp.EID, EmpPic.Picture FROM Emp "
                                  "INNER JOIN EmpPic ON Emp.EID = EmpPic.EID "
                                  "WHERE Emp.ACT = 1 AND EmpPic.Picture IS NOT NULL "
                                  "ORDER BY EmpPic.EID"));
    q.exec();
    int done = 0;
    int written = 0;
    while (q.next()) {
        // Called before each row with the rows passed so far, so the first call is (0, total);
        // stopping keeps the files already written and returns their count.
        if (progress && !progress(done, total))
            break;
        ++done;
        const QByteArray bytes = q.value(1).toByteArray();
        // A zero-length picture counts as passed but writes no file.
        if (bytes.isEmpty())
            continue;
        const QString path =
            dir.filePath(QString::number(q.value(0).toLongLong()) + QStringLiteral(".jpg"));
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            throw std::runtime_error(QStringLiteral("Cannot write %1: %2")
                                         .arg(QDir::toNativeSeparators(path), out.errorString())
                                         .toStdString());
        ++written;
    }
    return written;
}

namespace {
// Stores <folder>/<id>.jpg as the picture of each id idSql lists, in one transaction.
ImportResult importPictures(Database &db, const QString &idSql, const QString &table,
                            const QString &keyColumn, const QString &folder,
                            const Progress &progress)
{
    // The inner scope ends the id query before the transaction and the writes begin.
    QList<qint64> ids;
    {
        SqlQuery q(db, idSql);
        q.exec();
        while (q.next())
            ids << q.value(0).toLongLong();
    }
    const QDir dir(folder);
    ImportResult result;
    Transaction tx(db);
    for (int i = 0; i < ids.size(); ++i) {
        // Returning the empty result leaves tx uncommitted, so the pictures already stored in this
        // loop are not kept.
        if (progress && !progress(i, int(ids.size())))
            return {};
        const QString path = dir.filePath(QString::number(ids[i]) + QStringLiteral(".jpg"));
        // A file that is present but empty also counts as missing, since StorePicture returns
        // false for empty bytes; a file that cannot be read throws, and the transaction is never
        // committed.
        if (QFileInfo(path).isFile() && StorePicture(db, path, table, keyColumn, ids[i]))
            ++result.stored;
        else
            ++result.missing;
    }
    tx.commit();
    return result;
}
} // namespace

ImportResult importStudents(Database &db, const QString &folder, const Progress &progress)
{
    return importPictures(db, QStringLiteral("SELECT STID FROM Student ORDER BY STID"),
                          QStringLiteral("StdPic"), QStringLiteral("STID"), folder, progress);
}

ImportResult importStaff(Database &db, const QString &folder, const Progress &progress)
{
    return importPictures(db, QStringLiteral("SELECT EID FROM Emp ORDER BY EID"),
                          QStringLiteral("EmpPic"), QStringLiteral("EID"), folder, progress);
}

QString downloadedMessage(const QString &folder, bool staff)
{
    const QString shown = QDir::toNativeSeparators(folder);
    return QStringLiteral("Downloaded to : ") + shown +
           (staff ? QString(QDir::separator()) : QString());
}

} // namespace BulkPictures
