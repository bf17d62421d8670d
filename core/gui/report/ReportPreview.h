#pragma once

#include "core/report/ReportDocument.h"

#include <QWidget>

#include <functional>
#include <memory>

struct AppContext;
class QPrinter;
class QPrintPreviewWidget;

// The print preview of one report, a window of its own that does not block the program,
// with Print (to a printer picked in the print dialog) and Save PDF.
class ReportPreview : public QWidget
{
    Q_OBJECT
public:
    ReportPreview(AppContext &context, ReportDocument doc, QWidget *parent = nullptr);
    ~ReportPreview() override;

    const ReportDocument &document() const { return m_doc; }
    QPrintPreviewWidget *previewWidget() const { return m_preview; }
    int pageCount() const;

    // Writes the report as a PDF file; false with the reason in error when it cannot.
    bool writePdf(const QString &path, QString *error) const;

    // Where "Save PDF" starts: the user's documents folder, the report's title and the date.
    QString suggestedPdfPath() const;
    // Asks where to save (empty: cancelled), starting from suggested. Tests give their own.
    using SaveFileChooser = std::function<QString(QWidget *parent, const QString &suggested)>;
    void setSaveFileChooser(SaveFileChooser chooser) { m_chooseSaveFile = std::move(chooser); }

public Q_SLOTS:
    void print();
    void savePdf();

private:
    AppContext &m_context;
    ReportDocument m_doc;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_preview = nullptr;
    SaveFileChooser m_chooseSaveFile;
};
