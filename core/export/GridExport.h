#pragma once

#include <QString>

#include <functional>

class QAbstractItemModel;

struct GridExportResult
{
    bool ok = false;
    bool cancelled = false;
    QString message; // why it failed; empty on success
    int records = 0; // rows written below the header
};

// Largest number of columns a grid export writes (column letters A to Z).
inline constexpr int MaxExportColumns = 26;

// Writes the model to a spreadsheet file at xlsxPath: row 1 holds every column's header in
// bold, each model row follows, all cells with a thin border, column widths fitted to their
// contents and each column aligned as the model aligns it (Qt::TextAlignmentRole of its
// first row, else of its header). Values keep their type: numbers stay numbers, dates are
// dates, text stays text. progress(done, total) is called after each row; returning false
// cancels. Nothing is written unless the whole export succeeds, so a failed or cancelled
// export leaves any file already at xlsxPath as it was.
GridExportResult ExportGrid(const QAbstractItemModel &model, const QString &xlsxPath,
                            std::function<bool(int done, int total)> progress = {});
