#include "ExamForms.h"

#include "DmcForm.h"

#include "core/gui/FormRegistry.h"

void registerExamForms(FormRegistry &registry)
{
    registry.add(QStringLiteral("frmDMC"), [](AppContext &c) { return new DmcForm(c); });
}
