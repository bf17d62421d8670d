// Times compiling an examination's result against the fastest honest write of the same
// summary rows on the same engine:
//   bench_exams [--db URL-of-an-empty-database] [--students N] [--subjects S] [--rounds R]
// The school has N students in 10 classes of two sections, S subjects per class and one
// active examination whose marks are entered (a few absent). Each round restores the marks
// as the marks entry leaves them and compiles; then the summary rows the compile wrote are
// written again by one bulk write (one prepared statement in one transaction through
// SQLite's own interface; COPY on PostgreSQL). A compile of unchanged marks follows.
// Without --db it uses a new SQLite file in the temporary folder.
#include "bench/BulkWrite.h"
#include "bench/Timing.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/db/SchemaInstaller.h"
#include "exams/ResultCompiler.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <stdexcept>

namespace {

constexpr int Classes = 10;
constexpr qint64 Exam = 1;

// Classes, sections, students, subjects, the exam and its entered marks.
QList<QVariantList> buildSchool(Database &db, const QString &session, int students, int subjects)
{
    QList<QVariantList> classes, sections, pupils, subjectRows, marks;
    for (int c = 1; c <= Classes; ++c) {
        classes << QVariantList{c, QStringLiteral("Class %1").arg(c)};
        sections << QVariantList{c * 10 + 1, QStringLiteral("A"), c}
                 << QVariantList{c * 10 + 2, QStringLiteral("B"), c};
        for (int b = 1; b <= subjects; ++b)
            subjectRows << QVariantList{c,
                                        b,
                                        QStringLiteral("Subject %1").arg(b),
                                        QStringLiteral("S%1").arg(b),
                                        100,
                                        33,
                                        b == 1 ? 1 : 0,
                                        b == 1 ? 25 : 0,
                                        b == 1 ? 8 : 0,
                                        session};
    }
    QRandomGenerator rng(20240601);
    for (int s = 1; s <= students; ++s) {
        const int cls = 1 + (s - 1) % Classes;
        const int sec = cls * 10 + 1 + (s / Classes) % 2;
        pupils << QVariantList{s, s, 1, QStringLiteral("Student %1").arg(s), cls, sec, session, s};
        for (int b = 1; b <= subjects; ++b) {
            const bool absent = rng.bounded(100) < 2;
            const int theory = int(rng.bounded(101));
            const int practical = b == 1 ? int(rng.bounded(26)) : 0;
            const QString m = absent ? QStringLiteral("A") : QString::number(theory);
            const QString pm = b == 1 ? QString::number(practical) : QStringLiteral("-");
            const QString gm = absent && b != 1
                                   ? QStringLiteral("A")
                                   : QString::number((absent ? 0 : theory) + practical);
            marks << QVariantList{Exam,
                                  s,
                                  s,
                                  cls,
                                  sec,
                                  session,
                                  b,
                                  QStringLiteral("Subject %1").arg(b),
                                  QStringLiteral("S%1").arg(b),
                                  100,
                                  m,
                                  33,
                                  b == 1 ? 1 : 0,
                                  b == 1 ? 25 : 0,
                                  pm,
                                  b == 1 ? 8 : 0,
                                  b == 1 ? 125 : 100,
                                  gm,
                                  QStringLiteral("Zero"),
                                  QStringLiteral(".")};
        }
    }
    bulkWrite(db, QStringLiteral("Classes"), {"ClassID", "Name"}, classes);
    bulkWrite(db, QStringLiteral("Sect"), {"SecID", "NAME", "ClassID"}, sections);
    bulkWrite(db, QStringLiteral("Student"),
              {"STID", "SNO", "ACT", "Name", "ClassID", "SecID", "SchSession", "RollNo"}, pupils);
    bulkWrite(db, QStringLiteral("Subjects"),
              {"ClassID", "SBID", "Subject", "ShortName", "MTotal", "MPass", "PrExist", "PMTotal",
               "PMPass", "SchSession"},
              subjectRows);
    bulkWrite(db, QStringLiteral("Exams"), {"SNO", "EXID", "Exam", "Act", "SchSession"},
              {{1, Exam, QStringLiteral("First Term"), 1, session}});
    return marks;
}

const QStringList kMarkColumns{"EXID",       "STID",    "RollNo",  "ClassID",   "SecID",
                               "SchSession", "SBID",    "Subject", "ShortName", "Mtotal",
                               "MObt",       "MPass",   "PrExist", "PMTotal",   "PMObt",
                               "PMPass",     "GMTotal", "GMObt",   "inWords",   "Remarks"};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString dbText;
    int students = 2000;
    int subjects = 10;
    int rounds = 3;
    for (int i = 0; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--db"))
            dbText = args.at(++i);
        else if (args.at(i) == QLatin1String("--students"))
            students = qMax(1, args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("--subjects"))
            subjects = qBound(1, args.at(++i).toInt(), 15);
        else if (args.at(i) == QLatin1String("--rounds"))
            rounds = qMax(1, args.at(++i).toInt());
    }
    QTemporaryDir dir;
    const DbUrl url = dbText.isEmpty() ? DbUrl::sqliteFile(dir.filePath(QStringLiteral("bench.db")))
                                       : DbUrl::parse(dbText);
    QTextStream out(stdout);
    // with SQLite all the work is in this process
    const BenchClock clock(out);
    try {
        auto db = Database::open(url);
        out << url.toString() << "  " << db->serverVersion() << "\n";
        InstallOptions opt;
        opt.adminPassword = QStringLiteral("bench-admin");
        SchemaInstaller::install(*db, opt);
        Session session(*db);
        session.loadGlobals();
        const QList<QVariantList> marks = buildSchool(*db, session.CurSession, students, subjects);
        session.loadGlobals();
        db->exec(db->isPostgres() ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));

        Cost compile, bare, bareMarks, again;
        for (int round = 1; round <= rounds; ++round) {
            out << "round " << round << "\n";
            // the marks as the marks entry leaves them: no subject remarks yet
            db->exec(QStringLiteral("DELETE FROM StdExam"));
            bulkWrite(*db, QStringLiteral("StdExam"), kMarkColumns, marks);
            CompileResult r;
            compile.keepBest(clock.time(
                QStringLiteral("compile %1 students x %2 subjects").arg(students).arg(subjects),
                [&] { r = RefreshResult(*db, session, {}); }));
            if (r.students != students)
                throw std::runtime_error("the compile did not give every student a result");
            // what the compile wrote, read back and deleted so that it can be written again
            // bare: the summaries, and the mark rows it rewrote (totals, subject remarks)
            const auto takeRows = [&](const QString &table, QStringList &cols) {
                const QList<QVariantList> rows =
                    readRows(*db, table, QStringLiteral("EXID = ?"), {Exam}, &cols);
                db->exec(QStringLiteral("DELETE FROM %1 WHERE EXID = ?").arg(table), {Exam});
                return rows;
            };
            const QString how =
                db->isPostgres() ? QStringLiteral("COPY") : QStringLiteral("sqlite3 prepared");
            QStringList cols;
            const QList<QVariantList> rows = takeRows(QStringLiteral("StdExamSummary"), cols);
            bare.keepBest(
                clock.time(QStringLiteral("bulk write of the same %1 summary rows (%2)")
                               .arg(rows.size())
                               .arg(how),
                           [&] { bulkWrite(*db, QStringLiteral("StdExamSummary"), cols, rows); }));
            QStringList markCols;
            const QList<QVariantList> markRows = takeRows(QStringLiteral("StdExam"), markCols);
            bareMarks.keepBest(
                clock.time(QStringLiteral("bulk write of the same %1 mark rows (%2)")
                               .arg(markRows.size())
                               .arg(how),
                           [&] { bulkWrite(*db, QStringLiteral("StdExam"), markCols, markRows); }));
            again.keepBest(clock.time(QStringLiteral("compile again, marks unchanged"),
                                      [&] { RefreshResult(*db, session, {}); }));
        }
        out << "best of " << rounds << " rounds, wall time: compile "
            << QString::number(compile.wall, 'f', 1) << " ms, bulk write "
            << QString::number(bare.wall, 'f', 1) << " ms, compile again "
            << QString::number(again.wall, 'f', 1) << " ms\n";
        out << "ratio compile / bulk write:        " << ratioText(compile.wall, bare.wall)
            << "  (goal <= 3)";
        if (!db->isPostgres())
            out << "   processor time: " << ratioText(compile.cpu, bare.cpu);
        out << "\nratio compile again / bulk write:  " << ratioText(again.wall, bare.wall) << "\n";
        // the compile also rewrites every mark row; against a bulk write of all it writes
        out << "ratio compile / bulk write of the summaries and mark rows: "
            << ratioText(compile.wall, bare.wall + bareMarks.wall);
        if (!db->isPostgres())
            out << "   processor time: " << ratioText(compile.cpu, bare.cpu + bareMarks.cpu);
        out << "\n";
    } catch (const std::exception &e) {
        QTextStream(stderr) << e.what() << "\n";
        return 1;
    }
    return 0;
}
