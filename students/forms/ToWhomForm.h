#pragma once

#include "core/gui/ChildForm.h"

#include <memory>

namespace Ui {
class ToWhomForm;
}

// frmToWhom: the "To Whom it may concern" letter (also the appreciation certificate) for the
// student picked on the student search; its text is written for the student and may be
// edited before printing.
class ToWhomForm : public ChildForm
{
    Q_OBJECT
public:
    explicit ToWhomForm(AppContext &context, QWidget *parent = nullptr);
    ~ToWhomForm() override;

    // {"student": STID}
    void activate(const QVariantMap &args) override;

private:
    void print();

    std::unique_ptr<Ui::ToWhomForm> m_ui;
    qint64 m_stid = 0;
};
