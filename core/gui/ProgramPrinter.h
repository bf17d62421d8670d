#pragma once

#include "core/report/ReportOrientation.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

class LocalSettings;
class QPrinter;

// The printer, page size and orientation the program uses for its own print jobs, kept in
// this computer's settings. The desktop's default printer is never changed.
namespace ProgramPrinter {
// Said instead of "Setting saved succesfully." when the computer has no printer: the page
// settings are kept all the same, for PDF files and for a printer added later.
inline const QString NoPrinterMessage =
    QStringLiteral("There is no printer on this computer. The page size and orientation are "
                   "kept for PDF files and for a printer added later.");
QString printerName(const LocalSettings &settings); // empty: the desktop's default printer
void setPrinterName(LocalSettings &settings, const QString &name);
QPageSize::PageSizeId pageSize(const LocalSettings &settings); // A4 by default
// The sizes offered ("A4", "Legal", "Letter"); any other choice means Letter.
QStringList pageSizeChoices();
QPageSize::PageSizeId pageSizeOfChoice(const QString &choice);
// "A4", "Legal", "Letter", "A3", else "(Custom)".
QString pageSizeName(QPageSize::PageSizeId size);
void setPageSize(LocalSettings &settings, QPageSize::PageSizeId size);
QPageLayout::Orientation orientation(const LocalSettings &settings);
void setOrientation(LocalSettings &settings, QPageLayout::Orientation orientation);
// Applies the program's printer and page size; a report may ask for landscape for this one
// job.
void configure(QPrinter &printer, const LocalSettings &settings,
               ReportOrientation reportOrientation = ReportOrientation::PrinterSetting);
} // namespace ProgramPrinter
