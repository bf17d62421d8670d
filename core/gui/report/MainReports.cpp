#include "MainReports.h"

#include "ShowReport.h"
#include "core/Session.h"
#include "core/gui/AppContext.h"
#include "core/report/MainReportQueries.h"

void printMonthWiseFeeStatus(AppContext &ctx, QWidget *parent)
{
    ShowReport(ctx, monthWiseFeeStatusRequest(), parent);
}

void printSiblingFeeReport(AppContext &ctx, QWidget *parent)
{
    ShowReport(ctx, siblingFeeReportRequest(ctx.session.CurFeeMonth), parent);
}

void printClassStrength(AppContext &ctx, QWidget *parent)
{
    ShowReport(ctx, classStrengthRequest(), parent);
}

void printSiblingGroups(AppContext &ctx, QWidget *parent)
{
    ShowReport(ctx, siblingGroupsRequest(), parent);
}

void printBlankAdmissionForm(AppContext &ctx, QWidget *parent)
{
    ShowReport(ctx, blankAdmissionFormRequest(ctx.session.SchoolName, ctx.session.SchoolAddress),
               parent);
}
