/*
 * Prints the to-whom certificate of the student passed to activate. The text box starts with the
 * text toWhomTextFor gives for that student, the user may edit it, and print() sends the edited
 * text with today's date to a report preview.
 */
#include "ToWhomForm.h"
#include "ui_ToWhomForm.h"

#include "students/Certificates.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/gui/FormKit.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"

using namespace Certificates;

ToWhomForm::ToWhomForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::ToWhomForm>())
{
    m_ui->setupUi(this);
    connect(m_ui->cmdCertificate, &QPushButton::clicked, this, &ToWhomForm::print);
    connect(m_ui->cmdClose, &QPushButton::clicked, this, [this] { closeForm(); });
}

ToWhomForm::~ToWhomForm() = default;

void ToWhomForm::activate(const QVariantMap &args)
{
    // A missing or non-numeric "student" value gives 0.
    m_stid = args.value(QStringLiteral("student")).toLongLong();
    try {
        // When there is no text for the student, the box is left empty.
        m_ui->txtText->setPlainText(
            toWhomTextFor(db(), m_stid, session().SchoolName).value_or(QString()));
    } catch (const std::exception &e) {
        messages().error(this, windowTitle(), QString::fromUtf8(e.what()));
    }
    // The button state is set only here, so print() tests the right again.
    m_ui->cmdCertificate->setEnabled(Access::has(session(), RightsSection, Access::Right::View));
    m_ui->txtText->setFocus();
}

void ToWhomForm::print()
{
    if (!Access::has(session(), RightsSection, Access::Right::View)) {
        messages().error(this, Access::Title, Access::NoViewSection);
        return;
    }
    try {
        // A Refusal is shown through FormKit::show; any other exception shows its text in an error
        // box.
        ShowReport(context(), toWhom(db(), m_stid, m_ui->txtText->toPlainText(), session().today()),
                   this);
    } catch (const Refusal &refusal) {
        FormKit::show(messages(), this, refusal);
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Printer Page??"), QString::fromUtf8(e.what()));
    }
}
