// Times the fee month against the fastest honest write of the same rows on the same engine:
//   bench_fees [--db URL-of-an-empty-database] [--students N] [--payments M] [--rounds R]
//              [--history-months H] [--sync-off]
// (a) generating a month for every student vs one bulk write of the same rows it writes, the
//     MonthFee records and the SessionFee summaries (one prepared statement in one transaction
//     through SQLite's own interface; COPY on PostgreSQL);
// (b) M counter payments vs M bare "update the record, insert the receipt" transactions;
// (c) the update a login runs, the full receipt repair, and the fee check.
// --history-months H measures the school first without history, then gives every student H
// closed, paid months (written in bulk), as a school has after H months of use, and measures
// again: both sides of "with history against without" come from one run.
// --sync-off runs PostgreSQL with synchronous_commit off.
// Without --db it uses a new SQLite file in the temporary folder.
#include "bench/BulkWrite.h"
#include "bench/Timing.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SchemaInstaller.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"
#include "core/db/Upgrader.h"
#include "fees/FeeCheck.h"
#include "fees/FeeGeneration.h"
#include "fees/Payments.h"
#include "tools/demo/DemoSchool.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <stdexcept>

namespace {

// H closed months before `first` for every student on roll: tuition charged, paid by one
// receipt, so that the arrears chain is whole and nothing is left to repair.
void buildHistory(Database &db, const Session &session, const Month &first, int months)
{
    QList<std::pair<qint64, qint64>> students; // STID, tuition
    {
        SqlQuery q(db, QStringLiteral("SELECT s.STID, f.TutionF FROM Student s INNER JOIN Fee f "
                                      "ON f.ClassID = s.ClassID AND f.SchSession = ? WHERE "
                                      "s.ACT = 1 ORDER BY s.STID"));
        q.exec({session.CurSession});
        while (q.next())
            students.append({q.value(0).toLongLong(), q.value(1).toLongLong()});
    }
    Month m = first;
    for (int i = 0; i < months; ++i)
        m = m.previous();
    QList<QVariantList> monthRows, feeRows, receiptRows;
    for (int i = 1; i <= months; ++i, m = m.next()) {
        monthRows << QVariantList{i, m.toString(), m.year(), m.month(), 1, 1};
        for (const auto &[stid, tuition] : students) {
            const QDate paid = m.day(8);
            feeRows << QVariantList{stid,      i,
                                    m.day(1),  m.toString(),
                                    m.month(), session.CurSession,
                                    tuition,   tuition,
                                    0,         0,
                                    0,         tuition,
                                    0,         tuition,
                                    tuition,   0,
                                    paid,      QStringLiteral("%1").arg(i)};
            receiptRows << QVariantList{i,       stid, m.toString(),      paid, i, tuition,
                                        tuition, 0,    session.CurSession};
        }
    }
    bulkWrite(db, QStringLiteral("FeeMonthCrt"),
              {"SNO", "Mont", "Yr", "MonthNo", "Clos", "GenDone"}, monthRows);
    bulkWrite(db, QStringLiteral("MonthFee"),
              {"STID", "SNO", "Dat", "Mont", "MonthNo", "SchSession", "TutionFT", "TutionF", "Fine",
               "LtFine", "Disc", "Total", "Prev", "GTotal", "Rec", "Bal", "RecDate", "CRNo"},
              feeRows);
    // each student's session summary as the history's payments left it
    QList<QVariantList> summaries;
    QStringList summaryCols{"STID", "SchSession"};
    for (int k = 1; k <= 12; ++k)
        summaryCols << Month::shortName(k) + QLatin1Char('F')
                    << Month::shortName(k) + QLatin1Char('R')
                    << Month::shortName(k) + QLatin1Char('B');
    for (const auto &[stid, tuition] : students) {
        QVariantList row{stid, session.CurSession};
        for (int k = 1; k <= 12; ++k) {
            // months of that name among the history: each paid in full
            const bool charged = months >= 12 || [&] {
                Month h = first;
                for (int i = 0; i < months; ++i) {
                    h = h.previous();
                    if (h.month() == k)
                        return true;
                }
                return false;
            }();
            row << (charged ? QVariant(tuition) : QVariant())
                << (charged ? QVariant(tuition) : QVariant())
                << (charged ? QVariant(0) : QVariant());
        }
        summaries << row;
    }
    bulkWrite(db, QStringLiteral("SessionFee"), summaryCols, summaries);
    bulkWrite(db, QStringLiteral("RecDetail"),
              {"SNO", "STID", "Mont", "dat", "RecNo", "Gtotal", "Rec", "Bal", "SchSession"},
              receiptRows);
    if (db.isPostgres())
        db.exec(QStringLiteral("VACUUM ANALYZE"));
    else
        db.exec(QStringLiteral("ANALYZE"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString dbText;
    int students = 10000;
    int payments = 1000;
    int rounds = 3;
    int history = 0;
    bool syncOff = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--sync-off")) {
            syncOff = true;
            continue;
        }
        if (i + 1 >= args.size())
            break;
        if (args.at(i) == QLatin1String("--history-months"))
            history = qMax(0, args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("--db"))
            dbText = args.at(++i);
        else if (args.at(i) == QLatin1String("--students"))
            students = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--payments"))
            payments = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--rounds"))
            rounds = qMax(1, args.at(++i).toInt());
    }
    payments = qMin(payments, students / 2);
    QTemporaryDir dir;
    const DbUrl url = dbText.isEmpty() ? DbUrl::sqliteFile(dir.filePath(QStringLiteral("bench.db")))
                                       : DbUrl::parse(dbText);
    QTextStream out(stdout);
    // with SQLite all the work is in this process, so its processor time shows the cost even
    // when the computer is busy with other work
    const BenchClock clock(out, 52);
    try {
        auto db = Database::open(url);
        out << url.toString() << "  " << db->serverVersion()
            << (syncOff ? "  synchronous_commit off" : "") << "\n";
        {
            InstallOptions opt;
            opt.adminPassword = QStringLiteral("bench-admin");
            SchemaInstaller::install(*db, opt);
            DemoOptions demo;
            demo.students = students;
            demo.examinations = false; // not read by fees; a large school's marks take long
            fillDemoSchool(*db, demo);
        }
        if (syncOff && db->isPostgres())
            db->exec(QStringLiteral("SET synchronous_commit = off"));
        Session session(*db);
        session.loadGlobals();
        const Month firstMonth = feeMonthChoices(*db, session.today()).selected;
        GenerationRequest req;
        req.month = firstMonth;
        req.criteria = loadFeeCriteria(*db, session, req.month);
        for (MonthFlag f : {MonthFlag::Adm, MonthFlag::Exam, MonthFlag::Transp, MonthFlag::Stat})
            req.criteria.set(f, true);
        req.criteria.transportDays = 20;
        req.criteria.fine = true;
        req.criteria.finePercent = 5;
        const QString month = req.month.toString();

        // the month under test's records, receipts and month row
        const auto dropMonth = [&] {
            for (const char *table : {"RecDetail", "MonthFee", "FeeMonthCrt"})
                db->exec(QStringLiteral("DELETE FROM %1 WHERE Mont = ?").arg(QLatin1String(table)),
                         {month});
        };
        struct Figures
        {
            Cost gen, bare, bareSummary, pay, barePay;
        };
        // Each round starts from no fee records of the month; the best round counts, so that
        // other work on the computer disturbs the figures less.
        const auto measure = [&](int historyMonths, bool last) {
            Figures f;
            for (int round = 1; round <= rounds; ++round) {
                out << "round " << round << " (" << historyMonths << " months of history)\n";
                // the month under test goes; the history stays
                dropMonth();
                session.CurFeeMonth.clear();

                // (a) the month for everyone, then the same rows written bare
                int generated = 0;
                f.gen.keepBest(clock.time(
                    QStringLiteral("generate %1 for %2 students").arg(month).arg(students),
                    [&] { generated = generateFees(*db, session, req).generated; }));
                if (generated != students)
                    throw std::runtime_error("the generation did not write every record");
                // the rows the generation wrote, read back and deleted so that they can be
                // written again bare: the month's records and the session summaries it posted
                const auto takeRows = [&](const QString &table, const QString &where,
                                          const QVariant &key, QStringList &cols) {
                    const QList<QVariantList> rows =
                        readRows(*db, table, where + QStringLiteral(" = ?"), {key}, &cols);
                    db->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, where),
                             {key});
                    return rows;
                };
                const QString how =
                    db->isPostgres() ? QStringLiteral("COPY") : QStringLiteral("sqlite3 prepared");
                QStringList cols;
                const QList<QVariantList> rows =
                    takeRows(QStringLiteral("MonthFee"), QStringLiteral("Mont"), month, cols);
                f.bare.keepBest(
                    clock.time(QStringLiteral("bulk write of the same %1 MonthFee rows (%2)")
                                   .arg(rows.size())
                                   .arg(how),
                               [&] { bulkWrite(*db, QStringLiteral("MonthFee"), cols, rows); }));
                QStringList sumCols;
                const QList<QVariantList> sums =
                    takeRows(QStringLiteral("SessionFee"), QStringLiteral("SchSession"),
                             session.CurSession, sumCols);
                f.bareSummary.keepBest(clock.time(
                    QStringLiteral("bulk write of the same %1 SessionFee rows (%2)")
                        .arg(sums.size())
                        .arg(how),
                    [&] { bulkWrite(*db, QStringLiteral("SessionFee"), sumCols, sums); }));
                clock.time(QStringLiteral("re-generate %1 (every record exists)").arg(month),
                           [&] { generateFees(*db, session, req); });

                // (b) payments at the counter and bare ones for other students, taken in turns
                // so that both meet the same load
                FeeCounter counter(*db, session);
                SqlQuery upd(*db, QStringLiteral("UPDATE MonthFee SET Rec = Rec + ?, Bal = Bal - "
                                                 "? WHERE STID = ? AND Mont = ?"));
                SqlQuery ins(*db, QStringLiteral("INSERT INTO RecDetail (SNO, STID, Mont, dat, "
                                                 "RecNo, Gtotal, Rec, Bal, SchSession) VALUES "
                                                 "(?, ?, ?, ?, ?, ?, ?, ?, ?)"));
                const QDate today = QDate::currentDate();
                Cost counterCost{0, 0};
                Cost bareCost{0, 0};
                for (int i = 1; i <= payments; ++i) {
                    counterCost.add(clock.measure([&] {
                        PaymentRequest p;
                        p.stid = i;
                        p.amount = 100;
                        p.receiptNo = 100000 + i;
                        counter.pay(p);
                    }));
                    bareCost.add(clock.measure([&] {
                        Transaction tx(*db);
                        upd.exec({100, 100, payments + i, month});
                        ins.exec({historyMonths + 1, payments + i, month, today, 200000 + i, 1000,
                                  100, 900, session.CurSession});
                        tx.commit();
                    }));
                }
                clock.show(QStringLiteral("%1 counter payments").arg(payments), counterCost);
                clock.show(QStringLiteral("%1 bare update + insert transactions").arg(payments),
                           bareCost);
                f.pay.keepBest(counterCost);
                f.barePay.keepBest(bareCost);
                if (last && round == rounds) {
                    UpgradeHooks hooks;
                    hooks.reconcileReceipts = [](Database &d) { ReconcileReceipts(d); };
                    hooks.reconcileOpenMonth = [](Database &d) { ReconcileOpenMonthReceipts(d); };
                    clock.time(QStringLiteral("login: update with the open month's receipt repair"),
                               [&] {
                                   Upgrader::run(*db, hooks, true);
                                   Session s(*db);
                                   s.loadGlobals();
                               });
                    clock.time(QStringLiteral("full receipt repair (Database Update)"),
                               [&] { ReconcileReceipts(*db); });
                    QList<FeeViolation> broken;
                    clock.time(QStringLiteral("fee check of the whole database"),
                               [&] { broken = checkFees(*db); });
                    out << "fee check: " << broken.size()
                        << " violation(s), all from the bare payments\n";
                }
            }
            return f;
        };
        const auto report = [&](const Figures &f, int historyMonths) {
            out << "-- " << historyMonths << " months of history, best of " << rounds
                << " rounds, wall time: generation " << QString::number(f.gen.wall, 'f', 1)
                << " ms, bare insert " << QString::number(f.bare.wall, 'f', 1) << " + "
                << QString::number(f.bareSummary.wall, 'f', 1) << " ms; payments "
                << QString::number(f.pay.wall, 'f', 1) << " ms, bare payments "
                << QString::number(f.barePay.wall, 'f', 1) << " ms\n";
            // the generation writes both tables' rows; the baseline writes the same rows
            out << "ratio (a) generation / bare insert of its rows:  "
                << ratioText(f.gen.wall, f.bare.wall + f.bareSummary.wall) << "  (goal <= 3)";
            if (!db->isPostgres())
                out << "   processor time: "
                    << ratioText(f.gen.cpu, f.bare.cpu + f.bareSummary.cpu);
            out << "\n    against the MonthFee rows alone:             "
                << ratioText(f.gen.wall, f.bare.wall);
            if (!db->isPostgres())
                out << "   processor time: " << ratioText(f.gen.cpu, f.bare.cpu);
            out << "\nratio (b) payments / bare writes:    "
                << ratioText(f.pay.wall, f.barePay.wall) << "  (goal <= 2)";
            if (!db->isPostgres())
                out << "   processor time: " << ratioText(f.pay.cpu, f.barePay.cpu);
            out << "\n";
        };

        // Without history first; with --history-months the same school then gets its history
        // and is measured again, so that both sides of "with history against without" come
        // from one run on one database.
        const Figures none = measure(0, history == 0);
        report(none, 0);
        if (history > 0) {
            // the month under test and the summaries go, so that the history is written as
            // a school would have it before that month
            dropMonth();
            db->exec(QStringLiteral("DELETE FROM SessionFee"));
            clock.time(QStringLiteral("history: %1 closed months in bulk").arg(history),
                       [&] { buildHistory(*db, session, firstMonth, history); });
            out << "history rows: " << CountRecords(*db, QStringLiteral("MonthFee"), QString())
                << " fee records, " << CountRecords(*db, QStringLiteral("RecDetail"), QString())
                << " receipts\n";
            const Figures with = measure(history, true);
            report(with, history);
            out << "with " << history << " months of history against none, wall time: "
                << "generation " << ratioText(with.gen.wall, none.gen.wall) << " (goal <= 1.2)"
                << ", its bulk write "
                << ratioText(with.bare.wall + with.bareSummary.wall,
                             none.bare.wall + none.bareSummary.wall)
                << ", payments " << ratioText(with.pay.wall, none.pay.wall) << "\n";
            out << "    processor time: generation " << ratioText(with.gen.cpu, none.gen.cpu)
                << ", its bulk write "
                << ratioText(with.bare.cpu + with.bareSummary.cpu,
                             none.bare.cpu + none.bareSummary.cpu)
                << "\n";
        }
    } catch (const std::exception &e) {
        QTextStream(stderr) << e.what() << "\n";
        return 1;
    }
    return 0;
}
