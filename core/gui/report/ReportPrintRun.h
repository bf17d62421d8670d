#pragma once

#include "core/report/ReportRequest.h"

#include <QList>
#include <QString>

#include <functional>

class JobContext;

struct PrintRunResult
{
    int reports = 0; // reports written
    int pages = 0;
    bool cancelled = false;
};

// A print run: many reports (a class's profiles, a month's receipts) written one after
// another into one PDF file, the page setup of the first report for all. Each report is
// built, painted and dropped before the next is built, so memory does not grow with the
// pages. Cancel stops the run between reports. The file is written under a temporary name
// and takes pdfPath only when complete: a cancelled or failed run leaves nothing there.
// request(i) gives report i of count, reading what it needs from the job's connection.
// Throws ReportError or DbError when a report cannot be made, std::runtime_error when the
// file cannot be written; needs a QGuiApplication.
PrintRunResult WriteReportRun(JobContext &job, int count,
                              const std::function<ReportRequest(int)> &request,
                              const QString &pdfPath);
