/*
 * Edits the promotion map of the current session and runs the year-end promotion. The map pairs
 * each present class and section with the class and section its students move to. Four combo boxes
 * feed it: choosing a present class refills its sections and the target classes, and choosing a
 * target class refills the target sections. The promotion runs as a job held in m_job; while it
 * runs, isPromoting is true, activate skips reloading and applyRights turns the buttons off.
 * m_promoted allows one successful promotion per opening of the form.
 */
#include "SessionForm.h"
#include "ui_SessionForm.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/JobRunner.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {
constexpr auto RightsSection = Sessions::RightsSection;

// The number, six spaces and the name, keyed by the number, as every two-column list.
void fill(QComboBox *box, const QList<Sessions::Choice> &choices)
{
    // Blocking keeps cboPClass from running fillTargetSections for each item, so fillTargets calls
    // it itself afterwards. With no choices the index is -1, and keyOf then reads 0.
    const QSignalBlocker quiet(box);
    box->clear();
    for (const Sessions::Choice &c : choices)
        box->addItem(QString::number(c.id) + QStringLiteral("      ") + c.name, c.id);
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

qint64 keyOf(const QComboBox *box)
{
    // With no current item the data is invalid and reads as 0; for example, an empty class box
    // makes fillPresentSections list every section.
    return box->currentData().toLongLong();
}

// Map grid columns after the hidden running number.
enum MapColumn { ColClassId = 2, ColSectionId = 4, ColToClassId = 6, ColToSectionId = 8 };
} // namespace

SessionForm::SessionForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::SessionForm>())
{
    m_ui->setupUi(this);
    Ui::SessionForm &ui = *m_ui;
    for (QComboBox *box : {ui.cboClass, ui.cboSection, ui.cboPClass, ui.cboPSection})
        FormKit::refuseTyping(box);
    FormKit::setUpGrid(ui.grdSessions);
    FormKit::setUpGrid(ui.grdMap);
    // A click on a map row loads that row's four ids back into the boxes.
    FormKit::onRowClicked(ui.grdMap, this, [this](int row) { mapRowClicked(row); });

    // Both the present sections and the target classes depend on the present class.
    connect(ui.cboClass, &QComboBox::currentIndexChanged, this, [this] {
        fillPresentSections();
        fillTargets();
    });
    connect(ui.cboPClass, &QComboBox::currentIndexChanged, this, &SessionForm::fillTargetSections);
    // When the target list is shorter than this index, the target box keeps its current choice.
    connect(ui.cboSection, &QComboBox::currentIndexChanged, this, [this](int index) {
        // section A goes to section A, B to B...
        if (index >= 0 && m_ui->cboPSection->count() > index)
            m_ui->cboPSection->setCurrentIndex(index);
    });
    connect(ui.cmdSave, &QPushButton::clicked, this, &SessionForm::saveRow);
    connect(ui.cmdRefresh, &QPushButton::clicked, this, &SessionForm::refreshMap);
    connect(ui.cmdPromote, &QPushButton::clicked, this, &SessionForm::promote);
    connect(ui.cmdClose, &QPushButton::clicked, this, &SessionForm::closeForm);
    EnterNavigation::install(this);
    reload();
}

SessionForm::~SessionForm() = default;

void SessionForm::activate(const QVariantMap &)
{
    // While a job runs, the boxes and grids are left as they are; promotionEnded re-reads the
    // grids itself.
    if (!isPromoting())
        reload();
}

void SessionForm::reload()
{
    Ui::SessionForm &ui = *m_ui;
    try {
        // The map is prepared for the session before the lists and grids read it.
        Sessions::prepareMap(session());
        FillList(db(), QStringLiteral("SELECT ClassID, Name FROM Classes ORDER BY ClassID"), {},
                 ui.cboClass, true, false);
        fillPresentSections();
        fillTargets();
        const bool passed = Sessions::onlyPassedAvailable(db(), session());
        ui.optPassed->setEnabled(passed);
        // When Only passed cannot be used, All is checked so promote reads All as the criterion.
        if (!passed)
            ui.optAll->setChecked(true);
        showGrids();
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
    // This sits outside the try, so the buttons follow the rights even when a read failed.
    applyRights();
}

void SessionForm::showGrids()
{
    FormKit::fillGrid(db(), Sessions::sessionsGridSql(), {}, m_ui->grdSessions);
    // The map grid shows only the current session's rows.
    FormKit::fillGrid(db(), Sessions::mapGridSql(), {session().CurSession}, m_ui->grdMap);
    // Row 0, column 3 of the sessions grid is taken as the newest session, by the order of the
    // grid's query.
    const QString newest = FormKit::cell(m_ui->grdSessions, 0, 3).toString();
    m_ui->lblActive->setText(newest);
}

void SessionForm::fillPresentSections()
{
    const qint64 classId = keyOf(m_ui->cboClass);
    // A class key of 0 (no class chosen) lists every section instead of none.
    FillList(db(),
             classId > 0
                 ? QStringLiteral("SELECT SecID, NAME FROM Sect WHERE ClassID = ? ORDER BY SecID")
                 : QStringLiteral("SELECT SecID, NAME FROM Sect ORDER BY SecID"),
             classId > 0 ? QVariantList{classId} : QVariantList{}, m_ui->cboSection, true, false);
}

void SessionForm::fillTargets()
{
    fill(m_ui->cboPClass, Sessions::targetClasses(db(), keyOf(m_ui->cboClass)));
    fillTargetSections();
}

void SessionForm::fillTargetSections()
{
    fill(m_ui->cboPSection, Sessions::targetSections(db(), keyOf(m_ui->cboPClass)));
    // Refilling moved the target to its first section, so the position match with the present
    // section is applied again.
    const int index = m_ui->cboSection->currentIndex();
    if (index >= 0 && m_ui->cboPSection->count() > index)
        m_ui->cboPSection->setCurrentIndex(index);
}

void SessionForm::mapRowClicked(int row)
{
    Ui::SessionForm &ui = *m_ui;
    // The order matters: setting the present class refills the other three boxes through its
    // signal, and setting the target class refills the target sections, so each box is set after
    // the boxes it depends on.
    FormKit::selectKey(ui.cboClass, FormKit::cell(ui.grdMap, row, ColClassId).toLongLong());
    FormKit::selectKey(ui.cboSection, FormKit::cell(ui.grdMap, row, ColSectionId).toLongLong());
    FormKit::selectKey(ui.cboPClass, FormKit::cell(ui.grdMap, row, ColToClassId).toLongLong());
    FormKit::selectKey(ui.cboPSection, FormKit::cell(ui.grdMap, row, ColToSectionId).toLongLong());
}

void SessionForm::applyRights()
{
    const bool edit = Access::has(session(), RightsSection, Access::Right::Edit);
    const bool save = Access::has(session(), RightsSection, Access::Right::Save);
    // While a job runs, all three buttons are off whatever the rights.
    m_ui->cmdSave->setEnabled(edit && !isPromoting());
    m_ui->cmdRefresh->setEnabled(edit && !isPromoting());
    // one promotion per opening
    m_ui->cmdPromote->setEnabled(save && edit && !isPromoting() && !m_promoted);
}

void SessionForm::saveRow()
{
    Ui::SessionForm &ui = *m_ui;
    try {
        // A non-empty Refused carries the refusal to show; an empty one means the row was saved,
        // and the grids are re-read.
        if (const Refused refused =
                Sessions::saveMapRow(session(), keyOf(ui.cboClass), keyOf(ui.cboSection),
                                     keyOf(ui.cboPClass), keyOf(ui.cboPSection))) {
            FormKit::show(messages(), this, *refused);
            return;
        }
        showGrids();
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Save"), e.message());
    }
}

void SessionForm::refreshMap()
{
    if (!messages().deleteQuestion(this, QStringLiteral("Refresh"),
                                   QStringLiteral("Do you want to Refresh?")))
        return;
    try {
        // As in saveRow, a refusal is shown and nothing is re-read; otherwise both grids are
        // filled again.
        if (const Refused refused = Sessions::refreshMap(session())) {
            FormKit::show(messages(), this, *refused);
            return;
        }
        showGrids();
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Refresh"), e.message());
    }
}

void SessionForm::promote()
{
    // Guards against a second start while a job runs or after a success.
    if (isPromoting() || m_promoted)
        return;
    Sessions::PromotionRequest request;
    request.criteria = m_ui->optPassed->isChecked() ? Sessions::Criteria::OnlyPassed
                                                    : Sessions::Criteria::AllStudents;
    try {
        // The check runs here, before the question, so a refusal is shown without asking; the job
        // checks again.
        if (const Refused refused = Sessions::checkPromotion(db(), session(), request.criteria)) {
            FormKit::show(messages(), this, *refused);
            return;
        }
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Promotion"), e.message());
        return;
    }
    if (!messages().deleteQuestion(this, QStringLiteral("Promotion"),
                                   QStringLiteral("Do you want to run the promotion wizard?")))
        return;
    setCursor(Qt::WaitCursor);
    // The request is captured by value, and the job works on the job's own session rather than the
    // form's.
    m_job = JobRunner::run(
        this, context(), QStringLiteral("Promotion"),
        [request](JobContext &job) {
            job.progress(0, 0, QStringLiteral("Promoting the students..."));
            const Sessions::PromotionResult result = Sessions::promote(job.session(), request);
            // the checks ran again inside the promotion's transaction
            if (result.refusal)
                throw *result.refusal;
            // This is reached only without a refusal; the result travels back to promotionEnded
            // inside the outcome.
            return QVariant::fromValue(result);
        },
        [this](const JobOutcome &outcome) { promotionEnded(outcome); });
    // m_job is set by now, so isPromoting is true and every button is turned off.
    applyRights();
}

void SessionForm::promotionEnded(const JobOutcome &outcome)
{
    // Clearing m_job first makes isPromoting false for the applyRights below and for later
    // activate calls.
    m_job.clear();
    unsetCursor();
    // A failed or refused job leaves m_promoted false, so Promote can be tried again.
    if (outcome.succeeded())
        m_promoted = true;
    try {
        // A promotion may change whether Only passed is available, so it is read again as in
        // reload.
        const bool passed = Sessions::onlyPassedAvailable(db(), session());
        m_ui->optPassed->setEnabled(passed);
        if (!passed)
            m_ui->optAll->setChecked(true);
        showGrids();
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
    applyRights();
    // The summary is shown only after a success, when the outcome holds a PromotionResult.
    if (!m_promoted)
        return;
    const auto r = outcome.result.value<Sessions::PromotionResult>();
    messages().information(this, QStringLiteral("Promotion"),
                           QStringLiteral("Session %1 is open: %2 students promoted, %3 kept in "
                                          "their class, %4 left with \"Course Completed\".")
                               .arg(r.newSession)
                               .arg(r.promoted)
                               .arg(r.kept)
                               .arg(r.left));
}
