/*
 * Lets the user pick a session, class and section, then show the withdrawal balance report or
 * export its query to Excel. filter() reads the three choices and is shared by report(), the
 * export button and exportTo. The export button runs WithdrawalBalances::check first and stops at
 * a refusal. Database errors while preparing the lists or running the report are shown as
 * messages.
 */
#include "WithdrawalBalanceForm.h"
#include "ui_WithdrawalBalanceForm.h"

#include "core/db/DbError.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"
#include "students/forms/QueryExport.h"
#include "students/forms/StudentPickers.h"

#include <QComboBox>
#include <QPushButton>

WithdrawalBalanceForm::WithdrawalBalanceForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::WithdrawalBalanceForm>())
{
    m_ui->setupUi(this);
    Ui::WithdrawalBalanceForm &ui = *m_ui;
    ui.pickClassSection->classBox()->setObjectName(QStringLiteral("cboClass"));
    ui.pickClassSection->sectionBox()->setObjectName(QStringLiteral("cboSection"));
    StudentPickers::useClassesAndSections(ui.pickClassSection, db(), true);
    for (QComboBox *box :
         {ui.cboSession, ui.pickClassSection->classBox(), ui.pickClassSection->sectionBox()})
        FormKit::refuseTyping(box);
    connect(ui.cmdReport, &QPushButton::clicked, this, &WithdrawalBalanceForm::report);
    connect(ui.cmdExport, &QPushButton::clicked, this, [this] {
        // The check runs before the save dialog, so a refused filter never asks for a file path.
        if (const Refused refused = WithdrawalBalances::check(db(), filter())) {
            FormKit::show(messages(), this, *refused);
            return;
        }
        QueryExport::ask(this, this->context(), QStringLiteral("Export to Excel"),
                         QStringLiteral("Withdrawal balances.xlsx"),
                         WithdrawalBalances::balanceQuery(filter()));
    });
    connect(ui.cmdClose, &QPushButton::clicked, this, &WithdrawalBalanceForm::closeForm);
    EnterNavigation::install(this);
    try {
        // One catch covers both steps, so an error in repairNames also skips filling the session
        // list.
        WithdrawalBalances::repairNames(db());
        // oldest first, no blank item: the list always names a session
        FillList(db(), QStringLiteral("SELECT SchSession FROM Sessions ORDER BY SNID"), {},
                 ui.cboSession, false, false);
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
}

WithdrawalBalanceForm::~WithdrawalBalanceForm() = default;

void WithdrawalBalanceForm::activate(const QVariantMap &)
{
    m_ui->pickClassSection->refresh();
}

WithdrawalBalances::Filter WithdrawalBalanceForm::filter() const
{
    // The session is the list text exactly as shown, untrimmed, unlike the withdrawal report
    // form's filter.
    return {m_ui->cboSession->currentText(), m_ui->pickClassSection->classKey(),
            m_ui->pickClassSection->sectionKey()};
}

void WithdrawalBalanceForm::report()
{
    try {
        ShowReport(context(), WithdrawalBalances::balanceReport(db(), filter()), this);
    } catch (const Refusal &r) {
        FormKit::show(messages(), this, r);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Report"), e.message());
    }
}

void WithdrawalBalanceForm::exportTo(const QString &path, std::function<void(bool)> done)
{
    // Unlike the export button, this runs no check and opens no dialog. It writes straight to path
    // and passes done through.
    QueryExport::toFile(this, context(), QStringLiteral("Export to Excel"), path,
                        WithdrawalBalances::balanceQuery(filter()), std::move(done));
}
