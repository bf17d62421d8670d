/*
 * Drives the result card form. Choosing a session fills the examination list, and any change of
 * session, examination, class, section or search text reloads the student grid from
 * ResultCards::studentGrid. m_filling holds reloads off while lists are being filled, so a single
 * reload follows each fill. The report buttons check the view right and the checks of ResultCards
 * before showing a report. The picture page and "Update" run as background jobs through JobRunner,
 * and m_job keeps a second job from starting while one runs.
 */
#include "DmcForm.h"
#include "ui_DmcForm.h"

#include "exams/SummaryUpdate.h"

#include "core/Access.h"
#include "core/AppPaths.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/JobRunner.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"
#include "core/jobs/JobContext.h"
#include "students/forms/StudentPickers.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QUrl>

namespace {
constexpr auto Results = Access::RightsSection::ExamResults;
} // namespace

DmcForm::DmcForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::DmcForm>()),
      m_pagesFolder(AppPaths::pagesFolder())
{
    m_ui->setupUi(this);
    Ui::DmcForm &ui = *m_ui;
    ui.pickClassSection->classBox()->setObjectName(QStringLiteral("cboClass"));
    ui.pickClassSection->sectionBox()->setObjectName(QStringLiteral("cboSection"));
    StudentPickers::useClassesAndSections(ui.pickClassSection, db(), true);
    for (QComboBox *box : {ui.cboSession, ui.cboExam, ui.pickClassSection->classBox(),
                           ui.pickClassSection->sectionBox()})
        FormKit::refuseTyping(box);
    // Student numbers and roll numbers accept digits only.
    for (QLineEdit *box : {ui.txtRollNo, ui.txtSTID}) {
        box->setValidator(DigitsOnly(box));
        FormKit::selectAllOnFocus(box);
    }
    FormKit::setUpGrid(ui.gridStudents);
    FormKit::onRowClicked(ui.gridStudents, this, [this](int row) { rowClicked(row); });

    // The exam list is refilled before the reload because choice() reads the exam box.
    connect(ui.cboSession, &QComboBox::currentIndexChanged, this, [this] {
        fillExams();
        reloadGrid();
    });
    connect(ui.cboExam, &QComboBox::currentIndexChanged, this, &DmcForm::reloadGrid);
    connect(ui.pickClassSection, &ClassSectionPicker::classChanged, this, &DmcForm::reloadGrid);
    connect(ui.pickClassSection, &ClassSectionPicker::sectionChanged, this, &DmcForm::reloadGrid);
    connect(ui.txtSearch, &QLineEdit::textChanged, this, &DmcForm::reloadGrid);
    // textEdited fires only on typing, unlike textChanged, so the setText calls in rowClicked keep
    // the name just set. A typed number clears a name that no longer belongs to it.
    connect(ui.txtSTID, &QLineEdit::textEdited, ui.lblName, &QLabel::clear);
    connect(ui.spnSpacing, &QSpinBox::valueChanged, this, &DmcForm::storeSpacing);

    connect(ui.cmdShow, &QPushButton::clicked, this, &DmcForm::showDmc);
    connect(ui.cmdProgress, &QPushButton::clicked, this, &DmcForm::showProgress);
    connect(ui.cmdPicture, &QPushButton::clicked, this, &DmcForm::writePage);
    connect(ui.cmdUpdate, &QPushButton::clicked, this, &DmcForm::update);
    connect(ui.cmdClose, &QPushButton::clicked, this, &DmcForm::closeForm);
    EnterNavigation::install(this);

    try {
        // Blocked so that loading the stored value does not fire valueChanged and write it
        // straight back.
        const QSignalBlocker blocker(ui.spnSpacing);
        ui.spnSpacing->setValue(ResultCards::spacing(db()));
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
    fillSessions();
    setMode(Mode::Dmc);
}

DmcForm::~DmcForm() = default;

void DmcForm::activate(const QVariantMap &args)
{
    // Any mode other than "progress", or no mode at all, opens as DMC.
    setMode(args.value(QStringLiteral("mode")).toString() == QLatin1String("progress")
                ? Mode::Progress
                : Mode::Dmc);
    // The picker's refresh may send classChanged and sectionChanged. reloadGrid ignores them while
    // m_filling is set, and one reload follows.
    m_filling = true;
    m_ui->pickClassSection->refresh();
    m_filling = false;
    reloadGrid();
}

void DmcForm::setMode(Mode mode)
{
    m_mode = mode;
    const bool dmc = mode == Mode::Dmc;
    Ui::DmcForm &ui = *m_ui;
    // In Progress mode the exam box is hidden and choice() leaves exid unset.
    ui.cmdProgress->setVisible(!dmc);
    ui.cmdUpdate->setVisible(!dmc);
    ui.cmdShow->setVisible(dmc);
    ui.cboExam->setVisible(dmc);
    ui.lblExam->setVisible(dmc);
    ui.lblHeading->setText(dmc ? QStringLiteral("Detailed Marks Certificate")
                               : QStringLiteral("Progress Report"));
}

void DmcForm::fillSessions()
{
    // During the fill, the session box's index change still runs fillExams, but the flag stops the
    // grid reload. fillExams and reloadGrid then run once afterwards.
    m_filling = true;
    try {
        FillList(db(), QStringLiteral("SELECT SchSession FROM Sessions ORDER BY SNID"), {},
                 m_ui->cboSession, false, false);
        // the newest session
        m_ui->cboSession->setCurrentIndex(m_ui->cboSession->count() - 1);
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
    m_filling = false;
    fillExams();
    reloadGrid();
}

void DmcForm::fillExams()
{
    // The flag is restored rather than cleared, so when this runs from the session box's signal
    // inside fillSessions, the flag stays set until fillSessions clears it.
    const bool filling = m_filling;
    m_filling = true;
    try {
        FillList(db(),
                 QStringLiteral("SELECT EXID, Exam FROM Exams WHERE SchSession = ? ORDER BY EXID "
                                "DESC"),
                 {m_ui->cboSession->currentText()}, m_ui->cboExam, true, false);
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
    m_filling = filling;
}

ResultCards::Choice DmcForm::choice() const
{
    ResultCards::Choice c;
    c.session = m_ui->cboSession->currentText().trimmed();
    if (m_mode == Mode::Dmc)
        c.exid = listKey(m_ui->cboExam).toLongLong();
    c.classId = m_ui->pickClassSection->classKey();
    c.secId = m_ui->pickClassSection->sectionKey();
    c.stid = m_ui->txtSTID->text();
    c.name = m_ui->txtSearch->text();
    return c;
}

void DmcForm::reloadGrid()
{
    if (m_filling)
        return;
    try {
        const ResultCards::Query q = ResultCards::studentGrid(db(), choice());
        FormKit::fillGrid(db(), q.sql, q.binds, m_ui->gridStudents);
        m_ui->lblRecords->setText(
            QStringLiteral("%1  Records").arg(m_ui->gridStudents->model()->rowCount()));
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
}

void DmcForm::rowClicked(int row)
{
    // columns: S.NO, STID, RollNo, Name, ...
    m_ui->txtRollNo->setText(FormKit::cell(m_ui->gridStudents, row, 2).toString());
    m_ui->txtSTID->setText(FormKit::cell(m_ui->gridStudents, row, 1).toString());
    m_ui->lblName->setText(FormKit::cell(m_ui->gridStudents, row, 3).toString());
}

void DmcForm::storeSpacing()
{
    try {
        // The spin box's text is passed as is; a refusal puts focus on the box through the
        // "spacing" field.
        if (const Refused r = ResultCards::setSpacing(db(), m_ui->spnSpacing->text()))
            refused(r);
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
}

bool DmcForm::canView()
{
    if (Access::has(session(), Results, Access::Right::View))
        return true;
    messages().error(this, Access::Title, Access::NoViewSection);
    return false;
}

bool DmcForm::refused(const Refused &refusal)
{
    // With no refusal nothing is shown and false is returned. Otherwise the refusal is shown and
    // focus moves to the widget of its field, when the field is one of these four.
    if (!refusal)
        return false;
    FormKit::show(messages(), this, *refusal);
    const QHash<QString, QWidget *> fields{{QStringLiteral("session"), m_ui->cboSession},
                                           {QStringLiteral("exam"), m_ui->cboExam},
                                           {QStringLiteral("stid"), m_ui->txtSTID},
                                           {QStringLiteral("spacing"), m_ui->spnSpacing}};
    if (QWidget *w = fields.value(refusal->field))
        w->setFocus();
    return true;
}

void DmcForm::showDmc()
{
    if (!canView())
        return;
    try {
        const ResultCards::Choice c = choice();
        if (refused(ResultCards::checkDmc(db(), c)))
            return;
        ShowReportRun(context(), ResultCards::dmcRun(db(), c), this);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Show DMC"), e.message());
    }
}

void DmcForm::showProgress()
{
    if (!canView())
        return;
    try {
        const ResultCards::Choice c = choice();
        if (refused(ResultCards::checkProgress(db(), c)))
            return;
        ShowReportRun(context(), ResultCards::progressRun(db(), c), this);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Progress Report"), e.message());
    }
}

void DmcForm::writePage()
{
    // A click while a job is running does nothing.
    if (!canView() || m_job)
        return;
    ResultCards::Choice c = choice();
    try {
        // the page is one examination's certificates
        if (m_mode == Mode::Progress)
            c.exid = listKey(m_ui->cboExam).toLongLong();
        if (refused(ResultCards::checkDmc(db(), c)))
            return;
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("DMC with Picture"), e.message());
        return;
    }
    const int spacing = m_ui->spnSpacing->value();
    const QString folder = m_pagesFolder;
    // The work lambda gets copies of the choice, spacing and folder, and uses the job's own
    // database and session instead of the form's widgets. Only the second lambda captures the
    // form.
    m_job = JobRunner::run(
        this, context(), QStringLiteral("DMC with Picture"),
        [c, spacing, folder](JobContext &job) {
            return QVariant(ResultCards::writeHtmlPage(
                job.db(), job.session(), c, spacing, folder,
                job.progressHook(QStringLiteral("Writing the certificates..."))));
        },
        [this](const JobOutcome &outcome) {
            // A failed job or an empty path shows nothing and emits no signal.
            const QString path = outcome.succeeded() ? outcome.result.toString() : QString();
            if (path.isEmpty())
                return;
            // without a browser the page is still written: say where
            if (m_openPages && !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
                messages().information(
                    this, QStringLiteral("DMC with Picture"),
                    QStringLiteral("The certificates were written to %1, but no web browser "
                                   "could be started to show them.")
                        .arg(QDir::toNativeSeparators(path)));
            Q_EMIT pageWritten(path);
        });
}

void DmcForm::update()
{
    // Rights are checked by SummaryUpdate::check, which wants Save and Edit, so no view check is
    // made here.
    if (m_job)
        return;
    const QString schSession = m_ui->cboSession->currentText().trimmed();
    try {
        if (refused(SummaryUpdate::check(db(), session(), schSession)))
            return;
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Update"), e.message());
        return;
    }
    if (!messages().deleteQuestion(
            this, QStringLiteral("Update"),
            QStringLiteral("Rebuild the results of every examination of session %1 from their "
                           "marks? Results and remarks changed by hand are replaced.")
                .arg(schSession)))
        return;
    m_job = JobRunner::run(
        this, context(), QStringLiteral("Update"),
        [schSession](JobContext &job) {
            const SummaryUpdate::Outcome o = SummaryUpdate::run(
                job.db(), schSession, job.progressHook(QStringLiteral("Updating the results...")));
            return QVariant(o.exams);
        },
        [this](const JobOutcome &outcome) {
            // A cancelled run returns an empty Outcome and commits nothing, so it counts as not ok
            // even when the job itself succeeded. The grid reloads and updateEnded is sent either
            // way.
            const bool ok = outcome.succeeded() && !outcome.cancelRequested;
            if (ok)
                messages().information(this, QStringLiteral("Update"),
                                       QStringLiteral("Results updated."));
            reloadGrid();
            Q_EMIT updateEnded(ok);
        });
}
