#pragma once

#include "core/gui/ChildForm.h"

#include <memory>
#include <optional>

namespace Ui {
class ExpCertForm;
}

// frmExpCert: finds an employee, fills the experience certificate's words (all editable)
// and prints it.
class ExpCertForm : public ChildForm
{
    Q_OBJECT
public:
    enum Tab { SearchTab = 0, CertificateTab = 1 };

    explicit ExpCertForm(AppContext &context, QWidget *parent = nullptr);
    ~ExpCertForm() override;

    void activate(const QVariantMap &args) override;

private:
    void applyRights();
    void search();
    void rowPicked(int row);
    void command();
    void fillCertificate();
    void print();
    void tabChanged(int tab);
    std::optional<qint64> currentEid() const;

    std::unique_ptr<Ui::ExpCertForm> m_ui;
    std::optional<qint64> m_certEid; // the employee the certificate's words were filled for
};
