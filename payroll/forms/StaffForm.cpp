/*
 * Runs the staff form. Two linked pickers for category and designation, plus the gender options,
 * make a StaffListing filter that feeds a grid listing, a statement report and a salary report.
 * Changing the category refills the designations. Each activation refills the lists while keeping
 * the chosen keys, reapplies rights and, when the user may view staff basics, lists at once.
 */
#include "StaffForm.h"
#include "ui_StaffForm.h"

#include "StaffPickers.h"

#include "payroll/StaffCategories.h"
#include "payroll/StaffListing.h"

#include "core/Access.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using Access::Right;
using Access::RightsSection;

StaffForm::StaffForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::StaffForm>())
{
    m_ui->setupUi(this);
    Ui::StaffForm &ui = *m_ui;
    FormKit::refuseTyping(ui.cboCategory);
    FormKit::refuseTyping(ui.cboDesignation);
    FormKit::setUpGrid(ui.gridStaff);
    connect(ui.cboCategory, &QComboBox::currentIndexChanged, this, &StaffForm::categoryChanged);
    connect(ui.cmdList, &QPushButton::clicked, this, &StaffForm::list);
    connect(ui.cmdStatement, &QPushButton::clicked, this, &StaffForm::statement);
    connect(ui.cmdSalarySlip, &QPushButton::clicked, this, &StaffForm::salarySlip);
    connect(ui.cmdClose, &QPushButton::clicked, this, [this] { closeForm(); });
    EnterNavigation::install(this);
    fillCategories();
    applyRights();
}

StaffForm::~StaffForm() = default;

void StaffForm::activate(const QVariantMap &)
{
    // The keys are taken before fillCategories rebuilds both lists, so the user's choice can be
    // selected again by key afterwards.
    const QVariant category = listKey(m_ui->cboCategory);
    const QVariant designation = listKey(m_ui->cboDesignation);
    fillCategories();
    FormKit::selectKey(m_ui->cboCategory, category);
    FormKit::selectKey(m_ui->cboDesignation, designation);
    applyRights();
    if (Access::has(session(), RightsSection::StaffBasics, Right::View))
        list();
}

void StaffForm::applyRights()
{
    // Both reports need View on StaffBasics, while the grid listing needs View on StaffAccounts.
    const bool report = Access::has(session(), RightsSection::StaffBasics, Right::View);
    m_ui->cmdStatement->setEnabled(report);
    m_ui->cmdSalarySlip->setEnabled(report);
    m_ui->cmdList->setEnabled(Access::has(session(), RightsSection::StaffAccounts, Right::View));
}

void StaffForm::fillCategories()
{
    // the blank first item lists every category
    StaffPickers::fillCategories(db(), m_ui->cboCategory, true);
    // Designations are refilled here directly, so they follow the category shown after the refill
    // even when the current index did not change.
    categoryChanged();
}

void StaffForm::categoryChanged()
{
    StaffPickers::fillDesignations(db(), m_ui->cboCategory, m_ui->cboDesignation, true);
}

StaffListing::Filter StaffForm::filter() const
{
    StaffListing::Filter f;
    f.category = listKey(m_ui->cboCategory);
    f.designation = listKey(m_ui->cboDesignation);
    // With neither gender option checked, the filter takes every gender.
    f.gender = m_ui->optMale->isChecked()     ? StaffListing::Gender::Male
               : m_ui->optFemale->isChecked() ? StaffListing::Gender::Female
                                              : StaffListing::Gender::All;
    return f;
}

void StaffForm::list()
{
    try {
        const StaffRecords::Query q = StaffListing::listQuery(filter());
        FormKit::fillGrid(db(), q.sql, q.binds, m_ui->gridStaff);
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("List"), QString::fromUtf8(e.what()));
    }
}

void StaffForm::statement()
{
    // The enabled state is the rights check: applyRights disables the button for users without
    // View on StaffBasics, and this guard keeps a direct call from running the report anyway.
    if (!m_ui->cmdStatement->isEnabled())
        return;
    ShowReport(context(), StaffListing::statementReport(filter()), this);
}

void StaffForm::salarySlip()
{
    if (!m_ui->cmdSalarySlip->isEnabled())
        return;
    ReportRequest request;
    // Building the salary report queries the database, so a failure is shown and no report opens;
    // statement() builds its report from the filter alone.
    try {
        request = StaffListing::salaryReport(db(), filter());
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Error in Printing"), QString::fromUtf8(e.what()));
        return;
    }
    ShowReport(context(), request, this);
}
