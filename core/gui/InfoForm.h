#pragma once

#include "ChildForm.h"
#include "InfoForms.h"

#include <memory>

class QLineEdit;

namespace Ui {
class InfoForm;
}

// frmInfo: the institution's name, head, contacts, address, city, type, web site, e-mail
// and logo. It has its own Save and Clear buttons and takes none of the main window's
// record commands: those belong to record forms, and Clear there would empty every box here
// without a question.
class InfoForm : public ChildForm
{
    Q_OBJECT
public:
    explicit InfoForm(AppContext &context, QWidget *parent = nullptr);
    ~InfoForm() override;

    void activate(const QVariantMap &args) override;

    void setFileChooser(InfoForms::FileChooser chooser) { m_chooseFile = std::move(chooser); }

private:
    QList<QLineEdit *> boxes() const;
    void load();
    void save();
    void clear();
    void browseLogo();
    void applyRights();

    InfoForms::FileChooser m_chooseFile;
    std::unique_ptr<Ui::InfoForm> m_ui;
};
