#pragma once

#include "core/gui/ChildForm.h"
#include "exams/ResultSheet.h"

#include <QPointer>

#include <memory>

struct JobOutcome;
class JobRunner;
class QStandardItem;
class QStandardItemModel;

namespace Ui {
class ResultCompileForm;
}

// frmResultCompile: compiles the active examination's result as a job, shows a section's
// results with hand corrections of Result and Remarks, and prints the result sheet.
class ResultCompileForm : public ChildForm
{
    Q_OBJECT
public:
    explicit ResultCompileForm(AppContext &context, QWidget *parent = nullptr);
    ~ResultCompileForm() override;

    void activate(const QVariantMap &args) override;

    ResultSheet::Filter filter() const;
    // The passing percentage the form would compile with (above 100: everyone passes).
    int passingPercent() const;
    // Asks first, then compiles in the background; false when it did not start.
    bool compile();
    bool isCompiling() const { return !m_job.isNull(); }
    void report();
    void reloadGrid();

private:
    void fillSessions();
    void fillExams();
    void applyRights();
    void showPassing(int percent);
    void cellClicked(const QModelIndex &index);
    void cellEdited(QStandardItem *item);
    void compileEnded(const JobOutcome &outcome);

    std::unique_ptr<Ui::ResultCompileForm> m_ui;
    QStandardItemModel *m_results;
    QPointer<JobRunner> m_job;
    bool m_filling = false;
};
