#pragma once

class DashboardRegistry;

// What the accounts add to the main window: the dashboard's expenses of the month.
void registerAccountsFigures(DashboardRegistry &dashboard);
