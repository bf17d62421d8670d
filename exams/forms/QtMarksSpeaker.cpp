/*
 * Reads a list of texts one at a time through the Qt text-to-speech engine, driven by its state
 * changes: speak says the first text, each return to Ready says the next, and an Error state ends
 * the run with failed and finished. m_next is the cursor, and -1 means not reading; stop, reaching
 * the end of the list and an error all set it back to -1.
 */
#include "QtMarksSpeaker.h"

#include <QTextToSpeech>

QtMarksSpeaker::QtMarksSpeaker(QObject *parent) : MarksSpeaker(parent)
{
}

QString QtMarksSpeaker::unavailableReason()
{
    if (QTextToSpeech::availableEngines().isEmpty())
        return QStringLiteral("No text-to-speech engine is installed on this computer, so the "
                              "marks cannot be read aloud.");
    // The engine is created on the first check, and speak calls this check before sayNext, so
    // m_speech exists whenever sayNext runs.
    if (!m_speech) {
        m_speech = new QTextToSpeech(this);
        connect(m_speech, &QTextToSpeech::stateChanged, this, &QtMarksSpeaker::stateChanged);
    }
    if (m_speech->state() == QTextToSpeech::Error)
        return QStringLiteral("The text-to-speech engine could not start: %1")
            .arg(m_speech->errorString());
    // the engine starts Ready without a sound device and fails at the first text
    if (m_speech->errorReason() == QTextToSpeech::ErrorReason::Playback)
        return QStringLiteral("The marks cannot be read aloud: %1").arg(m_speech->errorString());
    if (m_speech->availableVoices().isEmpty())
        return QStringLiteral("No text-to-speech voice is installed on this computer, so the "
                              "marks cannot be read aloud.");
    return {};
}

void QtMarksSpeaker::speak(const QStringList &texts)
{
    if (!unavailableReason().isEmpty())
        return;
    m_texts = texts;
    m_next = 0;
    sayNext();
}

void QtMarksSpeaker::stop()
{
    // Stopping while idle does nothing, so finished is not emitted twice.
    if (m_next < 0)
        return;
    m_next = -1;
    if (m_speech)
        m_speech->stop();
    Q_EMIT finished();
}

void QtMarksSpeaker::sayNext()
{
    if (m_next >= m_texts.size()) {
        m_next = -1;
        Q_EMIT finished();
        return;
    }
    const int index = m_next++;
    Q_EMIT reading(index);
    m_speech->say(m_texts.at(index));
}

void QtMarksSpeaker::stateChanged()
{
    if (m_next < 0)
        return;
    // the engine says Ready once a text is spoken
    if (m_speech->state() == QTextToSpeech::Ready) {
        sayNext();
    } else if (m_speech->state() == QTextToSpeech::Error) {
        m_next = -1;
        Q_EMIT failed(m_speech->errorString());
        Q_EMIT finished();
    }
}
