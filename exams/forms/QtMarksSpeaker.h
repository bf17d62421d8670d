#pragma once

#include "MarksSpeaker.h"

class QTextToSpeech;

// The computer's own text-to-speech voice.
class QtMarksSpeaker : public MarksSpeaker
{
    Q_OBJECT
public:
    explicit QtMarksSpeaker(QObject *parent = nullptr);

    QString unavailableReason() override;
    void speak(const QStringList &texts) override;
    void stop() override;
    bool isSpeaking() const override { return m_next >= 0; }

private:
    void sayNext();
    void stateChanged();

    QTextToSpeech *m_speech = nullptr;
    QStringList m_texts;
    int m_next = -1; // index of the next text; -1 while not reading
};
