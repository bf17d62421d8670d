#include "ReportPrintRun.h"

#include "ReportPainter.h"
#include "ShowReport.h"
#include "core/jobs/JobContext.h"
#include "core/report/ReportDocument.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <stdexcept>

PrintRunResult WriteReportRun(JobContext &job, int count,
                              const std::function<ReportRequest(int)> &request,
                              const QString &pdfPath)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw std::runtime_error("Writing a PDF file needs the program's graphical side.");
    PrintRunResult result;
    // QSaveFile writes beside pdfPath and renames on commit; dropped uncommitted, it
    // removes what it wrote
    QSaveFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot write %1: %2").arg(pdfPath, file.errorString()).toStdString());
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("School office"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter;
        for (int i = 0; i < count; ++i) {
            if (job.isCancelled()) {
                result.cancelled = true;
                break;
            }
            const ReportDocument doc = ReportDocument::build(job.db(), request(i));
            if (i == 0) {
                writer.setTitle(doc.title());
                ApplyPageSetup(writer, doc);
                if (!painter.begin(&writer))
                    throw std::runtime_error(
                        QStringLiteral("Cannot paint into %1.").arg(pdfPath).toStdString());
            }
            ReportPainter paint(doc);
            result.pages += paint.paint(painter, writer, i > 0);
            ++result.reports;
            job.progress(i + 1, count, QStringLiteral("Printing %1 of %2").arg(i + 1).arg(count));
        }
        if (painter.isActive())
            painter.end();
    }
    if (result.cancelled || result.reports == 0) {
        file.cancelWriting();
        return result;
    }
    if (!file.commit())
        throw std::runtime_error(
            QStringLiteral("Cannot write %1: %2").arg(pdfPath, file.errorString()).toStdString());
    return result;
}
