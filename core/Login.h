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

struct Request
{
    QString serverText;
    QString userName; // trimmed before the check
    QString password; // compared exactly
    UpgradeHooks hooks;
    Database::PasswordPrompt databasePassword;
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
};

Outcome perform(const Request &request, const QString &embeddedFile);

} // namespace Login
