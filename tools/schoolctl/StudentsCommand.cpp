/*
 * Runs the students and session command groups of schoolctl. cmdStudents and cmdSession pass their
 * argument lists to dispatch with a table of subcommand functions. Each subcommand parses and
 * checks its options before it builds an Office, so bad input is rejected without opening the
 * database. Office opens the database, loads the session globals and grants full students-section
 * rights, and the work itself is left to Withdrawal and Sessions. A refusal from them becomes an
 * exit code through refused(); otherwise 0 means done, 2 bad input, and 1 unsaved map rows.
 */
#include "StudentsCommand.h"

#include "Commands.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/OpenSchool.h"
#include "students/Sessions.h"
#include "students/Withdrawal.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <optional>

namespace {

const QString kStudentsHelp =
    QStringLiteral("Usage: schoolctl [--db URL] students COMMAND [options]\n\n"
                   "Students leaving and coming back.\n\n"
                   "Commands:\n"
                   "  withdraw  strike a student off the roll\n"
                   "  readmit   take a struck-off student back into the current session\n\n"
                   "schoolctl students COMMAND --help describes a command.\n");

const QString kSessionHelp =
    QStringLiteral("Usage: schoolctl [--db URL] session COMMAND [options]\n\n"
                   "The school session and the year-end promotion.\n\n"
                   "Commands:\n"
                   "  map      show the current session's promotion map, or fill it with the "
                   "defaults\n"
                   "  promote  promote the students and open the next session\n\n"
                   "schoolctl session COMMAND --help describes a command.\n");

// The person at the keyboard acts with every right of the students section: whoever can
// reach the database from this tool can change it anyway.
struct Office
{
    // session is built from *db, and members are destroyed in reverse order of declaration, so
    // keeping db first makes the session go before the database it was built on.
    std::unique_ptr<Database> db;
    std::unique_ptr<Session> session;

    explicit Office(const DbUrl &url) : db(openSchoolDatabase(url))
    {
        session = std::make_unique<Session>(*db);
        session->loadGlobals();
        // All four flags of the students section's rights slot are set to true, so Withdrawal and
        // Sessions run with every right of that section; the slot index comes from
        // Access::rightsIndex, cast to size_t.
        session->CurRights[size_t(Access::rightsIndex(Sessions::RightsSection))] = {true, true,
                                                                                    true, true};
        const QString user = qEnvironmentVariable("USER");
        // An empty or unset USER falls back to schoolctl; this name is also the default issuedBy
        // of a withdrawal.
        session->CurUserName = user.isEmpty() ? QStringLiteral("schoolctl") : user;
    }
};

// Reads an option as a positive 64-bit id. "12" gives 12, while "0", "-3", "12a" or an empty value
// either fail toLongLong or are caught by the v <= 0 test; those print the option's message and
// return nullopt, which callers turn into exit 2.
std::optional<qint64> number(const QCommandLineParser &p, const QString &option)
{
    bool ok = false;
    const qint64 v = p.value(option).toLongLong(&ok);
    if (!ok || v <= 0) {
        err() << "--" << option << " needs a whole number.\n";
        return std::nullopt;
    }
    return v;
}

int withdraw(const DbUrl &url, const QStringList &args)
{
    QCommandLineParser p;
    const QCommandLineOption student(QStringLiteral("student"), QStringLiteral("Student ID."),
                                     QStringLiteral("ID"));
    const QCommandLineOption reason(QStringLiteral("reason"),
                                    QStringLiteral("\"SLC Issued\", \"Long Absence\", "
                                                   "\"Promoted\" or any other reason."),
                                    QStringLiteral("text"));
    const QCommandLineOption date(QStringLiteral("date"),
                                  QStringLiteral("Date of withdrawal, YYYY-MM-DD (default: "
                                                 "today)."),
                                  QStringLiteral("date"));
    const QCommandLineOption issuedBy(QStringLiteral("issued-by"),
                                      QStringLiteral("Who issues it (default: your user name)."),
                                      QStringLiteral("name"));
    const QCommandLineOption approvedBy(QStringLiteral("approved-by"),
                                        QStringLiteral("Who approved it (default: Principal)."),
                                        QStringLiteral("name"));
    p.addOptions({student, reason, date, issuedBy, approvedBy});
    int rc = 0;
    if (!parseArgs(p, QStringLiteral("students withdraw"),
                   QStringLiteral("Strikes a student off: the leaving record, the sibling link "
                                  "removed, the student inactive."),
                   args, &rc))
        return rc;
    // The presence check comes before number() so that a missing option gets this message rather
    // than the whole-number one.
    if (!p.isSet(student) || !p.isSet(reason)) {
        err() << "--student and --reason are needed.\n";
        return 2;
    }
    const auto stid = number(p, QStringLiteral("student"));
    if (!stid)
        return 2;
    Withdrawal::Request r;
    r.stid = *stid;
    // The reason is kept twice: reasonFromText maps the text to Withdrawal's reason value, and
    // typedReason keeps the words exactly as typed.
    r.reason = Withdrawal::reasonFromText(p.value(reason));
    r.typedReason = p.value(reason);
    if (p.isSet(date)) {
        // Only ISO dates parse: 2025-04-10 is accepted, while 10/04/2025 gives an invalid QDate
        // and exit 2. Without --date, r.date keeps the Request's default.
        r.date = QDate::fromString(p.value(date), Qt::ISODate);
        if (!r.date.isValid()) {
            err() << "--date needs a date such as 2025-04-10.\n";
            return 2;
        }
    }
    // The database is opened only here, after every option has been checked.
    Office office(url);
    // Without --issued-by the Office user name is used, which is USER or schoolctl; without
    // --approved-by, signedBy keeps the Request's default.
    r.issuedBy = p.isSet(issuedBy) ? p.value(issuedBy) : office.session->CurUserName;
    if (p.isSet(approvedBy))
        r.signedBy = p.value(approvedBy);
    // A non-empty Refused from withdraw ends the command with refused()'s code, and nothing goes
    // to standard output.
    if (const Refused no = Withdrawal::withdraw(*office.session, r))
        return refused(*no);
    out() << "Student " << r.stid << " struck off.\n";
    return 0;
}

int readmit(const DbUrl &url, const QStringList &args)
{
    QCommandLineParser p;
    const QCommandLineOption student(QStringLiteral("student"), QStringLiteral("Student ID."),
                                     QStringLiteral("ID"));
    const QCommandLineOption cls(QStringLiteral("class"), QStringLiteral("Class ID."),
                                 QStringLiteral("ID"));
    const QCommandLineOption sec(QStringLiteral("section"),
                                 QStringLiteral("Section ID (of that class)."),
                                 QStringLiteral("ID"));
    p.addOptions({student, cls, sec});
    int rc = 0;
    if (!parseArgs(p, QStringLiteral("students readmit"),
                   QStringLiteral("Takes a struck-off student back into the current session, "
                                  "in the class and section given."),
                   args, &rc))
        return rc;
    if (!p.isSet(student) || !p.isSet(cls) || !p.isSet(sec)) {
        err() << "--student, --class and --section are needed.\n";
        return 2;
    }
    // All three ids are parsed before any is tested, so each bad one prints its own message:
    // --class 0 --section x reports both and exits 2.
    const auto stid = number(p, QStringLiteral("student"));
    const auto classId = number(p, QStringLiteral("class"));
    const auto secId = number(p, QStringLiteral("section"));
    if (!stid || !classId || !secId)
        return 2;
    Office office(url);
    if (const Refused no = Withdrawal::readmit(*office.session, *stid, *classId, *secId))
        return refused(*no);
    out() << "Student " << *stid << " re-admitted in session " << office.session->CurSession
          << ".\n";
    return 0;
}

int map(const DbUrl &url, const QStringList &args)
{
    QCommandLineParser p;
    const QCommandLineOption show(QStringLiteral("show"), QStringLiteral("Print the map."));
    const QCommandLineOption fill(
        QStringLiteral("fill-defaults"),
        QStringLiteral("Save every row with the default: the next existing class, the section "
                       "at the same position, the highest class leaving."));
    p.addOptions({show, fill});
    int rc = 0;
    if (!parseArgs(p, QStringLiteral("session map"),
                   QStringLiteral("The current session's promotion map."), args, &rc))
        return rc;
    // Equal isSet values mean both options or neither were given, and both cases are rejected with
    // 2.
    if (p.isSet(show) == p.isSet(fill)) {
        err() << "Give one of --show and --fill-defaults.\n";
        return 2;
    }
    Office office(url);
    if (p.isSet(fill)) {
        // r.rows counts the rows saved; r.unsaved counts rows with no section at the same
        // position, and any of those make the exit code 1 even though the other rows were saved.
        const Sessions::FillResult r = Sessions::fillDefaultMap(*office.session);
        if (r.refusal)
            return refused(*r.refusal);
        out() << r.rows << " row(s) saved for session " << office.session->CurSession << ".\n";
        if (r.unsaved > 0) {
            err() << r.unsaved
                  << " row(s) have no section at the same position in the next class: "
                     "choose them in School Sessions.\n";
            return 1;
        }
        return 0;
    }
    // Prints the map saved for the current session as tab-separated columns: the source class and
    // section first, then the class and section promoted to, in the header's order.
    const QList<Sessions::MapRow> rows = Sessions::savedMap(*office.db, office.session->CurSession);
    out() << "ClassID\tClass\tSecID\tSection\tPClassID\tPClass\tPSecID\tPSection\n";
    for (const Sessions::MapRow &r : rows)
        out() << r.classId << '\t' << r.className << '\t' << r.sectionId << '\t' << r.sectionName
              << '\t' << r.toClassId << '\t' << r.toClassName << '\t' << r.toSectionId << '\t'
              << r.toSectionName << '\n';
    return 0;
}

int promote(const DbUrl &url, const QStringList &args)
{
    QCommandLineParser p;
    const QCommandLineOption onlyPassed(
        QStringLiteral("only-passed"),
        QStringLiteral("Promote only the students who passed the active examination; the others "
                       "stay in their class."));
    p.addOption(onlyPassed);
    int rc = 0;
    if (!parseArgs(p, QStringLiteral("session promote"),
                   QStringLiteral("Promotes the students by the map, withdraws the highest "
                                  "class and opens the next session with its fee structures "
                                  "and subjects."),
                   args, &rc))
        return rc;
    Office office(url);
    Sessions::PromotionRequest request;
    // Without --only-passed the request keeps its default criteria.
    if (p.isSet(onlyPassed))
        request.criteria = Sessions::Criteria::OnlyPassed;
    const Sessions::PromotionResult r = Sessions::promote(*office.session, request);
    if (r.refusal)
        return refused(*r.refusal);
    // Every count comes from the PromotionResult; r.left is reported as leaving with the
    // Withdrawal::CourseCompleted reason.
    out() << "Session " << r.newSession << " opened: " << r.promoted << " promoted, " << r.kept
          << " kept in their class, " << r.left << " left with \"" << Withdrawal::CourseCompleted
          << "\"; " << r.feeStructures << " fee structure(s) and " << r.subjects
          << " subject(s) copied.\n";
    return 0;
}

// Shared by both groups. The first argument picks a subcommand from subs by exact name, the first
// match wins, and the rest of the list is handed on. An empty list or an unknown name prints the
// help to standard error with 2, while --help or -h prints it to standard output with 0.
int dispatch(const QStringList &args, const QString &help, const QString &group,
             const QList<std::pair<QString, int (*)(const DbUrl &, const QStringList &)>> &subs,
             const DbUrl &url)
{
    if (args.isEmpty()) {
        err() << help;
        return 2;
    }
    const QString sub = args.first();
    if (sub == QLatin1String("--help") || sub == QLatin1String("-h")) {
        out() << help;
        return 0;
    }
    for (const auto &[name, run] : subs) {
        if (sub == name)
            return run(url, args.mid(1));
    }
    err() << "Unknown " << group << " command \"" << sub << "\".\n" << help;
    return 2;
}

} // namespace

int cmdStudents(const DbUrl &url, const QStringList &args)
{
    return dispatch(args, kStudentsHelp, QStringLiteral("students"),
                    {{QStringLiteral("withdraw"), withdraw}, {QStringLiteral("readmit"), readmit}},
                    url);
}

int cmdSession(const DbUrl &url, const QStringList &args)
{
    return dispatch(args, kSessionHelp, QStringLiteral("session"),
                    {{QStringLiteral("map"), map}, {QStringLiteral("promote"), promote}}, url);
}
