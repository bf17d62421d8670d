#include "PayrollForms.h"

#include "core/gui/FormRegistry.h"

void registerPayrollForms(FormRegistry &registry)
{
    Q_UNUSED(registry);
}
