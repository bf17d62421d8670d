/*
 * Gives the application its names for Qt and builds folder paths under the writable app-data
 * location, creating each folder when its path is asked for.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace AppPaths {

void setApplicationNames()
{
    // QStandardPaths::AppDataLocation is built from these names, so they must be set before
    // dataFolder is first called, or the folder comes out elsewhere.
    QCoreApplication::setOrganizationName(QStringLiteral("school-office"));
    QCoreApplication::setApplicationName(QStringLiteral("school"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SCHOOL_VERSION));
}

QString dataFolder()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return dir;
}

namespace {
QString sub(const QString &name)
{
    // Each call creates the sub-folder if missing, so callers can write into the returned path at
    // once.
    const QString dir = QDir(dataFolder()).filePath(name);
    QDir().mkpath(dir);
    return dir;
}
} // namespace

QString embeddedDatabaseFile()
{
    // Only the data folder is created here; the file itself is left for the database to make.
    return QDir(dataFolder()).filePath(QStringLiteral("school.db"));
}

QString studentImagesFolder()
{
    return sub(QStringLiteral("Student Images"));
}

QString staffImagesFolder()
{
    return sub(QStringLiteral("Staff Images"));
}

QString pagesFolder()
{
    return sub(QStringLiteral("Pages"));
}

QString backupFolder()
{
    return sub(QStringLiteral("Backups"));
}

QString institutionFolder()
{
    return sub(QStringLiteral("Institution"));
}

} // namespace AppPaths
