/*
 * Registers every staff and salary form under its form name, starting with the ledger forms
 * through registerLedgerForms and then adding the staff category, designation, employee, staff,
 * experience certificate, salary generation, salary sheet and salary adjustment forms. Each entry
 * is a factory that builds its form on the application context passed to it.
 */
#include "PayrollForms.h"

#include "DesignationForm.h"
#include "EmpForm.h"
#include "ExpCertForm.h"
#include "LedgerForms.h"
#include "SalaryAdjForm.h"
#include "SalaryGenForm.h"
#include "SalarySheetForm.h"
#include "StaffCategForm.h"
#include "StaffForm.h"

#include "core/gui/FormRegistry.h"

void registerPayrollForms(FormRegistry &registry)
{
    registerLedgerForms(registry);
    registry.add(QStringLiteral("frmStaffCateg"),
                 [](AppContext &c) -> ChildForm * { return new StaffCategForm(c); });
    registry.add(QStringLiteral("frmDesignation"),
                 [](AppContext &c) -> ChildForm * { return new DesignationForm(c); });
    registry.add(QStringLiteral("frmEmp"),
                 [](AppContext &c) -> ChildForm * { return new EmpForm(c); });
    registry.add(QStringLiteral("frmStaff"),
                 [](AppContext &c) -> ChildForm * { return new StaffForm(c); });
    registry.add(QStringLiteral("frmExpCert"),
                 [](AppContext &c) -> ChildForm * { return new ExpCertForm(c); });
    registry.add(QStringLiteral("frmGenerate"), [](AppContext &c) { return new SalaryGenForm(c); });
    registry.add(QStringLiteral("frmEmpSal"), [](AppContext &c) { return new SalarySheetForm(c); });
    registry.add(QStringLiteral("frmSalaryAdj"),
                 [](AppContext &c) { return new SalaryAdjForm(c); });
}
