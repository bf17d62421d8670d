/*
 * Both openers connect through Database and refuse a database without the school's info table,
 * raising a SchemaError that names the URL. Only the writable opener then creates the connection's
 * temporary tables, which needs the shared schema to be present.
 */
#include "OpenSchool.h"

#include "SchemaInstaller.h"

std::unique_ptr<Database> openSchoolDatabase(const DbUrl &url,
                                             const Database::PasswordPrompt &prompt)
{
    auto db = Database::open(url, prompt);
    if (!SchemaInstaller::isInstalled(*db))
        throw SchemaError(("The database " + url.toString() +
                           " holds no school yet. Create one with: schoolctl --db " +
                           url.toString() + " init")
                              .toStdString());
    SchemaInstaller::preparePrivateTables(*db);
    return db;
}

std::unique_ptr<Database> openSchoolDatabaseReadOnly(const DbUrl &url,
                                                     const Database::PasswordPrompt &prompt)
{
    auto db = Database::openReadOnly(url, prompt);
    if (!SchemaInstaller::isInstalled(*db))
        throw SchemaError(("The database " + url.toString() + " holds no school.").toStdString());
    return db;
}
