/*
 * Reads and writes the program's printer name, page size and orientation under the "printer/" keys
 * of the computer's settings, and applies them to a QPrinter.
 */
#include "ProgramPrinter.h"

#include "core/LocalSettings.h"

#include <QPrinter>

namespace ProgramPrinter {

namespace {
// raw() is non-const on LocalSettings, so the const readers cast it away; they only call value()
// on it.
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
    // The size is stored as the int of its PageSizeId; a missing key gives A4.
    return static_cast<QPageSize::PageSizeId>(
        raw(settings).value(QStringLiteral("printer/pageSize"), int(QPageSize::A4)).toInt());
}

QStringList pageSizeChoices()
{
    return {QStringLiteral("A4"), QStringLiteral("Legal"), QStringLiteral("Letter")};
}

QPageSize::PageSizeId pageSizeOfChoice(const QString &choice)
{
    if (choice == QLatin1String("A4"))
        return QPageSize::A4;
    if (choice == QLatin1String("Legal"))
        return QPageSize::Legal;
    // Any choice other than A4 or Legal, including an empty one, gives Letter.
    return QPageSize::Letter;
}

QString pageSizeName(QPageSize::PageSizeId size)
{
    switch (size) {
    case QPageSize::A4:
        return QStringLiteral("A4");
    case QPageSize::Legal:
        return QStringLiteral("Legal");
    case QPageSize::Letter:
        return QStringLiteral("Letter");
    case QPageSize::A3:
        return QStringLiteral("A3");
    default:
        // A3 is named even though it is not offered as a choice; every other id shows as
        // "(Custom)".
        return QStringLiteral("(Custom)");
    }
}

void setPageSize(LocalSettings &settings, QPageSize::PageSizeId size)
{
    settings.raw().setValue(QStringLiteral("printer/pageSize"), int(size));
}

QPageLayout::Orientation orientation(const LocalSettings &settings)
{
    // 1 is stored for landscape; a missing key or any other value reads as portrait.
    return raw(settings).value(QStringLiteral("printer/orientation")).toInt() == 1
               ? QPageLayout::Landscape
               : QPageLayout::Portrait;
}

void setOrientation(LocalSettings &settings, QPageLayout::Orientation o)
{
    settings.raw().setValue(QStringLiteral("printer/orientation"),
                            o == QPageLayout::Landscape ? 1 : 0);
}

void configure(QPrinter &printer, const LocalSettings &settings,
               ReportOrientation reportOrientation)
{
    const QString name = printerName(settings);
    // The name is set only for native output, so PDF output keeps its format; an empty name leaves
    // the printer as it is.
    if (!name.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat)
        printer.setPrinterName(name);
    printer.setPageSize(QPageSize(pageSize(settings)));
    // Only a report's Landscape overrides the stored orientation; any other value uses the stored
    // one.
    printer.setPageOrientation(reportOrientation == ReportOrientation::Landscape
                                   ? QPageLayout::Landscape
                                   : orientation(settings));
}

} // namespace ProgramPrinter
