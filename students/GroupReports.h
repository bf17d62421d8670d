#pragma once

class ReportRegistry;

// The printouts of the student groups, parental instructions and complaints forms, listed so
// that every layout prints by name from the command line.
void registerGroupReports(ReportRegistry &reports);
