#include "PayrollForms.h"

#include "LedgerForms.h"

#include "core/gui/FormRegistry.h"

void registerPayrollForms(FormRegistry &registry)
{
    registerLedgerForms(registry);
}
