#include "TransportForm.h"

#include "FormKit.h"
#include "StudentReports.h"
#include "students/TransportSetup.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr int RightsSection = TransportSetup::RightsSection;

QLineEdit *box(const QString &objectName, QWidget *parent, bool digits = false)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    if (digits)
        edit->setValidator(DigitsOnly(edit));
    FormKit::selectAllOnFocus(edit);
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

QTableView *grid(const QString &objectName, QWidget *parent)
{
    QTableView *view = FormKit::makeGrid(new QStandardItemModel(parent), parent);
    view->setObjectName(objectName);
    return view;
}

QStandardItemModel *modelOf(QTableView *view)
{
    return static_cast<QStandardItemModel *>(view->model());
}
} // namespace

TransportForm::TransportForm(AppContext &context, QWidget *parent) : ChildForm(context, parent)
{
    setObjectName(QStringLiteral("frmTransport"));
    setWindowTitle(QStringLiteral("Transport Section"));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->addTab(buildRouteTab(), QStringLiteral("Rout Entry"));
    m_tabs->addTab(buildVehicleTab(), QStringLiteral("Vehical Information"));
    m_tabs->addTab(buildTimingTab(), QStringLiteral("Transport Timing"));

    auto *buttons = new QHBoxLayout;
    auto button = [&](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(true);
        buttons->addWidget(b);
        return b;
    };
    m_save = button(QStringLiteral("cmdSave"), QStringLiteral("Save"));
    m_delete = button(QStringLiteral("cmdDelete"), QStringLiteral("Delete"));
    m_report = button(QStringLiteral("cmdReport"), QStringLiteral("Report"));
    QPushButton *clear = button(QStringLiteral("cmdClear"), QStringLiteral("Clear"));
    QPushButton *close = button(QStringLiteral("cmdClose"), QStringLiteral("Close"));
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    FormKit::enterMovesTo(m_route, m_save);
    FormKit::enterMovesTo(m_routeFee, m_save);
    FormKit::enterMovesTo(m_arrival, m_save);
    FormKit::onEnter(m_timingVehicle, [this] {
        showTimingVehicle();
        m_stop->setFocus();
    });

    connect(m_save, &QPushButton::clicked, this, &TransportForm::save);
    connect(m_delete, &QPushButton::clicked, this, &TransportForm::remove);
    connect(m_report, &QPushButton::clicked, this, &TransportForm::report);
    connect(clear, &QPushButton::clicked, this, &TransportForm::clearFields);
    connect(close, &QPushButton::clicked, this, [this] { FormKit::closeForm(this); });
    connect(m_tabs, &QTabWidget::currentChanged, this, &TransportForm::refreshTab);
    connect(m_route, &QLineEdit::textChanged, this, [this](const QString &text) {
        try {
            m_routeLabel->setText(TransportSetup::routeName(db(), text));
        } catch (const std::exception &) {
            m_routeLabel->clear();
        }
    });
    connect(m_routeGrid, &QTableView::clicked, this,
            [this](const QModelIndex &i) { gridClicked(RouteTab, i); });
    connect(m_vehicleGrid, &QTableView::clicked, this,
            [this](const QModelIndex &i) { gridClicked(VehicleTab, i); });
    connect(m_timingGrid, &QTableView::clicked, this,
            [this](const QModelIndex &i) { gridClicked(TimingTab, i); });

    applyRights();
    clearFields();
}

QWidget *TransportForm::buildRouteTab()
{
    auto *page = new QWidget;
    m_routeId = box(QStringLiteral("txtTripID"), page, true);
    m_routeName = box(QStringLiteral("txtTripName"), page);
    m_routeFee = box(QStringLiteral("txtTripFee"), page);
    m_routeGrid = grid(QStringLiteral("gridRoutes"), page);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Trip ID:"), m_routeId);
    form->addRow(QStringLiteral("Name:"), m_routeName);
    form->addRow(QStringLiteral("Fee:"), m_routeFee);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(m_routeGrid, 1);
    return page;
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
    m_vehicleGrid = grid(QStringLiteral("gridVehicles"), page);
    auto *routeRow = new QHBoxLayout;
    routeRow->addWidget(m_route);
    routeRow->addWidget(m_routeLabel, 1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Vehical  ID:"), m_vehicleId);
    form->addRow(QStringLiteral("Registration:"), m_registration);
    form->addRow(QStringLiteral("Type:"), m_type);
    form->addRow(QStringLiteral("Driver Name:"), m_driver);
    form->addRow(QStringLiteral("Contact No:"), m_contact);
    form->addRow(QStringLiteral("Rout Name:"), routeRow);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(m_vehicleGrid, 1);
    return page;
}

QWidget *TransportForm::buildTimingTab()
{
    auto *page = new QWidget;
    m_timingVehicle = new QLineEdit(page);
    m_timingVehicle->setObjectName(QStringLiteral("txtTVID"));
    m_timingVehicle->setValidator(DigitsOnly(m_timingVehicle));
    FormKit::selectAllOnFocus(m_timingVehicle);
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
    m_timingGrid = grid(QStringLiteral("gridTimes"), page);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Vehical  ID:"), m_timingVehicle);
    form->addRow(QStringLiteral("Registration:"), m_timingRegistration);
    form->addRow(QStringLiteral("Type:"), m_timingType);
    form->addRow(QStringLiteral("Driver Name:"), m_timingDriver);
    form->addRow(QStringLiteral("Contact No:"), m_timingContact);
    form->addRow(QStringLiteral("Rout Name:"), m_timingRoute);
    form->addRow(QStringLiteral("Stop Name:"), m_stop);
    form->addRow(QStringLiteral("Morning Departure time from Stop:"), m_departure);
    form->addRow(QStringLiteral("Mid day arrival time to final Stop:"), m_arrival);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(m_timingGrid, 1);
    return page;
}

void TransportForm::activate(const QVariantMap &args)
{
    applyRights();
    const int tab = args.value(QStringLiteral("tab"), -1).toInt();
    if (tab >= 0 && tab < m_tabs->count() && tab != m_tabs->currentIndex())
        m_tabs->setCurrentIndex(tab);
    else
        refreshTab(m_tabs->currentIndex());
}

void TransportForm::applyRights()
{
    const bool onRecords = m_tabs->currentIndex() != TimingTab;
    m_save->setEnabled(Access::has(session(), RightsSection, Access::Right::Save));
    m_delete->setEnabled(Access::has(session(), RightsSection, Access::Right::Delete));
    m_delete->setVisible(onRecords);
    m_report->setEnabled(Access::has(session(), RightsSection, Access::Right::View));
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

void TransportForm::gridClicked(int tab, const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const int row = index.row();
    switch (tab) {
    case RouteTab: {
        if (!Access::has(session(), RightsSection, Access::Right::Edit))
            return;
        const auto *m = modelOf(m_routeGrid);
        m_routeId->setText(FormKit::cell(m, row, 1).toString());
        m_routeName->setText(FormKit::cell(m, row, 2).toString());
        m_routeFee->setText(FormKit::cell(m, row, 3).toString());
        break;
    }
    case VehicleTab: {
        const auto *m = modelOf(m_vehicleGrid);
        QLineEdit *boxes[] = {m_vehicleId, m_registration, m_type, m_driver, m_contact, m_route};
        for (int c = 0; c < 6; ++c)
            boxes[c]->setText(FormKit::cell(m, row, c + 1).toString());
        break;
    }
    case TimingTab: {
        const auto *m = modelOf(m_timingGrid);
        m_timingVehicle->setText(FormKit::cell(m, row, 1).toString());
        m_timingRoute->setText(FormKit::cell(m, row, 4).toString());
        m_stop->setText(FormKit::cell(m, row, 5).toString());
        m_departure->setText(FormKit::cell(m, row, 6).toString());
        m_arrival->setText(FormKit::cell(m, row, 7).toString());
        showTimingVehicle();
        break;
    }
    }
}

void TransportForm::refuse(const Refusal &refusal)
{
    FormKit::show(messages(), this, refusal);
    const QHash<QString, QWidget *> fields = {{TransportSetup::FieldRouteId, m_routeId},
                                              {TransportSetup::FieldRouteName, m_routeName},
                                              {TransportSetup::FieldRouteFee, m_routeFee},
                                              {TransportSetup::FieldVehicleId, m_vehicleId},
                                              {TransportSetup::FieldRegistration, m_registration},
                                              {TransportSetup::FieldType, m_type},
                                              {TransportSetup::FieldDriver, m_driver},
                                              {TransportSetup::FieldStop, m_stop},
                                              {TransportSetup::FieldDeparture, m_departure},
                                              {TransportSetup::FieldArrival, m_arrival}};
    if (QWidget *w = fields.value(refusal.field))
        w->setFocus();
}

void TransportForm::save()
{
    if (!Access::has(session(), RightsSection, Access::Right::Save)) {
        messages().error(this, Access::Title, Access::NoSave);
        return;
    }
    Refused refusal;
    bool written = true;
    try {
        switch (m_tabs->currentIndex()) {
        case RouteTab:
            refusal = TransportSetup::saveRoute(db(), m_routeId->text(), m_routeName->text(),
                                                m_routeFee->text());
            break;
        case VehicleTab:
            refusal = TransportSetup::saveVehicle(
                db(), {m_vehicleId->text(), m_registration->text(), m_type->text(),
                       m_driver->text(), m_contact->text(), m_route->text()});
            break;
        case TimingTab:
            refusal = TransportSetup::saveTiming(
                db(),
                {m_timingVehicle->text(), m_stop->text(), m_departure->text(), m_arrival->text()},
                &written);
            break;
        }
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Save"), e.message());
        return;
    }
    if (refusal) {
        refuse(*refusal);
        return;
    }
    if (written)
        clearFields();
}

void TransportForm::remove()
{
    const int tab = m_tabs->currentIndex();
    if (tab == TimingTab)
        return;
    if (!Access::has(session(), RightsSection, Access::Right::Delete)) {
        messages().error(this, Access::Title, Access::NoDelete);
        return;
    }
    if (!messages().question(this, QString(), QStringLiteral("Are you sure to delete the record?")))
        return;
    Refused refusal;
    try {
        refusal = tab == RouteTab ? TransportSetup::deleteRoute(db(), m_routeId->text())
                                  : TransportSetup::deleteVehicle(db(), m_vehicleId->text());
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Delete"), e.message());
        return;
    }
    if (refusal) {
        refuse(*refusal);
        return;
    }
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
