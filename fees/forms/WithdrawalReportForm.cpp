/*
 * Shows the withdrawal report for an optional session, a class and section, and a required date
 * range. The range defaults to three months before the session's today up to that day. report()
 * checks both dates before building the report, and refusals and database errors become messages.
 */
#include "WithdrawalReportForm.h"
#include "ui_WithdrawalReportForm.h"

#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"
#include "students/forms/StudentPickers.h"

#include <QComboBox>
#include <QPushButton>

WithdrawalReportForm::WithdrawalReportForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::WithdrawalReportForm>())
{
    m_ui->setupUi(this);
    Ui::WithdrawalReportForm &ui = *m_ui;
    ui.pickClassSection->classBox()->setObjectName(QStringLiteral("cboClass"));
    ui.pickClassSection->sectionBox()->setObjectName(QStringLiteral("cboSection"));
    StudentPickers::useClassesAndSections(ui.pickClassSection, db(), true);
    for (QComboBox *box :
         {ui.cboSession, ui.pickClassSection->classBox(), ui.pickClassSection->sectionBox()})
        FormKit::refuseTyping(box);
    ui.dtpFrom->setCaption(QStringLiteral("From Date"));
    ui.dtpTo->setCaption(QStringLiteral("To Date"));
    ui.dtpFrom->setRequired(true);
    ui.dtpTo->setRequired(true);
    // addMonths keeps the day of the month where it exists and otherwise takes that month's last
    // day, for example the 31st becomes the 30th.
    ui.dtpFrom->setDate(session().today().addMonths(-3));
    ui.dtpTo->setDate(session().today());
    connect(ui.cmdReport, &QPushButton::clicked, this, &WithdrawalReportForm::report);
    connect(ui.cmdClose, &QPushButton::clicked, this, &WithdrawalReportForm::closeForm);
    EnterNavigation::install(this);
    try {
        WithdrawalBalances::repairNames(db());
        // a blank session covers every session
        FillList(db(), QStringLiteral("SELECT SchSession FROM Sessions ORDER BY SNID"), {},
                 ui.cboSession, false, true);
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
}

WithdrawalReportForm::~WithdrawalReportForm() = default;

void WithdrawalReportForm::activate(const QVariantMap &)
{
    m_ui->pickClassSection->refresh();
}

WithdrawalBalances::Filter WithdrawalReportForm::filter() const
{
    // Trimming turns a blank or whitespace-only item into an empty session.
    return {m_ui->cboSession->currentText().trimmed(), m_ui->pickClassSection->classKey(),
            m_ui->pickClassSection->sectionKey()};
}

void WithdrawalReportForm::report()
{
    // From is checked before To. The first refusal is shown, focus moves to that box, and the
    // report stops.
    for (DateBox *box : {m_ui->dtpFrom, m_ui->dtpTo}) {
        if (const Refused refused = box->check(QStringLiteral("Report"))) {
            FormKit::show(messages(), this, *refused);
            box->setFocus();
            return;
        }
    }
    try {
        ShowReport(context(),
                   WithdrawalBalances::withdrawalReport(db(), filter(), m_ui->dtpFrom->date(),
                                                        m_ui->dtpTo->date()),
                   this);
    } catch (const Refusal &r) {
        FormKit::show(messages(), this, r);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Report"), e.message());
    }
}
