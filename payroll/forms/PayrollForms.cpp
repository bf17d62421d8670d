#include "PayrollForms.h"

#include "SalaryAdjForm.h"
#include "SalaryGenForm.h"
#include "SalarySheetForm.h"

#include "core/gui/FormRegistry.h"

void registerPayrollForms(FormRegistry &registry)
{
    registry.add(QStringLiteral("frmGenerate"), [](AppContext &c) { return new SalaryGenForm(c); });
    registry.add(QStringLiteral("frmEmpSal"), [](AppContext &c) { return new SalarySheetForm(c); });
    registry.add(QStringLiteral("frmSalaryAdj"),
                 [](AppContext &c) { return new SalaryAdjForm(c); });
}
