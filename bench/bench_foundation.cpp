// Times the start-up work of the data layer on a demo school:
//   bench_foundation [--db URL-of-an-empty-database] [--students N]
// Without --db it uses a new SQLite file in the temporary folder.
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SchemaInstaller.h"
#include "core/db/Transaction.h"
#include "core/db/Upgrader.h"
#include "core/db/ViewInstaller.h"
#include "tools/demo/DemoSchool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString dbText;
    int students = 10000;
    // Arguments are read in pairs, so a last option without a value is ignored, and an unknown
    // word skips itself and the word after it. A --students value that is not a number gives 0.
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--db"))
            dbText = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--students"))
            students = args.at(i + 1).toInt();
    }
    // The temporary folder and the SQLite file in it are removed when main returns; the folder is
    // unused when --db is given.
    QTemporaryDir dir;
    const DbUrl url = dbText.isEmpty() ? DbUrl::sqliteFile(dir.filePath(QStringLiteral("bench.db")))
                                       : DbUrl::parse(dbText);
    QTextStream out(stdout);
    // Measures wall time only and prints the label padded to 44 characters.
    auto time = [&](const QString &what, const std::function<void()> &work) {
        QElapsedTimer t;
        t.start();
        work();
        out << what.leftJustified(44)
            << QString::number(t.nsecsElapsed() / 1e6, 'f', 1).rightJustified(10) << " ms\n";
        out.flush();
    };
    // Any exception from opening, installing or a timed step stops the run, prints the message to
    // stderr and returns exit code 1; the later steps do not run.
    try {
        auto db = Database::open(url);
        out << url.toString() << "  " << db->serverVersion() << "\n";
        // The order matters: install creates the schema, the demo fills it, and the upgrader and
        // views then run on filled data.
        time(QStringLiteral("install a new database"), [&] {
            InstallOptions opt;
            opt.adminPassword = QStringLiteral("bench-admin");
            SchemaInstaller::install(*db, opt);
        });
        time(QStringLiteral("demo school, %1 students").arg(students), [&] {
            DemoOptions opt;
            opt.students = students;
            fillDemoSchool(*db, opt);
        });
        time(QStringLiteral("update at login (step N, views, closing)"),
             [&] { Upgrader::run(*db); });
        time(QStringLiteral("recreate all views"), [&] { ViewInstaller::recreateAll(*db); });
        // Each serial is taken and used in its own transaction, so the figure includes 1000
        // commits as well as 1000 inserts.
        time(QStringLiteral("1000 serials, one transaction each"), [&] {
            for (int i = 0; i < 1000; ++i) {
                Transaction tx(*db);
                const qint64 id = NextSerial(tx, QStringLiteral("TripFee"), QStringLiteral("ID"));
                db->exec(QStringLiteral("INSERT INTO TripFee (ID, Name, Fee) VALUES (?, 'b', 0)"),
                         {id});
                tx.commit();
            }
        });
        time(QStringLiteral("count active students by class (QStudent)"),
             [&] { db->scalar(QStringLiteral("SELECT COUNT(*) FROM QStudent WHERE ACT = 1")); });
    } catch (const std::exception &e) {
        QTextStream(stderr) << e.what() << "\n";
        return 1;
    }
    return 0;
}
