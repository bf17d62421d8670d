/*
 * Registers five form factories, each under the name the application opens that form by, and adds
 * the admission form's fee tabs as one group. Each factory builds a new form from the application
 * context it is given.
 */
#include "FeeForms.h"

#include "AdmissionFeeTabs.h"
#include "FeeAdjForm.h"
#include "FeeGenForm.h"
#include "FeeStructureForm.h"
#include "WithdrawalBalanceForm.h"
#include "WithdrawalReportForm.h"

#include "core/gui/FormRegistry.h"
#include "students/forms/StudentTabRegistry.h"

void registerFeeForms(FormRegistry &registry, StudentTabRegistry &studentTabs)
{
    registry.add(QStringLiteral("frmFeeGen"), [](AppContext &c) { return new FeeGenForm(c); });
    registry.add(QStringLiteral("frmFee"), [](AppContext &c) { return new FeeStructureForm(c); });
    registry.add(QStringLiteral("frmFeeAdj"), [](AppContext &c) { return new FeeAdjForm(c); });
    registry.add(QStringLiteral("frmWDBal"),
                 [](AppContext &c) { return new WithdrawalBalanceForm(c); });
    registry.add(QStringLiteral("frmWDRep"),
                 [](AppContext &c) { return new WithdrawalReportForm(c); });
    studentTabs.addGroup(makeAdmissionFeeTabs);
}
