#pragma once

class DashboardRegistry;
class ReportRegistry;

// What staff and payroll add to the main window: the dashboard's staff figures and the
// staff and salary reports.
void registerPayrollFigures(DashboardRegistry &dashboard);
void registerPayrollReports(ReportRegistry &reports);
