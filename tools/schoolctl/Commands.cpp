/*
 * Runs the top-level schoolctl commands and provides the console plumbing that every command file
 * shares: the standard output and error streams, the report of a domain refusal, the
 * option-parsing wrapper, and the table that ties each command name to its runner. Each runner
 * here parses its own options through parseArgs before opening the database, so a bad option or
 * --help never connects. A password, if one is needed, is asked for on the terminal. Runners
 * return 0 on success, 2 for options they cannot accept, and 1 where the work itself fails. The
 * report command builds the same registry as the main window and checks the report name, the
 * format and the parameters. It then writes CSV or HTML to standard output, or a PDF through a
 * display-less QApplication created for that run only.
 */
#include "Commands.h"
#include "ExamsCommand.h"
#include "FeesCommand.h"
#include "PayrollCommand.h"
#include "StudentsCommand.h"

#include "core/LocalSettings.h"
#include "core/Month.h"
#include "core/Session.h"
#include "core/db/OpenSchool.h"
#include "core/db/SchemaInstaller.h"
#include "core/db/Upgrader.h"
#include "core/gui/report/ShowReport.h"
#include "core/report/ReportDocument.h"
#include "core/report/ReportFormats.h"
#include "core/report/ReportRegistry.h"
#include "exams/ExamContributions.h"
#include "fees/FeeContributions.h"
#include "fees/Payments.h"
#include "payroll/PayrollContributions.h"
#include "students/StudentContributions.h"
#include "tools/demo/DemoSchool.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <memory>

#include <termios.h>
#include <unistd.h>

#include <cstdio>

int refused(const Refusal &r)
{
    err() << r.text << "\n";
    return 1;
}

QTextStream &out()
{
    // A function-local static is built once on first use and shared by every caller, so output
    // from all commands goes through one buffered stream; callers flush it where order against
    // input matters.
    static QTextStream s(stdout);
    return s;
}

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

namespace {

// Asks for a PostgreSQL password on the terminal, without echo; never when not interactive.
std::optional<QString> ttyPassword(const DbUrl &url, const QString &message)
{
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    // The flush shows the prompt before fgets blocks; without it the buffered text could stay
    // unwritten while the program waits for the user.
    err() << message << "\nPassword for " << url.toString() << ": " << Qt::flush;
    termios old{};
    // Echo is cleared on a copy of the current settings, so the untouched copy can put the
    // terminal back exactly as it was.
    tcgetattr(STDIN_FILENO, &old);
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    char buf[512] = {};
    const bool got = std::fgets(buf, sizeof buf, stdin) != nullptr;
    // The settings are restored before the read is checked, so echo comes back even when the user
    // ends input and nothing was read.
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    // The user's Enter key was not echoed, so a newline is written here to move the next output
    // onto a fresh line.
    err() << "\n" << Qt::flush;
    if (!got)
        return std::nullopt;
    // Only one trailing newline is removed: for example, "secret\n" becomes "secret". A line that
    // filled the buffer without a newline is returned as read.
    return QString::fromUtf8(buf).chopped(QByteArray(buf).endsWith('\n') ? 1 : 0);
}

// Levels and steps go to standard output; each view failure goes to standard error on its own
// line, and these failures alone decide cmdUpgrade's exit code.
void printReport(const UpgradeReport &r)
{
    out() << "Level before: " << r.levelBefore << "\n";
    out() << "Steps run: "
          << (r.stepsRun.isEmpty() ? QStringLiteral("none") : r.stepsRun.join(QLatin1Char(' ')))
          << "\n";
    out() << "Level now: " << r.levelAfter << "\n";
    for (const QString &f : r.viewFailures)
        err() << "View not created: " << f << "\n";
}

int cmdInit(const DbUrl &url, const QStringList &args)
{
    QCommandLineParser p;
    QCommandLineOption pwFile(QStringLiteral("admin-password-file"),
                              QStringLiteral("File whose first line is the administrator password. "
                                             "Without it the shipped default is used and the "
                                             "program asks to change it at first use."),
                              QStringLiteral("file"));
    p.addOption(pwFile);
    int rc = 0;
    if (!parseArgs(p, QStringLiteral("init"), QStringLiteral("Creates a new school database."),
                   args, &rc))
        return rc;
    InstallOptions opt;
    if (p.isSet(pwFile)) {
        QFile f(p.value(pwFile));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            err() << "Cannot read " << p.value(pwFile) << ": " << f.errorString() << "\n";
            return 1;
        }
        // Only the first line is used, and it is trimmed, so a trailing newline or spaces are
        // dropped; a file whose first line is blank is refused even if later lines hold text.
        opt.adminPassword = QString::fromUtf8(f.readLine()).trimmed();
        if (opt.adminPassword.isEmpty()) {
            err() << "The administrator password file is empty.\n";
            return 1;
        }
    } else {
        opt.adminPassword = LocalSettings().defaultAdminPassword();
    }
    // ttyPassword is handed to the opener as the way to ask for a password, so a terminal user is
    // prompted and a non-interactive run gets no answer.
    auto db = Database::open(url, ttyPassword);
    SchemaInstaller::install(*db, opt);
    // The session name is derived from the install options' date, and the level is read back from
    // the freshly installed database rather than assumed.
    out() << "Created a new school database at " << url.toString() << " (level "
          << Upgrader::readLevel(*db) << ", session " << SchemaInstaller::sessionNameFor(opt.today)
          << ").\n";
    return 0;
}

int cmdUpgrade(const DbUrl &url, const QStringList &args)
{
    QCommandLineParser p;
    QCommandLineOption all(
        QStringLiteral("all"),
        QStringLiteral("Run every step again (Update All); no existing row changes."));
    p.addOption(all);
    int rc = 0;
    if (!parseArgs(
            p, QStringLiteral("upgrade"),
            QStringLiteral("Brings the database to the current shape and recreates the views."),
            args, &rc))
        return rc;
    auto db = openSchoolDatabase(url, ttyPassword);
    // the same closing repair as the program's own update at login
    UpgradeHooks hooks;
    hooks.reconcileReceipts = [](Database &d) { ReconcileReceipts(d); };
    // --all chooses the full rerun, otherwise only the pending steps run; both paths get the same
    // receipt repair hook.
    const UpgradeReport r = p.isSet(all) ? Upgrader::runAll(*db, hooks) : Upgrader::run(*db, hooks);
    printReport(r);
    // Steps may all have run and still give exit 1, because any view that could not be created
    // counts as a failure.
    return r.viewFailures.isEmpty() ? 0 : 1;
}

int cmdLevel(const DbUrl &url, const QStringList &args)
{
    QCommandLineParser p;
    int rc = 0;
    if (!parseArgs(p, QStringLiteral("level"),
                   QStringLiteral("Prints the database's update level."), args, &rc))
        return rc;
    // Read-only, and the output is only the level number and a newline, so the value can be
    // captured as it stands.
    auto db = openSchoolDatabaseReadOnly(url, ttyPassword);
    out() << Upgrader::readLevel(*db) << "\n";
    return 0;
}

int cmdDemo(const DbUrl &url, const QStringList &args)
{
    QCommandLineParser p;
    QCommandLineOption students(QStringLiteral("students"),
                                QStringLiteral("Number of students (default 500)."),
                                QStringLiteral("N"), QStringLiteral("500"));
    QCommandLineOption seed(QStringLiteral("seed"),
                            QStringLiteral("Random seed (same seed, same school)."),
                            QStringLiteral("S"), QStringLiteral("20261213"));
    p.addOption(students);
    p.addOption(seed);
    int rc = 0;
    if (!parseArgs(
            p, QStringLiteral("demo"),
            QStringLiteral("Fills a new database with a demo school: two levels, ten classes "
                           "of two sections, fees, transport and N students."),
            args, &rc))
        return rc;
    bool ok = false;
    DemoOptions opt;
    // toInt reports non-numeric text through ok; a negative count parses, so it is refused
    // separately. For example, "abc" fails the first test and "-5" fails the second.
    opt.students = p.value(students).toInt(&ok);
    if (!ok || opt.students < 0) {
        err() << "--students needs a whole number of 0 or more.\n";
        return 2;
    }
    // A seed that is not a whole unsigned number, such as "x", is refused here, before the
    // database is opened.
    opt.seed = p.value(seed).toUInt(&ok);
    if (!ok) {
        err() << "--seed needs a whole number.\n";
        return 2;
    }
    auto db = openSchoolDatabase(url, ttyPassword);
    const DemoResult r = fillDemoSchool(*db, opt);
    out() << "Demo school: " << r.students << " students, " << r.onTransport << " on transport, "
          << r.withConcession << " with concessions, " << r.inSiblingGroups
          << " in sibling groups.\n";
    return 0;
}

// The reports of the main window, as the program registers them.
ReportRegistry mainReports()
{
    // A new registry is built on every call, filled by the same four registration functions the
    // main window uses, so the command line sees exactly those reports.
    ReportRegistry reports;
    registerFeeReports(reports);
    registerStudentReports(reports);
    registerExamReports(reports);
    registerPayrollReports(reports);
    return reports;
}

QString reportList()
{
    QString text = QStringLiteral("Reports:\n");
    const ReportRegistry reports = mainReports();
    for (const RegisteredReport &r : reports.reports()) {
        // Layout names are padded to 15 characters so the summaries line up; each parameter is
        // indented by the same 15 spaces under its report.
        text += QStringLiteral("  %1 %2\n").arg(r.layout.leftJustified(15), r.summary);
        for (const RegisteredReport::Param &param : r.params)
            text += QStringLiteral("  %1   --param %2=...  %3\n")
                        .arg(QString(15, QLatin1Char(' ')), param.name, param.description);
    }
    return text;
}

int cmdReport(const DbUrl &url, const QStringList &args)
{
    QCommandLineParser p;
    QCommandLineOption param(
        QStringLiteral("param"),
        QStringLiteral("A value the report asks for, e.g. month=Feb-2026 (repeatable)."),
        QStringLiteral("key=value"));
    QCommandLineOption csv(QStringLiteral("csv"),
                           QStringLiteral("Write the report as CSV to standard output."));
    QCommandLineOption html(QStringLiteral("html"),
                            QStringLiteral("Write the report as HTML to standard output."));
    QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Write the report as a PDF file."),
                           QStringLiteral("file"));
    QCommandLineOption list(QStringLiteral("list"),
                            QStringLiteral("Name every report with its parameters."));
    p.addOptions({param, csv, html, pdf, list});
    // The report name is taken off before parsing because parseArgs refuses positional words. It
    // counts only when it comes first, so "report --csv fees" ends in "Unexpected argument: fees".
    QStringList rest = args;
    const QString name = !rest.isEmpty() && !rest.first().startsWith(QLatin1Char('-'))
                             ? rest.takeFirst()
                             : QString();
    int rc = 0;
    // The help text appends the report list, with chopped(1) dropping its last newline so the
    // parser's own layout follows directly.
    if (!parseArgs(p, QStringLiteral("report NAME"),
                   QStringLiteral("Prints a report of the school as CSV, HTML or PDF.\n\n") +
                       reportList().chopped(1),
                   rest, &rc))
        return rc;
    // --list is honoured before the name and format checks, so it works with no report named.
    if (p.isSet(list)) {
        out() << reportList();
        return 0;
    }
    if (name.isEmpty()) {
        err() << "Name the report to print.\n" << reportList();
        return 2;
    }
    const ReportRegistry reports = mainReports();
    const RegisteredReport *report = reports.find(name);
    if (!report) {
        err() << "Unknown report \"" << name << "\".\n" << reportList();
        return 2;
    }
    // Counting the set flags demands exactly one format: none, or two together such as --csv
    // --html, is refused.
    if (int(p.isSet(csv)) + int(p.isSet(html)) + int(p.isSet(pdf)) != 1) {
        err() << "Give one of --csv, --html or --pdf FILE.\n";
        return 2;
    }
    QVariantMap params;
    for (const QString &kv : p.values(param)) {
        // indexOf gives -1 when there is no '=', and left(-1) then returns the whole text; eq <= 0
        // therefore refuses both "month" and "=x". For "month=Feb-2026", eq is 5, the key is
        // "month" and the value is "Feb-2026".
        const qsizetype eq = kv.indexOf(QLatin1Char('='));
        const QString key = kv.left(eq);
        const bool known =
            std::any_of(report->params.begin(), report->params.end(),
                        [&](const RegisteredReport::Param &q) { return q.name == key; });
        if (eq <= 0 || !known) {
            err() << "Unknown parameter \"" << kv << "\" for " << name << ".\n" << reportList();
            return 2;
        }
        QString value = kv.mid(eq + 1);
        // A month is parsed and written back with toString, so the report receives the one
        // spelling Month produces, whatever spelling was typed.
        if (key == QLatin1String("month")) {
            const Month month = Month::parse(value);
            if (!month.isValid()) {
                err() << "\"" << value << "\" is not a month; write it as Jan-2026.\n";
                return 2;
            }
            value = month.toString();
        }
        params.insert(key, value);
    }

    auto db = openSchoolDatabase(url, ttyPassword);
    // Globals are loaded before build because the report's request is made from the session's
    // state.
    Session session(*db);
    session.loadGlobals();
    const ReportRequest request = report->build(session, params);
    if (!p.isSet(pdf)) {
        const ReportDocument doc = ReportDocument::build(*db, request);
        out() << (p.isSet(csv) ? ReportToCsv(doc) : ReportToHtml(doc));
        return 0;
    }
    // schoolctl is a console program; fonts and painting need Qt's graphical side, brought up
    // without a display for this command only
    // (the widget side: chart items are laid out as graphics widgets)
    std::unique_ptr<QApplication> gui;
    // A QApplication is created only when the running instance is not already one; the unique_ptr
    // destroys it when the command returns.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // offscreen lets fonts and painting work without a display; a platform the user set in the
        // environment is left alone.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // These are static because QApplication keeps using argc and argv for its whole lifetime,
        // so they must outlive this block.
        static int argc = 1;
        static char arg0[] = "schoolctl";
        static char *argv[] = {arg0, nullptr};
        gui = std::make_unique<QApplication>(argc, argv);
    }
    QString error;
    if (!WriteReportPdf(*db, request, p.value(pdf), &error)) {
        err() << error << "\n";
        return 1;
    }
    return 0;
}

} // namespace

bool parseArgs(QCommandLineParser &p, const QString &name, const QString &summary,
               const QStringList &args, int *exitCode)
{
    p.setApplicationDescription(summary);
    p.addHelpOption();
    // QCommandLineParser treats the first entry as the program name, so "schoolctl NAME" is put in
    // front and the real arguments start after it.
    if (!p.parse(QStringList{QStringLiteral("schoolctl ") + name} + args)) {
        err() << p.errorText() << "\n";
        *exitCode = 2;
        return false;
    }
    if (p.isSet(QStringLiteral("help"))) {
        QString text = p.helpText();
        // the parser names the program by its path; show the command line to type instead
        const qsizetype eol = text.indexOf(QLatin1Char('\n'));
        text.replace(0, eol, QStringLiteral("Usage: schoolctl [--db URL] %1 [options]").arg(name));
        // Removes the --help-all line the parser lists with its help option, together with the
        // newline and indentation before it.
        text.remove(QRegularExpression(QStringLiteral("\\n\\s*--help-all[^\\n]*")));
        out() << text;
        *exitCode = 0;
        return false;
    }
    // These commands take options only, so any stray word is an error with exit code 2 rather than
    // being ignored.
    if (!p.positionalArguments().isEmpty()) {
        err() << "Unexpected argument: " << p.positionalArguments().first() << "\n";
        *exitCode = 2;
        return false;
    }
    return true;
}

// Each entry gives a name, a one-line summary and a runner that receives the database URL and the
// arguments after the name.
QList<CtlCommand> ctlCommands()
{
    return {
        {QStringLiteral("init"), QStringLiteral("create a new school database"), cmdInit},
        {QStringLiteral("upgrade"), QStringLiteral("run the update steps and recreate the views"),
         cmdUpgrade},
        {QStringLiteral("level"), QStringLiteral("print the update level"), cmdLevel},
        {QStringLiteral("fees"),
         QStringLiteral("generate, close and collect fee months; check the records"), cmdFees},
        {QStringLiteral("payroll"),
         QStringLiteral("generate and close salary months; check the salary records"), cmdPayroll},
        {QStringLiteral("students"), QStringLiteral("withdraw and re-admit students"), cmdStudents},
        {QStringLiteral("exams"), QStringLiteral("compile examination results"), cmdExams},
        {QStringLiteral("session"), QStringLiteral("the promotion map and the year end"),
         cmdSession},
        {QStringLiteral("demo"), QStringLiteral("fill a demo school"), cmdDemo},
        {QStringLiteral("report"), QStringLiteral("print a report as CSV, HTML or PDF"), cmdReport},
    };
}
