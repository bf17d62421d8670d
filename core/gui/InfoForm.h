#pragma once

#include "ChildForm.h"
#include "InfoForms.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// frmInfo: the institution's name, head, contacts, address, city, type, web site, e-mail
// and logo.
class InfoForm : public ChildForm
{
    Q_OBJECT
public:
    explicit InfoForm(AppContext &context, QWidget *parent = nullptr);

    void activate(const QVariantMap &args) override;
    bool hasRecordNavigation() const override { return true; }
    void SaveRecord() override { save(); }
    void ClearRecord() override { clear(); }

    void setFileChooser(InfoForms::FileChooser chooser) { m_chooseFile = std::move(chooser); }

private:
    QLineEdit *addBox(const QString &label, const QString &objectName);
    void load();
    void save();
    void clear();
    void browseLogo();
    void applyRights();

    InfoForms::FileChooser m_chooseFile;
    QLabel *m_logo;
    QLineEdit *m_name;
    QLineEdit *m_address;
    QLineEdit *m_city;
    QLineEdit *m_contact;
    QLineEdit *m_headContact;
    QLineEdit *m_head;
    QLineEdit *m_type;
    QLineEdit *m_website;
    QLineEdit *m_email;
    QPushButton *m_browse;
    QPushButton *m_save;
    QFormLayout *m_fields;
};
