#pragma once

#include "core/gui/ChildForm.h"
#include "sms/GatewaySettings.h"
#include "sms/SecretBox.h"

#include <memory>

class SmsSender;

namespace Ui {
class ApiConForm;
class ApiConSettings;
} // namespace Ui

// "API Setting": the SMS gateway's settings, its reachability and a test message. Nothing
// of the settings is read or shown until the administrator password has been given.
class ApiConForm : public ChildForm
{
    Q_OBJECT
public:
    explicit ApiConForm(AppContext &context, QWidget *parent = nullptr);
    ~ApiConForm() override;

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

    std::unique_ptr<Ui::ApiConForm> m_ui;       // the password gate
    std::unique_ptr<Ui::ApiConSettings> m_page; // the settings, once unlocked
    QWidget *m_settingsPage = nullptr;
};
