#pragma once

#include "accounts/AccountsContributions.h"
#include "core/DashboardRegistry.h"
#include "core/report/ReportRegistry.h"
#include "fees/FeeContributions.h"
#include "payroll/PayrollContributions.h"
#include "sms/SmsContributions.h"
#include "students/StudentContributions.h"

// Every subsystem's dashboard figures and main-window reports, registered as the program
// does. A test linking this links school_fees, school_payroll, school_accounts and
// school_sms.
struct Contributions
{
    DashboardRegistry dashboard;
    ReportRegistry reports;

    Contributions()
    {
        registerStudentFigures(dashboard);
        registerFeeFigures(dashboard);
        registerPayrollFigures(dashboard);
        registerAccountsFigures(dashboard);
        registerSmsLoadSteps(dashboard);
        registerFeeReports(reports);
        registerStudentReports(reports);
        registerPayrollReports(reports);
    }
};
