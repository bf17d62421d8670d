#include "ReportPreview.h"

#include "ShowReport.h"
#include "core/Session.h"
#include "core/gui/AppContext.h"
#include "core/gui/Messages.h"
#include "core/gui/ProgramPrinter.h"
#include "core/gui/WindowFit.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

ReportPreview::ReportPreview(AppContext &context, ReportDocument doc, QWidget *parent)
    : QWidget(parent, Qt::Window), m_context(context), m_doc(std::move(doc)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_doc.title());
    ProgramPrinter::configure(*m_printer, m_context.settings, m_doc.orientation());
    ApplyPageSetup(*m_printer, m_doc);
    // the print dialog offers this name when printing to a file
    m_printer->setDocName(ReportFileBaseName(m_doc.title(), m_context.session.today()));

    auto *bar = new QToolBar(this);
    QAction *print = bar->addAction(tr("Print"), this, &ReportPreview::print);
    print->setObjectName(QStringLiteral("actPrint"));
    print->setShortcut(QKeySequence::Print);
    QAction *pdf = bar->addAction(tr("Save PDF"), this, &ReportPreview::savePdf);
    pdf->setObjectName(QStringLiteral("actSavePdf"));
    bar->addSeparator();

    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("preview"));
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { PaintReport(m_doc, *printer); });
    bar->addAction(tr("Zoom In"), m_preview, [this] { m_preview->zoomIn(); });
    bar->addAction(tr("Zoom Out"), m_preview, [this] { m_preview->zoomOut(); });
    bar->addAction(tr("Fit Width"), m_preview, &QPrintPreviewWidget::fitToWidth);
    bar->addAction(tr("Whole Page"), m_preview, &QPrintPreviewWidget::fitInView);
    bar->addSeparator();
    QAction *close = bar->addAction(tr("Close"), this, &QWidget::close);
    close->setShortcut(QKeySequence(Qt::Key_Escape));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_preview);
    // a page high where the screen has room, never past its edges
    WindowFit::fitOnScreen(this, QSize(900, 1000), parent);
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::pageCount() const
{
    return m_preview->pageCount();
}

bool ReportPreview::writePdf(const QString &path, QString *error) const
{
    return WriteReportPdf(m_doc, path, error, ProgramPrinter::pageSize(m_context.settings));
}

void ReportPreview::print()
{
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(tr("Print %1").arg(m_doc.title()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (PaintReport(m_doc, *m_printer) == 0)
        m_context.messages.error(
            this, QStringLiteral("Error in Printing"),
            QStringLiteral("The printer %1 cannot be used.").arg(m_printer->printerName()));
}

QString ReportPreview::suggestedPdfPath() const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(ReportFileBaseName(m_doc.title(), m_context.session.today()) +
                                 QStringLiteral(".pdf"));
}

void ReportPreview::savePdf()
{
    const QString path =
        m_chooseSaveFile ? m_chooseSaveFile(this, suggestedPdfPath())
                         : QFileDialog::getSaveFileName(this, tr("Save PDF"), suggestedPdfPath(),
                                                        tr("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!writePdf(path, &error))
        m_context.messages.error(this, QStringLiteral("Error in Printing"), error);
}
