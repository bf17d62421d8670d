/*
 * Builds the first month's fee record for a newly admitted student from thirteen check boxes and
 * two amount boxes. refresh() presets the boxes from the open fee month's input and runs on every
 * show and every clear. input() reads the boxes back into a FirstMonthInput, which build() hands
 * to AdmissionFees::buildMonthRecord. The shared AdmissionFeeState's changed signal reruns
 * applyEnabling, which ties the three hostel boxes to the state's hostel flag and decides whether
 * the save button is enabled. A record is built either from the button for a saved student or from
 * saved() right after an admission.
 */
#include "MonthFeeTab.h"
#include "ui_MonthFeeTab.h"

#include "AdmissionFeeState.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/gui/AppContext.h"
#include "core/gui/FormKit.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

MonthFeeTab::MonthFeeTab(AppContext &context, AdmissionFeeState &state, QWidget *parent)
    : AdmissionFeeTab(context, state, parent), m_ui(std::make_unique<Ui::MonthFeeTab>())
{
    m_ui->setupUi(this);
    // chkApply0, chkApply1... in this order; nothing: the tuition box
    static const std::optional<MonthFlag> flags[] = {
        MonthFlag::Adm,    MonthFlag::Prom, MonthFlag::Exam,    MonthFlag::Sport, MonthFlag::Event,
        MonthFlag::Transp, MonthFlag::Misc, std::nullopt,       MonthFlag::HFee,  MonthFlag::HAdm,
        MonthFlag::HProm,  MonthFlag::BISE, MonthFlag::Security};
    m_month = m_ui->cmbFeeMonth;
    // i advances in step with the array, so its 13 entries pair with chkApply0 through chkApply12
    // by position; reordering either side breaks the pairing.
    int i = 0;
    for (const std::optional<MonthFlag> &flag : flags)
        m_boxes << Box{findChild<QCheckBox *>(QStringLiteral("chkApply%1").arg(i++)), flag};
    m_balance = m_ui->txtRunningBalance;
    m_stationery = m_ui->txtStationery;
    initAmountBox(m_balance);
    initAmountBox(m_stationery);
    m_save = m_ui->cmdSaveStructure;
    initSaveButton(m_save);

    connect(&m_state, &AdmissionFeeState::changed, this, &MonthFeeTab::applyEnabling);
    connect(m_save, &QPushButton::clicked, this, &MonthFeeTab::saveStructure);
    clear();
}

void MonthFeeTab::refresh()
{
    std::optional<AdmissionFees::FirstMonthInput> in;
    // A database error is shown and leaves in empty, so the month list goes blank and
    // applyEnabling then disables saving through the zero month count.
    try {
        in = AdmissionFees::openMonthInput(db(), session());
    } catch (const DbError &e) {
        m_context.messages.error(this, QStringLiteral("Fee"), e.message());
    }
    if (in)
        m_month->setMonths({in->month});
    else
        m_month->setMonths({});
    for (const Box &b : m_boxes)
        b.box->setChecked(b.flag ? (in && in->on(*b.flag)) : true);
    applyEnabling();
}

void MonthFeeTab::applyEnabling()
{
    for (const Box &b : m_boxes) {
        // Only the three hostel boxes follow the shared state here; the other boxes keep whatever
        // enabling they already have.
        if (b.flag == MonthFlag::HFee || b.flag == MonthFlag::HAdm || b.flag == MonthFlag::HProm)
            b.box->setEnabled(m_state.hostel);
    }
    // Saving needs the Save right and at least one fee month. With a student loaded, the database
    // must also allow a month record for that stid, and a failed check disables the button. With
    // no student the button can stay enabled, and saveStructure then reports the missing record.
    bool may = Access::has(session(), StudentSection, Access::Right::Save) && m_month->count() > 0;
    if (may && m_state.student) {
        try {
            may = AdmissionFees::canBuildMonthRecord(db(), m_state.student->stid);
        } catch (const DbError &) {
            may = false;
        }
    }
    m_save->setEnabled(may);
}

void MonthFeeTab::showEvent(QShowEvent *event)
{
    // Refreshing on each show makes the month list and boxes match the open fee month whenever the
    // tab appears.
    refresh();
    AdmissionFeeTab::showEvent(event);
}

void MonthFeeTab::load(const StudentRecord &record)
{
    // Only the stored student and the enabling change; the boxes keep their current ticks.
    m_state.student = record;
    applyEnabling();
}

void MonthFeeTab::clear()
{
    m_balance->setText(QStringLiteral("0"));
    m_stationery->setText(QStringLiteral("0"));
    refresh();
}

AdmissionFees::FirstMonthInput MonthFeeTab::input() const
{
    AdmissionFees::FirstMonthInput in;
    in.month = m_month->month();
    for (const Box &b : m_boxes) {
        if (b.flag)
            in.set(*b.flag, b.box->isChecked());
        else
            in.tuition = b.box->isChecked();
    }
    in.runningBalance = amountOf(m_balance);
    in.stationery = amountOf(m_stationery);
    return in;
}

bool MonthFeeTab::build(qint64 stid)
{
    // Both amount boxes must be accepted before anything is built; a refusal there writes nothing.
    if (!amountsTaken(QStringLiteral("Fee"), {m_balance, m_stationery}))
        return false;
    const AdmissionFees::FirstMonthInput in = input();
    const bool ok = run(QStringLiteral("Fee"),
                        [&] { return AdmissionFees::buildMonthRecord(db(), session(), stid, in); });
    // Enabling is rerun whether or not the build succeeded, because canBuildMonthRecord may answer
    // differently afterwards.
    applyEnabling();
    return ok;
}

void MonthFeeTab::saveStructure()
{
    if (!mayWrite(false))
        return;
    if (!m_state.student) {
        m_context.messages.error(
            this, QStringLiteral("No Record"),
            QStringLiteral("Student is not saved yet. Save the student and then try again"));
        return;
    }
    build(m_state.student->stid);
}

void MonthFeeTab::saved(const StudentRecord &saved, bool admitted)
{
    // Only admissions get a month record. refresh reloads the open month, and without one nothing
    // is built. The student is stored in the state before build so that enabling is checked
    // against this stid.
    if (!admitted)
        return;
    refresh();
    if (m_month->count() == 0)
        return;
    m_state.student = saved;
    build(saved.stid);
}

MonthFeeTab::~MonthFeeTab() = default;
