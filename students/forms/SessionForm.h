#pragma once

#include "core/gui/ChildForm.h"
#include "students/Sessions.h"

#include <QPointer>

#include <memory>

struct JobOutcome;
class JobRunner;
class QComboBox;

namespace Ui {
class SessionForm;
}

// frmSession: the school sessions, the promotion map of the current one and the year-end
// promotion into the next session. The promotion runs as a job behind its progress dialog.
class SessionForm : public ChildForm
{
    Q_OBJECT
public:
    explicit SessionForm(AppContext &context, QWidget *parent = nullptr);
    ~SessionForm() override;

    void activate(const QVariantMap &args) override;

    void saveRow();
    void refreshMap();
    // Starts the promotion after its checks and question; it goes on in the background.
    void promote();
    bool isPromoting() const { return !m_job.isNull(); }

private:
    void reload();
    void showGrids();
    void fillPresentSections();
    void fillTargets();
    void fillTargetSections();
    void mapRowClicked(int row);
    void applyRights();
    void promotionEnded(const JobOutcome &outcome);

    std::unique_ptr<Ui::SessionForm> m_ui;
    QPointer<JobRunner> m_job;
    bool m_promoted = false;
};
