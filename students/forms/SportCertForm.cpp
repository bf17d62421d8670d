/*
 * Prints a sports certificate for one student. activate takes the student from its arguments and
 * fills the name, class and section for the newest session; the user types the game and
 * membership. print then builds the report from whatever the boxes hold. The View right is checked
 * both when the button is enabled and when it is clicked.
 */
#include "SportCertForm.h"
#include "ui_SportCertForm.h"

#include "students/Certificates.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"

using namespace Certificates;

SportCertForm::SportCertForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::SportCertForm>())
{
    m_ui->setupUi(this);
    Ui::SportCertForm &ui = *m_ui;
    FormKit::refuseTyping(ui.cboSession);
    for (QLineEdit *box :
         {ui.txtName, ui.txtFName, ui.txtClass, ui.txtSection, ui.txtGame, ui.txtMember})
        FormKit::selectAllOnFocus(box);
    // Enter in the session box goes straight to the certificate button.
    FormKit::enterMovesTo(ui.cboSession, ui.cmdCertificate);
    connect(ui.cmdCertificate, &QPushButton::clicked, this, &SportCertForm::print);
    connect(ui.cmdClose, &QPushButton::clicked, this, [this] { closeForm(); });
    EnterNavigation::install(this);
}

SportCertForm::~SportCertForm() = default;

void SportCertForm::activate(const QVariantMap &args)
{
    Ui::SportCertForm &ui = *m_ui;
    // A missing "student" argument reads as 0.
    m_stid = args.value(QStringLiteral("student")).toLongLong();
    try {
        // Sessions come newest first, so the box's current text is the newest session, and the
        // details are read for it.
        FillList(db(), QStringLiteral("SELECT SchSession FROM Sessions ORDER BY SNID DESC"), {},
                 ui.cboSession, false, false);
        const std::optional<SportDetails> d =
            sportDetails(db(), m_stid, ui.cboSession->currentText());
        // Without details for that student and session, the boxes are emptied.
        ui.txtName->setText(d ? d->name : QString());
        ui.txtFName->setText(d ? d->fatherName : QString());
        ui.txtClass->setText(d ? d->className : QString());
        ui.txtSection->setText(d ? d->section : QString());
    } catch (const std::exception &e) {
        messages().error(this, windowTitle(), QString::fromUtf8(e.what()));
    }
    // Game and member are cleared on each activation, also after a failed read.
    ui.txtGame->clear();
    ui.txtMember->clear();
    ui.cmdCertificate->setEnabled(Access::has(session(), RightsSection, Access::Right::View));
    ui.txtGame->setFocus();
}

void SportCertForm::print()
{
    Ui::SportCertForm &ui = *m_ui;
    if (!Access::has(session(), RightsSection, Access::Right::View)) {
        messages().error(this, Access::Title, Access::NoViewSection);
        return;
    }
    // The details are built from the boxes, so edits to name, class or section are printed as
    // typed.
    const SportDetails d{ui.txtName->text(),          ui.txtFName->text(), ui.txtClass->text(),
                         ui.txtSection->text(),       ui.txtGame->text(),  ui.txtMember->text(),
                         ui.cboSession->currentText()};
    try {
        ShowReport(context(), sports(db(), m_stid, d), this);
    } catch (const Refusal &refusal) {
        FormKit::show(messages(), this, refusal);
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Printer Page??"), QString::fromUtf8(e.what()));
    }
}
