#pragma once

#include "core/gui/ChildForm.h"
#include "sms/GatewaySettings.h"
#include "sms/SecretBox.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWidget;
class SmsSender;

// "API Setting": the SMS gateway's settings, its reachability and a test message. Nothing
// of the settings is read or shown until the administrator password has been given.
class ApiConForm : public ChildForm
{
    Q_OBJECT
public:
    explicit ApiConForm(AppContext &context, QWidget *parent = nullptr);

    bool isUnlocked() const { return m_settingsPage != nullptr; }

    static constexpr int MaxTestText = 150;

private:
    void unlock();
    void buildSettingsPage();
    void loadSettings();
    GatewayKind selectedKind() const;
    void chooseKind(GatewayKind kind);
    void enableForKind(GatewayKind kind);
    void showSecretPlaceholders();
    // The settings as the boxes show them; an empty secret box keeps the stored secret.
    GatewaySettings boxSettings() const;
    void check();
    void save();
    bool saveChecked();
    void sendTest();
    void closeForm();

    SecretBox m_box;
    GatewaySettings m_stored;
    SmsSender *m_sender = nullptr;
    int m_probeSerial = 0;

    QStackedWidget *m_pages;
    QLineEdit *m_adminPassword;
    QWidget *m_settingsPage = nullptr;

    QRadioButton *m_optPhone = nullptr;
    QRadioButton *m_optProvider = nullptr;
    QRadioButton *m_optNone = nullptr;
    QWidget *m_phoneFrame = nullptr;
    QLineEdit *m_phoneUser = nullptr;
    QLineEdit *m_phonePassword = nullptr;
    QLineEdit *m_phoneAddress = nullptr;
    QWidget *m_providerFrame = nullptr;
    QLineEdit *m_brand = nullptr;
    QLineEdit *m_apiSecret = nullptr;
    QLineEdit *m_apiToken = nullptr;
    QLineEdit *m_apiUrl = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_check = nullptr;
    QPlainTextEdit *m_testText = nullptr;
    QLineEdit *m_testNumber = nullptr;
    QPushButton *m_sendTest = nullptr;
};
