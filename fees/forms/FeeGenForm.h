#pragma once

#include "core/gui/ChildForm.h"

#include "fees/FeeHeads.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStandardItemModel;

// frmFeeGen: opens a fee month, (re)generates its records and closes it.
class FeeGenForm : public ChildForm
{
    Q_OBJECT
public:
    explicit FeeGenForm(AppContext &context, QWidget *parent = nullptr);

    void activate(const QVariantMap &args) override;

    // Reloads the month list, criteria and grid as on opening.
    void reload();
    void generate();
    void closeMonth();

private:
    void monthChanged();
    void loadCriteria();
    void fillSections();
    void applyRights();
    void setWorking(bool working);
    void refreshActive();

    QComboBox *m_month;
    QDateEdit *m_due;
    QHash<int, QCheckBox *> m_flags; // MonthFlag -> box
    QSpinBox *m_days;
    QCheckBox *m_fine;
    QSpinBox *m_percent;
    QLineEdit *m_threshold;
    QCheckBox *m_updateFine;
    QRadioButton *m_all;
    QRadioButton *m_selected;
    QComboBox *m_class;
    QComboBox *m_section;
    QLabel *m_active;
    QStandardItemModel *m_months;
    QProgressBar *m_progress;
    QPushButton *m_generate;
    QPushButton *m_closeMonth;
    QPushButton *m_cancel;
    QGroupBox *m_criteria;
    bool m_monthOpen = false;
    bool m_running = false;
    bool m_cancelRequested = false;
};
