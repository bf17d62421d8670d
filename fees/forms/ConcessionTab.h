/*
 * Declares the concession tab, whose rows each pair a fee column with its kind combo and amount
 * box, and which saves only through its own Save Structure button.
 */
#pragma once

#include "AdmissionFeeTab.h"

#include <QList>

#include <memory>
#include <optional>

#include "fees/AdmissionFees.h"

class QCheckBox;
class QComboBox;

namespace Ui {
class ConcessionTab;
}

// The admission form's "Concession" tab: the kind and amount of each head's concession.
class ConcessionTab : public AdmissionFeeTab
{
    Q_OBJECT
public:
    ConcessionTab(AppContext &context, AdmissionFeeState &state, QWidget *parent);
    ~ConcessionTab() override;

    QString title() const override { return QStringLiteral("Concession"); }
    void load(const StudentRecord &record) override;
    void clear() override;
    // Left empty on purpose, so the form's transaction writes no concession.
    void save(Transaction &, const StudentRecord &, bool) override {}

    // Connected to the Save Structure button.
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
    // The chkConcession box; when it is off, every row and the reason box are disabled.
    QCheckBox *m_avail = nullptr;
    QList<Row> m_rows;
    QLineEdit *m_reason = nullptr;
    QPushButton *m_save = nullptr;
    // True while load or clear set the boxes, which makes kindChanged return without recomputing.
    bool m_filling = false;
};
