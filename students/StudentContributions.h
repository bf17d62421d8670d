#pragma once

class DashboardRegistry;
class ReportRegistry;

// What the students subsystem adds to the main window: the dashboard's student figures and
// the class strength, sibling groups and blank admission form reports.
void registerStudentFigures(DashboardRegistry &dashboard);
void registerStudentReports(ReportRegistry &reports);
