#pragma once

#include "core/report/ReportOrientation.h"
#include "core/report/ReportRequest.h"
#include "core/report/ReportRun.h"

#include <QDate>
#include <QPageSize>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

struct AppContext;
class Database;
class QPagedPaintDevice;
class QWidget;
class ReportDocument;
class ReportPreview;

// Printing a report. Every failure (a missing layout, a failing query, a printer that
// cannot be used) shows its description titled "Error in Printing" and prints nothing.

// Shows the report in a print preview window that does not block (orientation, logo and
// header as in ReportRequest). Returns the window, or nullptr after an error.
ReportPreview *ShowReport(AppContext &context, const QString &layout, const QString &sql,
                          const QVariantList &binds, ReportOrientation orientation, bool logo,
                          bool header, QWidget *parent, const QVariantMap &labels = {});
ReportPreview *ShowReport(AppContext &context, const ReportRequest &request, QWidget *parent);
// The reports of a run (a class's profiles) in one preview, the pages of report after report;
// its Print and Save PDF are print runs. Report 0 is read first, so an error shows before
// the window does; nullptr then, or when the run has no report.
ReportPreview *ShowReportRun(AppContext &context, const ReportRun &run, QWidget *parent);

// Prints the report on the program's printer without a preview; false after an error.
bool PrintReportDirectly(AppContext &context, const ReportRequest &request, QWidget *parent);

// Writes the report as an A4 (or pageSize) PDF file; false with the reason in error. Needs a
// QGuiApplication.
bool WriteReportPdf(Database &db, const ReportRequest &request, const QString &pdfPath,
                    QString *error);
bool WriteReportPdf(const ReportDocument &doc, const QString &pdfPath, QString *error,
                    QPageSize::PageSizeId pageSize = QPageSize::A4);

// Paints the report on a printer or PDF writer set up by the caller; returns the pages
// painted (0 when the device cannot be painted on).
int PaintReport(const ReportDocument &doc, QPagedPaintDevice &device);

// The name a saved or printed copy of a report is offered under: its title and the date
// ("Fee Structure 13-Dec-2026"), without characters a file name cannot hold; no extension.
QString ReportFileBaseName(const QString &title, const QDate &date);

// The margins every report page gets.
void SetReportMargins(QPagedPaintDevice &device);
// The paper, orientation and margins the report's layout asks for; what it leaves open
// stays as the device has it.
void ApplyPageSetup(QPagedPaintDevice &device, const ReportDocument &doc);
