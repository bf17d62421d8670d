#pragma once

#include "core/gui/RecordCommands.h"

#include "core/gui/ChildForm.h"

class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

// frmTransport: routes, vehicles and their stop times. The buttons act on the tab showing.
class TransportForm : public ChildForm
{
    Q_OBJECT
public:
    enum Tab { RouteTab = 0, VehicleTab = 1, TimingTab = 2 };

    explicit TransportForm(AppContext &context, QWidget *parent = nullptr);
    void activate(const QVariantMap &args) override;

private:
    QWidget *buildRouteTab();
    QWidget *buildVehicleTab();
    QWidget *buildTimingTab();
    void applyRights();
    void refreshTab(int tab);
    void clearFields();
    void showTimingVehicle();
    void rowClicked(int tab, int row);
    void save();
    void remove();
    void report();

    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_routeId = nullptr;
    QLineEdit *m_routeName = nullptr;
    QLineEdit *m_routeFee = nullptr;
    QTableView *m_routeGrid = nullptr;
    QLineEdit *m_vehicleId = nullptr;
    QLineEdit *m_registration = nullptr;
    QLineEdit *m_type = nullptr;
    QLineEdit *m_driver = nullptr;
    QLineEdit *m_contact = nullptr;
    QLineEdit *m_route = nullptr;
    QLabel *m_routeLabel = nullptr;
    QTableView *m_vehicleGrid = nullptr;
    QLineEdit *m_timingVehicle = nullptr;
    QLineEdit *m_timingRegistration = nullptr;
    QLineEdit *m_timingType = nullptr;
    QLineEdit *m_timingDriver = nullptr;
    QLineEdit *m_timingContact = nullptr;
    QLineEdit *m_timingRoute = nullptr;
    QLineEdit *m_stop = nullptr;
    QLineEdit *m_departure = nullptr;
    QLineEdit *m_arrival = nullptr;
    QTableView *m_timingGrid = nullptr;
    RecordCommands m_commands;
};
