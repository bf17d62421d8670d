#pragma once

// How a report's pages are turned: as the program's printer settings say, or as the layout
// asks (wide tables landscape).
enum class ReportOrientation {
    PrinterSetting,
    Portrait,
    Landscape,
};
