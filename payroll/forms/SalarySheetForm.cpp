/*
 * Edits one employee's standing salary sheet: seven money boxes for pay, additions and deductions,
 * with the totals recomputed on every change. The employee list is filtered by the name box and
 * the active checkbox, and moving its current row calls load. load fills the labels, the saved
 * sheet, the photo and the advance ledger. save checks each box, writes through
 * SalaryRecords::saveSheet and clears the edited flag. m_eid of zero means no employee is loaded,
 * which makes save and report refuse.
 */
#include "SalarySheetForm.h"
#include "ui_SalarySheetForm.h"

#include "core/Access.h"
#include "core/Money.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FieldLooks.h"
#include "core/gui/FormKit.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"
#include "core/pictures/Pictures.h"
#include "payroll/SalaryRecords.h"
#include "payroll/SalaryReportRequests.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace {
constexpr auto StaffAccounts = Access::RightsSection::StaffAccounts;
} // namespace

SalarySheetForm::SalarySheetForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::SalarySheetForm>())
{
    m_ui->setupUi(this);
    Ui::SalarySheetForm &ui = *m_ui;
    m_employees = new QStandardItemModel(this);
    m_advances = new QStandardItemModel(this);
    FormKit::setUpGrid(ui.grdEmployees, m_employees);
    FormKit::setUpGrid(ui.grdAdvance, m_advances);
    const QList<std::pair<MoneyBox *, QString>> boxes{
        {ui.txtPay, QStringLiteral("Monthly Salary")},
        {ui.txtPrevC, QStringLiteral("Previous Credet")},
        {ui.txtPother, QStringLiteral("Other")},
        {ui.txtDAdv, QStringLiteral("Deduction in Advance")},
        {ui.txtDOP, QStringLiteral("Over Payment Adjustment")},
        {ui.txtDother, QStringLiteral("Others")},
        {ui.txtDSec, QStringLiteral("Security")}};
    // textChanged also fires on setValue, so the totals follow load and clear too; textEdited
    // fires only on typing, so only the user marks the sheet edited.
    for (const auto &[box, caption] : boxes) {
        box->setCaption(caption);
        FormKit::selectAllOnFocus(box);
        connect(box, &QLineEdit::textChanged, this, &SalarySheetForm::showTotals);
        connect(box, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    }
    FormKit::enterMovesTo(ui.txtDSec, ui.cmdSave);
    connect(ui.txtSearch, &QLineEdit::textChanged, this, &SalarySheetForm::refreshList);
    // Enter in the name box goes to the first match (which loads it), Enter there to the pay
    FormKit::onEnter(ui.txtSearch, [this] {
        // With no matches Enter does nothing.
        if (m_employees->rowCount() == 0)
            return;
        m_ui->grdEmployees->setFocus();
        // Setting the current index fires currentRowChanged, so the first match loads.
        m_ui->grdEmployees->setCurrentIndex(m_employees->index(0, 1));
    });
    FormKit::onEnter(ui.grdEmployees, [this] { m_ui->txtPay->setFocus(); });
    connect(ui.chkActive, &QCheckBox::clicked, this, &SalarySheetForm::refreshList);
    // moving to a row, by mouse or keyboard, loads its employee
    connect(ui.grdEmployees->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Column 1 of the employee list holds the EID.
                if (current.isValid())
                    load(FormKit::cell(m_employees, current.row(), 1).toLongLong());
            });
    connect(ui.cmdSave, &QPushButton::clicked, this, &SalarySheetForm::save);
    connect(ui.cmdClear, &QPushButton::clicked, this, &SalarySheetForm::clear);
    connect(ui.cmdReport, &QPushButton::clicked, this, &SalarySheetForm::report);
    connect(ui.cmdClose, &QPushButton::clicked, this, &SalarySheetForm::closeForm);
    EnterNavigation::install(this);
    clear();
    refreshList();
}

SalarySheetForm::~SalarySheetForm() = default;

void SalarySheetForm::activate(const QVariantMap &args)
{
    applyRights();
    // "Salary Section" of the registration form opens its employee
    const qint64 eid = args.value(QStringLiteral("eid")).toLongLong();
    // A missing or non-positive eid leaves the form as it is.
    if (eid <= 0)
        return;
    // Clearing a non-empty search box refreshes the list through textChanged, so the employee can
    // be found in the unfiltered list.
    m_ui->txtSearch->clear();
    for (int row = 0; row < m_employees->rowCount(); ++row) {
        if (FormKit::cell(m_employees, row, 1).toLongLong() == eid) {
            // The blocker keeps currentRowChanged from loading the row, since load follows anyway;
            // an employee not in the list, for example one hidden by the active filter, is still
            // loaded.
            const QSignalBlocker quiet(m_ui->grdEmployees->selectionModel());
            m_ui->grdEmployees->setCurrentIndex(m_employees->index(row, 1));
            break;
        }
    }
    load(eid);
}

void SalarySheetForm::applyRights()
{
    // Save stays enabled with nobody loaded so that save can explain why; with an employee loaded,
    // it is enabled only for an active one.
    m_ui->cmdSave->setEnabled(Access::has(session(), StaffAccounts, Access::Right::Save) &&
                              (m_eid == 0 || m_active));
    m_ui->cmdReport->setEnabled(Access::has(session(), StaffAccounts, Access::Right::View));
}

void SalarySheetForm::refreshList()
{
    try {
        FormKit::fillGrid(db(), SalaryRecords::employeeListSql(m_ui->chkActive->isChecked()),
                          SalaryRecords::employeeListBinds(m_ui->txtSearch->text()),
                          m_ui->grdEmployees);
        FormKit::showDates(m_ui->grdEmployees, QStringLiteral("DOA"));
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
    // The count is updated even when the query failed.
    m_ui->lblCount->setText(QStringLiteral("Total Listed : %1").arg(m_employees->rowCount()));
}

void SalarySheetForm::clear()
{
    Ui::SalarySheetForm &ui = *m_ui;
    for (MoneyBox *box :
         {ui.txtPay, ui.txtPrevC, ui.txtPother, ui.txtDAdv, ui.txtDOP, ui.txtDother, ui.txtDSec})
        box->setValue(0);
    m_edited = false;
    showTotals();
    applyRights();
}

void SalarySheetForm::load(qint64 eid)
{
    // Without the Edit right nothing loads and the previous employee stays on screen.
    if (!Access::has(session(), StaffAccounts, Access::Right::Edit))
        return;
    Ui::SalarySheetForm &ui = *m_ui;
    try {
        const std::optional<SalaryRecords::Employee> e = SalaryRecords::employee(db(), eid);
        // An unknown ID also leaves the previous employee shown.
        if (!e)
            return;
        m_eid = eid;
        m_active = e->active;
        ui.lblEID->setText(QString::number(eid));
        ui.lblName->setText(e->name);
        ui.lblFName->setText(e->fatherName);
        ui.lblDesig->setText(e->designation);
        ui.lblActive->setText(e->active ? QStringLiteral("Yes") : QStringLiteral("No"));
        // Zeroing the boxes first means an employee with no saved sheet shows zeros, not the
        // previous employee's figures.
        clear();
        if (const std::optional<SalarySheet> s = SalaryRecords::loadSheet(db(), eid)) {
            ui.txtPay->setValue(s->pay);
            ui.txtPrevC->setValue(s->prevC);
            ui.txtPother->setValue(s->pother);
            ui.txtDAdv->setValue(s->dadv);
            ui.txtDOP->setValue(s->dop);
            ui.txtDother->setValue(s->dother);
            ui.txtDSec->setValue(s->dsec);
        }
        m_edited = false;
        QPixmap photo;
        ui.imgPhoto->clear();
        // When there is no picture, or its data will not load, the photo area stays blank.
        if (photo.loadFromData(
                ReadPicture(db(), QStringLiteral("EmpPic"), QStringLiteral("EID"), eid)))
            ui.imgPhoto->setPixmap(
                photo.scaled(ui.imgPhoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        const SalaryRecords::AdvanceTotals adv = SalaryRecords::advanceTotals(db(), eid);
        ui.lblAdvTaken->setText(formatMoney(adv.taken));
        ui.lblRecovery->setText(formatMoney(adv.recovered));
        ui.lblAdvBal->setText(formatMoney(adv.balance));
        FormKit::fillGrid(db(), SalaryRecords::advanceLedgerSql(), {eid}, ui.grdAdvance, {1});
        FormKit::showDates(ui.grdAdvance, QStringLiteral("Dated"));
    } catch (const DbError &err) {
        messages().error(this, windowTitle(), err.message());
    }
    applyRights();
}

void SalarySheetForm::showTotals()
{
    Ui::SalarySheetForm &ui = *m_ui;
    SalarySheet s;
    const std::pair<MoneyBox *, qint64 *> parts[] = {
        {ui.txtPay, &s.pay},   {ui.txtPrevC, &s.prevC}, {ui.txtPother, &s.pother},
        {ui.txtDAdv, &s.dadv}, {ui.txtDOP, &s.dop},     {ui.txtDother, &s.dother},
        {ui.txtDSec, &s.dsec}};
    // A box whose value cannot be read counts as 0 in the totals.
    for (const auto &[box, value] : parts)
        *value = box->value().value_or(0);
    ui.lblMonthlyTotal->setText(QString::number(s.monthlyTotal()));
    ui.lblDedTotal->setText(QString::number(s.deductionsTotal()));
    // The pay-and-allowances and deductions labels repeat the two totals above; the net comes from
    // SalarySheet::netPayable.
    ui.lblPayAllow->setText(QString::number(s.monthlyTotal()));
    ui.lblDeductions->setText(QString::number(s.deductionsTotal()));
    ui.lblNet->setText(QString::number(s.netPayable()));
}

void SalarySheetForm::save()
{
    Ui::SalarySheetForm &ui = *m_ui;
    if (!Access::has(session(), StaffAccounts, Access::Right::Save)) {
        messages().error(this, Access::Title, Access::NoSave);
        return;
    }
    if (m_eid == 0) {
        messages().error(this, QStringLiteral("Save"),
                         QStringLiteral("Choose an employee from the list first."));
        ui.grdEmployees->setFocus();
        return;
    }
    SalarySheet s;
    const std::pair<MoneyBox *, qint64 *> parts[] = {
        {ui.txtPay, &s.pay},   {ui.txtPrevC, &s.prevC}, {ui.txtPother, &s.pother},
        {ui.txtDAdv, &s.dadv}, {ui.txtDOP, &s.dop},     {ui.txtDother, &s.dother},
        {ui.txtDSec, &s.dsec}};
    // Boxes are checked in order; the first refused box takes focus and nothing is written.
    for (const auto &[box, value] : parts) {
        if (const Refused refused = box->check(QStringLiteral("Save"))) {
            FormKit::show(messages(), this, *refused);
            box->setFocus();
            return;
        }
        *value = box->value().value_or(0);
    }
    try {
        SalaryRecords::saveSheet(db(), m_eid, s);
    } catch (const Refusal &r) {
        FormKit::show(messages(), this, r);
        return;
    } catch (const DbError &err) {
        messages().error(this, QStringLiteral("Save"), err.message());
        return;
    }
    // The employee stays loaded after saving, ready for further changes.
    m_edited = false;
    messages().information(this, QStringLiteral("Save"),
                           QStringLiteral("Salary Information Saved"));
}

void SalarySheetForm::report()
{
    if (!Access::has(session(), StaffAccounts, Access::Right::View)) {
        messages().error(this, Access::Title, Access::NoViewSection);
        return;
    }
    if (m_eid == 0) {
        messages().error(this, QStringLiteral("Report"),
                         QStringLiteral("Choose an employee from the list first."));
        return;
    }
    try {
        // The request is built from the database and the ID only, so box edits not yet saved are
        // not in it.
        ShowReport(context(), SalaryReportRequests::employeeSheet(db(), m_eid), this);
    } catch (const DbError &err) {
        messages().error(this, QStringLiteral("Report"), err.message());
    }
}
