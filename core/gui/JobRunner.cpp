/*
 * Runs a piece of work on a worker thread behind a progress dialog, then reports its outcome in
 * the GUI thread. The runner and the thread's lambda share one Shared object through a shared_ptr:
 * the cancel flag, a copy of the session the work runs on, and the outcome. When the thread ends,
 * finish copies that session back, shows a refusal or an error, calls done, emits finished and
 * deletes the runner. A list of every live runner lets runningIn tell whether a job is still
 * running within a widget.
 */
#include "JobRunner.h"

#include "FormKit.h"
#include "JobRunnerDialog.h"
#include "Messages.h"
#include "core/Session.h"

#include <QList>
#include <QThread>
#include <QWidget>

namespace {
// The jobs of this program; touched only in the GUI thread.
QList<JobRunner *> &jobs()
{
    static QList<JobRunner *> list;
    return list;
}
} // namespace

JobRunner::JobRunner(QWidget *parent, AppContext &context, const QString &caption, Done done)
    : QObject(parent), m_context(context), m_owner(parent), m_caption(caption),
      m_done(std::move(done)), m_shared(std::make_shared<Shared>())
{
    jobs().append(this);
}

JobRunner::~JobRunner()
{
    // Removed first, so runningIn can no longer return a runner that is being destroyed.
    jobs().removeAll(this);
    if (m_thread) {
        // the owner is going: stop the job at its next check and wait for it
        m_shared->cancel = true;
        // Blocks until the work returns, which happens only once the work reads the cancel flag.
        m_thread->wait();
    }
    // The guarded pointer is null when the dialog is already gone, and deleting null does nothing.
    delete m_dialog.data();
}

JobRunner *JobRunner::run(QWidget *parent, AppContext &context, const QString &caption,
                          JobWork work, Done done)
{
    // The parent owns the runner; the runner deletes itself when the work ends.
    Q_ASSERT(parent);
    auto *runner = new JobRunner(parent, context, caption, std::move(done));
    runner->start(std::move(work));
    return runner;
}

void JobRunner::start(JobWork work)
{
    // The work runs on a copy of the session, not on the live one.
    m_shared->values = std::make_unique<Session>(m_context.session);
    m_dialog = new JobRunnerDialog(m_caption, m_owner);
    connect(m_dialog, &JobRunnerDialog::stopAsked, this, &JobRunner::cancel);
    connect(this, &JobRunner::progressed, m_dialog, &JobRunnerDialog::showProgress);
    m_dialog->show();

    m_running = true;
    std::shared_ptr<Shared> shared = m_shared;
    // progressed is emitted from the worker thread; since the runner and the dialog live in the
    // GUI thread, the dialog receives it queued.
    m_thread = QThread::create([this, shared, work = std::move(work)] {
        shared->outcome = runJob(*shared->values, work, shared->cancel,
                                 [this](int done, int total, const QString &text) {
                                     Q_EMIT progressed(done, total, text);
                                 });
    });
    // Parented to the runner, so the thread object goes with it.
    m_thread->setParent(this);
    connect(m_thread, &QThread::finished, this, &JobRunner::finish);
    m_thread->start();
}

JobRunnerDialog *JobRunner::dialog() const
{
    return m_dialog.data();
}

void JobRunner::cancel()
{
    m_shared->cancel = true;
}

void JobRunner::finish()
{
    // Waiting makes sure the worker has returned before the outcome and the session copy are read.
    m_thread->wait();
    m_running = false;
    jobs().removeAll(this);
    if (m_dialog) {
        m_dialog->hide();
        m_dialog->deleteLater();
    }
    const JobOutcome &outcome = m_shared->outcome;
    // The job's copy replaces the live session, so any change made to the live session while the
    // job ran is lost.
    m_context.session = *m_shared->values;

    QWidget *parent = m_owner;
    // A refusal takes precedence: an error text is shown only when there is no refusal.
    if (outcome.refusal) {
        Refusal r = *outcome.refusal;
        // A refusal without a title takes the job's caption.
        if (r.title.isEmpty())
            r.title = m_caption;
        FormKit::show(m_context.messages, parent, r);
    } else if (!outcome.error.isEmpty()) {
        m_context.messages.error(parent, m_caption, outcome.error);
    }
    if (m_done)
        m_done(outcome);
    Q_EMIT finished();
    deleteLater();
}

JobRunner *JobRunner::runningIn(const QWidget *scope)
{
    for (JobRunner *job : std::as_const(jobs())) {
        if (!job->m_running)
            continue;
        const QWidget *owner = job->m_owner;
        // A null scope matches any running job; otherwise the owner must be the scope itself or
        // lie inside it.
        if (!scope || (owner && (owner == scope || scope->isAncestorOf(owner))))
            return job;
    }
    return nullptr;
}

bool JobRunner::refuseWhileRunning(const QWidget *scope, QWidget *parent, const QString &title)
{
    const JobRunner *job = runningIn(scope);
    if (!job)
        return false;
    // Names the first running job found; the caller is told true so it can stop what it was about
    // to do.
    job->m_context.messages.information(
        parent, title, QStringLiteral("Please wait: %1 is still running.").arg(job->caption()));
    return true;
}
