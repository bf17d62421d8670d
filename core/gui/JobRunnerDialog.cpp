#include "JobRunnerDialog.h"

#include <QProgressBar>
#include <QPushButton>

JobRunnerDialog::JobRunnerDialog(const QString &caption, QWidget *parent)
    : QProgressDialog(caption, QStringLiteral("Cancel"), 0, 0, parent), m_caption(caption),
      m_bar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("dlgJobProgress"));
    setWindowTitle(caption);
    // the dialog's own button: replacing it would leave a second Escape shortcut behind,
    // and two make Escape do nothing
    m_cancel = findChild<QPushButton *>();
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    setBar(m_bar);
    m_bar->setRange(0, 0);
    // QProgressDialog hides itself on Cancel (its own canceled-to-cancel() connection, made
    // the old way); this dialog must stay until the job has really ended
    disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
    setAutoClose(false);
    setAutoReset(false);
    setMinimumDuration(0);
    setWindowModality(Qt::ApplicationModal);
    setMinimumWidth(360);
    connect(this, &QProgressDialog::canceled, this, &JobRunnerDialog::askToStop);
}

void JobRunnerDialog::showProgress(int done, int total, const QString &text)
{
    if (total > 0) {
        m_bar->setRange(0, total);
        m_bar->setValue(qBound(0, done, total));
    } else {
        m_bar->setRange(0, 0);
    }
    if (!m_stopping)
        setLabelText(text.isEmpty() ? m_caption : text);
}

void JobRunnerDialog::reject()
{
    askToStop();
}

void JobRunnerDialog::askToStop()
{
    if (m_stopping)
        return;
    m_stopping = true;
    m_cancel->setEnabled(false);
    setLabelText(QStringLiteral("Stopping %1...").arg(m_caption));
    Q_EMIT stopAsked();
}
