/*
 * Makes throwaway databases for tests, as SQLite files in one temporary folder or as databases on
 * the PostgreSQL server named in the environment. templateUrl() installs the schema once per
 * process. createInstalled() then copies that template: by file copy on SQLite, or by CREATE
 * DATABASE ... TEMPLATE on PostgreSQL. Each opened connection, whether a copy or a reopen, gets
 * preparePrivateTables. Names join the process id and an atomic counter, so parallel test programs
 * and repeated calls in one program never pick the same name.
 */
#include "TestDb.h"

#include "core/db/SchemaInstaller.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace TestDb {
namespace {
// Shared by every uniqueName call; fetchAndAddRelaxed hands each call its own number, starting at
// 0.
QAtomicInt g_counter;

// A function-local static, so the folder is made on first use and removed, with every SQLite file
// in it, when the program ends.
QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString pgServerUrl()
{
    return qEnvironmentVariable("SCHOOL_TEST_PG_URL");
}

// For example, prefix "school" in process 4321 on the third call gives school_4321_2.
QString uniqueName(const char *prefix)
{
    return QStringLiteral("%1_%2_%3")
        .arg(QLatin1String(prefix))
        .arg(QCoreApplication::applicationPid())
        .arg(g_counter.fetchAndAddRelaxed(1));
}

// Connects through the server URL itself to issue CREATE DATABASE. The name is checked with
// checkIdentifier before it is spliced into the SQL text, since a database name cannot be bound as
// a parameter.
void createPgDatabase(const QString &name, const QString &templateName = QString())
{
    auto admin = Database::open(DbUrl::parse(pgServerUrl()));
    Database::checkIdentifier(name);
    if (templateName.isEmpty())
        admin->exec(QStringLiteral("CREATE DATABASE %1").arg(name));
    else
        admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, templateName));
}

// One installed database per test program; every test copies it.
DbUrl templateUrl()
{
    // The lambda runs only on the first call, and C++ makes that one-time start thread-safe; later
    // calls return the same URL. Every copy inherits the AdminPassword stored here. The db handle
    // is released when the lambda returns, before any copy is taken from the template.
    static const DbUrl url = [] {
        DbUrl u = emptyUrl();
        auto db = Database::open(u);
        InstallOptions opt;
        opt.adminPassword = QString::fromLatin1(AdminPassword);
        SchemaInstaller::install(*db, opt);
        return u;
    }();
    return url;
}
} // namespace

bool isPostgres()
{
    // Any other value, including an unset variable, means SQLite.
    return qEnvironmentVariable("SCHOOL_TEST_ENGINE") == QLatin1String("postgresql");
}

void requireEngine()
{
    if (!isPostgres())
        return;
    if (pgServerUrl().isEmpty()) {
        // qFatal aborts the program, so a run that demands PostgreSQL fails instead of being
        // skipped.
        if (qEnvironmentVariableIsSet("SCHOOL_REQUIRE_PG"))
            qFatal("SCHOOL_REQUIRE_PG is set but SCHOOL_TEST_PG_URL names no server");
        std::fprintf(stderr, "no PostgreSQL test server (SCHOOL_TEST_PG_URL): skipped\n");
        // 77 is the usual "skipped" exit code for test runners, so the program is reported as
        // skipped, not failed.
        std::exit(77);
    }
}

DbUrl emptyUrl()
{
    // On PostgreSQL the empty database is created right away; on SQLite only a path is returned
    // and no file is made here.
    if (isPostgres()) {
        const QString name = uniqueName("school_t");
        createPgDatabase(name);
        return DbUrl::parse(pgServerUrl()).withDatabaseName(name);
    }
    return DbUrl::sqliteFile(tempDir().filePath(uniqueName("school") + QStringLiteral(".db")));
}

std::unique_ptr<Database> createInstalled(DbUrl *urlOut)
{
    // Asking for the template first makes sure it exists before anything is copied; the first call
    // in a process also installs it.
    const DbUrl tpl = templateUrl();
    DbUrl url;
    if (isPostgres()) {
        const QString name = uniqueName("school_t");
        createPgDatabase(name, tpl.databaseName());
        url = DbUrl::parse(pgServerUrl()).withDatabaseName(name);
    } else {
        url = DbUrl::sqliteFile(tempDir().filePath(uniqueName("school") + QStringLiteral(".db")));
        // QFile::copy will not overwrite an existing file; the unique name keeps the target new.
        if (!QFile::copy(tpl.filePath(), url.filePath()))
            qFatal("cannot copy the test database");
    }
    if (urlOut)
        *urlOut = url;
    auto db = Database::open(url);
    SchemaInstaller::preparePrivateTables(*db);
    return db;
}

std::unique_ptr<Database> reopen(const DbUrl &url)
{
    auto db = Database::open(url);
    SchemaInstaller::preparePrivateTables(*db);
    return db;
}

} // namespace TestDb
