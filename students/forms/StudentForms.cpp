#include "StudentForms.h"

#include "AddForm.h"
#include "SiblingTab.h"
#include "StudentForm.h"
#include "StudentTabRegistry.h"
#include "SyllabusForm.h"
#include "TransportForm.h"

#include "core/gui/FormRegistry.h"

void registerStudentForms(FormRegistry &registry, StudentTabRegistry &tabs)
{
    registry.add(QStringLiteral("frmAdd"), [](AppContext &c) { return new AddForm(c); });
    registry.add(QStringLiteral("frmStudent"),
                 [&tabs](AppContext &c) { return new StudentForm(c, &tabs); });
    registry.add(QStringLiteral("frmTransport"),
                 [](AppContext &c) { return new TransportForm(c); });
    registry.add(QStringLiteral("frmSyllabus"), [](AppContext &c) { return new SyllabusForm(c); });
    tabs.add(
        [](AppContext &c, QWidget *parent) -> StudentTab * { return new SiblingTab(c, parent); });
}
