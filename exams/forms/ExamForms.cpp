#include "ExamForms.h"

#include "ResultCompileForm.h"

#include "core/gui/FormRegistry.h"

void registerExamForms(FormRegistry &registry)
{
    registry.add(QStringLiteral("frmResultCompile"),
                 [](AppContext &c) { return new ResultCompileForm(c); });
}
