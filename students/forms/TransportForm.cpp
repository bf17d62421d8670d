#include "TransportForm.h"

#include "core/gui/FormKit.h"
#include "StudentReports.h"
#include "students/TransportSetup.h"

#include "core/Access.h"
#include "core/gui/KeyFilters.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr auto RightsSection = TransportSetup::RightsSection;

QLineEdit *box(const QString &objectName, QWidget *parent, bool digits = false)
{
    QLineEdit *edit = FormKit::lineBox(objectName, parent, digits);
    EnterToTab(edit);
    return edit;
}

QLineEdit *shownOnly(const QString &objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}
} // namespace

TransportForm::TransportForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_commands(this, context.session, RightsSection)
{
    setObjectName(QStringLiteral("frmTransport"));
    setWindowTitle(QStringLiteral("Transport Section"));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(buildRouteTab(), QStringLiteral("Rout Entry"));
    m_tabs->addTab(buildVehicleTab(), QStringLiteral("Vehical Information"));
    m_tabs->addTab(buildTimingTab(), QStringLiteral("Transport Timing"));

    auto *buttons = new QHBoxLayout;
    m_commands.addButtons(buttons, {[this] { save(); }, [this] { remove(); }, [this] { report(); },
                                    [this] { clearFields(); }});
    m_commands.setFields({{TransportSetup::FieldRouteId, m_routeId},
                          {TransportSetup::FieldRouteName, m_routeName},
                          {TransportSetup::FieldRouteFee, m_routeFee},
                          {TransportSetup::FieldVehicleId, m_vehicleId},
                          {TransportSetup::FieldRegistration, m_registration},
                          {TransportSetup::FieldType, m_type},
                          {TransportSetup::FieldDriver, m_driver},
                          {TransportSetup::FieldStop, m_stop},
                          {TransportSetup::FieldDeparture, m_departure},
                          {TransportSetup::FieldArrival, m_arrival}});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    QPushButton *saveButton = m_commands.saveButton();
    FormKit::enterMovesTo(m_route, saveButton);
    FormKit::enterMovesTo(m_routeFee, saveButton);
    FormKit::enterMovesTo(m_arrival, saveButton);
    FormKit::onEnter(m_timingVehicle, [this] {
        showTimingVehicle();
        m_stop->setFocus();
    });

    connect(m_tabs, &QTabWidget::currentChanged, this, &TransportForm::refreshTab);
    connect(m_route, &QLineEdit::textChanged, this, [this](const QString &text) {
        try {
            m_routeLabel->setText(TransportSetup::routeName(db(), text));
        } catch (const std::exception &) {
            m_routeLabel->clear();
        }
    });
    for (auto [tab, grid] :
         {std::pair{RouteTab, m_routeGrid}, {VehicleTab, m_vehicleGrid}, {TimingTab, m_timingGrid}})
        FormKit::onRowClicked(grid, this, [this, tab](int row) { rowClicked(tab, row); });

    applyRights();
    clearFields();
}

QWidget *TransportForm::buildRouteTab()
{
    auto *page = new QWidget;
    m_routeId = box(QStringLiteral("txtTripID"), page, true);
    m_routeName = box(QStringLiteral("txtTripName"), page);
    m_routeFee = box(QStringLiteral("txtTripFee"), page);
    m_routeGrid = FormKit::namedGrid(QStringLiteral("gridRoutes"), page);
    return FormKit::recordPane(page,
                               {{QStringLiteral("Trip ID:"), m_routeId},
                                {QStringLiteral("Name:"), m_routeName},
                                {QStringLiteral("Fee:"), m_routeFee}},
                               m_routeGrid);
}

QWidget *TransportForm::buildVehicleTab()
{
    auto *page = new QWidget;
    m_vehicleId = box(QStringLiteral("txtVID"), page, true);
    m_registration = box(QStringLiteral("txtVRegNo"), page);
    m_type = box(QStringLiteral("txtVType"), page);
    m_driver = box(QStringLiteral("txtDriverName"), page);
    m_contact = box(QStringLiteral("txtContact"), page);
    m_route = box(QStringLiteral("txtRout"), page, true);
    m_routeLabel = new QLabel(page);
    m_routeLabel->setObjectName(QStringLiteral("lblRoutName"));
    m_vehicleGrid = FormKit::namedGrid(QStringLiteral("gridVehicles"), page);
    auto *routeRow = new QHBoxLayout;
    routeRow->addWidget(m_route);
    routeRow->addWidget(m_routeLabel, 1);
    return FormKit::recordPane(page,
                               {{QStringLiteral("Vehical  ID:"), m_vehicleId},
                                {QStringLiteral("Registration:"), m_registration},
                                {QStringLiteral("Type:"), m_type},
                                {QStringLiteral("Driver Name:"), m_driver},
                                {QStringLiteral("Contact No:"), m_contact},
                                {QStringLiteral("Rout Name:"), routeRow}},
                               m_vehicleGrid);
}

QWidget *TransportForm::buildTimingTab()
{
    auto *page = new QWidget;
    m_timingVehicle = FormKit::lineBox(QStringLiteral("txtTVID"), page, true);
    m_timingRegistration = shownOnly(QStringLiteral("txtTRegNo"), page);
    m_timingType = shownOnly(QStringLiteral("txtTType"), page);
    m_timingDriver = shownOnly(QStringLiteral("txtTDriver"), page);
    m_timingContact = shownOnly(QStringLiteral("txtTContact"), page);
    m_timingRoute = shownOnly(QStringLiteral("txtTRout"), page);
    m_stop = box(QStringLiteral("txtStop"), page);
    m_stop->setMaxLength(50);
    m_departure = box(QStringLiteral("txtDepTime"), page);
    m_departure->setMaxLength(50);
    m_arrival = box(QStringLiteral("txtArvTime"), page);
    m_arrival->setMaxLength(50);
    m_timingGrid = FormKit::namedGrid(QStringLiteral("gridTimes"), page);
    return FormKit::recordPane(page,
                               {{QStringLiteral("Vehical  ID:"), m_timingVehicle},
                                {QStringLiteral("Registration:"), m_timingRegistration},
                                {QStringLiteral("Type:"), m_timingType},
                                {QStringLiteral("Driver Name:"), m_timingDriver},
                                {QStringLiteral("Contact No:"), m_timingContact},
                                {QStringLiteral("Rout Name:"), m_timingRoute},
                                {QStringLiteral("Stop Name:"), m_stop},
                                {QStringLiteral("Morning Departure time from Stop:"), m_departure},
                                {QStringLiteral("Mid day arrival time to final Stop:"), m_arrival}},
                               m_timingGrid);
}

void TransportForm::activate(const QVariantMap &args)
{
    applyRights();
    FormKit::showTab(m_tabs, args, [this](int tab) { refreshTab(tab); });
}

void TransportForm::applyRights()
{
    m_commands.applyRights();
    // stop times are not deleted
    m_commands.deleteButton()->setVisible(m_tabs->currentIndex() != TimingTab);
}

void TransportForm::refreshTab(int tab)
{
    applyRights();
    // a failed query leaves the grid as it was
    try {
        switch (tab) {
        case RouteTab:
            m_routeId->setText(QString::number(TransportSetup::nextRouteId(db())));
            FormKit::fillGrid(db(), TransportSetup::routeGridSql(), {}, m_routeGrid);
            m_routeId->setFocus();
            break;
        case VehicleTab:
            m_vehicleId->setText(QString::number(TransportSetup::nextVehicleId(db())));
            FormKit::fillGrid(db(), TransportSetup::vehicleGridSql(), {}, m_vehicleGrid);
            m_vehicleId->setFocus();
            break;
        case TimingTab:
            FormKit::fillGrid(db(), TransportSetup::timingGridSql(), {}, m_timingGrid);
            m_timingVehicle->setFocus();
            break;
        }
    } catch (const std::exception &) {
    }
}

void TransportForm::clearFields()
{
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->clear();
    m_departure->setText(TransportSetup::DefaultDeparture);
    m_arrival->setText(TransportSetup::DefaultArrival);
    try {
        m_routeId->setText(QString::number(TransportSetup::nextRouteId(db())));
        m_vehicleId->setText(QString::number(TransportSetup::nextVehicleId(db())));
    } catch (const std::exception &) {
    }
    refreshTab(m_tabs->currentIndex());
}

void TransportForm::showTimingVehicle()
{
    std::optional<TransportSetup::Vehicle> v;
    try {
        v = TransportSetup::loadVehicle(db(), m_timingVehicle->text());
    } catch (const std::exception &) {
    }
    m_timingRegistration->setText(v ? v->registration : QString());
    m_timingType->setText(v ? v->type : QString());
    m_timingDriver->setText(v ? v->driver : QString());
    m_timingContact->setText(v ? v->contact : QString());
}

void TransportForm::rowClicked(int tab, int row)
{
    switch (tab) {
    case RouteTab:
        if (m_commands.has(Access::Right::Edit))
            FormKit::fillFromRow(m_routeGrid, row,
                                 {{m_routeId, 1}, {m_routeName, 2}, {m_routeFee, 3}});
        break;
    case VehicleTab:
        FormKit::fillFromRow(m_vehicleGrid, row,
                             {{m_vehicleId, 1},
                              {m_registration, 2},
                              {m_type, 3},
                              {m_driver, 4},
                              {m_contact, 5},
                              {m_route, 6}});
        break;
    case TimingTab:
        FormKit::fillFromRow(m_timingGrid, row,
                             {{m_timingVehicle, 1},
                              {m_timingRoute, 4},
                              {m_stop, 5},
                              {m_departure, 6},
                              {m_arrival, 7}});
        showTimingVehicle();
        break;
    }
}

void TransportForm::save()
{
    bool written = true;
    const bool saved = m_commands.save([&]() -> Refused {
        switch (m_tabs->currentIndex()) {
        case RouteTab:
            return TransportSetup::saveRoute(db(), m_routeId->text(), m_routeName->text(),
                                             m_routeFee->text());
        case VehicleTab:
            return TransportSetup::saveVehicle(db(), {m_vehicleId->text(), m_registration->text(),
                                                      m_type->text(), m_driver->text(),
                                                      m_contact->text(), m_route->text()});
        case TimingTab:
            return TransportSetup::saveTiming(
                db(),
                {m_timingVehicle->text(), m_stop->text(), m_departure->text(), m_arrival->text()},
                &written);
        }
        return std::nullopt;
    });
    if (saved && written)
        clearFields();
}

void TransportForm::remove()
{
    const int tab = m_tabs->currentIndex();
    if (tab == TimingTab)
        return;
    const bool deleted = m_commands.remove(QString(), [&] {
        return tab == RouteTab ? TransportSetup::deleteRoute(db(), m_routeId->text())
                               : TransportSetup::deleteVehicle(db(), m_vehicleId->text());
    });
    if (deleted)
        refreshTab(tab);
}

void TransportForm::report()
{
    switch (m_tabs->currentIndex()) {
    case RouteTab:
        StudentReports::showRouteReport(context(), this);
        break;
    case VehicleTab:
        StudentReports::showVehicleReport(context(), this);
        break;
    case TimingTab:
        StudentReports::showTimingReport(context(), this);
        break;
    }
}
