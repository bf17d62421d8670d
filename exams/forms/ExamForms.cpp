#include "ExamForms.h"

#include "core/gui/FormRegistry.h"

void registerExamForms(FormRegistry &registry)
{
    Q_UNUSED(registry);
}
