/*
 * Runs print jobs that paint many reports into one PDF or one printer job. paintRun asks a
 * Documents function for each report just before painting it and paints it with a ReportPainter,
 * all of them sharing one ReportPaintCache. For the first report only, a beginFirst callback
 * applies that report's page setup to the device and begins the painter. writeRun wraps this in an
 * OutputFile and a QPdfWriter and commits only a run that painted a whole report and was not
 * cancelled. printRun paints to a QPrinter and aborts it on cancel. The public functions only
 * choose the count and where each document comes from.
 */
#include "ReportPrintRun.h"

#include "core/export/OutputFile.h"

#include "ReportPainter.h"
#include "ShowReport.h"
#include "core/jobs/JobContext.h"
#include "core/report/ReportDocument.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <stdexcept>

namespace {
using Documents = std::function<ReportDocument(int i)>;

// Throws instead of painting when the application has no graphical side, since fonts and painting
// need a QGuiApplication.
void needGui()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw std::runtime_error("Writing a PDF file needs the program's graphical side.");
}

[[noreturn]] void fail(const QString &why)
{
    throw std::runtime_error(why.toStdString());
}

// Paints report after report on device; beginFirst(doc) sets the device up for the first
// report's page setup and starts the painter.
PrintRunResult paintRun(JobContext &job, int count, const Documents &documents,
                        QPagedPaintDevice &device, QPainter &painter,
                        const std::function<void(const ReportDocument &)> &beginFirst)
{
    PrintRunResult result;
    // the logo and signatures of every page decode once (and a PDF then holds them once)
    ReportPaintCache cache;
    // Cancel is checked before each report is built, so a cancel between reports builds nothing
    // more.
    for (int i = 0; i < count && !result.cancelled; ++i) {
        if (job.isCancelled()) {
            result.cancelled = true;
            break;
        }
        // Each document lives only for its own iteration and goes before the next one is built.
        const ReportDocument doc = documents(i);
        if (i == 0)
            beginFirst(doc);
        ReportPainter paint(doc, &cache);
        const int before = result.pages;
        // From the second report on, afterOtherPages makes its pages follow the pages already
        // painted on the same device.
        const int drawn = paint.paint(painter, device, i > 0, [&](int painted, int pages) {
            // a report counts as done with its last page
            if (count == 1)
                job.progress(painted, pages,
                             QStringLiteral("Printing page %1 of %2").arg(painted).arg(pages));
            else
                job.progress(painted == pages ? i + 1 : i, count,
                             QStringLiteral("Printing %1 of %2 (page %3)")
                                 .arg(i + 1)
                                 .arg(count)
                                 .arg(before + painted));
            // A cancel that arrives after the last page of the last report does not count: painted
            // equals pages and i + 1 equals count, so the finished run stands.
            if (job.isCancelled())
                result.cancelled = painted < pages || i + 1 < count;
            return !result.cancelled;
        });
        result.pages += drawn;
        // A report stopped part way adds its pages but is not counted in reports.
        if (drawn == paint.pageCount())
            ++result.reports;
    }
    return result;
}

PrintRunResult writeRun(JobContext &job, int count, const Documents &documents,
                        const QString &pdfPath, QPageSize::PageSizeId pageSize)
{
    needGui();
    // a file is written beside pdfPath and renamed on commit; dropped uncommitted, what it
    // wrote goes
    OutputFile file(pdfPath);
    if (!file.open())
        fail(QStringLiteral("Cannot write %1: %2").arg(pdfPath, file.errorString()));
    PrintRunResult result;
    {
        // The writer and its painter end inside this scope, before the file is cancelled or
        // committed.
        QPdfWriter writer(file.device());
        writer.setCreator(QStringLiteral("School office"));
        // A4 portrait is only the starting point; beginFirst applies the first report's own page
        // setup.
        writer.setPageSize(QPageSize(pageSize));
        writer.setPageOrientation(QPageLayout::Portrait);
        QPainter painter;
        result = paintRun(job, count, documents, writer, painter, [&](const ReportDocument &doc) {
            writer.setTitle(doc.title());
            ApplyPageSetup(writer, doc);
            if (!painter.begin(&writer))
                fail(QStringLiteral("Cannot paint into %1.").arg(pdfPath));
        });
        // The painter is not active when beginFirst never ran, for example when the count is 0 or
        // the run was cancelled before the first report.
        if (painter.isActive())
            painter.end();
    }
    // With no whole report written, the file is dropped and nothing appears at pdfPath.
    if (result.cancelled || result.reports == 0) {
        file.cancel();
        return result;
    }
    // a full disk shows here: what could not be written fails the commit
    if (!file.commit())
        fail(QStringLiteral("Cannot write %1: %2").arg(pdfPath, file.errorString()));
    return result;
}

PrintRunResult printRun(JobContext &job, int count, const Documents &documents, QPrinter &printer)
{
    needGui();
    QPainter painter;
    const QString name = printer.printerName();
    // The message is chosen before painting, from the printer picked in the dialog; an empty
    // printer name means no printer was found at all.
    const QString unusable = name.isEmpty()
                                 ? QStringLiteral("No printer can be used on this computer.")
                                 : QStringLiteral("The printer %1 cannot be used.").arg(name);
    PrintRunResult result =
        paintRun(job, count, documents, printer, painter, [&](const ReportDocument &doc) {
            printer.setDocName(doc.title());
            ApplyPageSetup(printer, doc);
            if (!printer.isValid() || !painter.begin(&printer))
                fail(unusable);
        });
    if (result.cancelled) {
        // nothing of a cancelled job reaches the printer
        printer.abort();
        if (painter.isActive())
            painter.end();
        return result;
    }
    // A failed end, or a printer left in its error state, fails the run with the same message as a
    // printer that could not start.
    if (painter.isActive() && !painter.end())
        fail(unusable);
    if (printer.printerState() == QPrinter::Error)
        fail(unusable);
    return result;
}

Documents fromRun(JobContext &job, const ReportRun &run)
{
    // Holds job and run by reference; this is only valid because writeRun and printRun use it
    // within the call.
    return [&job, &run](int i) {
        return ReportDocument::build(job.db(), run.request(job.db(), job.session(), i));
    };
}

Documents fromDocument(const std::shared_ptr<const ReportDocument> &doc)
{
    // Each call returns a copy of the one shared document, which the captured pointer keeps alive.
    return [doc](int) { return *doc; };
}
} // namespace

PrintRunResult WriteReportRun(JobContext &job, const ReportRun &run, const QString &pdfPath,
                              QPageSize::PageSizeId pageSize)
{
    return writeRun(job, run.count, fromRun(job, run), pdfPath, pageSize);
}

PrintRunResult PrintReportRun(JobContext &job, const ReportRun &run, QPrinter &printer)
{
    return printRun(job, run.count, fromRun(job, run), printer);
}

// This form always writes A4 as the starting page size, which the first report's page setup then
// overrides.
PrintRunResult WriteReportRun(JobContext &job, int count,
                              const std::function<ReportRequest(int)> &request,
                              const QString &pdfPath)
{
    return writeRun(
        job, count, [&](int i) { return ReportDocument::build(job.db(), request(i)); }, pdfPath,
        QPageSize::A4);
}

PrintRunResult WriteReportRun(JobContext &job, std::shared_ptr<const ReportDocument> doc,
                              const QString &pdfPath, QPageSize::PageSizeId pageSize)
{
    return writeRun(job, 1, fromDocument(doc), pdfPath, pageSize);
}

PrintRunResult PrintReportRun(JobContext &job, std::shared_ptr<const ReportDocument> doc,
                              QPrinter &printer)
{
    return printRun(job, 1, fromDocument(doc), printer);
}
