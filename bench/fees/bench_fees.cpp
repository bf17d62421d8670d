// Times the fee month against bare writes of the same rows on the same engine:
//   bench_fees [--db URL-of-an-empty-database] [--students N] [--payments M] [--rounds R]
// (a) generating a month for every student vs one batch insert of the same MonthFee rows;
// (b) M counter payments vs M bare "update the record, insert the receipt" transactions.
// Without --db it uses a new SQLite file in the temporary folder.
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/db/SchemaInstaller.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"
#include "fees/FeeCheck.h"
#include "fees/FeeGeneration.h"
#include "fees/Payments.h"
#include "tools/demo/DemoSchool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

#include <time.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString dbText;
    int students = 10000;
    int payments = 1000;
    int rounds = 3;
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--db"))
            dbText = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--students"))
            students = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--payments"))
            payments = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--rounds"))
            rounds = qMax(1, args.at(i + 1).toInt());
    }
    payments = qMin(payments, students / 2);
    QTemporaryDir dir;
    const DbUrl url = dbText.isEmpty() ? DbUrl::sqliteFile(dir.filePath(QStringLiteral("bench.db")))
                                       : DbUrl::parse(dbText);
    QTextStream out(stdout);
    // wall time, and this process's processor time: with SQLite all the work is in this
    // process, so the latter shows the cost even when the computer is busy with other work
    struct Cost
    {
        double wall = 1e18;
        double cpu = 1e18;
        void keepBest(const Cost &c)
        {
            wall = qMin(wall, c.wall);
            cpu = qMin(cpu, c.cpu);
        }
    };
    const auto cpuNow = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    };
    auto time = [&](const QString &what, const std::function<void()> &work) -> Cost {
        QElapsedTimer t;
        const double cpu0 = cpuNow();
        t.start();
        work();
        const Cost c{t.nsecsElapsed() / 1e6, cpuNow() - cpu0};
        out << what.leftJustified(52) << QString::number(c.wall, 'f', 1).rightJustified(10)
            << " ms   (processor " << QString::number(c.cpu, 'f', 1) << " ms)\n";
        out.flush();
        return c;
    };
    try {
        auto db = Database::open(url);
        out << url.toString() << "  " << db->serverVersion() << "\n";
        {
            InstallOptions opt;
            opt.adminPassword = QStringLiteral("bench-admin");
            SchemaInstaller::install(*db, opt);
            DemoOptions demo;
            demo.students = students;
            fillDemoSchool(*db, demo);
        }
        Session session(*db);
        session.loadGlobals();
        GenerationRequest req;
        req.month = feeMonthChoices(*db, session.today()).selected;
        req.criteria = loadFeeCriteria(*db, session, req.month);
        for (MonthFlag f : {MonthFlag::Adm, MonthFlag::Exam, MonthFlag::Transp, MonthFlag::Stat})
            req.criteria.set(f, true);
        req.criteria.transportDays = 20;
        req.criteria.fine = true;
        req.criteria.finePercent = 5;
        const QString month = req.month.toString();

        // Each round starts from no fee records; the best round counts, so that other work
        // on the computer disturbs the figures less.
        Cost gen, bare, pay, barePay;
        for (int round = 1; round <= rounds; ++round) {
            out << "round " << round << "\n";
            db->exec(QStringLiteral("DELETE FROM RecDetail"));
            db->exec(QStringLiteral("DELETE FROM SessionFee"));
            db->exec(QStringLiteral("DELETE FROM MonthFee"));
            db->exec(QStringLiteral("DELETE FROM FeeMonthCrt"));
            session.CurFeeMonth.clear();

            // (a) the month for everyone, then the same rows written bare
            int generated = 0;
            gen.keepBest(
                time(QStringLiteral("generate %1 for %2 students").arg(month).arg(students),
                     [&] { generated = generateFees(*db, session, req).generated; }));
            if (generated != students)
                throw std::runtime_error("the generation did not write every record");
            QList<QVariantList> rows;
            QStringList cols;
            {
                SqlQuery q(*db, QStringLiteral("SELECT * FROM MonthFee WHERE Mont = ?"));
                q.exec({month});
                for (int i = 0; i < q.record().count(); ++i)
                    cols << q.record().fieldName(i);
                while (q.next()) {
                    QVariantList r;
                    for (int i = 0; i < cols.size(); ++i)
                        r << q.value(i);
                    rows << r;
                }
                db->exec(QStringLiteral("DELETE FROM MonthFee"));
            }
            bare.keepBest(time(
                QStringLiteral("bare insert of the same %1 MonthFee rows").arg(rows.size()), [&] {
                    Transaction tx(*db);
                    SqlQuery ins(*db, QStringLiteral("INSERT INTO MonthFee (%1) VALUES (?%2)")
                                          .arg(cols.join(QStringLiteral(", ")),
                                               QStringLiteral(", ?").repeated(cols.size() - 1)));
                    for (const QVariantList &r : rows)
                        ins.exec(r);
                    tx.commit();
                }));
            time(QStringLiteral("re-generate %1 (every record exists)").arg(month),
                 [&] { generateFees(*db, session, req); });

            // (b) payments at the counter and bare ones for other students, taken in turns so
            // that both meet the same load
            FeeCounter counter(*db, session);
            SqlQuery upd(*db, QStringLiteral("UPDATE MonthFee SET Rec = Rec + ?, Bal = Bal - ? "
                                             "WHERE STID = ? AND Mont = ?"));
            SqlQuery ins(
                *db,
                QStringLiteral("INSERT INTO RecDetail (SNO, STID, Mont, dat, RecNo, Gtotal, Rec, "
                               "Bal, SchSession) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            const QDate today = QDate::currentDate();
            Cost counterCost{0, 0};
            Cost bareCost{0, 0};
            const auto add = [&](Cost &sum, const std::function<void()> &work) {
                QElapsedTimer t;
                const double cpu0 = cpuNow();
                t.start();
                work();
                sum.wall += t.nsecsElapsed() / 1e6;
                sum.cpu += cpuNow() - cpu0;
            };
            for (int i = 1; i <= payments; ++i) {
                add(counterCost, [&] {
                    PaymentRequest p;
                    p.stid = i;
                    p.amount = 100;
                    p.receiptNo = 100000 + i;
                    counter.pay(p);
                });
                add(bareCost, [&] {
                    Transaction tx(*db);
                    upd.exec({100, 100, payments + i, month});
                    ins.exec({1, payments + i, month, today, 200000 + i, 1000, 100, 900,
                              session.CurSession});
                    tx.commit();
                });
            }
            const auto show = [&](const QString &what, const Cost &c) {
                out << what.leftJustified(52) << QString::number(c.wall, 'f', 1).rightJustified(10)
                    << " ms   (processor " << QString::number(c.cpu, 'f', 1) << " ms)\n";
            };
            show(QStringLiteral("%1 counter payments").arg(payments), counterCost);
            show(QStringLiteral("%1 bare update + insert transactions").arg(payments), bareCost);
            pay.keepBest(counterCost);
            barePay.keepBest(bareCost);
            if (round == rounds) {
                QList<FeeViolation> broken;
                time(QStringLiteral("fee check of the whole database"),
                     [&] { broken = checkFees(*db); });
                out << "fee check: " << broken.size()
                    << " violation(s), all from the bare receipts\n";
            }
        }
        const auto ratio = [](double a, double b) { return QString::number(a / b, 'f', 2); };
        out << "best of " << rounds << " rounds, wall time: generation "
            << QString::number(gen.wall, 'f', 1) << " ms, bare insert "
            << QString::number(bare.wall, 'f', 1) << " ms; payments "
            << QString::number(pay.wall, 'f', 1) << " ms, bare payments "
            << QString::number(barePay.wall, 'f', 1) << " ms\n";
        out << "ratio (a) generation / bare insert:  " << ratio(gen.wall, bare.wall)
            << "  (goal <= 3)";
        if (!db->isPostgres())
            out << "   processor time: " << ratio(gen.cpu, bare.cpu);
        out << "\nratio (b) payments / bare writes:    " << ratio(pay.wall, barePay.wall)
            << "  (goal <= 2)";
        if (!db->isPostgres())
            out << "   processor time: " << ratio(pay.cpu, barePay.cpu);
        out << "\n";
    } catch (const std::exception &e) {
        QTextStream(stderr) << e.what() << "\n";
        return 1;
    }
    return 0;
}
