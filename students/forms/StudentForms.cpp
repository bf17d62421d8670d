/*
 * Registers the student subsystem's forms with the form registry under their form keys, each as a
 * factory that builds the form on a given context. It also adds the siblings tab factory to the
 * admission form's tab registry.
 */
#include "StudentForms.h"

#include "AddForm.h"
#include "ComplaintsForm.h"
#include "ParentalInstForm.h"
#include "ReadmissionForm.h"
#include "SessionForm.h"
#include "SiblingTab.h"
#include "SportCertForm.h"
#include "StudentForm.h"
#include "StudentGroupForm.h"
#include "StudentSearchForm.h"
#include "StudentTabRegistry.h"
#include "SyllabusForm.h"
#include "ToWhomForm.h"
#include "TransportForm.h"
#include "WithdrawalForm.h"

#include "core/gui/FormRegistry.h"

void registerStudentForms(FormRegistry &registry, StudentTabRegistry &tabs)
{
    registry.add(QStringLiteral("frmAdd"), [](AppContext &c) { return new AddForm(c); });
    // tabs is captured by reference, so the tab registry must outlive this factory. StudentForm
    // reads the registry when it is built, not here, so it also sees the siblings tab added below.
    registry.add(QStringLiteral("frmStudent"),
                 [&tabs](AppContext &c) { return new StudentForm(c, &tabs); });
    registry.add(QStringLiteral("frmTransport"),
                 [](AppContext &c) { return new TransportForm(c); });
    registry.add(QStringLiteral("frmSyllabus"), [](AppContext &c) { return new SyllabusForm(c); });
    registry.add(QStringLiteral("frmWD"), [](AppContext &c) { return new WithdrawalForm(c); });
    registry.add(QStringLiteral("oldRecord"), [](AppContext &c) { return new ReadmissionForm(c); });
    registry.add(QStringLiteral("frmSession"), [](AppContext &c) { return new SessionForm(c); });
    registry.add(QStringLiteral("frmStdSearch"),
                 [](AppContext &c) { return new StudentSearchForm(c); });
    registry.add(QStringLiteral("frmSportCert"),
                 [](AppContext &c) { return new SportCertForm(c); });
    registry.add(QStringLiteral("frmToWhom"), [](AppContext &c) { return new ToWhomForm(c); });
    registry.add(QStringLiteral("frmStdGroup"),
                 [](AppContext &c) { return new StudentGroupForm(c); });
    registry.add(QStringLiteral("frmParInst"),
                 [](AppContext &c) { return new ParentalInstForm(c); });
    registry.add(QStringLiteral("frmComplaints"),
                 [](AppContext &c) { return new ComplaintsForm(c); });
    // Goes after any tabs already in the registry; each call makes a new siblings tab with the
    // given parent.
    tabs.add(
        [](AppContext &c, QWidget *parent) -> StudentTab * { return new SiblingTab(c, parent); });
}
