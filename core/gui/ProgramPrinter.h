#pragma once

#include "core/report/ReportOrientation.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>

class LocalSettings;
class QPrinter;

// The printer, page size and orientation the program uses for its own print jobs, kept in
// this computer's settings. The desktop's default printer is never changed.
namespace ProgramPrinter {
QString printerName(const LocalSettings &settings); // empty: the desktop's default printer
void setPrinterName(LocalSettings &settings, const QString &name);
QPageSize::PageSizeId pageSize(const LocalSettings &settings); // A4 by default
void setPageSize(LocalSettings &settings, QPageSize::PageSizeId size);
QPageLayout::Orientation orientation(const LocalSettings &settings);
void setOrientation(LocalSettings &settings, QPageLayout::Orientation orientation);
// Applies the program's printer and page size; a report may ask for landscape for this one
// job.
void configure(QPrinter &printer, const LocalSettings &settings,
               ReportOrientation reportOrientation = ReportOrientation::PrinterSetting);
} // namespace ProgramPrinter
