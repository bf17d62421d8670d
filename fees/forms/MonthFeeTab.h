#pragma once

#include "AdmissionFeeTab.h"

#include <QList>

#include <memory>
#include <optional>

#include "fees/AdmissionFees.h"

class QCheckBox;
class QComboBox;

namespace Ui {
class MonthFeeTab;
}

// The admission form's "Month Fees" tab: the first month's record of a new admission.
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
