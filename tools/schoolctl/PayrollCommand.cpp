/*
 * Runs the payroll subcommands of schoolctl. cmdPayroll takes the first argument as the command
 * name and hands the rest to generate, closeMonth or check. Each of these parses its own options
 * with parseArgs before it touches the database. generate and closeMonth open the database for
 * writing and turn a Refusal from the payroll code into refused()'s exit code, while check opens
 * it read-only and only reports. Exit codes follow one pattern: 0 on success, 1 when the work
 * fails or check finds problems, 2 for bad command-line input.
 */
#include "PayrollCommand.h"

#include "Commands.h"

#include "core/Refusal.h"
#include "core/Session.h"
#include "core/db/OpenSchool.h"
#include "payroll/SalaryCheck.h"
#include "payroll/SalaryGeneration.h"
#include "payroll/SalaryMonths.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

const QString kHelp =
    QStringLiteral("Usage: schoolctl [--db URL] payroll COMMAND [options]\n\n"
                   "The school's salary months.\n\n"
                   "Commands:\n"
                   "  generate  generate (or re-generate) a month's salaries\n"
                   "  close     close the open salary month\n"
                   "  check     check every salary, advance and security record; exits 1 when\n"
                   "            something is wrong\n\n"
                   "schoolctl payroll COMMAND --help describes a command.\n");

int generate(const DbUrl &url, const QStringList &args)
{
    QCommandLineParser p;
    const QCommandLineOption month(QStringLiteral("month"),
                                   QStringLiteral("The salary month, such as Jan-2025 (default: "
                                                  "the month the office is offered)."),
                                   QStringLiteral("Mmm-yyyy"));
    p.addOption(month);
    int rc = 0;
    // When parseArgs returns false the command stops with whatever code it left in rc, before any
    // database is opened.
    if (!parseArgs(p, QStringLiteral("payroll generate"),
                   QStringLiteral("Generates the month's salary of every active employee from "
                                  "his salary sheet."),
                   args, &rc))
        return rc;
    // m stays default-constructed unless --month is given, and the isValid() test below then
    // replaces it with the offered month; a --month that parseTyped refuses ends the command with
    // 2 before the database is opened.
    Month m;
    if (p.isSet(month)) {
        try {
            m = SalaryMonths::parseTyped(p.value(month));
        } catch (const Refusal &e) {
            err() << e.text << "\n";
            return 2;
        }
    }
    auto db = openSchoolDatabase(url);
    Session session(*db);
    session.loadGlobals();
    // The user name here is the fixed schoolctl, unlike the students commands, which take it from
    // USER.
    session.CurUserName = QStringLiteral("schoolctl");
    // The default month depends on the session's today(), so it can only be chosen after the
    // database is open and the globals are loaded.
    if (!m.isValid())
        m = SalaryMonths::offered(*db, session.today());
    try {
        SalaryGenerationRequest req;
        req.month = m;
        const SalaryGenerationResult r = generateSalaries(*db, session, req);
        // A result that is not ok() is reported with its message as failure 1; on success
        // r.generated is printed as the number of salaries written.
        if (!r.ok()) {
            err() << r.message() << "\n";
            return 1;
        }
        out() << r.message() << "\nSalaries of " << m.toString() << " written: " << r.generated
              << ".\n";
        return 0;
    } catch (const Refusal &e) {
        return refused(e);
    }
}

int closeMonth(const DbUrl &url, const QStringList &args)
{
    QCommandLineParser p;
    int rc = 0;
    if (!parseArgs(p, QStringLiteral("payroll close"),
                   QStringLiteral("Closes the open salary month; the next month can then be "
                                  "generated."),
                   args, &rc))
        return rc;
    auto db = openSchoolDatabase(url);
    try {
        // The month closed is the one openMonth reports, which is why the command takes no month
        // option; a Refusal from either the lookup or the close ends with refused()'s code.
        const Month open = SalaryMonths::openMonth(*db);
        SalaryMonths::close(*db, open);
        out() << "Closed the salary month " << open.toString() << ".\n";
        return 0;
    } catch (const Refusal &e) {
        return refused(e);
    }
}

int check(const DbUrl &url, const QStringList &args)
{
    QCommandLineParser p;
    int rc = 0;
    if (!parseArgs(p, QStringLiteral("payroll check"),
                   QStringLiteral("Checks every salary row (pay and totals from their parts, "
                                  "balances carried), the advance ledgers and the security "
                                  "deposits, and prints what is wrong."),
                   args, &rc))
        return rc;
    // The database is opened read-only here. Each string from checkSalaries is one broken rule and
    // is printed to standard output, and the count goes to standard error with exit 1.
    auto db = openSchoolDatabaseReadOnly(url);
    const QStringList v = checkSalaries(*db);
    for (const QString &line : v)
        out() << line << "\n";
    if (!v.isEmpty()) {
        err() << v.size() << " salary invariant(s) broken.\n";
        return 1;
    }
    out() << "Every salary record is consistent.\n";
    return 0;
}

} // namespace

int cmdPayroll(const DbUrl &url, const QStringList &args)
{
    // Having no command at all is a usage error: the help goes to standard error with exit 2,
    // while --help or -h prints it to standard output with 0.
    if (args.isEmpty()) {
        err() << kHelp;
        return 2;
    }
    const QString sub = args.first();
    const QStringList rest = args.mid(1);
    if (sub == QLatin1String("--help") || sub == QLatin1String("-h")) {
        out() << kHelp;
        return 0;
    }
    if (sub == QLatin1String("generate"))
        return generate(url, rest);
    if (sub == QLatin1String("close"))
        return closeMonth(url, rest);
    if (sub == QLatin1String("check"))
        return check(url, rest);
    err() << "Unknown payroll command \"" << sub << "\".\n" << kHelp;
    return 2;
}
