#pragma once

#include "fees/AdmissionFees.h"
#include "students/forms/StudentTab.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class ConcessionTab;
class MonthFeeTab;
class TransportTab;
} // namespace Ui

// What the admission form's fee tabs share: the student shown and the facilities that
// switch the concession and hostel boxes on.
class AdmissionFeeState : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<StudentRecord> student;
    bool transport = false;
    bool hostel = false;
    qint64 fare = 0; // the route fare of the vehicle shown

    void notify() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
};

// The fee tabs' common part: the context, the rights and the messages.
class AdmissionFeeTab : public StudentTab
{
    Q_OBJECT
public:
    AdmissionFeeTab(AppContext &context, AdmissionFeeState &state, QWidget *parent);

protected:
    Session &session() const;
    Database &db() const;
    // "Save this str&ucture" of this tab: enabled by the Save right of section 1.
    void initSaveButton(QPushButton *button);
    bool mayWrite(bool orEdit);
    // Runs a write; Refusal and database errors become their message boxes.
    bool run(const QString &title, const std::function<QString()> &write);

    AppContext &m_context;
    AdmissionFeeState &m_state;
};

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
    QCheckBox *m_avail = nullptr;
    QCheckBox *m_showAll = nullptr;
    QComboBox *m_route = nullptr;
    QComboBox *m_vehicles = nullptr;
    QLineEdit *m_vehicle = nullptr;
    QLabel *m_driver = nullptr;
    QLabel *m_type = nullptr;
    QLabel *m_routeName = nullptr;
    QLabel *m_fee = nullptr;
    QCheckBox *m_hostel = nullptr;
    QPushButton *m_save = nullptr;
    bool m_haveRoutes = false;
};

class ConcessionTab : public AdmissionFeeTab
{
    Q_OBJECT
public:
    ConcessionTab(AppContext &context, AdmissionFeeState &state, QWidget *parent);
    ~ConcessionTab() override;

    QString title() const override { return QStringLiteral("Concession"); }
    void load(const StudentRecord &record) override;
    void clear() override;
    void save(Transaction &, const StudentRecord &, bool) override {}

    void saveStructure();

private:
    struct Row
    {
        QString column; // Concession amount column
        QComboBox *kind = nullptr;
        QLineEdit *amount = nullptr;
    };
    void kindChanged();
    void applyEnabling();
    StudentConcession fromBoxes() const;

    std::unique_ptr<Ui::ConcessionTab> m_ui;
    QCheckBox *m_avail = nullptr;
    QList<Row> m_rows;
    QLineEdit *m_reason = nullptr;
    QPushButton *m_save = nullptr;
    bool m_filling = false;
};

class MonthFeeTab : public AdmissionFeeTab
{
    Q_OBJECT
public:
    MonthFeeTab(AppContext &context, AdmissionFeeState &state, QWidget *parent);
    ~MonthFeeTab() override;

    QString title() const override { return QStringLiteral("Month Fees"); }
    void load(const StudentRecord &record) override;
    void clear() override;
    void save(Transaction &, const StudentRecord &, bool) override {}
    // A new admission gets the open month's record from these boxes.
    void saved(const StudentRecord &saved, bool admitted) override;

    void saveStructure();
    // The month list and boxes from the open fee month.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Box
    {
        QCheckBox *box;
        std::optional<MonthFlag> flag; // nothing: the tuition box
    };
    AdmissionFees::FirstMonthInput input() const;
    void applyEnabling();
    bool build(qint64 stid);

    std::unique_ptr<Ui::MonthFeeTab> m_ui;
    QComboBox *m_month = nullptr;
    QList<Box> m_boxes;
    QLineEdit *m_balance = nullptr;
    QLineEdit *m_stationery = nullptr;
    QPushButton *m_save = nullptr;
};

// The three tabs, sharing one state, for StudentTab::registerTabs.
QList<StudentTab *> makeAdmissionFeeTabs(AppContext &context, QWidget *parent);
