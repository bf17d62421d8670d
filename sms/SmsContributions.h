#pragma once

class DashboardRegistry;

// What SMS messaging adds to the main window: the gateway rows made ready at each
// dashboard load.
void registerSmsLoadSteps(DashboardRegistry &dashboard);
