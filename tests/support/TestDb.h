#pragma once

#include "core/db/Database.h"
#include "core/db/DbUrl.h"

#include <memory>

// Databases for tests. The engine comes from SCHOOL_TEST_ENGINE ("sqlite" by default, or
// "postgresql" with the server in SCHOOL_TEST_PG_URL). Each call gives a new database, so
// tests never see each other's rows.
namespace TestDb {

inline constexpr const char *AdminPassword = "test-admin-pw";

bool isPostgres();
// Call at the start of initTestCase(): skips the whole test program (exit 77) when the
// PostgreSQL run has no server and none is required; fails when SCHOOL_REQUIRE_PG is set.
void requireEngine();

// URL of a new, empty database.
DbUrl emptyUrl();
// A new database at the current shape with its starting rows (a copy of one made once).
std::unique_ptr<Database> createInstalled(DbUrl *urlOut = nullptr);
// A second connection to the same database.
std::unique_ptr<Database> reopen(const DbUrl &url);

} // namespace TestDb
