// Times print runs into one PDF on a demo school: fee receipts and one-page student profiles,
// each against the floor of painting the same pages with their data already read.
//   bench_reports [--students N]
// Prints time per page, the ratio to the floor and the peak memory, and the resident memory
// after a quarter and after all of a run (flat when pages stream out).
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/db/SchemaInstaller.h"
#include "core/db/SqlQuery.h"
#include "core/gui/report/ReportPainter.h"
#include "core/gui/report/ReportPrintRun.h"
#include "core/gui/report/ShowReport.h"
#include "core/jobs/JobContext.h"
#include "core/report/ReportDocument.h"
#include "fees/FeeGeneration.h"
#include "fees/FeeReportRequests.h"
#include "students/StudentReportRequests.h"
#include "tools/demo/DemoSchool.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>

#include <atomic>
#include <functional>

namespace {

// VmRSS or VmHWM of this process in MiB.
double memoryMiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    int students = 400;
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--students"))
            students = args.at(i + 1).toInt();
    }
    QTextStream out(stdout);
    QTemporaryDir dir;
    auto db = Database::open(DbUrl::sqliteFile(dir.filePath(QStringLiteral("bench.db"))));
    InstallOptions install;
    install.adminPassword = QStringLiteral("bench-admin");
    SchemaInstaller::install(*db, install);
    DemoOptions demo;
    demo.students = students;
    demo.today = QDate(2026, 2, 10);
    fillDemoSchool(*db, demo);
    Session session(*db);
    session.setToday(demo.today);
    session.loadGlobals();
    GenerationRequest gen;
    gen.month = Month(2026, 2);
    gen.criteria.dueDate = demo.today;
    generateFees(*db, session, gen);
    session.loadGlobals();

    QList<qint64> ids;
    {
        SqlQuery q(*db, QStringLiteral("SELECT STID FROM Student WHERE ACT = 1 ORDER BY STID"));
        q.exec();
        while (q.next())
            ids << q.value(0).toLongLong();
    }
    const QString month = session.CurFeeMonth;
    const QList<std::pair<QString, std::function<ReportRequest(int)>>> runs = {
        {QStringLiteral("fee receipts"),
         [&](int i) {
             return FeeReportRequests::feeReceipt(*db, session, month, {ids.at(i)},
                                                  CounterRules::ReceiptVariant::Standard);
         }},
        {QStringLiteral("student profiles"),
         [&](int i) { return *StudentReportRequests::profile(*db, ids.at(i)); }},
    };
    out << students << " students, " << ids.size() << " reports per run\n";
    for (const auto &[what, request] : runs) {
        const int n = int(ids.size());
        // the run: each report built from the database, painted and dropped
        std::atomic_bool cancel = false;
        double quarter = 0;
        JobContext job(*db, session, cancel, [&](int done, int total, const QString &) {
            if (done == total / 4)
                quarter = memoryMiB("VmRSS:");
        });
        QElapsedTimer t;
        t.start();
        const PrintRunResult r =
            WriteReportRun(job, n, request, dir.filePath(QStringLiteral("run.pdf")));
        const double runMs = t.nsecsElapsed() / 1e6;
        const double end = memoryMiB("VmRSS:");
        const double peak = memoryMiB("VmHWM:"); // before the floor holds every document

        // the floor: the same documents read first, then only painted
        QList<ReportDocument> docs;
        for (int i = 0; i < n; ++i)
            docs << ReportDocument::build(*db, request(i));
        QFile file(dir.filePath(QStringLiteral("floor.pdf")));
        file.open(QIODevice::WriteOnly);
        t.restart();
        int pages = 0;
        {
            QPdfWriter writer(&file);
            writer.setPageSize(QPageSize(QPageSize::A4));
            ApplyPageSetup(writer, docs.first());
            QPainter p(&writer);
            for (int i = 0; i < n; ++i)
                pages += ReportPainter(docs.at(i)).paint(p, writer, i > 0);
        }
        const double floorMs = t.nsecsElapsed() / 1e6;
        out << what.leftJustified(18) << QString::number(r.pages).rightJustified(5) << " pages  "
            << QString::number(runMs / r.pages, 'f', 2) << " ms/page (floor "
            << QString::number(floorMs / qMax(pages, 1), 'f', 2) << ", ratio "
            << QString::number(runMs / qMax(floorMs, 0.001), 'f', 2) << ")  RSS after 1/4 "
            << QString::number(quarter, 'f', 1) << " MiB, at the end "
            << QString::number(end, 'f', 1) << " MiB, peak " << QString::number(peak, 'f', 1)
            << " MiB\n";
        out.flush();
    }
    return 0;
}
