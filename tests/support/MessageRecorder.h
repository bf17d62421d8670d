#pragma once

#include "core/gui/Messages.h"

#include <QList>
#include <QStringList>

// Records every message a form shows and answers questions from a queue (default Yes).
// A test case makes its own; the context of a shared fixture reaches it through
// recordedMessages().
class MessageRecorder : public Messages
{
public:
    MessageRecorder();
    ~MessageRecorder() override;
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    struct Entry
    {
        QString kind; // "information", "warning", "error", "question"
        QString title;
        QString text;
    };

    void information(QWidget *, const QString &title, const QString &text) override;
    void warning(QWidget *, const QString &title, const QString &text) override;
    void error(QWidget *, const QString &title, const QString &text) override;
    bool question(QWidget *, const QString &title, const QString &text) override;

    QList<Entry> entries;
    QList<bool> answers; // consumed in order; Yes when empty

    QStringList texts() const;
    QString lastText() const { return entries.isEmpty() ? QString() : entries.last().text; }
    void clear() { entries.clear(); }
};

// Messages for a fixture's context: each goes to the newest recorder still alive. A message
// with no recorder alive stops the test run (a real box would block it).
Messages &recordedMessages();
