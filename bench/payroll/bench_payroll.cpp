// Times a salary month against the fastest honest write of the same rows on the same engine:
//   bench_payroll [--db URL-of-an-empty-database] [--staff N] [--history-months H] [--rounds R]
// Every employee has a salary sheet; a third repay an advance and a third have security
// withheld. The rounds run first without history, then again after every employee is given
// H closed, paid months (default 60) with their ledger rows, written in bulk. Each round
// generates the month after the history for everyone, then writes the same MonthSalary,
// Advance and StaffSecurity rows again in one bulk write (one prepared statement per table
// through SQLite's own interface; COPY on PostgreSQL), and re-generates the month. Without
// --db it uses a new SQLite file in the temporary folder.
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SchemaInstaller.h"
#include "payroll/SalaryCheck.h"
#include "payroll/SalaryGeneration.h"

#include "bench/BulkWrite.h"
#include "bench/Timing.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <stdexcept>

namespace {

// Gross monthly pay of every employee, used both for the salary sheets makeStaff writes and for
// each closed month of the history.
constexpr qint64 kPay = 30000;

// One employee's fixed monthly deductions, shared by makeStaff, which writes them to the salary
// sheets, and buildHistory, which repeats them in every closed month.
struct Staff
{
    qint64 eid;
    // Advance recovered each month: 1000 when the EID is a multiple of 3, otherwise 0.
    qint64 dadv;
    // Security withheld each month: 500 when EID % 3 == 1, otherwise 0.
    qint64 dsec;
};

// Writes count employees with EIDs 1 to count to Emp, and one active salary sheet each to
// BalSheet, in bulk, then returns their deductions. The deductions split by EID % 3, so with 500
// staff 166 repay an advance (EIDs 3, 6, ...), 167 have security withheld (EIDs 1, 4, ...) and 167
// have neither.
QList<Staff> makeStaff(Database &db, int count)
{
    QList<Staff> staff;
    QList<QVariantList> emp, sheets;
    for (int i = 1; i <= count; ++i) {
        const Staff s{i, i % 3 == 0 ? 1000 : 0, i % 3 == 1 ? 500 : 0};
        staff << s;
        emp << QVariantList{i, QStringLiteral("Employee %1").arg(i), QStringLiteral("Father"), 1};
        // Pay is kPay and PrevC, Pother, DOP and Dother are 0, while DAdv and DSec carry this
        // employee's deductions; removeMonth later restores DAdv to the same rule.
        sheets << QVariantList{i,
                               QStringLiteral("Employee %1").arg(i),
                               kPay,
                               0,
                               0,
                               s.dadv,
                               0,
                               0,
                               s.dsec,
                               1,
                               QStringLiteral("bench")};
    }
    bulkWrite(db, QStringLiteral("Emp"), {"EID", "Name", "FName", "ACT"}, emp);
    bulkWrite(
        db, QStringLiteral("BalSheet"),
        {"EID", "Name", "Pay", "PrevC", "Pother", "DAdv", "DOP", "Dother", "DSec", "ACT", "USR"},
        sheets);
    return staff;
}

// The advances given, then H closed months before `first` (none for 0): each month's salary
// paid in full, its recovery and deposit in the ledgers; an advance of 1,000 a month more
// than recovered keeps every advance open.
void buildHistory(Database &db, const QList<Staff> &staff, const Month &first, int months,
                  const QString &session)
{
    // Steps back to the first history month. With months 0, m stays on first, so the advance
    // credits below are dated in the month under test.
    Month m = first;
    for (int i = 0; i < months; ++i)
        m = m.previous();
    QList<QVariantList> monthRows, salaries, advances, security;
    // Running advance balance and next ledger SNO per employee, kept across months so each
    // recovery row carries the balance left after it.
    QHash<qint64, qint64> advanceBal;
    QHash<qint64, qint64> advanceSno;
    for (const Staff &s : staff) {
        if (s.dadv > 0) {
            advanceSno[s.eid] = 1;
            // The credit covers the history's recoveries plus twelve more months. With 60 months
            // at 1000 a month it is 72000, and 12000 is still owed after the last history month,
            // so the generated month still finds an open advance.
            advanceBal[s.eid] = qint64(months + 12) * s.dadv;
            advances << QVariantList{1,
                                     s.eid,
                                     QStringLiteral("n"),
                                     m.toString(),
                                     m.day(1),
                                     advanceBal[s.eid],
                                     0,
                                     advanceBal[s.eid],
                                     QStringLiteral("bench")};
        }
    }
    // m moves one month per pass and ends on first. i numbers the months from 1 and serves as the
    // MonthCrt SNO and as each salary's SNO and MCNo.
    for (int i = 1; i <= months; ++i, m = m.next()) {
        monthRows << QVariantList{i, m.toString(), m.year(), m.month(), 1};
        for (const Staff &s : staff) {
            // Net pay after the fixed deductions, e.g. 30000 - 1000 - 0 = 29000 for EID 3. It is
            // paid in full, so Bal is 0 and the month is closed.
            const qint64 total = kPay - s.dadv - s.dsec;
            salaries << QVariantList{i,
                                     s.eid,
                                     QStringLiteral("Employee %1").arg(s.eid),
                                     m.toString(),
                                     m.month(),
                                     i,
                                     session,
                                     m.day(28),
                                     kPay,
                                     30,
                                     kPay,
                                     0,
                                     0,
                                     s.dadv,
                                     0,
                                     0,
                                     s.dsec,
                                     total,
                                     0,
                                     total,
                                     0,
                                     1};
            if (s.dadv > 0) {
                advanceBal[s.eid] -= s.dadv;
                // Each recovery row debits the monthly deduction, and its SNO counts up per
                // employee from the credit's 1.
                advances << QVariantList{++advanceSno[s.eid],
                                         s.eid,
                                         QStringLiteral("n"),
                                         m.toString(),
                                         m.day(28),
                                         0,
                                         s.dadv,
                                         advanceBal[s.eid],
                                         QStringLiteral("bench")};
            }
            // Security is withheld and deducted in the same month, and recorded as unpaid.
            if (s.dsec > 0)
                security << QVariantList{s.eid, m.toString(), m.day(28), s.dsec, 0, m.toString()};
        }
    }
    // Skips tables with no rows, so a call with months 0 writes only the advance credits.
    const auto write = [&](const QString &table, const QStringList &cols,
                           const QList<QVariantList> &rows) {
        if (!rows.isEmpty())
            bulkWrite(db, table, cols, rows);
    };
    write(QStringLiteral("MonthCrt"), {"SNO", "Mont", "Yr", "MonthNo", "Clos"}, monthRows);
    write(QStringLiteral("MonthSalary"),
          {"SNO",  "EID",   "Name",  "Mont",  "MonthNo", "MCNo", "SchSession", "Dat",
           "GPay", "Dys",   "Pay",   "PrevC", "Pother",  "DAdv", "DOP",        "Dother",
           "DSec", "Total", "PrevT", "Paid",  "Bal",     "Clos"},
          salaries);
    write(QStringLiteral("Advance"),
          {"SNO", "EID", "Name", "Mont", "Dat", "Credit", "Debit", "Bal", "USR"}, advances);
    write(QStringLiteral("StaffSecurity"), {"EID", "Mont", "dat", "Security", "Paid", "DedMont"},
          security);
    // Refreshes the planner statistics after the bulk writes, so the timed generation's queries
    // are planned for the tables' new size.
    db.exec(db.isPostgres() ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString dbText;
    int staffCount = 500;
    int history = 60;
    int rounds = 3;
    // Flags are read in pairs, and a flag in last place with no value is ignored. A value that is
    // not a number reads as 0, which qMax raises to 1 for --staff and --rounds.
    for (int i = 0; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--db"))
            dbText = args.at(++i);
        else if (args.at(i) == QLatin1String("--staff"))
            staffCount = qMax(1, args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("--history-months"))
            history = qMax(0, args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("--rounds"))
            rounds = qMax(1, args.at(++i).toInt());
    }
    // Holds the default SQLite file, and QTemporaryDir removes it when main returns.
    QTemporaryDir dir;
    const DbUrl url = dbText.isEmpty() ? DbUrl::sqliteFile(dir.filePath(QStringLiteral("bench.db")))
                                       : DbUrl::parse(dbText);
    QTextStream out(stdout);
    // processor time: this process's, and on a server on this computer its backend's too,
    // so that a busy computer shows in the wall time and not in the work done
    BenchClock clock(out);
    try {
        auto db = Database::open(url);
        out << url.toString() << "  " << db->serverVersion() << "\n";
        // On PostgreSQL the clock is asked to also count this connection's server backend, found
        // by its process id. The message printed says whether it can.
        if (db->isPostgres()) {
            out << (clock.watchBackend(
                        db->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong())
                        ? "processor time: this process and its server backend\n"
                        : "processor time: this process only (the server is elsewhere)\n");
        }
        InstallOptions opt;
        opt.adminPassword = QStringLiteral("bench-admin");
        SchemaInstaller::install(*db, opt);
        Session session(*db);
        session.loadGlobals();
        // The current user's name; USR in the sheets and ledger rows written here is "bench" as
        // well.
        session.CurUserName = QStringLiteral("bench");
        // The month under test; the history is laid out in the months before it.
        const Month month(2025, 1);
        const QList<Staff> staff = makeStaff(*db, staffCount);

        const QString m = month.toString();
        // Picks only the month's advance recoveries. Credit rows have Debit 0, and with no history
        // the credit is dated in this very month, so it must survive every round's deletes.
        const QString recovery = QStringLiteral("Mont = ? AND Debit <> 0");
        const auto removeMonth = [&] {
            db->exec(QStringLiteral("DELETE FROM MonthSalary WHERE Mont = ?"), {m});
            db->exec(QStringLiteral("DELETE FROM Advance WHERE %1").arg(recovery), {m});
            db->exec(QStringLiteral("DELETE FROM StaffSecurity WHERE DedMont = ?"), {m});
            db->exec(QStringLiteral("DELETE FROM MonthCrt WHERE Mont = ?"), {m});
            // Puts back the DAdv values makeStaff wrote (1000 for EID % 3 == 0), so each round's
            // generation starts from the same salary sheets.
            db->exec(QStringLiteral("UPDATE BalSheet SET DAdv = CASE WHEN EID % 3 = 0 THEN 1000 "
                                    "ELSE 0 END"));
        };
        // Best cost of each timed step for one amount of history.
        struct Part
        {
            int months;
            Cost gen, bulk, regen;
        };
        QList<Part> parts;
        // without history first, then the same staff with it: flat means the same figures
        for (int months : history > 0 ? QList<int>{0, history} : QList<int>{0}) {
            // Clears the month under test before the history is laid down. The pass without
            // history writes no salaries, so MonthSalary is empty here when the history pass
            // begins.
            removeMonth();
            // the advances are given again before the history
            db->exec(QStringLiteral("DELETE FROM Advance"));
            // The untimed call with 0 months still writes each advance credit, so employees who
            // repay an advance have an open one in both passes.
            if (months > 0)
                clock.time(QStringLiteral("history: %1 closed months in bulk").arg(months),
                           [&] { buildHistory(*db, staff, month, months, session.CurSession); });
            else
                buildHistory(*db, staff, month, 0, session.CurSession);
            // The counts show the history's size: with 500 staff and 60 months, 30000 salaries,
            // 166 credits plus 9960 recoveries (10126 advance entries) and 10020 security entries.
            out << "== " << months << " months of history: "
                << CountRecords(*db, QStringLiteral("MonthSalary"), QString()) << " salaries, "
                << CountRecords(*db, QStringLiteral("Advance"), QString()) << " advance entries, "
                << CountRecords(*db, QStringLiteral("StaffSecurity"), QString())
                << " security entries\n";
            Part part{months, {}, {}, {}};
            for (int round = 1; round <= rounds; ++round) {
                out << "round " << round << "\n";
                // Each round starts with no records of the month, so every round times a full
                // generation.
                removeMonth();
                SalaryGenerationRequest req;
                req.month = month;
                int generated = 0;
                part.gen.keepBest(
                    clock.time(QStringLiteral("generate %1 for %2 staff").arg(m).arg(staffCount),
                               [&] { generated = generateSalaries(*db, session, req).generated; }));
                // A generation that writes fewer salaries than staff stops the run, which exits
                // with code 1 through the catch below.
                if (generated != staffCount)
                    throw std::runtime_error("the generation did not write every salary");

                // readRows fills these with the column names of the rows it returns, so the bulk
                // write puts back exactly the generated values, column for column.
                QStringList salaryCols, advanceCols, securityCols;
                const auto salaries = readRows(*db, QStringLiteral("MonthSalary"),
                                               QStringLiteral("Mont = ?"), {m}, &salaryCols);
                const auto advances =
                    readRows(*db, QStringLiteral("Advance"), recovery, {m}, &advanceCols);
                const auto security = readRows(*db, QStringLiteral("StaffSecurity"),
                                               QStringLiteral("DedMont = ?"), {m}, &securityCols);
                // The month's MonthCrt row stays while its salaries, recoveries and withheld
                // security go, so the bulk write inserts those rows where the generation wrote
                // them.
                db->exec(QStringLiteral("DELETE FROM MonthSalary WHERE Mont = ?"), {m});
                db->exec(QStringLiteral("DELETE FROM Advance WHERE %1").arg(recovery), {m});
                db->exec(QStringLiteral("DELETE FROM StaffSecurity WHERE DedMont = ?"), {m});
                part.bulk.keepBest(clock.time(
                    QStringLiteral("bulk write of the same %1 rows (%2)")
                        .arg(salaries.size() + advances.size() + security.size())
                        .arg(db->isPostgres() ? QStringLiteral("COPY")
                                              : QStringLiteral("sqlite3 prepared")),
                    [&] {
                        bulkWrite(*db, QStringLiteral("MonthSalary"), salaryCols, salaries);
                        bulkWrite(*db, QStringLiteral("Advance"), advanceCols, advances);
                        bulkWrite(*db, QStringLiteral("StaffSecurity"), securityCols, security);
                    }));
                // Every salary of the month exists again from the bulk write, so this times a
                // generation that finds its records already there.
                part.regen.keepBest(
                    clock.time(QStringLiteral("re-generate %1 (every salary exists)").arg(m),
                               [&] { generateSalaries(*db, session, req); }));
            }
            parts << part;
        }
        // Runs once after both passes, over all the history and the last round's month.
        QStringList broken;
        clock.time(QStringLiteral("salary check of the whole database"),
                   [&] { broken = checkSalaries(*db); });
        out << "salary check: " << broken.size() << " violation(s)\n";

        out << "best of " << rounds << " rounds, wall (processor) in ms:\n";
        for (const Part &p : parts) {
            out << "  " << p.months << " months of history: generation "
                << QString::number(p.gen.wall, 'f', 1) << " (" << QString::number(p.gen.cpu, 'f', 1)
                << "), bulk write " << QString::number(p.bulk.wall, 'f', 1) << " ("
                << QString::number(p.bulk.cpu, 'f', 1) << "), re-generation "
                << QString::number(p.regen.wall, 'f', 1) << " ("
                << QString::number(p.regen.cpu, 'f', 1) << ")\n";
            // Compares the generation with the bulk write of its own rows, in wall and processor
            // time.
            out << "    generation / bulk write: " << ratioText(p.gen.wall, p.bulk.wall)
                << " wall, " << ratioText(p.gen.cpu, p.bulk.cpu) << " processor (goal <= 3)\n";
        }
        // There are two parts only when --history-months is above 0, and parts[0] is always the
        // pass without history.
        if (parts.size() == 2)
            out << "  with history / without: generation "
                << ratioText(parts[1].gen.wall, parts[0].gen.wall) << " wall, "
                << ratioText(parts[1].gen.cpu, parts[0].gen.cpu)
                << " processor (goal about 1.2 at most)\n";
        // The exit code is 1 when the check finds any violation, just as when a step throws.
        return broken.isEmpty() ? 0 : 1;
    } catch (const std::exception &e) {
        out << "failed: " << e.what() << "\n";
        return 1;
    }
}
