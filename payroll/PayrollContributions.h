#pragma once

class DashboardRegistry;

// What staff and payroll add to the main window: the dashboard's staff figures.
void registerPayrollFigures(DashboardRegistry &dashboard);
