/*
 * Registers five examination forms with the registry, each under the name other code opens it by
 * (the marks entry form opens frmResultCompile this way), with a lambda that builds a new form
 * from the given context.
 */
#include "ExamForms.h"

#include "DmcForm.h"
#include "ExamForm.h"
#include "MarksEntryForm.h"
#include "ResultCompileForm.h"
#include "SubjectForm.h"

#include "core/gui/FormRegistry.h"

void registerExamForms(FormRegistry &registry)
{
    registry.add(QStringLiteral("frmSubject"), [](AppContext &c) { return new SubjectForm(c); });
    registry.add(QStringLiteral("frmExam"), [](AppContext &c) { return new ExamForm(c); });
    registry.add(QStringLiteral("frmMarksEntry"),
                 [](AppContext &c) { return new MarksEntryForm(c); });
    registry.add(QStringLiteral("frmDMC"), [](AppContext &c) { return new DmcForm(c); });
    registry.add(QStringLiteral("frmResultCompile"),
                 [](AppContext &c) { return new ResultCompileForm(c); });
}
