#pragma once

#include <QProgressDialog>

class QProgressBar;
class QPushButton;

// The modal progress of a running job. Cancel, Escape and the close box only ask the job to
// stop: the dialog stays until the job has actually ended, so nothing behind it can be used
// meanwhile. The bar is driven directly, never through QProgressDialog::setValue(), which
// would process events inside our own handlers.
class JobRunnerDialog : public QProgressDialog
{
    Q_OBJECT
public:
    JobRunnerDialog(const QString &caption, QWidget *parent);

    // total 0: a busy bar without figures.
    void showProgress(int done, int total, const QString &text);
    bool stopRequested() const { return m_stopping; }

public Q_SLOTS:
    void reject() override;

Q_SIGNALS:
    void stopAsked();

private:
    void askToStop();

    QString m_caption;
    QProgressBar *m_bar;
    QPushButton *m_cancel = nullptr;
    bool m_stopping = false;
};
