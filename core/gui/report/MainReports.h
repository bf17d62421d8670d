#pragma once

#include "core/MainCommands.h"

struct AppContext;
class QWidget;

// Prints the report of a main-window command (the subsystem that owns its data contributed
// it to ctx.reports) in a preview window. Rights are the caller's to test. Errors, and a
// report nobody contributed, show "Error in Printing"; false then.
bool printMainReport(AppContext &ctx, MainCommands::Builtin builtin, QWidget *parent);

inline const QString ReportMissingMessage =
    QStringLiteral("This report is not available in this program.");
