/*
 * Registers the advance, security and salary report forms under their form names, each with a
 * factory that builds the form on the given application context.
 */
#include "LedgerForms.h"

#include "AdvanceForm.h"
#include "SalaryReportForm.h"
#include "SecurityForm.h"

#include "core/gui/FormRegistry.h"

void registerLedgerForms(FormRegistry &registry)
{
    registry.add(QStringLiteral("frmAdv"), [](AppContext &c) { return new AdvanceForm(c); });
    registry.add(QStringLiteral("frmSecurity"), [](AppContext &c) { return new SecurityForm(c); });
    registry.add(QStringLiteral("frmSalaryRep"),
                 [](AppContext &c) { return new SalaryReportForm(c); });
}
