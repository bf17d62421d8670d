#pragma once

#include "core/report/ReportDocument.h"
#include "core/report/ReportRun.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

struct AppContext;
class QLabel;
class QPrinter;
class ReportPageView;
class ReportPage;
class ReportPainter;
class QCloseEvent;

// The print preview of a report, or of a run of reports (a class's profiles), a window of
// its own that does not block the program, with Print (to a printer picked in the print
// dialog) and Save PDF. Pages are laid out a few at a time between the window's events, so
// the first pages show at once and the window answers while the rest come. Print and Save
// PDF run as a print job in the job runner, page by page with progress and Cancel.
class ReportPreview : public QWidget
{
    Q_OBJECT
public:
    // One report already read.
    ReportPreview(AppContext &context, ReportDocument doc, QWidget *parent = nullptr);
    // A run of reports; first is its report 0, already read.
    ReportPreview(AppContext &context, ReportRun run, ReportDocument first,
                  QWidget *parent = nullptr);
    ~ReportPreview() override;

    QString title() const { return m_title; }
    // The report shown when it is one report; nothing for a run.
    const ReportDocument *document() const { return m_single.get(); }
    ReportPageView *pageView() const { return m_view; }
    // The pages shown so far, and whether every page is there.
    int pageCount() const;
    bool isComplete() const { return m_complete; }

    // Writes the report as a PDF file at once; false with the reason in error when it
    // cannot. A run of reports is written by savePdf() only.
    bool writePdf(const QString &path, QString *error) const;

    // Where "Save PDF" starts: the user's documents folder, the report's title and the date.
    QString suggestedPdfPath() const;
    // Asks where to save (empty: cancelled), starting from suggested. Tests give their own.
    using SaveFileChooser = std::function<QString(QWidget *parent, const QString &suggested)>;
    void setSaveFileChooser(SaveFileChooser chooser) { m_chooseSaveFile = std::move(chooser); }
    // Whether the print dialog was accepted. Tests give their own.
    using PrintDialogRunner = std::function<bool(QWidget *parent, QPrinter &printer)>;
    void setPrintDialogRunner(PrintDialogRunner runner) { m_runPrintDialog = std::move(runner); }

public Q_SLOTS:
    void print();
    void savePdf();

Q_SIGNALS:
    void pagesAdded(int pages);
    void completed();
    // A print or save job ended; ok when every page was written.
    void printRunEnded(bool ok);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setUp();
    void layOutSome();
    bool startNextReport();
    void updateStatus();
    void startPrintRun(bool toPrinter, const QString &pdfPath);

    AppContext &m_context;
    QString m_title;
    std::optional<ReportRun> m_run;
    std::shared_ptr<const ReportDocument> m_single; // the report, when not a run
    std::shared_ptr<QPrinter> m_printer;            // a print job shares it while it runs
    std::unique_ptr<ReportPage> m_blankPage;        // a page of the printer's size, to record on
    ReportPageView *m_view = nullptr;
    QLabel *m_status = nullptr;
    SaveFileChooser m_chooseSaveFile;
    PrintDialogRunner m_runPrintDialog;

    // laying out: the report being paged and the next page of it
    QTimer m_step;
    int m_nextReport = 0;
    std::optional<ReportDocument> m_current;
    std::unique_ptr<ReportPainter> m_painter;
    int m_nextPage = 0;
    int m_pagesOfCurrent = 0;
    bool m_complete = false;
};
