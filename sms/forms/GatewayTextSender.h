#pragma once

#include "core/gui/AppContext.h"

#include <functional>

class LocalSettings;
class Messages;
class QWidget;
class Session;

// Parents' text messages through the gateway set up on frmAPICon. Each message reads the
// gateway settings of the session then logged in; with no gateway nothing is sent, and a
// failure is shown to the operator without undoing anything.
class GatewayTextSender : public TextMessageSender
{
public:
    using CurrentSession = std::function<Session *()>;
    GatewayTextSender(LocalSettings &settings, Messages &messages, CurrentSession session,
                      QWidget *parent);

    void send(const QString &number, const QString &text) override;

private:
    LocalSettings &m_settings;
    Messages &m_messages;
    CurrentSession m_session;
    QWidget *m_parent;
};
