#pragma once

#include "core/gui/ChildForm.h"
#include "core/gui/ClassSectionPicker.h"

#include "fees/FeeGeneration.h"

#include <QPointer>

#include <memory>

struct JobOutcome;
class JobRunner;
class QStandardItemModel;

namespace Ui {
class FeeGenForm;
}

// frmFeeGen: opens a fee month, (re)generates its records and closes it. The generation runs
// as a job: the form waits behind the job's progress dialog until it ends.
class FeeGenForm : public ChildForm
{
    Q_OBJECT
public:
    explicit FeeGenForm(AppContext &context, QWidget *parent = nullptr);
    ~FeeGenForm() override;

    void activate(const QVariantMap &args) override;
    // Criteria changed since they were loaded and not used for a generation yet.
    bool hasUnsavedChanges() const override;

    // Reloads the month list, criteria and grid as on opening.
    void reload();
    // Starts the generation; it goes on in the background.
    void generate();
    bool isGenerating() const { return !m_job.isNull(); }
    void closeMonth();

private:
    void monthChanged();
    void loadCriteria();
    // The items of a class or section list.
    QList<ClassSectionPicker::Choice> choices(const QString &sql, const QVariantList &binds);
    void applyRights();
    void setWorking(bool working);
    void refreshActive();
    FeeCriteria shownCriteria() const;
    void generationEnded(const JobOutcome &outcome);

    std::unique_ptr<Ui::FeeGenForm> m_ui;
    QStandardItemModel *m_months;
    bool m_monthOpen = false;
    FeeCriteria m_loaded;
    QPointer<JobRunner> m_job;
};
