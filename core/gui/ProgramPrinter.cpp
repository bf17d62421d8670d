#include "ProgramPrinter.h"

#include "core/LocalSettings.h"

#include <QPrinter>

namespace ProgramPrinter {

namespace {
QSettings &raw(const LocalSettings &s)
{
    return const_cast<LocalSettings &>(s).raw();
}
} // namespace

QString printerName(const LocalSettings &settings)
{
    return raw(settings).value(QStringLiteral("printer/name")).toString();
}

void setPrinterName(LocalSettings &settings, const QString &name)
{
    settings.raw().setValue(QStringLiteral("printer/name"), name);
}

QPageSize::PageSizeId pageSize(const LocalSettings &settings)
{
    return static_cast<QPageSize::PageSizeId>(
        raw(settings).value(QStringLiteral("printer/pageSize"), int(QPageSize::A4)).toInt());
}

void setPageSize(LocalSettings &settings, QPageSize::PageSizeId size)
{
    settings.raw().setValue(QStringLiteral("printer/pageSize"), int(size));
}

QPageLayout::Orientation orientation(const LocalSettings &settings)
{
    return raw(settings).value(QStringLiteral("printer/orientation")).toInt() == 1
               ? QPageLayout::Landscape
               : QPageLayout::Portrait;
}

void setOrientation(LocalSettings &settings, QPageLayout::Orientation o)
{
    settings.raw().setValue(QStringLiteral("printer/orientation"), o == QPageLayout::Landscape ? 1 : 0);
}

void configure(QPrinter &printer, const LocalSettings &settings,
               ReportOrientation reportOrientation)
{
    const QString name = printerName(settings);
    if (!name.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat)
        printer.setPrinterName(name);
    printer.setPageSize(QPageSize(pageSize(settings)));
    printer.setPageOrientation(reportOrientation == ReportOrientation::Landscape
                                   ? QPageLayout::Landscape
                                   : orientation(settings));
}

} // namespace ProgramPrinter
