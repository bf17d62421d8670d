/*
 * Opens a preview window for one report or a run of reports and fills its page view a slice at a
 * time. A single-shot, zero-interval timer calls layOutSome(). When no painter is active, that
 * asks startNextReport() for a ReportPainter. It then records pages by painting each onto a copy
 * of the blank, printer-sized page and hands them to the view. Once a report's pages are all
 * recorded, its painter and its built document are dropped, so the next slice starts the next
 * report. Print and Save PDF hand the shared printer and the report or run to a job in the job
 * runner.
 */
#include "ReportPreview.h"

#include "ReportPage.h"
#include "ReportPageView.h"
#include "ReportPainter.h"
#include "ReportPrintRun.h"
#include "ShowReport.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/gui/AppContext.h"
#include "core/gui/JobRunner.h"
#include "core/gui/Messages.h"
#include "core/gui/ProgramPrinter.h"
#include "core/gui/WindowFit.h"
#include "core/jobs/JobContext.h"
#include "core/report/ReportError.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Laying out runs in slices of about this long, the window's events between them.
constexpr int kSliceMs = 40;
} // namespace

// The document moves into a shared const pointer so a print job can hold it as long as it needs;
// m_current stays empty, and startNextReport() takes the single-report branch.
ReportPreview::ReportPreview(AppContext &context, ReportDocument doc, QWidget *parent)
    : QWidget(parent, Qt::Window), m_context(context), m_title(doc.title()),
      m_single(std::make_shared<const ReportDocument>(std::move(doc))),
      m_printer(std::make_shared<QPrinter>(QPrinter::HighResolution))
{
    setUp();
}

// The run's report 0 arrives already built as m_current, so startNextReport() pages it without
// reading the database; the title falls back to that report's own title when the run has none.
ReportPreview::ReportPreview(AppContext &context, ReportRun run, ReportDocument first,
                             QWidget *parent)
    : QWidget(parent, Qt::Window), m_context(context), m_title(run.title), m_run(std::move(run)),
      m_printer(std::make_shared<QPrinter>(QPrinter::HighResolution)), m_current(std::move(first))
{
    if (m_title.isEmpty())
        m_title = m_current->title();
    setUp();
}

ReportPreview::~ReportPreview()
{
    // a print job still using the printer ends before the printer goes
    delete JobRunner::runningIn(this);
}

// Order matters here: the printer takes the program's settings first, then the first report's
// paper, orientation and margins, and only then is the blank page made from it, so every recorded
// page and the view's paper have the report's own page size.
void ReportPreview::setUp()
{
    setObjectName(QStringLiteral("ReportPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_title);
    // Exactly one of m_single and m_current is set by the constructors when this runs.
    const ReportDocument &first = m_single ? *m_single : *m_current;
    ProgramPrinter::configure(*m_printer, m_context.settings, first.orientation());
    ApplyPageSetup(*m_printer, first);
    // the print dialog offers this name when printing to a file
    m_printer->setDocName(ReportFileBaseName(m_title, m_context.session.today()));
    m_blankPage = std::make_unique<ReportPage>(*m_printer);

    auto *bar = new QToolBar(this);
    QAction *print = bar->addAction(tr("Print"), this, &ReportPreview::print);
    print->setObjectName(QStringLiteral("actPrint"));
    print->setShortcut(QKeySequence::Print);
    QAction *pdf = bar->addAction(tr("Save PDF"), this, &ReportPreview::savePdf);
    pdf->setObjectName(QStringLiteral("actSavePdf"));
    bar->addSeparator();

    m_view = new ReportPageView(this);
    m_view->setObjectName(QStringLiteral("preview"));
    const QPageLayout page = m_printer->pageLayout();
    const int dpi = m_printer->resolution();
    // The view gets the whole sheet and its printable part in device pixels at the printer's
    // resolution; for example, an A4 sheet 210 mm wide at 300 dpi is 210 / 25.4 × 300 ≈ 2480
    // pixels.
    m_view->setPaper(page.fullRectPixels(dpi), page.paintRectPixels(dpi), dpi);
    bar->addAction(tr("Zoom In"), m_view, &ReportPageView::zoomIn);
    bar->addAction(tr("Zoom Out"), m_view, &ReportPageView::zoomOut);
    bar->addAction(tr("Fit Width"), m_view, &ReportPageView::fitToWidth);
    bar->addAction(tr("Whole Page"), m_view, &ReportPageView::fitInView);
    bar->addSeparator();
    QAction *close = bar->addAction(tr("Close"), this, &QWidget::close);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    bar->addSeparator();
    m_status = new QLabel(bar);
    m_status->setObjectName(QStringLiteral("pageStatus"));
    bar->addWidget(m_status);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view);
    // a page high where the screen has room, never past its edges
    WindowFit::fitOnScreen(this, QSize(900, 1000), parentWidget());

    // the first slice runs as soon as the window has shown itself
    m_step.setSingleShot(true);
    m_step.setInterval(0);
    connect(&m_step, &QTimer::timeout, this, &ReportPreview::layOutSome);
    // Each slice re-arms this timer instead of looping, so the window's events run between slices.
    m_step.start();
    // Shows "0 page(s) so far…" until the first slice has added a page.
    updateStatus();
}

// Counts the pages added to the view so far, not the pages the reports will have in the end.
int ReportPreview::pageCount() const
{
    return m_view->pageCount();
}

// Returns false when there is no further report: after the one report of a single preview, after
// run.count reports of a run, or when building a run's report fails. layOutSome() treats any false
// as the end, so a failed report also ends the paging of the reports after it.
bool ReportPreview::startNextReport()
{
    if (m_single) {
        if (m_nextReport > 0)
            return false;
        m_painter = std::make_unique<ReportPainter>(*m_single);
    } else {
        if (m_nextReport >= m_run->count)
            return false;
        if (!m_current) {
            Database &db = m_context.session.db();
            QString error;
            try {
                // Later reports of a run are built on the window's session connection, one at a
                // time, only when the previous one is fully recorded.
                m_current =
                    ReportDocument::build(db, m_run->request(db, m_context.session, m_nextReport));
            } catch (const ReportError &e) {
                error = e.message();
            } catch (const DbError &e) {
                error = e.message();
            } catch (const std::exception &e) {
                error = QString::fromLocal8Bit(e.what());
            }
            if (!m_current) {
                m_context.messages.error(this, QStringLiteral("Error in Printing"), error);
                return false;
            }
        }
        m_painter = std::make_unique<ReportPainter>(*m_current);
    }
    // layOut() needs a painter on a device of the page's size and resolution; a copy is used so
    // the blank page itself stays unpainted for later copies.
    ReportPage probe = *m_blankPage;
    QPainter p(&probe);
    m_pagesOfCurrent = m_painter->layOut(p);
    m_nextPage = 0;
    ++m_nextReport;
    return true;
}

// Paints at least one page per call and stops once kSliceMs has passed or right after the very
// first page. For example, at 15 ms a page, the first call adds one page, and the next adds three
// (15, 30, 45 ms, the last passing 40).
void ReportPreview::layOutSome()
{
    QElapsedTimer spent;
    spent.start();
    int added = 0;
    while (!m_complete) {
        if (!m_painter && !startNextReport()) {
            m_complete = true;
            break;
        }
        ReportPage page = *m_blankPage;
        {
            QPainter p(&page);
            m_painter->paintPage(p, m_nextPage);
        }
        m_view->addPage(page);
        ++added;
        // After a report's last page, both are dropped; a single preview keeps m_single, and its
        // next startNextReport() returns false, which completes the preview.
        if (++m_nextPage >= m_pagesOfCurrent) {
            // a run's report is dropped once its pages are recorded
            m_painter.reset();
            m_current.reset();
        }
        // the first page shows on its own, as soon as it is there
        if (spent.elapsed() >= kSliceMs || pageCount() == 1)
            break;
    }
    updateStatus();
    // completed() is emitted only once, because the timer is not re-armed after m_complete is set.
    if (added > 0)
        Q_EMIT pagesAdded(pageCount());
    if (m_complete)
        Q_EMIT completed();
    else
        m_step.start();
}

void ReportPreview::updateStatus()
{
    const int pages = pageCount();
    m_status->setText(m_complete ? tr("%n page(s)", nullptr, pages)
                                 : tr("%n page(s) so far…", nullptr, pages));
}

// Writes synchronously, starting from the settings' page size, which the report's own page setup
// then overrides.
bool ReportPreview::writePdf(const QString &path, QString *error) const
{
    if (!m_single) {
        if (error)
            *error = QStringLiteral("A run of reports is saved by Save PDF.");
        return false;
    }
    return WriteReportPdf(*m_single, path, error, ProgramPrinter::pageSize(m_context.settings));
}

void ReportPreview::print()
{
    if (JobRunner::refuseWhileRunning(this, this, m_title))
        return;
    bool accepted = false;
    // Either way, the choices made in the dialog go into the shared m_printer, which the print job
    // then prints with.
    if (m_runPrintDialog) {
        accepted = m_runPrintDialog(this, *m_printer);
    } else {
        QPrintDialog dialog(m_printer.get(), this);
        dialog.setWindowTitle(tr("Print %1").arg(m_title));
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (accepted)
        startPrintRun(true, QString());
}

QString ReportPreview::suggestedPdfPath() const
{
    // Falls back to the home folder when the system names no documents folder; the file name ends
    // with the date in dd-MMM-yyyy form.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(ReportFileBaseName(m_title, m_context.session.today()) +
                                 QStringLiteral(".pdf"));
}

void ReportPreview::savePdf()
{
    if (JobRunner::refuseWhileRunning(this, this, m_title))
        return;
    const QString path =
        m_chooseSaveFile ? m_chooseSaveFile(this, suggestedPdfPath())
                         : QFileDialog::getSaveFileName(this, tr("Save PDF"), suggestedPdfPath(),
                                                        tr("PDF files (*.pdf)"));
    // An empty path means the user cancelled the save.
    if (!path.isEmpty())
        startPrintRun(false, path);
}

void ReportPreview::startPrintRun(bool toPrinter, const QString &pdfPath)
{
    // The settings' page size applies only to a PDF; a printer keeps the page setup already on
    // m_printer.
    const QPageSize::PageSizeId pageSize = ProgramPrinter::pageSize(m_context.settings);
    std::shared_ptr<QPrinter> printer = m_printer;
    std::shared_ptr<const ReportDocument> single = m_single;
    std::optional<ReportRun> run = m_run;
    // the job reads a run's reports on its own connection; the one report shown is only
    // read by both
    JobWork work = [=](JobContext &job) {
        PrintRunResult r;
        if (toPrinter)
            r = single ? PrintReportRun(job, single, *printer)
                       : PrintReportRun(job, *run, *printer);
        else
            r = single ? WriteReportRun(job, single, pdfPath, pageSize)
                       : WriteReportRun(job, *run, pdfPath, pageSize);
        return QVariant(QVariantMap{{QStringLiteral("pages"), r.pages},
                                    {QStringLiteral("cancelled"), r.cancelled}});
    };
    const QString caption =
        toPrinter ? tr("Printing %1").arg(m_title) : tr("Saving %1").arg(m_title);
    JobRunner::run(this, m_context, caption, std::move(work),
                   [this, toPrinter, caption](const JobOutcome &outcome) {
                       // a failure has been shown by the job runner under the caption
                       if (!outcome.succeeded()) {
                           Q_EMIT printRunEnded(false);
                           return;
                       }
                       // A cancelled run is reported as information, not as an error, and still
                       // ends with printRunEnded(false).
                       if (outcome.result.toMap().value(QStringLiteral("cancelled")).toBool()) {
                           m_context.messages.information(
                               this, caption,
                               toPrinter ? QStringLiteral("Printing was cancelled. Nothing was "
                                                          "sent to the printer.")
                                         : QStringLiteral("Saving was cancelled. No file was "
                                                          "written."));
                           Q_EMIT printRunEnded(false);
                           return;
                       }
                       Q_EMIT printRunEnded(true);
                   });
}

void ReportPreview::closeEvent(QCloseEvent *event)
{
    // While a job of this window runs, the close is ignored, so the window stays open.
    if (JobRunner::refuseWhileRunning(this, this, m_title)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
