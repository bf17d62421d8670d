#pragma once

#include "core/gui/ChildForm.h"
#include "exams/ResultCards.h"

#include <QPointer>

#include <memory>

namespace Ui {
class DmcForm;
}
class JobRunner;

// frmDMC: the result cards of a class, a section or one student. Opened as "DMC" it prints
// the certificates of one examination; as "Progress Report" the reports over every
// examination of the session, and it can rebuild the session's summaries ("Update").
class DmcForm : public ChildForm
{
    Q_OBJECT
public:
    enum class Mode { Dmc, Progress };

    explicit DmcForm(AppContext &context, QWidget *parent = nullptr);
    ~DmcForm() override;

    // {"mode": "dmc"} or {"mode": "progress"}.
    void activate(const QVariantMap &args) override;
    Mode mode() const { return m_mode; }

    // Where "DMC with Picture" writes its page (the data folder's pages by default), and
    // whether it opens the page in the browser afterwards.
    void setPagesFolder(const QString &folder) { m_pagesFolder = folder; }
    void setOpenPages(bool open) { m_openPages = open; }

Q_SIGNALS:
    // After "DMC with Picture" wrote its page.
    void pageWritten(const QString &path);
    // After "Update" ended, whether it succeeded or not.
    void updateEnded(bool ok);

private:
    void setMode(Mode mode);
    void fillSessions();
    void fillExams();
    void reloadGrid();
    void rowClicked(int row);
    void storeSpacing();
    ResultCards::Choice choice() const;
    bool canView();
    bool refused(const Refused &refusal);
    void showDmc();
    void showProgress();
    void writePage();
    void update();

    std::unique_ptr<Ui::DmcForm> m_ui;
    Mode m_mode = Mode::Dmc;
    QString m_pagesFolder;
    bool m_openPages = true;
    bool m_filling = false;
    QPointer<JobRunner> m_job;
};
