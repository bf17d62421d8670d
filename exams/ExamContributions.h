#pragma once

class ReportRegistry;

// What the examinations subsystem adds to the main window's reports.
void registerExamReports(ReportRegistry &reports);
