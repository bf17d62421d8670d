#pragma once

// How a report's pages are turned: as the program's printer settings say, or landscape for
// this one print job (wide tables).
enum class ReportOrientation {
    PrinterSetting,
    Landscape,
};
