/*
 * Writes the rows of a WithdrawalLists query to an .xlsx file through a JobRunner job. ask gets a
 * path from the user and opens the file once it is written. toFile fills an in-memory model from
 * the query inside the job and writes it with ExportGrid. When the job ends, it shows any failure
 * that was not a cancellation and passes done whether the file was written.
 */
#include "QueryExport.h"

#include "core/export/GridExport.h"
#include "core/gui/AppContext.h"
#include "core/gui/JobRunner.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QPointer>
#include <QStandardItemModel>
#include <QUrl>

namespace QueryExport {

void ask(QWidget *parent, AppContext &context, const QString &caption, const QString &fileName,
         const WithdrawalLists::Query &query)
{
    const QString path = QFileDialog::getSaveFileName(parent, caption, fileName,
                                                      QStringLiteral("Spreadsheet (*.xlsx)"));
    // getSaveFileName returns an empty string when the dialog is cancelled.
    if (path.isEmpty())
        return;
    toFile(parent, context, caption, path, query, [path](bool written) {
        if (written)
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    });
}

void toFile(QWidget *parent, AppContext &context, const QString &caption, const QString &path,
            const WithdrawalLists::Query &query, Done done)
{
    // If the parent is destroyed before the job ends, QPointer becomes null, so the error message
    // is shown with no parent instead of a dead widget.
    QPointer<QWidget> owner(parent);
    JobRunner::run(
        parent, context, caption,
        [query, path](JobContext &job) {
            QStandardItemModel sheet;
            FillGrid(job.db(), query.sql, query.binds, &sheet);
            return QVariant::fromValue(ExportGrid(sheet, path, job.progressHook()));
        },
        [owner, &context, caption, done](const JobOutcome &outcome) {
            // This stays false when the job did not succeed, and done is still called with it.
            bool written = false;
            if (outcome.succeeded()) {
                const auto result = outcome.result.value<GridExportResult>();
                written = result.ok;
                // a cancelled export leaves nothing to report
                if (!result.ok && !result.cancelled)
                    context.messages.error(owner, caption, result.message);
            }
            if (done)
                done(written);
        });
}

} // namespace QueryExport
