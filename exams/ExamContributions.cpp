#include "ExamContributions.h"

#include "core/report/ReportRegistry.h"

void registerExamReports(ReportRegistry &reports)
{
    Q_UNUSED(reports);
}
