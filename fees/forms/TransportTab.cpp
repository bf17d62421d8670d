/*
 * Handles a student's transport and hostel choice on the admission form. The vehicle number can be
 * picked from route and vehicle lists or typed, and the tab shows its driver, type, route and
 * fare. Every change to transport, hostel or fare is written into the shared AdmissionFeeState and
 * followed by notify(). load() lists only the saved student's own vehicle, while clear() and "show
 * all" fill the full route and vehicle lists. Hostel clicks are written at once for a saved
 * student, saveStructure writes hostel and vehicle together, and save() writes the hostel inside
 * the caller's transaction when the record is not an admission.
 */
#include "TransportTab.h"
#include "ui_TransportTab.h"

#include "AdmissionFeeState.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/gui/FormKit.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/Messages.h"
#include "fees/AdmissionFees.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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

    // Whether any routes exist is read once here. applyEnabling keeps the whole transport group
    // disabled when there were none, even if routes are added later.
    m_haveRoutes = !AdmissionFees::routes(db()).isEmpty();
    connect(m_avail, &QCheckBox::toggled, this, [this](bool on) {
        // The lists are filled only on the first tick while still empty. For example, after load()
        // of a student without a bus both lists are cleared, so ticking fills all routes and the
        // first route's vehicles.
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
        // The vehicle list's item data is the vehicle id. Copying it into the text box lets
        // showVehicle look it up exactly as it would a typed number.
        m_vehicle->setText(m_vehicles->currentData().toString());
        showVehicle();
    });
    FormKit::onEnter(m_vehicle, [this] { showVehicle(); });
    // Unticking runs load() again to return to the student's single listed vehicle; with no
    // student the full lists stay.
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
    // A key of 0 or less leaves the first item current.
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
    // When the vehicle's route is not the current one, that route is selected, or the route list
    // is refilled if it lacks the route, and the vehicle list is rebuilt with this vehicle
    // selected. For example, typing a vehicle on route 3 while route 1 is shown switches to route
    // 3 and lists its vehicles.
    if (v && m_route->currentData().toLongLong() != v->routeId) {
        if (!FormKit::selectKey(m_route, v->routeId)) {
            fillRoutes(v->routeId);
        }
        fillVehicles(v->routeId, v->vid);
    } else if (v) {
        FormKit::selectKey(m_vehicles, v->vid);
    }
    // An unknown number blanks the four labels and sets the shared fare to 0, and notify still
    // runs.
    m_driver->setText(v ? v->driver : QString());
    m_type->setText(v ? v->type : QString());
    m_routeName->setText(v ? v->routeName : QString());
    m_fee->setText(v ? QString::number(v->fare) : QString());
    m_state.fare = v ? v->fare : 0;
    m_state.notify();
}

void TransportTab::applyEnabling()
{
    // The group needs both existing routes and the tick; the tick itself is usable only when
    // routes exist.
    const bool on = m_haveRoutes && m_avail->isChecked();
    m_avail->setEnabled(m_haveRoutes);
    for (QWidget *w : {static_cast<QWidget *>(m_route), static_cast<QWidget *>(m_vehicles),
                       static_cast<QWidget *>(m_vehicle), static_cast<QWidget *>(m_showAll)})
        w->setEnabled(on);
}

void TransportTab::load(const StudentRecord &record)
{
    m_state.student = record;
    // The blocker keeps the toggled handler from refilling the lists and notifying mid-load; the
    // state is set explicitly below. setChecked on the show-all box does not emit clicked, so it
    // does not re-enter load().
    const QSignalBlocker block(m_avail);
    if (record.busId > 0) {
        m_avail->setChecked(true);
        m_vehicle->setText(QString::number(record.busId));
        const auto v = AdmissionFees::vehicle(db(), record.busId);
        // Only the student's own route and vehicle are listed, the vehicle found by scanning what
        // vehicles() returns for route 0.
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
    // The student is forgotten first. The blocker keeps the toggled handler from running while the
    // tick is reset.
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
    // With routes present, the full lists are filled with no key selected, so the first route and
    // its vehicles show.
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
    // Without the right, the box is put back. setChecked does not emit clicked, so this does not
    // call back into this handler.
    if (!mayWrite(true)) {
        m_hostel->setChecked(!on);
        return;
    }
    // The state changes even when no student is saved; in that case nothing is written to the
    // database.
    m_state.hostel = on;
    m_state.notify();
    if (!m_state.student)
        return;
    const qint64 stid = m_state.student->stid;
    // The cached record's hostel follows only when run reports success.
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
    // An unticked transport box saves bus 0. The cached busId and hostel are updated only on
    // success.
    const qint64 bus = m_avail->isChecked() ? amountOf(m_vehicle) : 0;
    if (run(QStringLiteral("Transport"), [&] {
            return AdmissionFees::saveTransport(db(), session(), stid, m_hostel->isChecked(), bus);
        })) {
        m_state.student->busId = bus;
        m_state.student->hostel = m_hostel->isChecked();
    }
}

TransportTab::~TransportTab() = default;
