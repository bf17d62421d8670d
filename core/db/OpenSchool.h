#pragma once

#include "Database.h"

#include <memory>

// Opens a database that already holds a school, ready for work: the connection's private
// scratch rows are prepared. Throws DbError when it cannot connect and SchemaError when the
// database holds no school.
std::unique_ptr<Database> openSchoolDatabase(const DbUrl &url,
                                             const Database::PasswordPrompt &prompt = {});
