#include "AdmissionFeeTabs.h"

#include "core/Refusal.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/gui/AppContext.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/Messages.h"
#include "core/gui/FormKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr auto StudentSection = Access::RightsSection::AdmissionWithdrawal;

QLineEdit *amountBox(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(QStringLiteral("0"), parent);
    e->setObjectName(name);
    e->setValidator(DigitsOnly(e));
    e->setMaximumWidth(110);
    // an emptied box counts as 0
    QObject::connect(e, &QLineEdit::editingFinished, e, [e] {
        if (e->text().trimmed().isEmpty())
            e->setText(QStringLiteral("0"));
    });
    return e;
}

qint64 amountOf(const QLineEdit *e)
{
    return e->text().trimmed().toLongLong();
}

QLabel *caption(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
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

QPushButton *AdmissionFeeTab::makeSaveButton()
{
    auto *b = new QPushButton(QStringLiteral("Save this str&ucture"), this);
    b->setObjectName(QStringLiteral("cmdSaveStructure"));
    b->setEnabled(Access::has(session(), StudentSection, Access::Right::Save));
    return b;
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
    : AdmissionFeeTab(context, state, parent)
{
    auto *grid = new QGridLayout(this);
    m_avail = new QCheckBox(QStringLiteral("Avail Transport"), this);
    m_avail->setObjectName(QStringLiteral("chkTransport"));
    m_showAll = new QCheckBox(QStringLiteral("Show All"), this);
    m_showAll->setObjectName(QStringLiteral("chkShowAll"));
    m_route = new QComboBox(this);
    m_route->setObjectName(QStringLiteral("cmbRoute"));
    FormKit::refuseTyping(m_route);
    m_vehicles = new QComboBox(this);
    m_vehicles->setObjectName(QStringLiteral("cmbVehicle"));
    FormKit::refuseTyping(m_vehicles);
    m_vehicle = new QLineEdit(QStringLiteral("1"), this);
    m_vehicle->setObjectName(QStringLiteral("txtVehicle"));
    m_vehicle->setValidator(DigitsOnly(m_vehicle));
    m_vehicle->setMaximumWidth(80);
    m_driver = new QLabel(this);
    m_driver->setObjectName(QStringLiteral("lblDriver"));
    m_type = new QLabel(this);
    m_type->setObjectName(QStringLiteral("lblType"));
    m_routeName = new QLabel(this);
    m_routeName->setObjectName(QStringLiteral("lblRouteName"));
    m_fee = new QLabel(this);
    m_fee->setObjectName(QStringLiteral("lblFare"));
    m_hostel = new QCheckBox(QStringLiteral("Avail Hostel"), this);
    m_hostel->setObjectName(QStringLiteral("chkHostel"));
    m_save = makeSaveButton();

    grid->addWidget(m_avail, 0, 0);
    grid->addWidget(m_showAll, 0, 1);
    grid->addWidget(m_hostel, 0, 3);
    grid->addWidget(caption(QStringLiteral("Rout Name:"), this), 1, 0);
    grid->addWidget(m_route, 1, 1);
    grid->addWidget(caption(QStringLiteral("Vehicle :"), this), 1, 2);
    grid->addWidget(m_vehicles, 1, 3);
    grid->addWidget(m_vehicle, 1, 4);
    grid->addWidget(caption(QStringLiteral("Driver Name:"), this), 2, 0);
    grid->addWidget(m_driver, 2, 1);
    grid->addWidget(caption(QStringLiteral("Transport Type:"), this), 2, 2);
    grid->addWidget(m_type, 2, 3);
    grid->addWidget(caption(QStringLiteral("Rout Name:"), this), 3, 0);
    grid->addWidget(m_routeName, 3, 1);
    grid->addWidget(caption(QStringLiteral("Fee:"), this), 3, 2);
    grid->addWidget(m_fee, 3, 3);
    grid->addWidget(m_save, 4, 4);
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(5, 1);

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
    : AdmissionFeeTab(context, state, parent)
{
    // the heads in the order the office reads them, by Concession amount column
    static const QList<std::pair<const char *, const char *>> heads = {
        {"Admission Fee:", "RegF"},       {"Promotion Fee:", "PromotF"},
        {"Tution Fee:", "TutionF"},       {"Transport Fee:", "TransF"},
        {"Exam Fee:", "ExamF"},           {"Comp. Fee:", "CompF"},
        {"Event Fee:", "EventF"},         {"Hostel Admission", "HostelAdm"},
        {"Hostel Fee:", "HostelFee"},     {"Misc. Fee:", "Misc"},
        {"Hostel Promotion:", "HostelProm"}};
    auto *outer = new QVBoxLayout(this);
    m_avail = new QCheckBox(QStringLiteral("Avail Concession"), this);
    m_avail->setObjectName(QStringLiteral("chkConcession"));
    outer->addWidget(m_avail);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    for (int i = 0; i < heads.size(); ++i) {
        Row r;
        r.column = QString::fromLatin1(heads.at(i).second);
        r.kind = new QComboBox(this);
        r.kind->setObjectName(QStringLiteral("cmbKind") + r.column);
        r.kind->addItems({QStringLiteral("Non"), QStringLiteral("Optional"), QStringLiteral("Half"),
                          QStringLiteral("Full")});
        FormKit::refuseTyping(r.kind);
        r.amount = amountBox(this, QStringLiteral("txtConc") + r.column);
        const int row = i % 6;
        const int col = (i / 6) * 3;
        grid->addWidget(caption(QString::fromLatin1(heads.at(i).first), this), row, col);
        grid->addWidget(r.kind, row, col + 1);
        grid->addWidget(r.amount, row, col + 2);
        connect(r.kind, &QComboBox::currentIndexChanged, this, &ConcessionTab::kindChanged);
        m_rows << r;
    }
    auto *reasonLine = new QHBoxLayout;
    reasonLine->addWidget(caption(QStringLiteral("Reason for Fee concession:"), this));
    m_reason = new QLineEdit(this);
    m_reason->setObjectName(QStringLiteral("txtReason"));
    m_reason->setMaxLength(200);
    reasonLine->addWidget(m_reason, 1);
    m_save = makeSaveButton();
    reasonLine->addWidget(m_save);
    outer->addLayout(reasonLine);
    outer->addStretch(1);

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
    : AdmissionFeeTab(context, state, parent)
{
    static const QList<std::pair<const char *, std::optional<MonthFlag>>> boxes = {
        {"Apply Admission Fee", MonthFlag::Adm},
        {"Apply Promotion  Fee", MonthFlag::Prom},
        {"Apply Examination Fee", MonthFlag::Exam},
        {"Apply Sports Fee", MonthFlag::Sport},
        {"Apply Event Fee", MonthFlag::Event},
        {"Apply Transport Fee", MonthFlag::Transp},
        {"Apply Miscellaneous Fee", MonthFlag::Misc},
        {"Apply Tution Fee", std::nullopt},
        {"Hostel Fee", MonthFlag::HFee},
        {"Hostel Admission", MonthFlag::HAdm},
        {"Hostel Promotion", MonthFlag::HProm},
        {"BISE Registration Fee", MonthFlag::BISE},
        {"Security", MonthFlag::Security}};
    auto *grid = new QGridLayout(this);
    grid->addWidget(caption(QStringLiteral("Generate Fee:"), this), 0, 0);
    m_month = new QComboBox(this);
    m_month->setObjectName(QStringLiteral("cmbFeeMonth"));
    FormKit::refuseTyping(m_month);
    grid->addWidget(m_month, 0, 1);
    for (int i = 0; i < boxes.size(); ++i) {
        auto *b = new QCheckBox(QString::fromLatin1(boxes.at(i).first), this);
        b->setObjectName(QStringLiteral("chkApply%1").arg(i));
        grid->addWidget(b, 1 + i % 5, i / 5);
        m_boxes << Box{b, boxes.at(i).second};
    }
    grid->addWidget(caption(QStringLiteral("Running Balance:"), this), 6, 0);
    m_balance = amountBox(this, QStringLiteral("txtRunningBalance"));
    grid->addWidget(m_balance, 6, 1);
    grid->addWidget(caption(QStringLiteral("Stationary / Books"), this), 7, 0);
    m_stationery = amountBox(this, QStringLiteral("txtStationery"));
    grid->addWidget(m_stationery, 7, 1);
    m_save = makeSaveButton();
    grid->addWidget(m_save, 7, 2);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(8, 1);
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
    const bool ok = run(QStringLiteral("Fee"), [&] {
        return AdmissionFees::buildMonthRecord(db(), session(), stid, in);
    });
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

QList<StudentTab *> makeAdmissionFeeTabs(AppContext &context, QWidget *parent)
{
    auto *state = new AdmissionFeeState(parent);
    return {new TransportTab(context, *state, parent), new ConcessionTab(context, *state, parent),
            new MonthFeeTab(context, *state, parent)};
}
