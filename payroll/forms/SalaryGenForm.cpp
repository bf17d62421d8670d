/*
 * Runs the salary-month screen. reload puts the month offered for today in the month box, lists
 * every salary month in the grid, then calls applyRights, which enables the buttons from the
 * StaffAccounts rights and from whether a job is running. generate checks the typed month and
 * hands generateSalaries to JobRunner. The QPointer m_job stays non-null while that job lives;
 * isGenerating reads it, and generationEnded clears it and reloads. closeMonth and
 * printSalaryReport work on the database directly, outside any job.
 */
#include "SalaryGenForm.h"
#include "ui_SalaryGenForm.h"

#include "core/Access.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/JobRunner.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"
#include "payroll/SalaryGeneration.h"
#include "payroll/SalaryMonths.h"
#include "payroll/SalaryReportRequests.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {
constexpr auto StaffAccounts = Access::RightsSection::StaffAccounts;
const QString kTitle = QStringLiteral("Salary");
} // namespace

SalaryGenForm::SalaryGenForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::SalaryGenForm>())
{
    m_ui->setupUi(this);
    m_months = new QStandardItemModel(this);
    FormKit::setUpGrid(m_ui->grdMonths, m_months);
    connect(m_ui->cmdGenerate, &QPushButton::clicked, this, &SalaryGenForm::generate);
    connect(m_ui->cmdCloseMonth, &QPushButton::clicked, this, &SalaryGenForm::closeMonth);
    connect(m_ui->cmdPrint, &QPushButton::clicked, this, &SalaryGenForm::printSalaryReport);
    connect(m_ui->cmdClose, &QPushButton::clicked, this, &SalaryGenForm::closeForm);
    FormKit::enterMovesTo(m_ui->txtMonth, m_ui->cmdGenerate);
    EnterNavigation::install(this);
    reload();
}

SalaryGenForm::~SalaryGenForm() = default;

void SalaryGenForm::activate(const QVariantMap &)
{
    // While a job runs, the month box and grid are left as they were when it started;
    // generationEnded reloads them once it ends.
    if (!isGenerating())
        reload();
}

void SalaryGenForm::reload()
{
    try {
        m_ui->txtMonth->setText(SalaryMonths::offered(db(), session().today()).toString());
        m_months->clear();
        // Column order matters: printSalaryReport reads column 2 (the Mont text), so reordering
        // these columns must be matched there.
        m_months->setHorizontalHeaderLabels({QStringLiteral("SNO"), QStringLiteral("MonthNo"),
                                             QStringLiteral("Mont"), QStringLiteral("Clos")});
        for (const SalaryMonths::Row &r : SalaryMonths::list(db())) {
            QList<QStandardItem *> items{
                new QStandardItem(QString::number(r.sno)),
                new QStandardItem(QString::number(r.monthNo)), new QStandardItem(r.month),
                new QStandardItem(r.closed ? QStringLiteral("1") : QStringLiteral("0"))};
            m_months->appendRow(items);
        }
        m_ui->grdMonths->resizeColumnsToContents();
        if (m_months->rowCount() > 0)
            m_ui->grdMonths->selectRow(0);
    } catch (const DbError &e) {
        messages().error(this, kTitle, e.message());
    }
    // Runs even after a database error, so the buttons always follow the rights and the job state.
    applyRights();
}

void SalaryGenForm::applyRights()
{
    // Generate and Close Month need Save and Edit together; lacking either one disables both
    // buttons.
    const bool write = Access::has(session(), StaffAccounts, Access::Right::Save) &&
                       Access::has(session(), StaffAccounts, Access::Right::Edit);
    m_ui->cmdGenerate->setEnabled(write && !isGenerating());
    m_ui->cmdCloseMonth->setEnabled(write && !isGenerating());
    m_ui->cmdPrint->setEnabled(Access::has(session(), StaffAccounts, Access::Right::View));
    // The month box is locked during a job, so the month the running job was given stays on
    // screen.
    m_ui->txtMonth->setEnabled(!isGenerating());
}

void SalaryGenForm::generate()
{
    if (isGenerating())
        return;
    if (!Access::has(session(), StaffAccounts, Access::Right::Save) ||
        !Access::has(session(), StaffAccounts, Access::Right::Edit)) {
        messages().error(this, Access::Title, Access::NoSave);
        return;
    }
    SalaryGenerationRequest req;
    try {
        // Both calls throw Refusal for a month that cannot be generated; focus returns to the box
        // with its text selected so it can be retyped.
        req.month = SalaryMonths::parseTyped(m_ui->txtMonth->text());
        SalaryMonths::checkGeneratable(db(), req.month);
    } catch (const Refusal &r) {
        FormKit::show(messages(), this, r);
        m_ui->txtMonth->setFocus();
        m_ui->txtMonth->selectAll();
        return;
    } catch (const DbError &e) {
        messages().error(this, kTitle, e.message());
        return;
    }
    // Cancel is heard between batches; a batch of 100 takes a fraction of a second
    req.batchSize = 100;
    // The lambda captures req by value and is mutable so the progress hook can be set on its own
    // copy; the job works through the JobContext's db and session, and its result travels back
    // wrapped in a QVariant.
    m_job = JobRunner::run(
        this, context(), windowTitle(),
        [req](JobContext &job) mutable {
            req.progress = job.progressHook(
                QStringLiteral("Generating the salaries of %1...").arg(req.month.toString()));
            return QVariant::fromValue(generateSalaries(job.db(), job.session(), req));
        },
        [this](const JobOutcome &outcome) { generationEnded(outcome); });
    // m_job is now set, so this call disables Generate, Close Month and the month box until
    // generationEnded.
    applyRights();
}

void SalaryGenForm::generationEnded(const JobOutcome &outcome)
{
    // Cleared before reload so that reload's applyRights sees no running job and enables the
    // buttons again.
    m_job.clear();
    if (outcome.succeeded()) {
        const auto result = outcome.result.value<SalaryGenerationResult>();
        // Information only when the result is ok and no employee was left without a sheet or had
        // several; any of those shows the same message as a warning. An outcome that did not
        // succeed shows nothing here but still reloads.
        if (result.ok() && result.withoutSheet.isEmpty() && result.manySheets.isEmpty())
            messages().information(this, kTitle, result.message());
        else
            messages().warning(this, kTitle, result.message());
    }
    reload();
}

void SalaryGenForm::closeMonth()
{
    if (isGenerating())
        return;
    if (!Access::has(session(), StaffAccounts, Access::Right::Save) ||
        !Access::has(session(), StaffAccounts, Access::Right::Edit)) {
        messages().error(this, Access::Title, Access::NoEdit);
        return;
    }
    // Declining the confirmation leaves the month and the grid untouched.
    if (!messages().deleteQuestion(this, QStringLiteral("Close Month"),
                                   QStringLiteral("Are you sure to close this month?")))
        return;
    try {
        // Closes the month typed in the box, not the row selected in the grid.
        SalaryMonths::close(db(), SalaryMonths::parseTyped(m_ui->txtMonth->text()));
    } catch (const Refusal &r) {
        FormKit::show(messages(), this, r);
        return;
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Close Month"), e.message());
        return;
    }
    reload();
}

void SalaryGenForm::printSalaryReport()
{
    if (!Access::has(session(), StaffAccounts, Access::Right::View)) {
        messages().error(this, Access::Title, Access::NoViewSection);
        return;
    }
    const QModelIndex current = m_ui->grdMonths->currentIndex();
    // With no current cell the first row is used; a month text that does not parse is refused just
    // below.
    const int row = current.isValid() ? current.row() : 0;
    const Month month = Month::parse(FormKit::cell(m_months, row, 2).toString());
    if (!month.isValid()) {
        messages().error(this, QStringLiteral("Printer"),
                         QStringLiteral("There is no salary month to print."));
        return;
    }
    ShowReport(context(), SalaryReportRequests::salarySheet(db(), month), this);
}
