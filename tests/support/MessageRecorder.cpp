#include "MessageRecorder.h"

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
    return answers.isEmpty() ? true : answers.takeFirst();
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const Entry &e : entries)
        out << e.text;
    return out;
}
