#pragma once

#include "core/gui/Messages.h"

#include <QList>
#include <QStringList>

// Records every message a form shows and answers questions from a queue (default Yes).
class MessageRecorder : public Messages
{
public:
    struct Entry
    {
        QString kind; // "information", "warning", "error", "question"
        QString title;
        QString text;
    };

    MessageRecorder() { Messages::install(this); }
    ~MessageRecorder() override { Messages::install(nullptr); }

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
