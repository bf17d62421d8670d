#pragma once

#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <functional>

class Database;
class Session;

// What a long job sees in its worker thread: a connection of its own, the session's values
// bound to it, the Cancel request and a way to report progress. A job polls isCancelled()
// between its steps and stops at the next safe point; nothing else interrupts it.
class JobContext
{
public:
    using ProgressSink = std::function<void(int done, int total, const QString &text)>;

    JobContext(Database &db, Session &session, const std::atomic_bool &cancel, ProgressSink sink);

    Database &db() const { return m_db; }
    Session &session() const { return m_session; }
    bool isCancelled() const { return m_cancel.load(); }

    // Reports progress; a total of 0 means the length is not known yet. Reports closer
    // together than a few milliseconds are dropped, except the last step and a new text.
    void progress(int done, int total, const QString &text = QString());
    // A callback for the domain's (done, total) -> go-on progress hooks.
    std::function<bool(int done, int total)> progressHook(const QString &text = QString());

private:
    Database &m_db;
    Session &m_session;
    const std::atomic_bool &m_cancel;
    ProgressSink m_sink;
    QElapsedTimer m_sinceReport;
    QString m_lastText;
};
