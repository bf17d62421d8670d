#pragma once

#include "core/report/ReportRequest.h"
#include "core/report/ReportRun.h"

#include <QList>
#include <QPageSize>
#include <QString>

#include <functional>
#include <memory>

class JobContext;
class QPrinter;
class ReportDocument;

struct PrintRunResult
{
    int reports = 0; // reports written
    int pages = 0;
    bool cancelled = false;
};

// A print run: many reports (a class's profiles, a month's receipts) written one after
// another into one PDF file or one print job, the page setup of the first report for all.
// Each report is built, painted page by page and dropped before the next is built, so memory
// does not grow with the pages. Progress is reported per page; Cancel stops the run between
// pages. The file is written under a temporary name and takes pdfPath only when complete: a
// cancelled or failed run leaves nothing there, and a cancelled print job is discarded.
// Throws ReportError or DbError when a report cannot be made, std::runtime_error when the
// file cannot be written or the printer not used; needs a QGuiApplication.
PrintRunResult WriteReportRun(JobContext &job, const ReportRun &run, const QString &pdfPath,
                              QPageSize::PageSizeId pageSize = QPageSize::A4);
PrintRunResult PrintReportRun(JobContext &job, const ReportRun &run, QPrinter &printer);
// request(i) gives report i of count from the job's connection.
PrintRunResult WriteReportRun(JobContext &job, int count,
                              const std::function<ReportRequest(int)> &request,
                              const QString &pdfPath);
// One report already read, printed the same way (its data are only read meanwhile).
PrintRunResult WriteReportRun(JobContext &job, std::shared_ptr<const ReportDocument> doc,
                              const QString &pdfPath, QPageSize::PageSizeId pageSize);
PrintRunResult PrintReportRun(JobContext &job, std::shared_ptr<const ReportDocument> doc,
                              QPrinter &printer);
