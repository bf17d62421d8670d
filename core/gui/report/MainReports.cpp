/*
 * Asks the session's report registry for the request of a built-in command and opens it in a
 * preview, showing an error when there is no request.
 */
#include "MainReports.h"

#include "ShowReport.h"
#include "core/Session.h"
#include "core/gui/AppContext.h"
#include "core/gui/Messages.h"
#include "core/report/ReportRegistry.h"

bool printMainReport(AppContext &ctx, MainCommands::Builtin builtin, QWidget *parent)
{
    // An absent registry is treated like a command with no report.
    const std::optional<ReportRequest> request =
        ctx.reports ? ctx.reports->request(builtin, ctx.session) : std::nullopt;
    if (!request) {
        ctx.messages.error(parent, QStringLiteral("Error in Printing"), ReportMissingMessage);
        return false;
    }
    return ShowReport(ctx, *request, parent) != nullptr;
}
