/*
 * Turns the login form's server text into a database URL, opens the school database (creating the
 * embedded SQLite file on first start), checks its schema, then checks the user, runs the upgrader
 * and builds a Session. openSchool is the connection half, and perform calls it before adding the
 * user steps. Every failure comes back as an Outcome with ok false, a title and a message, and
 * with db and session cleared, instead of as an exception. isNewSchool and the remember-me pair
 * stand on their own and read the database directly.
 */
#include "Login.h"

#include "InfoRow.h"
#include "LocalSettings.h"
#include "core/db/DataHelpers.h"
#include "core/db/SchemaInstaller.h"
#include "core/security/AdminPassword.h"
#include "core/security/Users.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Login {
namespace {

// Empty text always means the embedded file. Otherwise both paths are compared in absolute form,
// so a relative "school.db" matches the same file given in full. With no embedded file configured,
// only empty text counts.
bool namesEmbedded(const QString &text, const QString &embeddedFile)
{
    if (text.isEmpty())
        return true;
    return !embeddedFile.isEmpty() &&
           QFileInfo(text).absoluteFilePath() == QFileInfo(embeddedFile).absoluteFilePath();
}

QString defaultAdminPassword(const Request &request)
{
    // The request's own password wins. Otherwise a LocalSettings is built just to read this
    // computer's stored default.
    return request.defaultAdminPassword.isEmpty() ? LocalSettings().defaultAdminPassword()
                                                  : request.defaultAdminPassword;
}

// A new school on the first start of this computer: one step, and no half-made file left
// behind when it fails.
void createEmbedded(const DbUrl &url, const QString &adminPassword)
{
    // db lives only inside the try, so it is destroyed before the catch removes the main file and
    // SQLite's -wal and -shm companions. The rethrow lets openSchool turn the error into its
    // failed Outcome.
    try {
        auto db = Database::open(url);
        InstallOptions options;
        options.adminPassword = adminPassword;
        SchemaInstaller::install(*db, options);
    } catch (...) {
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(url.filePath() + QLatin1String(suffix));
        throw;
    }
}

// The session is reset before the database because the session refers to *db. Taking the Outcome
// by rvalue and moving it back keeps fields set earlier, such as serverOrClient, connected and
// noUsers.
Outcome failed(Outcome &&out, const QString &title, const QString &message)
{
    out.ok = false;
    out.messageTitle = title;
    out.message = message;
    out.session.reset();
    out.db.reset();
    return std::move(out);
}

} // namespace

DbUrl serverUrl(const QString &serverText, const QString &embeddedFile)
{
    const QString t = serverText.trimmed();
    if (namesEmbedded(t, embeddedFile))
        return DbUrl::sqliteFile(embeddedFile);
    if (t.contains(QLatin1String("://")) ||
        t.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        return DbUrl::parse(t);
    if (t.startsWith(QLatin1Char('/')) || t.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        return DbUrl::sqliteFile(t);
    // a host (user@host:port allowed), optionally with its database after a slash
    const QString rest = t.contains(QLatin1Char('/')) ? t : t + QLatin1String("/school");
    return DbUrl::parse(QStringLiteral("postgresql://") + rest);
}

Outcome openSchool(const Request &request, const QString &embeddedFile)
{
    Outcome out;
    try {
        const DbUrl url = serverUrl(request.serverText, embeddedFile);
        if (!url.isValid())
            return failed(std::move(out), ErrorTitle, url.error());
        // Only a missing file that names the embedded database is created. Any other missing file
        // is reported, so a mistyped path never produces a new empty school.
        if (url.engine() == DbUrl::Engine::SQLite && !QFileInfo::exists(url.filePath())) {
            if (!namesEmbedded(request.serverText.trimmed(), embeddedFile))
                return failed(std::move(out), ErrorTitle,
                              QStringLiteral("The database file %1 does not exist.")
                                  .arg(QDir::toNativeSeparators(url.filePath())));
            createEmbedded(url, defaultAdminPassword(request));
        }
        // The database is opened again, this time with the password prompt, after createEmbedded's
        // own handle has been closed.
        out.db = Database::open(url, request.databasePassword);
        if (!SchemaInstaller::isInstalled(*out.db))
            return failed(std::move(out), OldDatabaseTitle, OldDatabaseMessage);
        SchemaInstaller::preparePrivateTables(*out.db);
        // A local URL makes this computer the "Server". perform later copies this into
        // Session::IsServer.
        out.serverOrClient = url.isLocal() ? QStringLiteral("Server") : QStringLiteral("Client");
        out.connected = true;
        out.ok = true;
    } catch (const DbError &e) {
        return failed(std::move(out), ErrorTitle, e.message());
    } catch (const std::exception &e) {
        return failed(std::move(out), ErrorTitle, QString::fromUtf8(e.what()));
    }
    return out;
}

Outcome perform(const Request &request, const QString &embeddedFile)
{
    // A failure from the connection half is passed through unchanged, with its title, message and
    // cleared handles.
    Outcome out = openSchool(request, embeddedFile);
    if (!out.ok)
        return out;
    out.ok = false;
    Database &db = *out.db;
    try {
        const std::optional<qint64> userId =
            Users::checkLogin(db, request.userName, request.password);
        // noUsers separates a first start from a wrong name or password. It is set after failed,
        // which leaves it unchanged.
        if (!userId) {
            const bool noUsers = Users::listUsers(db).isEmpty();
            out = failed(std::move(out), noUsers ? FirstStartTitle : LoginTitle,
                         noUsers ? FirstStartMessage : WrongUserMessage);
            out.noUsers = noUsers;
            return out;
        }

        // The database is only upgraded and given an administrator password after a valid user has
        // been found.
        Upgrader::run(db, request.hooks, true);
        AdminPassword::ensureStored(db, defaultAdminPassword(request));

        out.session = std::make_unique<Session>(db);
        Session &s = *out.session;
        s.loadGlobals();
        // The session's globals are loaded first, then the fields of this login are filled in from
        // the database and the user id.
        s.ServerVersionTag = db.serverVersion();
        s.IsServer = out.serverOrClient == QLatin1String("Server");
        s.CurUserID = *userId;
        s.CurUserName = LookupValue(db, QStringLiteral("usr"), QStringLiteral("Name"),
                                    QStringLiteral("USRID = ?"), {*userId})
                            .toString();
        s.CurRights = Users::loadRights(db, *userId);
        out.ok = true;
    } catch (const DbError &e) {
        return failed(std::move(out), ErrorTitle, e.message());
    } catch (const std::exception &e) {
        return failed(std::move(out), ErrorTitle, QString::fromUtf8(e.what()));
    }
    return out;
}

// Decides without prompting or using the network. An invalid or non-SQLite URL gives false. A
// missing file gives true only when it is the embedded one. An existing file gives true when it
// holds a school with no users. A read error also gives false.
bool isNewSchool(const QString &serverText, const QString &embeddedFile)
{
    try {
        const DbUrl url = serverUrl(serverText, embeddedFile);
        if (!url.isValid() || url.engine() != DbUrl::Engine::SQLite)
            return false;
        if (!QFileInfo::exists(url.filePath()))
            return namesEmbedded(serverText.trimmed(), embeddedFile);
        auto db = Database::open(url);
        return SchemaInstaller::isInstalled(*db) && Users::listUsers(*db).isEmpty();
    } catch (const std::exception &) {
        // a file that cannot be read is reported by the login itself
        return false;
    }
}

bool remembersUser(Database &db)
{
    // The row's Valu is read as a number, and any non-zero value means on. A value that does not
    // convert to a number reads as off.
    return LookupValue(db, QStringLiteral("info"), QStringLiteral("Valu"),
                       QStringLiteral("SNO = ?"), {infoSno(InfoRow::RememberMe)})
               .toInt() != 0;
}

void setRememberUser(Database &db, bool on)
{
    // Written as the text "1" or "0". Being an UPDATE, it changes nothing when the RememberMe row
    // does not exist.
    db.exec(QStringLiteral("UPDATE info SET Valu = ? WHERE SNO = ?"),
            {on ? QStringLiteral("1") : QStringLiteral("0"), infoSno(InfoRow::RememberMe)});
}

} // namespace Login
