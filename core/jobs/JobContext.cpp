/*
 * Forwards a job's progress to its sink at a limited rate, and turns it into the go-on callbacks
 * that domain code takes, which also carry the Cancel request back.
 */
#include "JobContext.h"

namespace {
// The dialog cannot show more than this many updates a second anyway.
constexpr qint64 ReportIntervalMs = 40;
} // namespace

JobContext::JobContext(Database &db, Session &session, const std::atomic_bool &cancel,
                       ProgressSink sink)
    : m_db(db), m_session(session), m_cancel(cancel), m_sink(std::move(sink))
{
}

void JobContext::progress(int done, int total, const QString &text)
{
    // A step at or past a known total is the last; with a total of 0 no step is.
    const bool last = total > 0 && done >= total;
    if (m_sinceReport.isValid() && m_sinceReport.elapsed() < ReportIntervalMs && !last &&
        text == m_lastText)
        return;
    m_sinceReport.start();
    m_lastText = text;
    if (m_sink)
        m_sink(done, total, text);
}

std::function<bool(int, int)> JobContext::progressHook(const QString &text)
{
    return [this, text](int done, int total) {
        progress(done, total, text);
        return !isCancelled();
    };
}
