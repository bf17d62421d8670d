#pragma once

#include "ChildForm.h"

#include <QHash>

class FormRegistry;
class QLabel;
class QPushButton;

// frmDashB: the ten large buttons and the institution's key figures, shown after login.
class DashboardForm : public ChildForm
{
    Q_OBJECT
public:
    // With a registry, buttons whose forms are not there are disabled.
    explicit DashboardForm(AppContext &context, const FormRegistry *registry = nullptr,
                           QWidget *parent = nullptr);

    void activate(const QVariantMap &args) override;
    // Reads the figures and captions again.
    void refresh();

private:
    void press(const QString &key);
    QLabel *figure(const QString &objectName);

    QLabel *m_logo;
    QLabel *m_name;
    QLabel *m_feeMonth;
    QLabel *m_version;
    QHash<QString, QLabel *> m_figures;
};
