/*
 * Handles the examinations command. cmdExams picks the sub-command from the first word: no word
 * prints the help to standard error with exit 2, --help or -h prints it to standard output with
 * exit 0, and an unknown word is an error. compile checks the optional --exam ID, opens the school
 * database, loads the session globals and asks RefreshResult for the result, printing its message.
 * A domain refusal becomes exit 1 through refused.
 */
#include "ExamsCommand.h"

#include "Commands.h"

#include "core/Money.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/db/OpenSchool.h"
#include "exams/ResultCompiler.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

// Examination numbers: positive, well inside the integer columns.
constexpr qint64 MaxExamId = 999'999'999'999LL;

const QString kHelp =
    QStringLiteral("Usage: schoolctl [--db URL] exams COMMAND [options]\n\n"
                   "The school's examinations.\n\n"
                   "Commands:\n"
                   "  compile   compile the result of an examination of the current session\n\n"
                   "schoolctl exams COMMAND --help describes a command.\n");

int compile(const DbUrl &url, const QStringList &args)
{
    QCommandLineParser p;
    const QCommandLineOption exam(
        QStringLiteral("exam"),
        QStringLiteral("The examination's ID in the current session (default: the active one)."),
        QStringLiteral("ID"));
    p.addOption(exam);
    int rc = 0;
    if (!parseArgs(p, QStringLiteral("exams compile"),
                   QStringLiteral("Compiles an examination's result: totals, percentages, "
                                  "grades, pass or fail and positions, with the stored passing "
                                  "percentage."),
                   args, &rc))
        return rc;
    CompileRequest req;
    if (p.isSet(exam)) {
        // The ID is range-checked before the database is opened; without --exam, the request keeps
        // its default exam ID.
        const auto id = parseWholeNumber(p.value(exam), 1, MaxExamId);
        if (!id) {
            err() << "--exam needs an examination ID of 1 to " << MaxExamId << ", not \""
                  << p.value(exam) << "\".\n";
            return 2;
        }
        req.exid = *id;
    }
    auto db = openSchoolDatabase(url);
    Session session(*db);
    session.loadGlobals();
    // Only a Refusal is turned into an exit code here; the success message is printed as
    // RefreshResult returns it.
    try {
        const CompileResult r = RefreshResult(*db, session, req);
        out() << r.message << "\n";
        return 0;
    } catch (const Refusal &e) {
        return refused(e);
    }
}

} // namespace

int cmdExams(const DbUrl &url, const QStringList &args)
{
    if (args.isEmpty()) {
        err() << kHelp;
        return 2;
    }
    const QString sub = args.first();
    if (sub == QLatin1String("--help") || sub == QLatin1String("-h")) {
        out() << kHelp;
        return 0;
    }
    if (sub == QLatin1String("compile"))
        return compile(url, args.mid(1));
    err() << "Unknown exams command \"" << sub << "\".\n" << kHelp;
    return 2;
}
