/*
 * Declares the admission form's transport tab, which keeps pointers to its designer widgets and
 * remembers whether any routes existed when it was built.
 */
#pragma once

#include "AdmissionFeeTab.h"

#include <QList>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace Ui {
class TransportTab;
}

// The admission form's "Transport" tab: the vehicle and its route fare, and "Avail Hostel".
class TransportTab : public AdmissionFeeTab
{
    Q_OBJECT
public:
    TransportTab(AppContext &context, AdmissionFeeState &state, QWidget *parent);
    ~TransportTab() override;

    QString title() const override { return QStringLiteral("Transport"); }
    void load(const StudentRecord &record) override;
    void clear() override;
    void save(Transaction &tx, const StudentRecord &saved, bool admitted) override;

    void saveStructure();

private:
    void fillRoutes(qint64 selectRoute);
    void fillVehicles(qint64 routeId, qint64 selectVehicle);
    void showVehicle();
    void hostelClicked(bool on);
    void applyEnabling();

    std::unique_ptr<Ui::TransportTab> m_ui;
    // The transport tick; its toggled handler writes the state's transport flag.
    QCheckBox *m_avail = nullptr;
    QCheckBox *m_showAll = nullptr;
    QComboBox *m_route = nullptr;
    QComboBox *m_vehicles = nullptr;
    // The vehicle number as text, typed or copied from the vehicle list; showVehicle looks it up.
    QLineEdit *m_vehicle = nullptr;
    QLabel *m_driver = nullptr;
    QLabel *m_type = nullptr;
    QLabel *m_routeName = nullptr;
    QLabel *m_fee = nullptr;
    QCheckBox *m_hostel = nullptr;
    QPushButton *m_save = nullptr;
    // Set once in the constructor.
    bool m_haveRoutes = false;
};
