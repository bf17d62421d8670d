#pragma once

class ReportRegistry;

// The students' certificates, printed by name from the command line (the forms print them
// from the student search).
void registerCertificateReports(ReportRegistry &reports);
