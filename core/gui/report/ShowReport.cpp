/*
 * Turns a ReportRequest or a run into a preview window, a direct print or a PDF file, and provides
 * the file name and page setup helpers. Each entry point builds its document through
 * buildDocument, which turns a ReportError, DbError or other std::exception into a message. A
 * failure is then either shown under "Error in Printing" or returned through an error string.
 * ApplyPageSetup carries the document's paper, orientation and margins onto a device before
 * ReportPainter lays out on it. WriteReportPdf writes through an OutputFile, so a file appears at
 * the path only after painting and the commit both succeed.
 */
#include "ShowReport.h"

#include "core/export/OutputFile.h"

#include "ReportPainter.h"
#include "ReportPreview.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/gui/AppContext.h"
#include "core/gui/Messages.h"
#include "core/gui/ProgramPrinter.h"
#include "core/report/ReportDocument.h"
#include "core/report/ReportError.h"

#include <QGuiApplication>
#include <QHash>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>

#include <optional>

namespace {
const QString kErrorTitle = QStringLiteral("Error in Printing");

// The document, or nullopt with the reason in error.
std::optional<ReportDocument> buildDocument(Database &db, const ReportRequest &request,
                                            QString *error)
{
    // error must not be null; it is written without a check on every failure.
    try {
        return ReportDocument::build(db, request);
    } catch (const ReportError &e) {
        *error = e.message();
    } catch (const DbError &e) {
        *error = e.message();
    } catch (const std::exception &e) {
        *error = QString::fromLocal8Bit(e.what());
    }
    return std::nullopt;
}
} // namespace

// For example, the title "  Fees: Term 1  " is simplified to "Fees: Term 1", its colon becomes a
// dash ("Fees- Term 1"), and the date is appended after a space; an empty or all-unsafe title
// becomes "Report".
QString ReportFileBaseName(const QString &title, const QDate &date)
{
    QString name = title.simplified();
    // Matches the characters Windows does not allow in file names, and the control characters.
    static const QRegularExpression unsafe(QStringLiteral(R"([/\\:*?"<>|]|[\x00-\x1f])"));
    name.replace(unsafe, QStringLiteral("-"));
    // a leading dot would hide the file
    while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    name = name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Report");
    return name + QLatin1Char(' ') + date.toString(QStringLiteral("dd-MMM-yyyy"));
}

void SetReportMargins(QPagedPaintDevice &device)
{
    // Sets 12 mm on every side.
    device.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

void ApplyPageSetup(QPagedPaintDevice &device, const ReportDocument &doc)
{
    // An empty paper name keeps the device's paper, and an unknown name gives A4. An orientation
    // other than Portrait or Landscape keeps the device's own. The margins are always set, in
    // millimetres, the same on all four sides: a margin of 15 gives 15 mm each.
    const PageSetup &page = doc.pageSetup();
    static const QHash<QString, QPageSize::PageSizeId> papers = {
        {QStringLiteral("A4"), QPageSize::A4},
        {QStringLiteral("A5"), QPageSize::A5},
        {QStringLiteral("Letter"), QPageSize::Letter},
        {QStringLiteral("Legal"), QPageSize::Legal},
    };
    if (!page.paper.isEmpty())
        device.setPageSize(QPageSize(papers.value(page.paper, QPageSize::A4)));
    if (page.orientation == PageSetup::Orientation::Portrait)
        device.setPageOrientation(QPageLayout::Portrait);
    else if (page.orientation == PageSetup::Orientation::Landscape)
        device.setPageOrientation(QPageLayout::Landscape);
    const double m = page.margins;
    device.setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Millimeter);
}

int PaintReport(const ReportDocument &doc, QPagedPaintDevice &device)
{
    // Returns the pages painted, 0 when the device cannot be painted on.
    ReportPainter painter(doc);
    return painter.paint(device);
}

ReportPreview *ShowReport(AppContext &context, const QString &layout, const QString &sql,
                          const QVariantList &binds, ReportOrientation orientation, bool logo,
                          bool header, QWidget *parent, const QVariantMap &labels)
{
    // Packs the old argument list into a request; orientation is ignored because the layout sets
    // it.
    ReportRequest r;
    r.layout = layout;
    r.sql = sql;
    r.binds = binds;
    Q_UNUSED(orientation); // the layout turns its pages
    r.logo = logo;
    r.header = header;
    r.labels = labels;
    return ShowReport(context, r, parent);
}

ReportPreview *ShowReport(AppContext &context, const ReportRequest &request, QWidget *parent)
{
    QString error;
    std::optional<ReportDocument> doc = buildDocument(context.session.db(), request, &error);
    if (!doc) {
        context.messages.error(parent, kErrorTitle, error);
        return nullptr;
    }
    // The preview is its own window and deletes itself on close, so the caller need not keep or
    // free the returned pointer.
    auto *preview = new ReportPreview(context, std::move(*doc), parent);
    preview->show();
    preview->raise();
    preview->activateWindow();
    return preview;
}

ReportPreview *ShowReportRun(AppContext &context, const ReportRun &run, QWidget *parent)
{
    // An empty run shows a notice and opens no window.
    if (run.count <= 0) {
        context.messages.information(parent, run.title,
                                     QStringLiteral("There is nothing to print."));
        return nullptr;
    }
    QString error;
    std::optional<ReportDocument> first;
    // run.request() runs outside buildDocument's own handlers, so its exceptions are caught here;
    // building report 0 here lets an error show before any window opens.
    try {
        first = buildDocument(context.session.db(),
                              run.request(context.session.db(), context.session, 0), &error);
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    }
    if (!first) {
        context.messages.error(parent, kErrorTitle, error);
        return nullptr;
    }
    auto *preview = new ReportPreview(context, run, std::move(*first), parent);
    preview->show();
    preview->raise();
    preview->activateWindow();
    return preview;
}

// Prints at once without a dialog, to the printer the program's settings give, and returns false
// after showing why when that printer cannot be used.
bool PrintReportDirectly(AppContext &context, const ReportRequest &request, QWidget *parent)
{
    QString error;
    std::optional<ReportDocument> doc = buildDocument(context.session.db(), request, &error);
    if (!doc) {
        context.messages.error(parent, kErrorTitle, error);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    ProgramPrinter::configure(printer, context.settings, doc->orientation());
    ApplyPageSetup(printer, *doc);
    printer.setDocName(doc->title());
    if (!printer.isValid() || PaintReport(*doc, printer) == 0) {
        const QString name = printer.printerName();
        context.messages.error(parent, kErrorTitle,
                               name.isEmpty()
                                   ? QStringLiteral("No printer can be used on this computer.")
                                   : QStringLiteral("The printer %1 cannot be used.").arg(name));
        return false;
    }
    return true;
}

bool WriteReportPdf(Database &db, const ReportRequest &request, const QString &pdfPath,
                    QString *error)
{
    QString why;
    std::optional<ReportDocument> doc = buildDocument(db, request, &why);
    if (!doc) {
        if (error)
            *error = why;
        return false;
    }
    // The call gives no page size, so the header's default one applies.
    return WriteReportPdf(*doc, pdfPath, error);
}

bool WriteReportPdf(const ReportDocument &doc, const QString &pdfPath, QString *error,
                    QPageSize::PageSizeId pageSize)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // fonts and painting belong to the graphical side of Qt
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return fail(QStringLiteral("Writing a PDF file needs the program's graphical side."));
    // OutputFile writes under a temporary name; the file reaches pdfPath only through commit().
    OutputFile file(pdfPath);
    if (!file.open())
        return fail(QStringLiteral("Cannot write %1: %2").arg(pdfPath, file.errorString()));
    {
        QPdfWriter writer(file.device());
        writer.setTitle(doc.title());
        writer.setCreator(QStringLiteral("School office"));
        writer.setPageSize(QPageSize(pageSize));
        writer.setPageOrientation(QPageLayout::Portrait);
        ApplyPageSetup(writer, doc);
        // With no page painted, the temporary file is dropped, so no file is left at pdfPath.
        if (PaintReport(doc, writer) == 0) {
            file.cancel();
            return fail(QStringLiteral("Cannot paint the report into %1.").arg(pdfPath));
        }
    }
    // A full disk or another write error shows up here, as a failed commit.
    if (!file.commit())
        return fail(QStringLiteral("Cannot write %1: %2").arg(pdfPath, file.errorString()));
    return true;
}
