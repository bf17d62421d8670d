/*
 * Edits one employee's salary row for the open salary month. Pressing Enter in the EID box runs
 * search(): a single match is loaded directly, and several matches fill a pick list whose chosen
 * row is then loaded. load() shows the employee's details, photo, advance and security figures and
 * the month's SalaryRow in m_row. Editing the days or the money boxes recomputes pay, totals and
 * balance on screen, and save() sends a SalaryEdit and then reloads the row. m_month comes from
 * clear(), and a loaded m_row is required before anything can be recomputed or saved.
 */
#include "SalaryAdjForm.h"
#include "ui_SalaryAdjForm.h"

#include "core/Access.h"
#include "core/Money.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/DbError.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"
#include "core/pictures/Pictures.h"
#include "payroll/SalaryChain.h"
#include "payroll/SalaryMonths.h"
#include "payroll/SalaryReportRequests.h"

#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStandardItemModel>

namespace {
constexpr auto StaffAccounts = Access::RightsSection::StaffAccounts;

QString number(qint64 v)
{
    return QString::number(v);
}
} // namespace

SalaryAdjForm::SalaryAdjForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::SalaryAdjForm>())
{
    m_ui->setupUi(this);
    Ui::SalaryAdjForm &ui = *m_ui;
    ui.txtEID->setMaxLength(50);
    // a value above 31 is answered with the office's message when the box is left
    ui.txtDays->setRange(0, 999);
    ui.txtDays->setCaption(QStringLiteral("Days"));
    const QList<std::pair<MoneyBox *, QString>> money{
        {ui.txtPrevC, QStringLiteral("Previous Credit")},
        {ui.txtPother, QStringLiteral("Other Credit")},
        {ui.txtDAdv, QStringLiteral("Deduction in Advance")},
        {ui.txtDOP, QStringLiteral("Deduction in Over Payment")},
        {ui.txtDSec, QStringLiteral("Security Deposite")},
        {ui.txtDother, QStringLiteral("Other Deductions")},
        {ui.txtPaid, QStringLiteral("Paid")}};
    // Every money box marks the form edited when typed in; all boxes except Paid recompute the
    // totals when left, while Paid only refreshes the balance through textChanged.
    for (const auto &[box, caption] : money) {
        box->setCaption(caption);
        FormKit::selectAllOnFocus(box);
        connect(box, &QLineEdit::textEdited, this, [this] { m_edited = true; });
        if (box != ui.txtPaid)
            connect(box, &QLineEdit::editingFinished, this, &SalaryAdjForm::workOut);
    }
    FormKit::selectAllOnFocus(ui.txtDays);
    connect(ui.txtDays, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    // Leaving Days goes through daysLeft, which caps the value at 31 before any recompute.
    connect(ui.txtDays, &QLineEdit::editingFinished, this, &SalaryAdjForm::daysLeft);
    // textChanged, unlike textEdited, also fires for text set by code.
    connect(ui.txtPaid, &QLineEdit::textChanged, this, &SalaryAdjForm::showBalance);

    // The match list stays hidden until a search finds more than one employee.
    m_matches = new QStandardItemModel(this);
    FormKit::setUpGrid(ui.grdSearch, m_matches);
    ui.grdSearch->hide();
    // The filter lets Esc and loss of focus take the list's current row.
    ui.grdSearch->installEventFilter(this);
    connect(ui.grdSearch, &QTableView::activated, this, [this] { pickSearchRow(); });

    FormKit::onEnter(ui.txtEID, [this] { search(); });
    FormKit::enterMovesTo(ui.txtPaid, ui.cmdSave);
    connect(ui.cmdSave, &QPushButton::clicked, this, &SalaryAdjForm::save);
    connect(ui.cmdSlip, &QPushButton::clicked, this, &SalaryAdjForm::printSlip);
    connect(ui.cmdClear, &QPushButton::clicked, this, &SalaryAdjForm::clear);
    connect(ui.cmdClose, &QPushButton::clicked, this, &SalaryAdjForm::closeForm);
    connect(ui.cmdPrev, &QPushButton::clicked, this, [this] { step(false); });
    connect(ui.cmdNext, &QPushButton::clicked, this, [this] { step(true); });
    // The Save right is checked again at click time, not only through the button state set by
    // applyRights.
    connect(ui.cmdSecurity, &QPushButton::clicked, this, [this] {
        if (!Access::has(session(), StaffAccounts, Access::Right::Save)) {
            messages().error(this, Access::Title, Access::NoSave);
            return;
        }
        openForm(QStringLiteral("frmSecurity"));
    });
    EnterNavigation::install(this);
    clear();
}

SalaryAdjForm::~SalaryAdjForm() = default;

// A form with a loaded row keeps it on reactivation; only an empty form is cleared, which also
// rereads the open month.
void SalaryAdjForm::activate(const QVariantMap &)
{
    if (!m_row)
        clear();
    applyRights();
}

void SalaryAdjForm::applyRights()
{
    const bool view = Access::has(session(), StaffAccounts, Access::Right::View);
    // Saving needs both the Save and the Edit rights, while the security button needs only Save.
    m_ui->cmdSave->setEnabled(Access::has(session(), StaffAccounts, Access::Right::Save) &&
                              Access::has(session(), StaffAccounts, Access::Right::Edit));
    m_ui->cmdSlip->setEnabled(view);
    m_ui->cmdPrev->setEnabled(view);
    m_ui->cmdNext->setEnabled(view);
    m_ui->cmdSecurity->setEnabled(Access::has(session(), StaffAccounts, Access::Right::Save));
}

// Clears every line edit except the EID box, so a typed ID survives for the search. Resetting
// m_row stops workOut and save until the next load. If openMonth throws, m_month keeps its
// previous value, and the label shows that value, or "0" when it was never valid.
void SalaryAdjForm::clear()
{
    Ui::SalaryAdjForm &ui = *m_ui;
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        if (e != ui.txtEID)
            e->clear();
    }
    ui.imgPhoto->clear();
    m_row.reset();
    m_edited = false;
    try {
        m_month = SalaryMonths::openMonth(db());
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
    ui.lblMonth->setText(m_month.isValid() ? m_month.toString() : QStringLiteral("0"));
    m_matches->clear();
    ui.grdSearch->hide();
    applyRights();
}

// Nothing is searched without an open month. One match is loaded, no match leaves the form as it
// is, and several matches clear the form and are listed for picking.
void SalaryAdjForm::search()
{
    if (!m_month.isValid())
        return;
    QList<SalaryRecords::MonthMatch> found;
    try {
        found = SalaryRecords::findInMonth(db(), m_month, m_ui->txtEID->text());
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
        return;
    }
    if (found.size() == 1) {
        load(found.first().eid);
        // the month's figures are what comes next
        if (m_row)
            m_ui->txtDays->setFocus();
        return;
    }
    if (found.isEmpty())
        return;
    // clear() also empties m_matches, headers included, so the headers are set again after it.
    clear();
    m_matches->setHorizontalHeaderLabels({QStringLiteral("EID"), QStringLiteral("Name"),
                                          QStringLiteral("Desg"), QStringLiteral("BPS")});
    for (const SalaryRecords::MonthMatch &m : found)
        m_matches->appendRow({new QStandardItem(number(m.eid)), new QStandardItem(m.name),
                              new QStandardItem(m.designation), new QStandardItem(number(m.bps))});
    m_ui->grdSearch->resizeColumnsToContents();
    m_ui->grdSearch->show();
    m_ui->grdSearch->setFocus();
    m_ui->grdSearch->selectRow(0);
}

bool SalaryAdjForm::eventFilter(QObject *watched, QEvent *event)
{
    // Esc or leaving the list takes its current row, as Enter does
    if (watched == m_ui->grdSearch && m_ui->grdSearch->isVisible()) {
        const bool esc = event->type() == QEvent::KeyPress &&
                         static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        if (esc || event->type() == QEvent::FocusOut) {
            pickSearchRow();
            // Only Esc is consumed; the focus-out is still delivered to the list.
            return esc;
        }
    }
    return ChildForm::eventFilter(watched, event);
}

void SalaryAdjForm::pickSearchRow()
{
    const QModelIndex i = m_ui->grdSearch->currentIndex();
    if (!i.isValid())
        return;
    // The EID is read from column 0 before the model is cleared; clearing also makes a second
    // pick, for example from a following focus-out, find no valid row and return.
    const qint64 eid = FormKit::cell(m_matches, i.row(), 0).toLongLong();
    m_matches->clear();
    m_ui->grdSearch->hide();
    load(eid);
    m_ui->txtEID->setFocus();
}

// Clearing first means a missing employee leaves only the EID shown. An employee with no row for
// the month shows details but blank figures, and save refuses it. A DbError part way through
// leaves whatever was filled before it.
void SalaryAdjForm::load(qint64 eid)
{
    clear();
    Ui::SalaryAdjForm &ui = *m_ui;
    ui.txtEID->setText(number(eid));
    try {
        const std::optional<SalaryRecords::Employee> e = SalaryRecords::employee(db(), eid);
        if (!e)
            return;
        ui.txtName->setText(e->name);
        ui.txtDesig->setText(e->designation);
        ui.txtCateg->setText(e->category);
        ui.txtBPS->setText(number(e->bps));
        ui.txtContact->setText(e->phone);
        QPixmap photo;
        if (photo.loadFromData(
                ReadPicture(db(), QStringLiteral("EmpPic"), QStringLiteral("EID"), eid)))
            ui.imgPhoto->setPixmap(
                photo.scaled(ui.imgPhoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        const SalaryRecords::AdvanceTotals adv = SalaryRecords::advanceTotals(db(), eid);
        ui.txtAdvBal->setText(number(adv.balance));
        const SalaryRecords::SecurityTotals sec = SalaryRecords::securityTotals(db(), eid);
        ui.txtSecTotal->setText(number(sec.deposited));
        ui.txtSecPaid->setText(number(sec.paid));
        ui.txtSecBal->setText(number(sec.balance()));
        // m_row is set last and stays empty when loadRow finds no row for this employee in
        // m_month.
        m_row = SalaryRecords::loadRow(db(), eid, m_month);
    } catch (const DbError &err) {
        messages().error(this, windowTitle(), err.message());
        return;
    }
    if (!m_row)
        return;
    const SalaryRow &r = *m_row;
    ui.txtDays->setValue(r.days);
    ui.txtGPay->setText(number(r.grossPay));
    ui.txtPay->setText(number(r.pay));
    ui.txtPrevC->setValue(r.prevC);
    ui.txtPother->setValue(r.pother);
    ui.txtDAdv->setValue(r.dadv);
    ui.txtDOP->setValue(r.dop);
    ui.txtDSec->setValue(r.dsec);
    ui.txtDother->setValue(r.dother);
    ui.txtTotal->setText(number(r.total));
    ui.txtPrevT->setText(number(r.prevT));
    ui.txtGTotal->setText(number(r.grandTotal()));
    ui.txtPaid->setValue(r.paid);
    ui.txtBal->setText(number(r.bal));
    // After filling, the loaded figures count as unedited.
    m_edited = false;
}

// A blank money box counts as 0, any other text gives the box's own value, and a widget that is
// not a MoneyBox gives nothing.
std::optional<qint64> SalaryAdjForm::amount(const QWidget *box) const
{
    if (const auto *m = qobject_cast<const MoneyBox *>(box))
        return m->text().trimmed().isEmpty() ? std::optional<qint64>(0) : m->value();
    return std::nullopt;
}

// For example, Days 40 shows the message and sets the box to 31, then returns without recomputing
// on this pass; a value of 31 or less goes straight to workOut.
void SalaryAdjForm::daysLeft()
{
    const std::optional<qint64> days = m_ui->txtDays->value();
    if (days && *days > 31) {
        messages().error(this, QStringLiteral("Days"),
                         QStringLiteral("Days more than 31 can not be enter. Please adjust in "
                                        "Previous Credit Section."));
        m_ui->txtDays->setValue(31);
        return;
    }
    workOut();
}

// Recomputes only with a loaded row, a readable Days value of at most 31 and all six amounts
// readable; otherwise the shown figures stay as they were.
void SalaryAdjForm::workOut()
{
    if (!m_row)
        return;
    Ui::SalaryAdjForm &ui = *m_ui;
    const std::optional<qint64> days = ui.txtDays->value();
    if (!days || *days > 31)
        return;
    qint64 v[6];
    const QWidget *boxes[] = {ui.txtPrevC, ui.txtPother, ui.txtDAdv,
                              ui.txtDOP,   ui.txtDSec,   ui.txtDother};
    for (int i = 0; i < 6; ++i) {
        const std::optional<qint64> a = amount(boxes[i]);
        if (!a)
            return;
        v[i] = *a;
    }
    // Pay comes from the row's gross pay and the days, not from the stored pay figure.
    const qint64 pay = SalaryChain::basicPay(m_row->grossPay, int(*days));
    // Other Deductions (v[5]) is passed before Security Deposit (v[4]) in this call.
    const qint64 total = SalaryChain::total(pay, v[0], v[1], v[2], v[3], v[5], v[4]);
    ui.txtPay->setText(number(pay));
    ui.txtTotal->setText(number(total));
    // The grand total adds the row's previous total to the new month total, for example a total of
    // 9000 with a previous total of 3000 gives 12000.
    ui.txtGTotal->setText(number(total + m_row->prevT));
    showBalance();
}

// Balance is the grand total minus Paid, for example 12000 minus 10000 gives 2000; when either
// value is unreadable, the balance shown stays as it was.
void SalaryAdjForm::showBalance()
{
    bool ok = false;
    const qint64 grand = m_ui->txtGTotal->text().toLongLong(&ok);
    const std::optional<qint64> paid = amount(m_ui->txtPaid);
    if (ok && paid)
        m_ui->txtBal->setText(number(grand - *paid));
}

void SalaryAdjForm::save()
{
    Ui::SalaryAdjForm &ui = *m_ui;
    if (!Access::has(session(), StaffAccounts, Access::Right::Save) ||
        !Access::has(session(), StaffAccounts, Access::Right::Edit)) {
        messages().error(this, Access::Title, Access::NoSave);
        return;
    }
    if (!m_row) {
        messages().error(this, QStringLiteral("Save"),
                         QStringLiteral("Load an employee's salary of the open month first."));
        ui.txtEID->setFocus();
        return;
    }
    // Each box runs its own check in this order, and the first refusal is shown and takes focus.
    for (InputBox *box :
         std::initializer_list<InputBox *>{ui.txtDays, ui.txtPrevC, ui.txtPother, ui.txtDAdv,
                                           ui.txtDOP, ui.txtDSec, ui.txtDother, ui.txtPaid}) {
        if (const Refused refused = box->check(QStringLiteral("Save"))) {
            FormKit::show(messages(), this, *refused);
            box->setFocus();
            return;
        }
    }
    SalaryEdit e;
    e.eid = m_row->eid;
    e.month = m_month;
    e.days = int(ui.txtDays->value().value_or(0));
    e.prevC = *amount(ui.txtPrevC);
    e.pother = *amount(ui.txtPother);
    e.dadv = *amount(ui.txtDAdv);
    e.dop = *amount(ui.txtDOP);
    e.dsec = *amount(ui.txtDSec);
    e.dother = *amount(ui.txtDother);
    // The paid figure as loaded goes along with the newly entered paid figure.
    e.paidLoaded = m_row->paid;
    e.paid = *amount(ui.txtPaid);
    // Maps the field names a Refusal can carry to their boxes, so the refused box takes focus; a
    // name not in the map focuses nothing.
    const QHash<QString, QWidget *> fields{
        {QStringLiteral("Dys"), ui.txtDays},      {QStringLiteral("PrevC"), ui.txtPrevC},
        {QStringLiteral("Pother"), ui.txtPother}, {QStringLiteral("DAdv"), ui.txtDAdv},
        {QStringLiteral("DOP"), ui.txtDOP},       {QStringLiteral("DSec"), ui.txtDSec},
        {QStringLiteral("Dother"), ui.txtDother}, {QStringLiteral("Paid"), ui.txtPaid},
        {QStringLiteral("EID"), ui.txtEID}};
    try {
        SalaryRecords::save(db(), session(), e);
    } catch (const Refusal &r) {
        FormKit::show(messages(), this, r);
        if (QWidget *w = fields.value(r.field))
            w->setFocus();
        return;
    } catch (const DbError &err) {
        messages().error(this, QStringLiteral("Save"), err.message());
        return;
    }
    messages().information(this, QStringLiteral("Save"), QStringLiteral("Salary Editting Saved"));
    // Reloading shows the figures as stored after the save.
    load(e.eid);
}

void SalaryAdjForm::printSlip()
{
    if (!Access::has(session(), StaffAccounts, Access::Right::View)) {
        messages().error(this, Access::Title, Access::NoViewSection);
        return;
    }
    // The slip is for the EID typed in the box, which need not be the loaded row, and that EID
    // must exist in Emp.
    const std::optional<qint64> eid = parseRecordNumber(m_ui->txtEID->text());
    try {
        if (!eid ||
            CountRecords(db(), QStringLiteral("Emp"), QStringLiteral("EID = ?"), {*eid}) == 0) {
            messages().error(this, QStringLiteral("Employee"),
                             QStringLiteral("Employee does not exist with ID=") +
                                 m_ui->txtEID->text());
            return;
        }
        ShowReport(context(), SalaryReportRequests::paySlip(db(), *eid, m_month), this);
    } catch (const DbError &err) {
        messages().error(this, QStringLiteral("Salary Slip"), err.message());
    }
}

// Steps to the neighbouring employee of the open month. With no parsable EID, the search starts
// from 0 going forward or from MaxMoney going back, so Next reaches the first employee and Prev
// the last. When neighbour finds no employee, the form stays as it is.
void SalaryAdjForm::step(bool next)
{
    if (!Access::has(session(), StaffAccounts, Access::Right::View) || !m_month.isValid())
        return;
    try {
        const std::optional<qint64> to = SalaryRecords::neighbour(
            db(), m_month, parseRecordNumber(m_ui->txtEID->text()).value_or(next ? 0 : MaxMoney),
            next);
        if (to)
            load(*to);
    } catch (const DbError &err) {
        messages().error(this, windowTitle(), err.message());
    }
}
