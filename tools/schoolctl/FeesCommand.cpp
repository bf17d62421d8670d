/*
 * Runs the fee sub-commands, chosen by cmdFees from the first word: generate, close, pay and
 * check. Each one parses and range-checks its options first, then opens the school database and
 * loads the session globals; check opens it read-only and needs no session. generate starts from
 * the month's saved criteria and, when --heads is given, replaces the charged heads with the typed
 * list. pay builds a payment request, and close and pay hand their work to the fees module. A
 * domain Refusal from any of these is printed, with exit code 1.
 */
#include "FeesCommand.h"

#include "Commands.h"

#include "core/Money.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/OpenSchool.h"
#include "fees/CounterDesk.h"
#include "fees/FeeCheck.h"
#include "fees/FeeGeneration.h"
#include "fees/Payments.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {

// Student, class and section IDs: positive, well inside the integer columns.
constexpr qint64 MaxId = 999'999'999'999LL;

const QString kHelp =
    QStringLiteral("Usage: schoolctl [--db URL] fees COMMAND [options]\n\n"
                   "The school's fee months.\n\n"
                   "Commands:\n"
                   "  generate  generate (or re-generate) a month's fee records\n"
                   "  close     close the open fee month\n"
                   "  pay       take a payment at the counter\n"
                   "  check     check every fee record; exits 1 when something is wrong\n\n"
                   "schoolctl fees COMMAND --help describes a command.\n");

// Wraps parseWholeNumber with a message naming the option and its range; the empty result tells
// the caller to stop, since the message is already printed.
std::optional<qint64> wholeNumber(const QCommandLineParser &p, const QCommandLineOption &o,
                                  const char *what, qint64 min, qint64 max)
{
    const auto v = parseWholeNumber(p.value(o), min, max);
    if (!v)
        err() << what << " needs a whole number of " << min << " to " << max << ", not \""
              << p.value(o) << "\".\n";
    return v;
}

// Dates the office can mean: a typing slip such as 0025 or 20250 is refused, not stored.
std::optional<QDate> saneDate(const QCommandLineParser &p, const QCommandLineOption &o,
                              const char *what)
{
    // The text is trimmed and read strictly as ISO. For example, "0025-04-10" parses as a valid
    // date in the year 25 and is then refused by the year bounds.
    const QDate d = QDate::fromString(p.value(o).trimmed(), Qt::ISODate);
    if (!d.isValid() || d.year() < 1990 || d.year() > 2100) {
        err() << what
              << " needs a date between 1990-01-01 and 2100-12-31 such as 2025-04-10, not \""
              << p.value(o) << "\".\n";
        return std::nullopt;
    }
    return d;
}

// "adm,exam,transport:15,fine:5:10000" (or "none") onto the criteria; false (and a
// message) when an item is not understood or a value is out of its range.
bool applyHeads(const QString &text, FeeCriteria &c)
{
    // Blank text is refused rather than read as "no heads", so an empty --heads cannot quietly
    // charge only the base fees.
    if (text.trimmed().isEmpty()) {
        err() << "--heads needs the heads to charge; write --heads none for tuition and computer "
                 "fees alone.\n";
        return false;
    }
    // "none", in any letter case, succeeds without touching c, leaving whatever heads the caller
    // already cleared or set.
    if (text.trimmed().compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return true;
    // SkipEmptyParts lets "adm,,exam" or a trailing comma pass.
    for (const QString &raw : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = raw.trimmed().split(QLatin1Char(':'));
        // Only the key is lowercased, so "ADM" and "Transport:15" are accepted.
        const QString key = parts.first().toLower();
        if (key == QLatin1String("fine")) {
            c.fine = true;
            // fine takes at most two values. "fine:5:10000" sets 5 percent and a threshold of
            // 10000; a bare "fine" turns the fine on and leaves the percent and threshold already
            // in c.
            bool ok = parts.size() <= 3;
            if (ok && parts.size() > 1) {
                const auto percent = parsePercent(parts.at(1));
                ok = percent.has_value();
                // value_or(0) stores 0 on a bad value, but ok is then false and the function
                // returns false before c is used.
                c.finePercent = percent.value_or(0);
            }
            if (ok && parts.size() > 2) {
                const auto threshold = parseWholeNumber(parts.at(2), 0, MaxMoney);
                ok = threshold.has_value();
                c.fineThreshold = threshold.value_or(0);
            }
            if (!ok) {
                err() << "Use fine:PERCENT[:THRESHOLD] with a percentage of 0 to 100 and a "
                         "threshold of "
                      << moneyRangeText() << ", not " << raw << "\n";
                return false;
            }
            continue;
        }
        const MonthFlagInfo *flag = nullptr;
        // The whole table is scanned, and the last entry whose key matches is the one used.
        for (const MonthFlagInfo &f : kMonthFlags) {
            if (key == QLatin1String(f.key))
                flag = &f;
        }
        if (!flag) {
            QStringList keys;
            for (const MonthFlagInfo &f : kMonthFlags)
                keys << QLatin1String(f.key);
            err() << "Unknown head " << raw << "; the heads are " << keys.join(QStringLiteral(", "))
                  << " and fine:PERCENT[:THRESHOLD]\n";
            return false;
        }
        c.set(flag->flag, true);
        const bool transport = flag->flag == MonthFlag::Transp;
        // Only transport may carry a value, and only one: "transport:15" is read, while "exam:3"
        // or "transport:1:2" is refused. A bare "transport" keeps the days already in c.
        bool ok = parts.size() <= (transport ? 2 : 1);
        if (ok && transport && parts.size() > 1) {
            const auto days = parseWholeNumber(parts.at(1), 0, 31);
            ok = days.has_value();
            c.transportDays = int(days.value_or(0));
        }
        if (!ok) {
            err() << "Cannot read " << raw
                  << (transport ? " (transport:DAYS takes 0 to 31 days)" : "") << "\n";
            return false;
        }
    }
    return true;
}

// A class and section given on the command line must exist, the section in that class.
bool sectionExists(Database &db, qint64 classId, qint64 secId)
{
    // The class is checked first so the message can say whether the class is missing or only the
    // section is missing from it.
    if (CountRecords(db, QStringLiteral("Classes"), QStringLiteral("ClassID = ?"), {classId}) ==
        0) {
        err() << "There is no class " << classId << ".\n";
        return false;
    }
    if (CountRecords(db, QStringLiteral("Sect"), QStringLiteral("SecID = ? AND ClassID = ?"),
                     {secId, classId}) == 0) {
        err() << "Class " << classId << " has no section " << secId << ".\n";
        return false;
    }
    return true;
}

int generate(const DbUrl &url, const QStringList &args)
{
    QCommandLineParser p;
    const QCommandLineOption month(QStringLiteral("month"),
                                   QStringLiteral("The fee month, Mmm-yyyy (default: the "
                                                  "month the generation offers)."),
                                   QStringLiteral("Mmm-yyyy"));
    const QCommandLineOption heads(
        QStringLiteral("heads"),
        QStringLiteral(
            "Heads charged this month, comma separated: adm, prom, exam, sport, event, misc, "
            "transport[:DAYS], hfee, hadm, hprom, bise, stat, security, fine:PERCENT[:THRESHOLD]; "
            "none for tuition and computer fees alone. Without it the month's saved heads are "
            "used."),
        QStringLiteral("list"));
    const QCommandLineOption cls(QStringLiteral("class"),
                                 QStringLiteral("Only this class (with --section)."),
                                 QStringLiteral("ID"));
    const QCommandLineOption sec(QStringLiteral("section"),
                                 QStringLiteral("Only this section (with --class)."),
                                 QStringLiteral("ID"));
    const QCommandLineOption due(QStringLiteral("due"),
                                 QStringLiteral("Due date, YYYY-MM-DD (default: the 10th)."),
                                 QStringLiteral("date"));
    const QCommandLineOption updateFine(
        QStringLiteral("update-fine"),
        QStringLiteral("Recompute the late fine on a re-generation (fines edited "
                       "at the counter are washed out)."));
    p.addOptions({month, heads, cls, sec, due, updateFine});
    int rc = 0;
    if (!parseArgs(
            p, QStringLiteral("fees generate"),
            QStringLiteral("Generates the fee records of a month for all students, or for one "
                           "class and section."),
            args, &rc))
        return rc;
    // Both or neither: giving one alone would name half of a target.
    if (p.isSet(cls) != p.isSet(sec)) {
        err() << "--class and --section go together.\n";
        return 2;
    }
    FeeCriteria typed;
    if (p.isSet(heads) && !applyHeads(p.value(heads), typed))
        return 2;
    auto db = openSchoolDatabase(url);
    Session session(*db);
    session.loadGlobals();

    GenerationRequest req;
    // Without --month, the month that feeMonthChoices offers for the session's date is used; an
    // invalid result from either source is refused below.
    req.month = p.isSet(month) ? Month::parse(p.value(month))
                               : feeMonthChoices(*db, session.today()).selected;
    if (!req.month.isValid()) {
        err() << "--month needs a month such as Jan-2025.\n";
        return 2;
    }
    // The saved criteria supply the defaults, such as the heads, the fine settings and the due
    // date, that the options below may override.
    req.criteria = loadFeeCriteria(*db, session, req.month);
    if (p.isSet(heads)) {
        // With --heads, the saved heads and the fine are cleared and transport days reset to the
        // base for the school and month, so the typed list replaces the saved one rather than
        // adding to it.
        req.criteria.flags = {};
        req.criteria.fine = false;
        req.criteria.transportDays = transportBaseDays(session.SchoolCode, req.month);
        if (!applyHeads(p.value(heads), req.criteria))
            return 2;
    }
    if (p.isSet(due)) {
        const auto d = saneDate(p, due, "--due");
        if (!d)
            return 2;
        req.criteria.dueDate = *d;
    }
    if (p.isSet(cls)) {
        // Class and section are checked after the database is open because their existence is
        // checked against it.
        const auto c = wholeNumber(p, cls, "--class", 1, MaxId);
        const auto s = wholeNumber(p, sec, "--section", 1, MaxId);
        if (!c || !s)
            return 2;
        if (!sectionExists(*db, *c, *s))
            return 2;
        req.classId = *c;
        req.secId = *s;
    }
    if (p.isSet(heads) && !feeMonthChoices(*db, session.today()).monthOpen) {
        // a new month charged without them by a left-out word is worth a line
        if (!req.criteria.on(MonthFlag::Transp))
            err() << "Note: --heads has no transport: no transport is charged for "
                  << req.month.toString() << ".\n";
        if (!req.criteria.fine)
            err() << "Note: --heads has no fine: no late fine is charged for "
                  << req.month.toString() << ".\n";
    }
    // Without --update-fine, a re-generation keeps the fine as it stands.
    req.updateFineOnRegeneration = p.isSet(updateFine);
    try {
        const GenerationResult r = generateFees(*db, session, req);
        // Warnings are printed whether or not the generation succeeded; a failure is then reported
        // with exit 1.
        for (const QString &w : r.warnings)
            err() << "Warning: " << w << "\n";
        if (!r.ok()) {
            err() << r.message << "\n";
            return 1;
        }
        out() << r.message << "; records written: " << r.generated << ".\n";
        return 0;
    } catch (const Refusal &e) {
        return refused(e);
    }
}

int closeMonth(const DbUrl &url, const QStringList &args)
{
    QCommandLineParser p;
    int rc = 0;
    if (!parseArgs(
            p, QStringLiteral("fees close"),
            QStringLiteral(
                "Closes the open fee month; newly admitted students become continuing students."),
            args, &rc))
        return rc;
    auto db = openSchoolDatabase(url);
    Session session(*db);
    session.loadGlobals();
    try {
        // The month that was closed is returned and named in the output.
        const Month closed = closeActiveMonth(*db, session);
        out() << "Closed the month " << closed.toString() << ".\n";
        return 0;
    } catch (const Refusal &e) {
        return refused(e);
    }
}

int pay(const DbUrl &url, const QStringList &args)
{
    QCommandLineParser p;
    const QCommandLineOption student(QStringLiteral("student"), QStringLiteral("The student's ID."),
                                     QStringLiteral("ID"));
    const QCommandLineOption amount(QStringLiteral("amount"),
                                    QStringLiteral("The amount received."), QStringLiteral("N"));
    const QCommandLineOption receipt(QStringLiteral("receipt"),
                                     QStringLiteral("The printed receipt's number."),
                                     QStringLiteral("R"), QStringLiteral("0"));
    const QCommandLineOption date(QStringLiteral("date"),
                                  QStringLiteral("Date of the payment (default today)."),
                                  QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption admission(
        QStringLiteral("admission"),
        QStringLiteral("Record the amount as the session's admission fee."));
    p.addOptions({student, amount, receipt, date, admission});
    int rc = 0;
    if (!parseArgs(
            p, QStringLiteral("fees pay"),
            QStringLiteral("Takes a payment against the student's record of the open month."), args,
            &rc))
        return rc;
    // Student and amount have no defaults; the receipt number defaults to "0".
    if (!p.isSet(student) || !p.isSet(amount)) {
        err() << "pay needs --student and --amount.\n";
        return 2;
    }
    PaymentRequest req;
    // All three values are checked before any return, so each bad one gets its own message in a
    // single run.
    const auto stid = wholeNumber(p, student, "--student", 1, MaxId);
    // plain digits: a script's "1,000" or "1e3" is refused, not read as something else
    const auto amt = parseWholeNumber(p.value(amount), 0, MaxMoney);
    // The amount is parsed directly rather than through wholeNumber, so it prints its own message,
    // which gives the money range.
    if (!amt)
        err() << "--amount needs " << moneyRangeText() << " in digits, not \"" << p.value(amount)
              << "\".\n";
    const auto rno = wholeNumber(p, receipt, "--receipt", 0, CounterDesk::MaxReceiptNo);
    if (!stid || !amt || !rno)
        return 2;
    req.stid = *stid;
    req.amount = *amt;
    req.receiptNo = *rno;
    req.asAdmissionFee = p.isSet(admission);
    // Without --date, req.date keeps the value PaymentRequest starts with.
    if (p.isSet(date)) {
        const auto d = saneDate(p, date, "--date");
        if (!d)
            return 2;
        req.date = *d;
    }
    auto db = openSchoolDatabase(url);
    Session session(*db);
    session.loadGlobals();
    try {
        const PaymentResult r = Payments::pay(*db, session, req);
        // A reused receipt number only produces a warning: the payment result is still printed and
        // the exit code is 0.
        if (r.duplicateReceiptNo)
            err() << "Warning: receipt number " << req.receiptNo << " was already used in session "
                  << session.CurSession << ".\n";
        out() << "Received " << r.amount << " from student " << r.stid << " for " << r.month
              << ": due " << r.dueBefore << ", balance " << r.dueAfter << ".\n";
        return 0;
    } catch (const Refusal &e) {
        return refused(e);
    }
}

int check(const DbUrl &url, const QStringList &args)
{
    QCommandLineParser p;
    int rc = 0;
    if (!parseArgs(
            p, QStringLiteral("fees check"),
            QStringLiteral(
                "Checks every fee record (totals, arrears, receipts) and prints what is wrong."),
            args, &rc))
        return rc;
    // A read-only connection, and no session is loaded: the check only reads the fee records.
    auto db = openSchoolDatabaseReadOnly(url);
    const QList<FeeViolation> v = checkFees(*db);
    // Each violation goes to standard output and the count to standard error, so the list can be
    // captured apart from the summary.
    for (const FeeViolation &f : v)
        out() << f.toString() << "\n";
    if (!v.isEmpty()) {
        err() << v.size() << " fee invariant(s) broken.\n";
        return 1;
    }
    out() << "Every fee record is consistent.\n";
    return 0;
}

} // namespace

int cmdFees(const DbUrl &url, const QStringList &args)
{
    if (args.isEmpty()) {
        err() << kHelp;
        return 2;
    }
    const QString sub = args.first();
    // Everything after the sub-command's name is passed on, to be parsed by that sub-command's own
    // parser.
    const QStringList rest = args.mid(1);
    if (sub == QLatin1String("--help") || sub == QLatin1String("-h")) {
        out() << kHelp;
        return 0;
    }
    if (sub == QLatin1String("generate"))
        return generate(url, rest);
    if (sub == QLatin1String("close"))
        return closeMonth(url, rest);
    if (sub == QLatin1String("pay"))
        return pay(url, rest);
    if (sub == QLatin1String("check"))
        return check(url, rest);
    err() << "Unknown fees command \"" << sub << "\".\n" << kHelp;
    return 2;
}
