#pragma once

#include "core/gui/ChildForm.h"
#include "core/gui/RecordCommands.h"

#include <memory>

namespace Ui {
class TransportForm;
}

// frmTransport: routes, vehicles and their stop times. The buttons act on the tab showing.
class TransportForm : public ChildForm
{
    Q_OBJECT
public:
    enum Tab { RouteTab = 0, VehicleTab = 1, TimingTab = 2 };

    explicit TransportForm(AppContext &context, QWidget *parent = nullptr);
    ~TransportForm() override;

    void activate(const QVariantMap &args) override;
    // An entry typed or a row picked and not saved.
    bool hasUnsavedChanges() const override { return m_edited; }

private:
    void applyRights();
    void refreshTab(int tab);
    void clearFields();
    void showTimingVehicle();
    void rowClicked(int tab, int row);
    void save();
    void remove();
    void report();

    std::unique_ptr<Ui::TransportForm> m_ui;
    RecordCommands m_commands;
    bool m_edited = false;
};
