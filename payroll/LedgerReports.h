#pragma once

class ReportRegistry;

// The advance and security ledgers' reports and the salary sheet, printable by name.
void registerLedgerReports(ReportRegistry &reports);
