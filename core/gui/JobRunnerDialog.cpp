#include "JobRunnerDialog.h"

#include <QProgressBar>
#include <QPushButton>

JobRunnerDialog::JobRunnerDialog(const QString &caption, QWidget *parent)
    : QProgressDialog(parent), m_caption(caption), m_bar(new QProgressBar(this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("dlgJobProgress"));
    setWindowTitle(caption);
    setLabelText(caption);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    setCancelButton(m_cancel);
    setBar(m_bar);
    m_bar->setRange(0, 0);
    // cancel() would otherwise hide the dialog while the job is still running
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
