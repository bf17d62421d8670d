/*
 * Sends one text through the gateway of whichever session is logged in at send time. It does
 * nothing when there is no session or the gateway kind is None. Each call makes its own SmsSender,
 * and the sender deletes itself after its callback.
 */
#include "GatewayTextSender.h"

#include "SmsForms.h"

#include "core/Session.h"
#include "core/gui/Messages.h"
#include "sms/GatewaySettings.h"
#include "sms/SecretBox.h"
#include "sms/SmsSender.h"

#include <QWidget>

GatewayTextSender::GatewayTextSender(LocalSettings &settings, Messages &messages,
                                     CurrentSession session, QWidget *parent)
    : m_settings(settings), m_messages(messages), m_session(std::move(session)), m_parent(parent)
{
}

void GatewayTextSender::send(const QString &number, const QString &text)
{
    // An empty session function is treated like no session.
    Session *session = m_session ? m_session() : nullptr;
    if (!session)
        return;
    try {
        const GatewaySettings gateway =
            loadGatewaySettings(session->db(), SecretBox::forSettings(m_settings));
        if (gateway.kind == GatewayKind::None)
            return;
        // A fresh sender per message keeps overlapping sends apart; deleteLater in the callback
        // frees it.
        auto *sender = new SmsSender(m_parent);
        sender->send(gateway, text, number, [this, sender](const SmsResult &result) {
            showSmsProblem(m_messages, m_parent, result);
            sender->deleteLater();
        });
    } catch (const std::exception &e) {
        m_messages.error(m_parent, QStringLiteral("SMS"), QString::fromUtf8(e.what()));
    }
}
