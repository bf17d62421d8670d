#pragma once

#include "AppContext.h"
#include "core/jobs/JobOutcome.h"
#include "core/jobs/RunJob.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class JobRunnerDialog;
class QThread;
class QWidget;

// Runs one long job (fee generation, bulk pictures, an upgrade...) in a worker thread with a
// connection of its own, behind a modal progress dialog with Cancel. The GUI thread keeps
// painting and never re-enters the job. While a job runs, the main window refuses to log
// off or exit and its form refuses to close.
//
//     JobRunner::run(this, context(), windowTitle(), [req](JobContext &job) {
//         return QVariant::fromValue(generateFees(job.db(), job.session(), req));
//     }, [this](const JobOutcome &outcome) { ... });
class JobRunner : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const JobOutcome &outcome)>;

    // Starts work. parent owns the job: its window holds the dialog, and should parent go
    // first the job is cancelled and waited for. When the job ends, its refusal or error is
    // shown under caption, the context's session takes over the values the job left in its
    // copy, and done is called in the GUI thread with the outcome.
    static JobRunner *run(QWidget *parent, AppContext &context, const QString &caption,
                          JobWork work, Done done = {});

    // A job started for scope or for a widget inside it (any job when scope is nullptr).
    static JobRunner *runningIn(const QWidget *scope);
    // Says "Please wait: <caption> is still running." under title and returns true when a job
    // runs in scope.
    static bool refuseWhileRunning(const QWidget *scope, QWidget *parent, const QString &title);

    ~JobRunner() override;

    const QString &caption() const { return m_caption; }
    bool isRunning() const { return m_running; }
    // As the dialog's Cancel: the job stops at its next check.
    void cancel();
    // The progress dialog while the job runs.
    JobRunnerDialog *dialog() const;

Q_SIGNALS:
    // Emitted in the worker thread; receivers in the GUI thread get it queued.
    void progressed(int done, int total, const QString &text);
    // After the messages and done.
    void finished();

private:
    JobRunner(QWidget *parent, AppContext &context, const QString &caption, Done done);
    void start(JobWork work);
    void finish();

    struct Shared
    {
        std::atomic_bool cancel{false};
        std::unique_ptr<Session> values;
        JobOutcome outcome;
    };

    AppContext &m_context;
    QPointer<QWidget> m_owner;
    QString m_caption;
    Done m_done;
    std::shared_ptr<Shared> m_shared;
    QThread *m_thread = nullptr;
    QPointer<JobRunnerDialog> m_dialog;
    bool m_running = false;
};
