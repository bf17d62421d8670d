#pragma once

class DashboardRegistry;
class ReportRegistry;

// What the fees subsystem adds to the main window: the dashboard's fee month and fee
// figures, and the month-wise fee status and sibling fee reports.
void registerFeeFigures(DashboardRegistry &dashboard);
void registerFeeReports(ReportRegistry &reports);
