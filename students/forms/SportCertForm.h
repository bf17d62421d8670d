#pragma once

#include "core/gui/ChildForm.h"

#include <memory>

namespace Ui {
class SportCertForm;
}

// frmSportCert: the sports certificate's texts for the student picked on the student search,
// editable before printing.
class SportCertForm : public ChildForm
{
    Q_OBJECT
public:
    explicit SportCertForm(AppContext &context, QWidget *parent = nullptr);
    ~SportCertForm() override;

    // {"student": STID}: fills the boxes from the student's record.
    void activate(const QVariantMap &args) override;

private:
    void print();

    std::unique_ptr<Ui::SportCertForm> m_ui;
    qint64 m_stid = 0;
};
