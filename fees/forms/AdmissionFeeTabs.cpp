#include "AdmissionFeeTabs.h"
#include "ui_ConcessionTab.h"
#include "ui_MonthFeeTab.h"
#include "ui_TransportTab.h"

#include "core/Refusal.h"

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

namespace {

constexpr int StudentSection = 1;

void initAmountBox(QLineEdit *e)
{
    e->setValidator(DigitsOnly(e));
    // an emptied box counts as 0
    QObject::connect(e, &QLineEdit::editingFinished, e, [e] {
        if (e->text().trimmed().isEmpty())
            e->setText(QStringLiteral("0"));
    });
}

qint64 amountOf(const QLineEdit *e)
{
    return e->text().trimmed().toLongLong();
}

} // namespace

// --- common part -----------------------------------------------------------------------

AdmissionFeeTab::AdmissionFeeTab(AppContext &context, AdmissionFeeState &state, QWidget *parent)
    : StudentTab(parent), m_context(context), m_state(state)
{
}

Session &AdmissionFeeTab::session() const
{
    return m_context.session;
}

Database &AdmissionFeeTab::db() const
{
    return m_context.session.db();
}

void AdmissionFeeTab::initSaveButton(QPushButton *button)
{
    button->setEnabled(Access::has(session(), StudentSection, Access::Right::Save));
}

bool AdmissionFeeTab::mayWrite(bool orEdit)
{
    if (Access::has(session(), StudentSection, Access::Right::Save) ||
        (orEdit && Access::has(session(), StudentSection, Access::Right::Edit)))
        return true;
    Messages::instance().error(this, Access::Title, Access::NoSave);
    return false;
}

bool AdmissionFeeTab::run(const QString &title, const std::function<QString()> &write)
{
    try {
        const QString done = write();
        if (!done.isEmpty())
            Messages::instance().information(this, title, done);
        return true;
    } catch (const Refusal &e) {
        Messages::instance().error(this, e.title.isEmpty() ? title : e.title, e.text);
    } catch (const DbError &e) {
        Messages::instance().error(this, title, e.message());
    }
    return false;
}

// --- Transport ---------------------------------------------------------------------------

TransportTab::TransportTab(AppContext &context, AdmissionFeeState &state, QWidget *parent)
    : AdmissionFeeTab(context, state, parent), m_ui(std::make_unique<Ui::TransportTab>())
{
    m_ui->setupUi(this);
    m_avail = m_ui->chkTransport;
    m_showAll = m_ui->chkShowAll;
    m_route = m_ui->cmbRoute;
    m_vehicles = m_ui->cmbVehicle;
    m_vehicle = m_ui->txtVehicle;
    m_driver = m_ui->lblDriver;
    m_type = m_ui->lblType;
    m_routeName = m_ui->lblRouteName;
    m_fee = m_ui->lblFare;
    m_hostel = m_ui->chkHostel;
    m_save = m_ui->cmdSaveStructure;
    initSaveButton(m_save);
    FormKit::refuseTyping(m_route);
    FormKit::refuseTyping(m_vehicles);
    m_vehicle->setValidator(DigitsOnly(m_vehicle));

    m_haveRoutes = !AdmissionFees::routes(db()).isEmpty();
    connect(m_avail, &QCheckBox::toggled, this, [this](bool on) {
        if (on && m_route->count() == 0) {
            fillRoutes(0);
            fillVehicles(m_route->currentData().toLongLong(), 0);
        }
        m_state.transport = on;
        applyEnabling();
        m_state.notify();
    });
    connect(m_route, &QComboBox::activated, this, [this] {
        if (m_avail->isChecked())
            fillVehicles(m_route->currentData().toLongLong(), 0);
    });
    connect(m_vehicles, &QComboBox::activated, this, [this] {
        m_vehicle->setText(m_vehicles->currentData().toString());
        showVehicle();
    });
    FormKit::onEnter(m_vehicle, [this] { showVehicle(); });
    connect(m_showAll, &QCheckBox::clicked, this, [this](bool on) {
        if (on) {
            fillRoutes(0);
            fillVehicles(m_route->currentData().toLongLong(), 0);
        } else if (m_state.student) {
            load(*m_state.student);
        }
    });
    connect(m_hostel, &QCheckBox::clicked, this, &TransportTab::hostelClicked);
    connect(m_save, &QPushButton::clicked, this, &TransportTab::saveStructure);
    clear();
}

void TransportTab::fillRoutes(qint64 selectRoute)
{
    m_route->clear();
    for (const AdmissionFees::Route &r : AdmissionFees::routes(db()))
        m_route->addItem(QStringLiteral("%1  %2").arg(r.id).arg(r.name), r.id);
    if (selectRoute > 0)
        FormKit::selectKey(m_route, selectRoute);
}

void TransportTab::fillVehicles(qint64 routeId, qint64 selectVehicle)
{
    m_vehicles->clear();
    for (const AdmissionFees::VehicleChoice &v : AdmissionFees::vehicles(db(), routeId))
        m_vehicles->addItem(v.caption, v.vid);
    if (selectVehicle > 0)
        FormKit::selectKey(m_vehicles, selectVehicle);
}

void TransportTab::showVehicle()
{
    const auto v = AdmissionFees::vehicle(db(), amountOf(m_vehicle));
    if (v && m_route->currentData().toLongLong() != v->routeId) {
        if (!FormKit::selectKey(m_route, v->routeId)) {
            fillRoutes(v->routeId);
        }
        fillVehicles(v->routeId, v->vid);
    } else if (v) {
        FormKit::selectKey(m_vehicles, v->vid);
    }
    m_driver->setText(v ? v->driver : QString());
    m_type->setText(v ? v->type : QString());
    m_routeName->setText(v ? v->routeName : QString());
    m_fee->setText(v ? QString::number(v->fare) : QString());
    m_state.fare = v ? v->fare : 0;
    m_state.notify();
}

void TransportTab::applyEnabling()
{
    const bool on = m_haveRoutes && m_avail->isChecked();
    m_avail->setEnabled(m_haveRoutes);
    for (QWidget *w : {static_cast<QWidget *>(m_route), static_cast<QWidget *>(m_vehicles),
                       static_cast<QWidget *>(m_vehicle), static_cast<QWidget *>(m_showAll)})
        w->setEnabled(on);
}

void TransportTab::load(const StudentRecord &record)
{
    m_state.student = record;
    const QSignalBlocker block(m_avail);
    if (record.busId > 0) {
        m_avail->setChecked(true);
        m_vehicle->setText(QString::number(record.busId));
        const auto v = AdmissionFees::vehicle(db(), record.busId);
        m_route->clear();
        if (v)
            m_route->addItem(QStringLiteral("%1  %2").arg(v->routeId).arg(v->routeName),
                             v->routeId);
        m_vehicles->clear();
        for (const AdmissionFees::VehicleChoice &c : AdmissionFees::vehicles(db(), 0)) {
            if (c.vid == record.busId)
                m_vehicles->addItem(c.caption, c.vid);
        }
        showVehicle();
    } else {
        m_avail->setChecked(false);
        m_vehicle->setText(QStringLiteral("0"));
        for (QLabel *l : {m_driver, m_type, m_routeName, m_fee})
            l->clear();
        m_route->clear();
        m_vehicles->clear();
        m_state.fare = 0;
    }
    m_showAll->setChecked(false);
    m_hostel->setChecked(record.hostel);
    m_state.transport = m_avail->isChecked();
    m_state.hostel = record.hostel;
    applyEnabling();
    m_state.notify();
}

void TransportTab::clear()
{
    m_state.student.reset();
    {
        const QSignalBlocker block(m_avail);
        m_avail->setChecked(false);
    }
    m_hostel->setChecked(false);
    m_showAll->setChecked(false);
    m_vehicle->setText(QStringLiteral("0"));
    for (QLabel *l : {m_driver, m_type, m_routeName, m_fee})
        l->clear();
    if (m_haveRoutes) {
        fillRoutes(0);
        fillVehicles(m_route->currentData().toLongLong(), 0);
    }
    m_state.transport = false;
    m_state.hostel = false;
    m_state.fare = 0;
    applyEnabling();
    m_state.notify();
}

void TransportTab::hostelClicked(bool on)
{
    if (!mayWrite(true)) {
        m_hostel->setChecked(!on);
        return;
    }
    m_state.hostel = on;
    m_state.notify();
    if (!m_state.student)
        return;
    const qint64 stid = m_state.student->stid;
    if (run(QStringLiteral("Hostel"), [&] {
            AdmissionFees::setHostel(db(), stid, on);
            return QString();
        }))
        m_state.student->hostel = on;
}

void TransportTab::save(Transaction &tx, const StudentRecord &saved, bool admitted)
{
    // the record's save keeps the hostel box as shown
    if (!admitted)
        AdmissionFees::setHostel(tx.db(), saved.stid, m_hostel->isChecked());
}

void TransportTab::saveStructure()
{
    if (!mayWrite(false) || !m_state.student)
        return;
    const qint64 stid = m_state.student->stid;
    const qint64 bus = m_avail->isChecked() ? amountOf(m_vehicle) : 0;
    if (run(QStringLiteral("Transport"), [&] {
            return AdmissionFees::saveTransport(db(), session(), stid, m_hostel->isChecked(), bus);
        })) {
        m_state.student->busId = bus;
        m_state.student->hostel = m_hostel->isChecked();
    }
}

// --- Concession ---------------------------------------------------------------------------

ConcessionTab::ConcessionTab(AppContext &context, AdmissionFeeState &state, QWidget *parent)
    : AdmissionFeeTab(context, state, parent), m_ui(std::make_unique<Ui::ConcessionTab>())
{
    m_ui->setupUi(this);
    // the Concession amount columns, in the order the office reads them
    static const char *const columns[] = {"RegF",      "PromotF", "TutionF",   "TransF",
                                          "ExamF",     "CompF",   "EventF",    "HostelAdm",
                                          "HostelFee", "Misc",    "HostelProm"};
    m_avail = m_ui->chkConcession;
    for (const char *column : columns) {
        Row r;
        r.column = QString::fromLatin1(column);
        r.kind = findChild<QComboBox *>(QStringLiteral("cmbKind") + r.column);
        r.amount = findChild<QLineEdit *>(QStringLiteral("txtConc") + r.column);
        FormKit::refuseTyping(r.kind);
        initAmountBox(r.amount);
        connect(r.kind, &QComboBox::currentIndexChanged, this, &ConcessionTab::kindChanged);
        m_rows << r;
    }
    m_reason = m_ui->txtReason;
    m_save = m_ui->cmdSaveStructure;
    initSaveButton(m_save);

    connect(m_avail, &QCheckBox::toggled, this, &ConcessionTab::applyEnabling);
    connect(&m_state, &AdmissionFeeState::changed, this, &ConcessionTab::applyEnabling);
    connect(m_save, &QPushButton::clicked, this, &ConcessionTab::saveStructure);
    for (const Row &r : m_rows)
        EnterToTab(r.amount);
    clear();
}

void ConcessionTab::applyEnabling()
{
    const bool on = m_avail->isChecked();
    for (const Row &r : m_rows) {
        bool enabled = on;
        if (r.column == QLatin1String("TransF"))
            enabled = enabled && m_state.transport;
        else if (r.column.startsWith(QLatin1String("Hostel")))
            enabled = enabled && m_state.hostel;
        r.kind->setEnabled(enabled);
        r.amount->setEnabled(enabled);
    }
    m_reason->setEnabled(on);
}

void ConcessionTab::kindChanged()
{
    if (m_filling || !m_state.student || !m_state.student->classId.isValid())
        return;
    QHash<QString, QString> kinds;
    QHash<QString, qint64> typed;
    for (const Row &r : m_rows) {
        kinds.insert(r.column, r.kind->currentText());
        typed.insert(r.column, amountOf(r.amount));
    }
    try {
        const auto amounts = AdmissionFees::concessionAmounts(
            db(), session(), m_state.student->classId.toLongLong(), m_state.fare, kinds, typed);
        if (!amounts)
            return;
        for (const Row &r : m_rows)
            r.amount->setText(QString::number(amounts->value(r.column)));
    } catch (const DbError &e) {
        Messages::instance().error(this, QStringLiteral("Concession"), e.message());
    }
}

void ConcessionTab::load(const StudentRecord &record)
{
    clear();
    m_state.student = record;
    std::optional<StudentConcession> c;
    if (record.concession)
        c = Concessions::load(db(), record.stid);
    if (!c)
        return;
    m_filling = true;
    m_avail->setChecked(true);
    for (const Row &r : m_rows) {
        const ConcessionHead h = c->heads.value(r.column);
        FormKit::selectText(r.kind, h.kind.isEmpty() ? QStringLiteral("Non") : h.kind);
        r.amount->setText(QString::number(h.amount));
    }
    m_reason->setText(c->reason.isNull() ? QStringLiteral(" ") : c->reason);
    m_filling = false;
    applyEnabling();
}

void ConcessionTab::clear()
{
    m_filling = true;
    m_avail->setChecked(false);
    for (const Row &r : m_rows) {
        r.kind->setCurrentIndex(0);
        r.amount->setText(QStringLiteral("0"));
    }
    m_reason->clear();
    m_filling = false;
    applyEnabling();
}

StudentConcession ConcessionTab::fromBoxes() const
{
    StudentConcession c;
    c.stid = m_state.student ? m_state.student->stid : 0;
    for (const Row &r : m_rows)
        c.heads.insert(r.column, ConcessionHead{r.kind->currentText(), amountOf(r.amount)});
    c.reason = m_reason->text().trimmed();
    return c;
}

void ConcessionTab::saveStructure()
{
    if (!mayWrite(false) || !m_state.student)
        return;
    const qint64 stid = m_state.student->stid;
    std::optional<StudentConcession> c;
    if (m_avail->isChecked())
        c = fromBoxes();
    const bool ok = run(QStringLiteral("Concession"), [&] {
        return AdmissionFees::saveConcession(db(), session(), stid, m_state.hostel, c);
    });
    if (ok)
        m_state.student->concession = c.has_value();
    else if (c && c->reason.isEmpty())
        m_reason->setFocus();
}

// --- Month Fees --------------------------------------------------------------------------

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
    FormKit::refuseTyping(m_month);
    int i = 0;
    for (const std::optional<MonthFlag> &flag : flags)
        m_boxes << Box{findChild<QCheckBox *>(QStringLiteral("chkApply%1").arg(i++)), flag};
    m_balance = m_ui->txtRunningBalance;
    m_stationery = m_ui->txtStationery;
    initAmountBox(m_balance);
    initAmountBox(m_stationery);
    m_save = m_ui->cmdSaveStructure;
    initSaveButton(m_save);
    EnterToTab(m_balance);
    EnterToTab(m_stationery);

    connect(&m_state, &AdmissionFeeState::changed, this, &MonthFeeTab::applyEnabling);
    connect(m_save, &QPushButton::clicked, this, &MonthFeeTab::saveStructure);
    clear();
}

void MonthFeeTab::refresh()
{
    m_month->clear();
    std::optional<AdmissionFees::FirstMonthInput> in;
    try {
        in = AdmissionFees::openMonthInput(db(), session());
    } catch (const DbError &e) {
        Messages::instance().error(this, QStringLiteral("Fee"), e.message());
    }
    if (in)
        m_month->addItem(in->month.toString());
    for (const Box &b : m_boxes)
        b.box->setChecked(b.flag ? (in && in->on(*b.flag)) : true);
    applyEnabling();
}

void MonthFeeTab::applyEnabling()
{
    for (const Box &b : m_boxes) {
        if (b.flag == MonthFlag::HFee || b.flag == MonthFlag::HAdm || b.flag == MonthFlag::HProm)
            b.box->setEnabled(m_state.hostel);
    }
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
    refresh();
    AdmissionFeeTab::showEvent(event);
}

void MonthFeeTab::load(const StudentRecord &record)
{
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
    in.month = Month::parse(m_month->currentText());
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
    const AdmissionFees::FirstMonthInput in = input();
    const bool ok = run(QStringLiteral("Fee"),
                        [&] { return AdmissionFees::buildMonthRecord(db(), session(), stid, in); });
    applyEnabling();
    return ok;
}

void MonthFeeTab::saveStructure()
{
    if (!mayWrite(false))
        return;
    if (!m_state.student) {
        Messages::instance().error(
            this, QStringLiteral("No Record"),
            QStringLiteral("Student is not saved yet. Save the student and then try again"));
        return;
    }
    build(m_state.student->stid);
}

void MonthFeeTab::saved(const StudentRecord &saved, bool admitted)
{
    if (!admitted)
        return;
    refresh();
    if (m_month->count() == 0)
        return;
    m_state.student = saved;
    build(saved.stid);
}

TransportTab::~TransportTab() = default;
ConcessionTab::~ConcessionTab() = default;
MonthFeeTab::~MonthFeeTab() = default;

QList<StudentTab *> makeAdmissionFeeTabs(AppContext &context, QWidget *parent)
{
    auto *state = new AdmissionFeeState(parent);
    return {new TransportTab(context, *state, parent), new ConcessionTab(context, *state, parent),
            new MonthFeeTab(context, *state, parent)};
}
