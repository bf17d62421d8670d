#pragma once

#include "Session.h"
#include "core/db/Database.h"
#include "core/db/Upgrader.h"

#include <QString>

#include <memory>

// The login command without its window: connect, check the school database, check the
// user, bring the database up to date and load the session values.
namespace Login {

// What the "Data Server:" box holds, turned into a database URL: empty (or the embedded
// file) means the embedded database of this computer; a full URL is used as it is; a host
// name means PostgreSQL database "school" on that host with the libpq conventions for user
// and password.
DbUrl serverUrl(const QString &serverText, const QString &embeddedFile);

inline const QString ErrorTitle = QStringLiteral("Error");
inline const QString OldDatabaseTitle = QStringLiteral("Old Version");
inline const QString OldDatabaseMessage =
    QStringLiteral("Previous Version is not compatible with new DataBase. HDS <> SysID");
inline const QString LoginTitle = QStringLiteral("Login");
inline const QString WrongUserMessage =
    QStringLiteral("User Name or Password is incorrect. can not login.");
// What a school without users needs before anyone can log in.
inline const QString FirstStartTitle = QStringLiteral("First Start");
inline const QString FirstStartMessage = QStringLiteral(
    "This school has no users yet. Press the administrator button beside \"Login\", enter the "
    "administrator password, add a user on the \"Users\" tab and give the user rights on the "
    "\"User Rights\" tab; then log in with that user.");

struct Request
{
    QString serverText;
    QString userName; // trimmed before the check
    QString password; // compared exactly
    UpgradeHooks hooks;
    Database::PasswordPrompt databasePassword;
    // Administrator password of an embedded database made on first start; empty: the
    // shipped default of this computer's settings.
    QString defaultAdminPassword;
};

struct Outcome
{
    bool ok = false;
    // Shown to the user when !ok: the connection error's own text, the old-database
    // message, or "User Name or Password is incorrect. can not login."
    QString message;
    QString messageTitle;
    std::unique_ptr<Database> db;
    std::unique_ptr<Session> session; // globals and rights loaded; refers to *db
    QString serverOrClient;           // "Server" when the data is on this computer
    bool connected = false;           // the database opened and holds a school
    bool noUsers = false;             // ... which has no user yet (the first start message)
};

Outcome perform(const Request &request, const QString &embeddedFile);

// Only the connection part of the login (the administrator button's): opens the database the
// server box names, making the embedded one on first start, and checks that it holds a
// school. No user check and no update; the outcome has no session.
Outcome openSchool(const Request &request, const QString &embeddedFile);

// Whether the server box names a school without users: the embedded database before its
// first start, or a database file that has no user yet. A server is not asked (that may wait
// on the network or a password); the login attempt tells there (Outcome::noUsers).
bool isNewSchool(const QString &serverText, const QString &embeddedFile);

// The school's "Remember me": whether the login form keeps the last user's name.
bool remembersUser(Database &db);
void setRememberUser(Database &db, bool on);

} // namespace Login
