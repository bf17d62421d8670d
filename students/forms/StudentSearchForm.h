#pragma once

#include "core/gui/ChildForm.h"
#include "students/Certificates.h"

#include <memory>
#include <optional>

namespace Ui {
class StudentSearchForm;
}

// frmStdSearch: picks the student a certificate is printed for. The certificate (CertKind)
// and the command button's caption come from the menu item that opened it.
class StudentSearchForm : public ChildForm
{
    Q_OBJECT
public:
    explicit StudentSearchForm(AppContext &context, QWidget *parent = nullptr);
    ~StudentSearchForm() override;

    // {"certKind": 1..5, "caption": the menu item's caption}
    void activate(const QVariantMap &args) override;

private:
    void fillSessions();
    void refreshGrid();
    void proceed();
    Certificates::SearchBy searchBy() const;
    bool canView() const;

    std::unique_ptr<Ui::StudentSearchForm> m_ui;
    std::optional<Certificates::Kind> m_kind;
};
