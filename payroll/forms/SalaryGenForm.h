#pragma once

#include "core/gui/ChildForm.h"

#include <QPointer>

#include <memory>

struct JobOutcome;
class JobRunner;
class QStandardItemModel;

namespace Ui {
class SalaryGenForm;
}

// frmGenerate: generates a salary month for every active employee, closes it and prints its
// salary sheet. The generation runs as a job behind its progress dialog.
class SalaryGenForm : public ChildForm
{
    Q_OBJECT
public:
    explicit SalaryGenForm(AppContext &context, QWidget *parent = nullptr);
    ~SalaryGenForm() override;

    void activate(const QVariantMap &args) override;

    void reload();
    // Starts the generation; it goes on in the background.
    void generate();
    bool isGenerating() const { return !m_job.isNull(); }
    void closeMonth();
    void printSalaryReport();

private:
    void applyRights();
    void generationEnded(const JobOutcome &outcome);

    std::unique_ptr<Ui::SalaryGenForm> m_ui;
    QStandardItemModel *m_months;
    QPointer<JobRunner> m_job;
};
