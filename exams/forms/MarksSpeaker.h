#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Reads a list of marks aloud, one after the other, for checking against the papers.
class MarksSpeaker : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Why nothing can be read aloud (no speech engine or voice on this computer); empty
    // when a voice is ready.
    virtual QString unavailableReason() = 0;
    // Starts reading texts in turn; reading(index) comes before each, finished() after the
    // last or after stop().
    virtual void speak(const QStringList &texts) = 0;
    virtual void stop() = 0;
    virtual bool isSpeaking() const = 0;

Q_SIGNALS:
    void reading(int index);
    // Reading stopped on an engine error (no sound output, a broken voice); finished()
    // follows.
    void failed(const QString &reason);
    void finished();
};
