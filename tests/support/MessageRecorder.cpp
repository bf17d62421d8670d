/*
 * Sends every message shown by the code under test to the most recently constructed
 * MessageRecorder still alive. recordedMessages() returns one static forwarder that an AppContext
 * can hold for the whole run, while each test creates its own MessageRecorder on the stack. The
 * recorder's constructor and destructor keep a static list of live recorders up to date. A message
 * shown while no recorder is alive stops the run with qFatal and prints its text.
 */
#include "MessageRecorder.h"

#include <QtGlobal>

namespace {
// A function-local static, created on first use, so recorders built from any test can register.
QList<MessageRecorder *> &alive()
{
    static QList<MessageRecorder *> recorders;
    return recorders;
}

// The last recorder appended is the newest one still alive.
MessageRecorder &newest(const QString &text)
{
    if (alive().isEmpty())
        qFatal("message shown with no MessageRecorder alive: %s", qPrintable(text));
    return *alive().last();
}

class ToNewestRecorder : public Messages
{
public:
    void information(QWidget *p, const QString &title, const QString &text) override
    {
        newest(text).information(p, title, text);
    }
    void warning(QWidget *p, const QString &title, const QString &text) override
    {
        newest(text).warning(p, title, text);
    }
    void error(QWidget *p, const QString &title, const QString &text) override
    {
        newest(text).error(p, title, text);
    }
    bool question(QWidget *p, const QString &title, const QString &text) override
    {
        return newest(text).question(p, title, text);
    }
    bool deleteQuestion(QWidget *p, const QString &title, const QString &text) override
    {
        return newest(text).deleteQuestion(p, title, text);
    }
};
} // namespace

MessageRecorder::MessageRecorder()
{
    alive().append(this);
}

MessageRecorder::~MessageRecorder()
{
    alive().removeOne(this);
}

Messages &recordedMessages()
{
    static ToNewestRecorder forwarder;
    return forwarder;
}

void MessageRecorder::information(QWidget *, const QString &title, const QString &text)
{
    entries.append({QStringLiteral("information"), title, text});
}

void MessageRecorder::warning(QWidget *, const QString &title, const QString &text)
{
    entries.append({QStringLiteral("warning"), title, text});
}

void MessageRecorder::error(QWidget *, const QString &title, const QString &text)
{
    entries.append({QStringLiteral("error"), title, text});
}

bool MessageRecorder::question(QWidget *, const QString &title, const QString &text)
{
    entries.append({QStringLiteral("question"), title, text});
    // Each question takes the next queued answer in order; when none is queued, the answer is
    // true.
    return answers.isEmpty() ? true : answers.takeFirst();
}

// Only the text of each entry, in the order the messages were shown.
QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const Entry &e : entries)
        out << e.text;
    return out;
}
