#pragma once

#include "Database.h"

#include <memory>

// Opens a database that already holds a school, ready for work: the connection's private
// scratch rows are prepared. Throws DbError when it cannot connect and SchemaError when the
// database holds no school.
std::unique_ptr<Database> openSchoolDatabase(const DbUrl &url,
                                             const Database::PasswordPrompt &prompt = {});

// The same for a command that only reads: nothing is created or written (see
// Database::openReadOnly); the connection's scratch rows are not prepared.
std::unique_ptr<Database> openSchoolDatabaseReadOnly(const DbUrl &url,
                                                     const Database::PasswordPrompt &prompt = {});
