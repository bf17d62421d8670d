/*
 * Exports a Qt item model to an xlsx workbook through libxlsxwriter. ExportGrid checks the grid
 * size and reserves a hidden temporary file beside the target. It then writes a bold header row
 * and every model row through writeCell, which picks the cell type from each value's QVariant type
 * and reports how many characters the cell shows. Formats caches one workbook format per
 * combination of bold, alignment and date, and columnAlignment fixes each column's alignment once
 * before any cell is written. After the last row, column widths are set from the widest cell, the
 * workbook is closed and the temporary file is renamed onto the target.
 */
#include "GridExport.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr int MaxCellText = 32767; // longest text a spreadsheet cell holds
// Bounds for a column width in spreadsheet character units; the clamp in ExportGrid keeps an empty
// column visible and a long-text column from running off the screen.
constexpr double MinWidth = 4.0;
constexpr double MaxWidth = 80.0;

// Takes the alignment from the first data row and falls back to the header, so a model that aligns
// only its cells or only its headers still sets the column.
uint8_t columnAlignment(const QAbstractItemModel &model, int column)
{
    QVariant a;
    if (model.rowCount() > 0)
        a = model.data(model.index(0, column), Qt::TextAlignmentRole);
    if (!a.isValid())
        a = model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
    if (!a.isValid())
        return LXW_ALIGN_NONE;
    // Keeps only the horizontal bits and drops AlignAbsolute, so AlignLeft|AlignAbsolute still
    // counts as left. For example, AlignRight|AlignVCenter keeps just AlignRight and becomes
    // LXW_ALIGN_RIGHT; AlignJustify matches no case and falls to the default.
    const int h = a.toInt() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
    switch (h) {
    case Qt::AlignLeft:
        return LXW_ALIGN_LEFT;
    case Qt::AlignHCenter:
        return LXW_ALIGN_CENTER;
    case Qt::AlignRight:
        return LXW_ALIGN_RIGHT;
    default:
        return LXW_ALIGN_NONE; // general: the spreadsheet aligns by value type
    }
}

// Formats are owned by the workbook; one per distinct combination.
class Formats
{
public:
    explicit Formats(lxw_workbook *wb) : m_wb(wb) {}

    // Hands out the one format for this combination and creates it on first use. Callers can
    // therefore ask again for every cell without adding duplicate formats to the workbook.
    lxw_format *get(bool bold, uint8_t align, bool date)
    {
        // Bit 0 holds bold, bit 1 holds date and the alignment sits above them, so no two
        // combinations share a key. For example, bold with a date and no alignment gives 1|2 = 3.
        const int key = (bold ? 1 : 0) | (date ? 2 : 0) | (align << 2);
        // QHash::value returns a null pointer for a missing key, which sends a first request on to
        // create the format.
        if (lxw_format *f = m_cache.value(key))
            return f;
        lxw_format *f = workbook_add_format(m_wb);
        // Every exported cell gets a thin border, blank cells included, so the grid looks the same
        // in the spreadsheet.
        format_set_border(f, LXW_BORDER_THIN);
        if (bold)
            format_set_bold(f);
        if (align != LXW_ALIGN_NONE)
            format_set_align(f, align);
        if (date)
            format_set_num_format(f, "dd-mmm-yyyy");
        m_cache.insert(key, f);
        return f;
    }

private:
    lxw_workbook *m_wb;
    QHash<int, lxw_format *> m_cache;
};

// Converts to libxlsxwriter's date record, carrying milliseconds as a fraction of a second. For
// example, 12:30:45.250 becomes 45.25 seconds.
lxw_datetime toLxw(const QDateTime &dt)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

// Writes one value keeping its type; *width gets the characters it shows.
lxw_error writeCell(lxw_worksheet *ws, lxw_row_t row, lxw_col_t col, const QVariant &v,
                    Formats &formats, bool bold, uint8_t align, int *width)
{
    // The plain format is fetched first because the blank, number, boolean and text paths all use
    // it.
    lxw_format *plain = formats.get(bold, align, false);
    // A missing value still gets a blank cell so its border is drawn; a width of 0 leaves the
    // column width unchanged.
    if (v.isNull() || !v.isValid()) {
        *width = 0;
        return worksheet_write_blank(ws, row, col, plain);
    }
    switch (v.metaType().id()) {
    // All integer types are written as numbers. The width is the length of their decimal text, so
    // -1234 counts 5.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        *width = v.toString().size();
        return worksheet_write_number(ws, row, col, v.toDouble(), plain);
    // The width counts the 15-digit 'g' form, so 0.1 counts 3 and 1e20 counts 5.
    case QMetaType::Double:
    case QMetaType::Float:
        *width = QString::number(v.toDouble(), 'g', 15).size();
        return worksheet_write_number(ws, row, col, v.toDouble(), plain);
    // The width of 5 fits the longer of the two shown words, FALSE.
    case QMetaType::Bool:
        *width = 5;
        return worksheet_write_boolean(ws, row, col, v.toBool() ? 1 : 0, plain);
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime dt =
            v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        // The spreadsheet's date serials start in 1900, so invalid or earlier dates break out of
        // the switch and reach the text path below.
        if (!dt.isValid() || dt.date().year() < 1900)
            break; // the spreadsheet has no such date: write it as text
        *width = 11;
        // The width of 11 is the length of a dd-mmm-yyyy date.
        lxw_datetime d = toLxw(dt);
        return worksheet_write_datetime(ws, row, col, &d, formats.get(bold, align, true));
    }
    default:
        break;
    }
    // Text is cut at the cell limit, so the reported width never exceeds 32767. An empty result is
    // written as a blank cell instead of an empty string.
    const QString text = v.toString().left(MaxCellText);
    *width = text.size();
    if (text.isEmpty())
        return worksheet_write_blank(ws, row, col, plain);
    return worksheet_write_string(ws, row, col, text.toUtf8().constData(), plain);
}

// Builds a result with ok left false and records left 0.
GridExportResult failure(const QString &message, bool cancelled = false)
{
    GridExportResult r;
    r.message = message;
    r.cancelled = cancelled;
    return r;
}

QString lxwReason(lxw_error err)
{
    return QString::fromUtf8(lxw_strerror(err));
}
} // namespace

// Any early return lets the QTemporaryFile destructor delete the partial file, so the target is
// touched only by the final rename.
GridExportResult ExportGrid(const QAbstractItemModel &model, const QString &xlsxPath,
                            std::function<bool(int done, int total)> progress)
{
    const int rows = model.rowCount();
    const int cols = model.columnCount();
    // An empty grid is refused before any file is created.
    if (rows == 0 || cols == 0)
        return failure(QStringLiteral("Zero records to export"));
    if (cols > MaxExportColumns)
        return failure(
            QStringLiteral("The grid has %1 columns; at most %2 columns can be exported.")
                .arg(cols)
                .arg(MaxExportColumns));

    // Written beside the target and renamed over it only when complete.
    const QFileInfo target(xlsxPath);
    // The temporary file is placed in the target's own directory so the final rename stays within
    // one file system. The leading dot and random suffix keep it apart from the target's name.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return failure(QStringLiteral("Cannot write %1: %2")
                           .arg(QDir::toNativeSeparators(xlsxPath), temp.errorString()));
    // Opening only creates and reserves the name. The handle is closed so libxlsxwriter can write
    // the file by that name, while QTemporaryFile still removes it on destruction.
    temp.close();

    lxw_workbook *wb = workbook_new(QFile::encodeName(temp.fileName()).constData());
    if (!wb)
        return failure(QStringLiteral("Cannot start the spreadsheet file."));
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    Formats formats(wb);

    // Alignment is worked out once per column here instead of once per cell.
    std::vector<uint8_t> align(cols);
    std::vector<int> widths(cols, 0);
    for (int c = 0; c < cols; ++c)
        align[c] = columnAlignment(model, c);

    // Frees the unfinished workbook without writing it. The temporary file is then removed when
    // temp goes out of scope.
    auto abandon = [&](const QString &message, bool cancelled = false) {
        lxw_workbook_free(wb);
        return failure(message, cancelled);
    };

    for (int c = 0; c < cols; ++c) {
        int w = 0;
        const QString header = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // The header goes in row 0, so model row r lands in spreadsheet row r + 1.
        const lxw_error err = writeCell(ws, 0, lxw_col_t(c), header, formats, true, align[c], &w);
        if (err != LXW_NO_ERROR)
            return abandon(lxwReason(err));
        // The header width is the starting point; data rows below may only widen it.
        widths[c] = w + 1; // bold text is a little wider
    }

    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            int w = 0;
            const QVariant v = model.data(model.index(r, c), Qt::DisplayRole);
            const lxw_error err =
                writeCell(ws, lxw_row_t(r + 1), lxw_col_t(c), v, formats, false, align[c], &w);
            if (err != LXW_NO_ERROR)
                return abandon(QStringLiteral("Row %1, column %2: %3")
                                   .arg(r + 1)
                                   .arg(c + 1)
                                   .arg(lxwReason(err)));
            widths[c] = std::max(widths[c], w);
        }
        // Progress is reported after each finished row, for example (1, 500) up to (500, 500). A
        // false return abandons the file and marks the result as cancelled.
        if (progress && !progress(r + 1, rows))
            return abandon(QStringLiteral("Export cancelled"), true);
    }

    for (int c = 0; c < cols; ++c) {
        // Pads the widest text by 10% plus two characters. For example, 10 characters give 13.0,
        // an empty column's 2.0 is raised to 4 and 100 characters' 112.0 is cut to 80.
        const double width = std::clamp(widths[c] * 1.1 + 2.0, MinWidth, MaxWidth);
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), width, nullptr);
    }

    // Because close frees the workbook even on failure, this path must not call abandon.
    const lxw_error err = workbook_close(wb); // frees wb whatever the outcome
    if (err != LXW_NO_ERROR)
        return failure(QStringLiteral("Cannot write %1: %2")
                           .arg(QDir::toNativeSeparators(xlsxPath), lxwReason(err)));

    // rename() replaces an existing file in one step, so the old file is never lost
    if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return failure(QStringLiteral("Cannot write %1: %2")
                           .arg(QDir::toNativeSeparators(xlsxPath),
                                QString::fromLocal8Bit(std::strerror(errno))));
    // After the rename the temporary name is gone; turning off auto-remove stops the destructor
    // from acting on it.
    temp.setAutoRemove(false);

    GridExportResult ok;
    ok.ok = true;
    // records counts data rows only, not the header row.
    ok.records = rows;
    return ok;
}
