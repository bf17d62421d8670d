/*
 * Shows and corrects the compiled results of one session, examination, class and section, and
 * compiles them again in a background job. The session, exam and class/section choices drive
 * filter(), which reloadGrid, applyRights, compile and report all read. Only the Result and
 * Remarks cells can be edited, and only while the results can be corrected; each edit is written
 * to the database at once, and a click on Result switches it. Compiling is allowed only for the
 * active exam of the current session, and when it ends the stored passing percent, the picker and
 * the grid are reloaded. m_filling guards the model changes made by code.
 */
#include "ResultCompileForm.h"
#include "ui_ResultCompileForm.h"

#include "core/Access.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/gui/ClassSectionPicker.h"
#include "core/gui/EnterDownDelegate.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/JobRunner.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"
#include "exams/ResultCompiler.h"
#include "exams/ResultRules.h"
#include "students/forms/StudentPickers.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>

namespace {
constexpr auto ResultsSection = Access::RightsSection::ExamResults;

// Grid columns after the hidden running number: STID, RollNo, ... Result, Remarks.
constexpr int StidColumn = 1;
// These indexes count the hidden running number at column 0.
constexpr int ResultColumn = 12;
constexpr int RemarksColumn = 13;
} // namespace

ResultCompileForm::ResultCompileForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::ResultCompileForm>())
{
    m_ui->setupUi(this);
    Ui::ResultCompileForm &ui = *m_ui;
    ui.pickClassSection->classBox()->setObjectName(QStringLiteral("cboClass"));
    ui.pickClassSection->sectionBox()->setObjectName(QStringLiteral("cboSection"));
    StudentPickers::useClassesAndSections(ui.pickClassSection, db());
    for (QComboBox *box : {ui.cboSession, ui.cboExam, ui.pickClassSection->classBox(),
                           ui.pickClassSection->sectionBox()})
        FormKit::refuseTyping(box);
    // Tab order goes from the exam box through class and section to the percent option.
    setTabOrder(ui.cboExam, ui.pickClassSection->classBox());
    setTabOrder(ui.pickClassSection->classBox(), ui.pickClassSection->sectionBox());
    setTabOrder(ui.pickClassSection->sectionBox(), ui.optPercent);

    m_results = new QStandardItemModel(this);
    FormKit::setUpGrid(ui.grdResults, m_results);
    ui.grdResults->setSelectionBehavior(QAbstractItemView::SelectItems);
    EnterDownDelegate::install(ui.grdResults);

    // fillExams refills the exams under a blocker and updates the rights, so the grid is reloaded
    // here.
    connect(ui.cboSession, &QComboBox::currentIndexChanged, this, [this] {
        fillExams();
        reloadGrid();
    });
    // The rights are updated on an exam change because compiling depends on which exam is chosen.
    connect(ui.cboExam, &QComboBox::currentIndexChanged, this, [this] {
        applyRights();
        reloadGrid();
    });
    connect(ui.pickClassSection, &ClassSectionPicker::classChanged, this, [this] { reloadGrid(); });
    connect(ui.pickClassSection, &ClassSectionPicker::sectionChanged, this,
            [this] { reloadGrid(); });
    connect(ui.optAll, &QRadioButton::toggled, this,
            [this](bool all) { m_ui->txtPassing->setEnabled(!all); });
    connect(ui.grdResults, &QAbstractItemView::clicked, this, &ResultCompileForm::cellClicked);
    // Each Result or Remarks edit is saved immediately by cellEdited; m_filling stops the grid's
    // own changes from being saved.
    connect(m_results, &QStandardItemModel::itemChanged, this, &ResultCompileForm::cellEdited);
    connect(ui.cmdCompile, &QPushButton::clicked, this, &ResultCompileForm::compile);
    connect(ui.cmdReport, &QPushButton::clicked, this, &ResultCompileForm::report);
    connect(ui.cmdClose, &QPushButton::clicked, this, &ResultCompileForm::closeForm);
    EnterNavigation::install(this);

    try {
        // If reading the stored percent throws, the sessions are not filled and the lists stay
        // empty.
        showPassing(storedPassingPercent(db()));
        fillSessions();
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
    applyRights();
    // the lists start on their first choices without a change signal: show that section
    reloadGrid();
}

ResultCompileForm::~ResultCompileForm() = default;

void ResultCompileForm::activate(const QVariantMap &)
{
    if (isCompiling())
        return;
    m_ui->pickClassSection->refresh();
    reloadGrid();
}

void ResultCompileForm::fillSessions()
{
    const QSignalBlocker block(m_ui->cboSession);
    FillList(db(), QStringLiteral("SELECT SchSession FROM Sessions ORDER BY SNID"), {},
             m_ui->cboSession, false, false);
    // the newest session, as the office expects
    m_ui->cboSession->setCurrentIndex(m_ui->cboSession->count() - 1);
    fillExams();
}

void ResultCompileForm::fillExams()
{
    const QSignalBlocker block(m_ui->cboExam);
    try {
        FillList(db(),
                 QStringLiteral("SELECT EXID, Exam FROM Exams WHERE SchSession = ? ORDER BY EXID "
                                "DESC"),
                 {m_ui->cboSession->currentText()}, m_ui->cboExam, true, false);
        // In the current session the active exam is preselected; in other sessions the first item,
        // the highest EXID, stays chosen.
        if (m_ui->cboSession->currentText() == session().CurSession)
            FormKit::selectKey(m_ui->cboExam, session().CurExamID);
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
    applyRights();
}

ResultSheet::Filter ResultCompileForm::filter() const
{
    // With no exam chosen, exid converts to 0.
    return {m_ui->cboSession->currentText(), listKey(m_ui->cboExam).toLongLong(),
            m_ui->pickClassSection->classKey(), m_ui->pickClassSection->sectionKey()};
}

int ResultCompileForm::passingPercent() const
{
    return m_ui->optAll->isChecked() ? ResultRules::PassEveryone : m_ui->txtPassing->value();
}

void ResultCompileForm::showPassing(int percent)
{
    // The spin box value is set only when a percent applies, so choosing All keeps the last
    // percent shown.
    const bool all = ResultRules::passesEveryone(percent);
    m_ui->optAll->setChecked(all);
    m_ui->optPercent->setChecked(!all);
    if (!all)
        m_ui->txtPassing->setValue(percent);
    m_ui->txtPassing->setEnabled(!all);
}

void ResultCompileForm::applyRights()
{
    const bool mayCompile = Access::has(session(), ResultsSection, Access::Right::Save) &&
                            Access::has(session(), ResultsSection, Access::Right::Edit);
    // For example, with the current session chosen but an older exam, Compile stays disabled.
    const bool current = filter().schSession == session().CurSession &&
                         filter().exid == session().CurExamID && filter().exid != 0;
    m_ui->cmdCompile->setEnabled(mayCompile && current && !isCompiling());
    m_ui->cmdReport->setEnabled(Access::has(session(), ResultsSection, Access::Right::View));
}

void ResultCompileForm::reloadGrid()
{
    const ResultSheet::Filter f = filter();
    m_filling = true;
    try {
        // An incomplete choice empties the grid instead of running the query.
        if (f.schSession.isEmpty() || f.exid == 0 || f.classId.isNull() || f.secId.isNull()) {
            m_results->removeRows(0, m_results->rowCount());
        } else {
            const ResultSheet::Query q = ResultSheet::grid(f);
            FormKit::fillGrid(db(), q.sql, q.binds, m_ui->grdResults, {StidColumn});
        }
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
    // only Result and Remarks, and only while the results can be corrected
    const bool open = ResultSheet::correctable(session(), f) &&
                      Access::has(session(), ResultsSection, Access::Right::Edit);
    for (int r = 0; r < m_results->rowCount(); ++r) {
        for (int c = 0; c < m_results->columnCount(); ++c) {
            // Cells may have no item, so each one is checked before use.
            if (QStandardItem *item = m_results->item(r, c)) {
                const bool editable = open && (c == ResultColumn || c == RemarksColumn);
                item->setEditable(editable);
            }
        }
    }
    // Without edit triggers, a double click or a key press cannot open an editor on the grid.
    m_ui->grdResults->setEditTriggers(open ? QAbstractItemView::DoubleClicked |
                                                 QAbstractItemView::EditKeyPressed |
                                                 QAbstractItemView::AnyKeyPressed
                                           : QAbstractItemView::NoEditTriggers);
    // Cleared only after setEditable, which emits itemChanged for each cell.
    m_filling = false;
    m_ui->lblRecords->setText(QStringLiteral("%1  Records").arg(m_results->rowCount()));
}

void ResultCompileForm::cellClicked(const QModelIndex &index)
{
    // Clicks on other columns, or on a Result cell that is read-only, are ignored.
    if (index.column() != ResultColumn || !(m_results->itemFromIndex(index)->isEditable()))
        return;
    QStandardItem *item = m_results->itemFromIndex(index);
    // a click switches the result; saving follows from the change
    item->setText(ResultSheet::toggled(item->text()));
}

void ResultCompileForm::cellEdited(QStandardItem *item)
{
    if (m_filling || (item->column() != ResultColumn && item->column() != RemarksColumn))
        return;
    // The student id comes from the hidden STID column of the edited row.
    const qint64 stid = FormKit::cell(m_results, item->row(), StidColumn).toLongLong();
    try {
        if (item->column() == ResultColumn)
            ResultSheet::setResult(db(), session(), filter(), stid, item->text());
        else
            ResultSheet::setRemarks(db(), session(), filter(), stid, item->text());
        // On success the grid keeps the typed value and is not reloaded.
        return;
    } catch (const Refusal &r) {
        FormKit::show(messages(), this, r);
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
    // what was refused is not shown as if it were kept
    reloadGrid();
}

bool ResultCompileForm::compile()
{
    if (isCompiling())
        return false;
    // Save is checked before Edit, and the message names the first right that is missing.
    for (Access::Right right : {Access::Right::Save, Access::Right::Edit}) {
        if (!Access::has(session(), ResultsSection, right)) {
            messages().error(this, Access::Title,
                             right == Access::Right::Save ? Access::NoSave : Access::NoEdit);
            return false;
        }
    }
    const ResultSheet::Filter f = filter();
    // The same rule applyRights uses to enable the button is checked again here.
    if (f.schSession != session().CurSession || f.exid == 0 || f.exid != session().CurExamID) {
        messages().error(this, windowTitle(),
                         QStringLiteral("Only the active examination of the current session can "
                                        "be compiled."));
        return false;
    }
    // A negative answer cancels; the exam's name is taken from after the six-space separator.
    if (!messages().deleteQuestion(
            this, windowTitle(),
            QStringLiteral("Compiling rebuilds the results of %1: changes made in the grid to "
                           "Result and Remarks are replaced by the compiled ones. Compile now?")
                .arg(m_ui->cboExam->currentText().section(QStringLiteral("      "), 1))))
        return false;
    CompileRequest req;
    req.exid = f.exid;
    req.passingPercent = passingPercent();
    // req is copied into the job, which sets its own progress hook before running the compile on
    // the job's connection and session.
    m_job = JobRunner::run(
        this, context(), windowTitle(),
        [req](JobContext &job) mutable {
            req.progress = job.progressHook(QStringLiteral("Compiling the results..."));
            return QVariant::fromValue(RefreshResult(job.db(), job.session(), req));
        },
        [this](const JobOutcome &outcome) { compileEnded(outcome); });
    // Updates the button state now that the job has started.
    applyRights();
    return true;
}

void ResultCompileForm::compileEnded(const JobOutcome &outcome)
{
    // Cleared before the reloads and the applyRights call at the end.
    m_job.clear();
    // A job that did not succeed shows no result message here.
    if (outcome.succeeded()) {
        const auto result = outcome.result.value<CompileResult>();
        if (result.cancelled)
            messages().warning(this, windowTitle(), result.message);
        else
            messages().information(this, windowTitle(), result.message);
    }
    try {
        // The compile may store a new passing percent, so it is read back and shown.
        showPassing(storedPassingPercent(db()));
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
    // The picker and the grid are refreshed because the compile rebuilt the results.
    m_ui->pickClassSection->refresh();
    reloadGrid();
    applyRights();
}

void ResultCompileForm::report()
{
    if (!Access::has(session(), ResultsSection, Access::Right::View)) {
        messages().error(this, Access::Title, Access::NoViewSection);
        return;
    }
    try {
        // A refusal from building the report is shown to the user, and no report opens.
        ShowReport(context(), ResultSheet::report(db(), filter()), this);
    } catch (const Refusal &r) {
        FormKit::show(messages(), this, r);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Report"), e.message());
    }
}
