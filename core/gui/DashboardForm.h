#pragma once

#include "ChildForm.h"

#include <QHash>

#include <memory>

class FormRegistry;
class QLabel;

namespace Ui {
class DashboardForm;
}

// frmDashB: the ten large buttons and the institution's key figures, shown after login.
class DashboardForm : public ChildForm
{
    Q_OBJECT
public:
    // With a registry, buttons whose forms are not there are disabled.
    explicit DashboardForm(AppContext &context, const FormRegistry *registry = nullptr,
                           QWidget *parent = nullptr);
    ~DashboardForm() override;

    void activate(const QVariantMap &args) override;
    // back on top after another form closed: a withdrawal or a payment may have changed it
    void reactivated() override { refresh(); }
    // Reads the figures and captions again.
    void refresh();

private:
    void press(const QString &key);
    QLabel *figure(const QString &objectName);

    std::unique_ptr<Ui::DashboardForm> m_ui;
    QHash<QString, QLabel *> m_figures;
};
