/*
 * Entry point of schoolctl. It picks the Qt application type, takes the global options that come
 * before the command name, builds the database URL, and runs the matching ctlCommands() entry with
 * the remaining arguments. Usage errors exit with 2, and exceptions escaping a command are printed
 * and exit with 1.
 */
#include "Commands.h"
#include "core/AppPaths.h"
#include "core/db/DbError.h"
#include "core/db/SchemaCatalog.h"

#include <QApplication>
#include <QCoreApplication>

#include <QTextStream>
#include <memory>

namespace {
void usage(QTextStream &s)
{
    s << "Usage: schoolctl [--db URL] COMMAND [options]\n\n"
         "The school office system's command-line tool.\n\n"
         "  --db URL   sqlite:/path/file.db or postgresql://user@host:port/dbname\n"
         "             (default: the embedded database of this user). A PostgreSQL\n"
         "             password comes from ~/.pgpass or PGPASSWORD, or is asked for.\n\n"
         "Commands:\n";
    for (const CtlCommand &c : ctlCommands())
        s << "  " << c.name.leftJustified(10) << c.summary << "\n";
    s << "\nschoolctl COMMAND --help describes a command.\n";
}
} // namespace

int main(int argc, char **argv)
{
    // Only PDF output paints; every other command runs without a display.
    bool paints = false;
    // A --pdf anywhere in argv, even after the command name, selects QApplication with the
    // offscreen platform. The variable has to be set before the application object is constructed,
    // and a QT_QPA_PLATFORM the user already set is kept.
    for (int i = 1; i < argc; ++i)
        paints = paints || qstrcmp(argv[i], "--pdf") == 0;
    if (paints && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // (the widget side, for chart items)
    std::unique_ptr<QCoreApplication> appHolder(paints ? new QApplication(argc, argv)
                                                       : new QCoreApplication(argc, argv));
    QCoreApplication &app = *appHolder;
    AppPaths::setApplicationNames();
    QStringList args = app.arguments().mid(1);

    QString dbText;
    bool dbGiven = false;
    // Only leading arguments that start with -- are global options, and the first other argument
    // is the command name; a --db with nothing after it falls through to the unknown-option
    // branch.
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            usage(out());
            return 0;
        }
        if (a == QLatin1String("--version")) {
            out() << "schoolctl " << QCoreApplication::applicationVersion() << "\n";
            return 0;
        }
        if (a == QLatin1String("--db") && !args.isEmpty()) {
            dbText = args.takeFirst();
            dbGiven = true;
        } else if (a.startsWith(QLatin1String("--db="))) {
            dbText = a.mid(5);
            dbGiven = true;
        } else {
            err() << "Unknown option " << a << "\n";
            usage(err());
            return 2;
        }
    }
    if (args.isEmpty()) {
        usage(err());
        return 2;
    }
    // an empty --db (an unset variable in a script) must not mean the default database
    if (dbGiven && dbText.trimmed().isEmpty()) {
        err() << "--db needs a database such as sqlite:/path/school.db.\n";
        return 2;
    }
    const QString name = args.takeFirst();
    // With no --db the embedded database file from AppPaths is used; otherwise DbUrl::parse
    // decides, and its validity is only tested once a command has matched.
    const DbUrl url = dbText.isEmpty() ? DbUrl::sqliteFile(AppPaths::embeddedDatabaseFile())
                                       : DbUrl::parse(dbText);
    for (const CtlCommand &c : ctlCommands()) {
        if (c.name != name)
            continue;
        const bool wantsHelp =
            args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"));
        // An invalid URL is ignored when the command's arguments ask for help, so a command's help
        // can still be shown with a bad --db.
        if (!url.isValid() && !wantsHelp) {
            err() << url.error() << "\n";
            return 2;
        }
        try {
            const int rc = c.run(url, args);
            // Flushing before checking status brings out a failed write, and that failure replaces
            // the command's own code with 1.
            out().flush();
            if (out().status() != QTextStream::Ok) {
                err() << "Cannot write the output.\n";
                err().flush();
                return 1;
            }
            return rc;
        } catch (const DbError &e) {
            err() << "Database error: " << e.message() << "\n";
        } catch (const SchemaError &e) {
            err() << e.what() << "\n";
        } catch (const std::exception &e) {
            err() << e.what() << "\n";
        }
        return 1;
    }
    err() << "Unknown command \"" << name << "\".\n";
    usage(err());
    return 2;
}
