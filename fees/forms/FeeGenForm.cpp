/*
 * Opens a fee month, edits the criteria stored for it, generates that month's fee records as a
 * background job and closes the active month. reload() fills the month list, then the criteria for
 * the chosen month, then the grid of months. generate() builds a GenerationRequest from
 * shownCriteria() and hands it to JobRunner; generationEnded() reports the result and reloads.
 * While the job runs, m_job is non-null, which disables the buttons and suspends reloads. m_loaded
 * is the criteria as last loaded, and hasUnsavedChanges() compares the widgets against it.
 */
#include "FeeGenForm.h"
#include "ui_FeeGenForm.h"

#include "core/Access.h"
#include "core/Month.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/SqlQuery.h"
#include "core/gui/ClassSectionPicker.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/JobRunner.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"
#include "core/gui/MonthPicker.h"
#include "fees/FeeGeneration.h"
#include "fees/FeeStructure.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

namespace {
constexpr auto FeeCreationSection = Access::RightsSection::FeeCreation;

// The criteria boxes and the month flag each is saved to.
struct FlagBox
{
    MonthFlag flag;
    // A pointer to a Ui member, so one loop can reach the matching check box of this form's Ui
    // object.
    QCheckBox *Ui::FeeGenForm::*box;
};

// Both shownCriteria() and loadCriteria() walk this table, so a flag box listed here is read and
// written in both directions without other changes.
constexpr FlagBox kBoxes[] = {
    {MonthFlag::Adm, &Ui::FeeGenForm::chkAdm},
    {MonthFlag::Prom, &Ui::FeeGenForm::chkProm},
    {MonthFlag::Exam, &Ui::FeeGenForm::chkExam},
    {MonthFlag::Sport, &Ui::FeeGenForm::chkSport},
    {MonthFlag::Event, &Ui::FeeGenForm::chkEvent},
    {MonthFlag::Transp, &Ui::FeeGenForm::chkTransp},
    {MonthFlag::Misc, &Ui::FeeGenForm::chkMisc},
    {MonthFlag::HFee, &Ui::FeeGenForm::chkHFee},
    {MonthFlag::HAdm, &Ui::FeeGenForm::chkHAdm},
    {MonthFlag::HProm, &Ui::FeeGenForm::chkHProm},
    {MonthFlag::BISE, &Ui::FeeGenForm::chkBISE},
    {MonthFlag::Stat, &Ui::FeeGenForm::chkStat},
    {MonthFlag::Security, &Ui::FeeGenForm::chkSecurity},
};
} // namespace

FeeGenForm::FeeGenForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::FeeGenForm>())
{
    m_ui->setupUi(this);
    // the percentage changes by its arrows only
    if (auto *text = m_ui->txtFine->findChild<QLineEdit *>())
        text->setReadOnly(true);
    // The caption and the required flag are set here, before generate() runs check() on these two
    // boxes.
    m_ui->txtFineBal->setCaption(QStringLiteral("Balance"));
    m_ui->dtpDue->setCaption(QStringLiteral("Due Date for Fee Payment"));
    m_ui->dtpDue->setRequired(true);
    connect(m_ui->txtFineBal, &QLineEdit::editingFinished, this, [this] {
        // a threshold the box refuses is not stored
        const std::optional<qint64> threshold = m_ui->txtFineBal->value();
        // An empty box, or a value the box does not accept, leaves the stored threshold as it was.
        if (m_ui->txtFineBal->text().isEmpty() || !threshold)
            return;
        try {
            // The threshold is written on its own, outside any generation, which is why
            // hasUnsavedChanges() leaves it out.
            db().exec(QStringLiteral("UPDATE info SET Valu2 = ? WHERE SNO = 24"),
                      {QString::number(*threshold)});
        } catch (const DbError &e) {
            messages().error(this, QStringLiteral("Fee"), e.message());
        }
    });
    ClassSectionPicker *pick = m_ui->pickClassSection;
    // the names the office's tests and habits know
    pick->classBox()->setObjectName(QStringLiteral("cboClass"));
    pick->sectionBox()->setObjectName(QStringLiteral("cboSection"));
    // The first callback gives the class list and the second gives the sections of one class key.
    // Both go through choices(), which shows a database error and returns what it read up to that
    // point.
    pick->setSource(
        [this] {
            return choices(QStringLiteral("SELECT ClassID, Name FROM Classes ORDER BY ClassID"),
                           {});
        },
        [this](const QVariant &classKey) {
            return choices(
                QStringLiteral("SELECT SecID, Name FROM Sect WHERE ClassID = ? ORDER BY SecID"),
                {classKey});
        });
    setTabOrder(m_ui->optSelected, pick->classBox());
    setTabOrder(pick->classBox(), pick->sectionBox());
    setTabOrder(pick->sectionBox(), m_ui->cmdGenerate);

    // Owned by the form through its parent; the grid shows every fee month.
    m_months = new QStandardItemModel(this);
    FormKit::setUpGrid(m_ui->grdMonths, m_months);

    connect(m_ui->cmdGenerate, &QPushButton::clicked, this, &FeeGenForm::generate);
    connect(m_ui->cmdCloseMonth, &QPushButton::clicked, this, &FeeGenForm::closeMonth);
    // the form's own window only: window() is the main window
    connect(m_ui->cmdClose, &QPushButton::clicked, this, &FeeGenForm::closeForm);
    connect(m_ui->cboMonth, &MonthPicker::monthChanged, this, [this] { monthChanged(); });
    EnterNavigation::install(this);
    // Filled in the constructor so that the form opens ready to use.
    reload();
}

FeeGenForm::~FeeGenForm() = default;

void FeeGenForm::activate(const QVariantMap &)
{
    // While a job runs, the widgets keep the state they had when it started; the reload waits for
    // generationEnded().
    if (!isGenerating())
        reload();
}

bool FeeGenForm::hasUnsavedChanges() const
{
    // The criteria on screen are the ones the running job uses, so nothing counts as unsaved.
    if (isGenerating())
        return false;
    const FeeCriteria shown = shownCriteria();
    // the threshold is saved as it is typed
    return shown.flags != m_loaded.flags || shown.transportDays != m_loaded.transportDays ||
           shown.fine != m_loaded.fine || shown.finePercent != m_loaded.finePercent ||
           shown.dueDate != m_loaded.dueDate;
}

FeeCriteria FeeGenForm::shownCriteria() const
{
    FeeCriteria c;
    for (const FlagBox &b : kBoxes)
        c.set(b.flag, ((*m_ui).*b.box)->isChecked());
    c.transportDays = m_ui->txtDays->value();
    c.fine = m_ui->chkFine->isChecked();
    c.finePercent = m_ui->txtFine->value();
    // When the box holds no acceptable value, the threshold is taken as 0.
    c.fineThreshold = m_ui->txtFineBal->value().value_or(0);
    c.dueDate = m_ui->dtpDue->date();
    return c;
}

void FeeGenForm::reload()
{
    try {
        // The month list is filled first because loadCriteria() reads the month that cboMonth
        // selects.
        const MonthChoice choice = feeMonthChoices(db(), session().today());
        m_monthOpen = choice.monthOpen;
        m_ui->cboMonth->setMonths(choice.items, choice.selected);
        m_ui->dtpDue->setDate(session().today());
        m_ui->pickClassSection->refresh();
        // With no open month only "all" makes sense, so the option for selected classes is
        // switched off and "all" is chosen.
        m_ui->optSelected->setEnabled(m_monthOpen);
        if (!m_monthOpen)
            m_ui->optAll->setChecked(true);
        // A NULL threshold in the info row is turned into '0' before the criteria are loaded.
        db().exec(QStringLiteral("UPDATE info SET Valu2 = '0' WHERE SNO = 24 AND Valu2 IS NULL"));
        loadCriteria();
        refreshActive();
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
    }
    // This runs outside the try so that the buttons follow the user's rights even after a database
    // error.
    applyRights();
}

void FeeGenForm::monthChanged()
{
    const Month m = m_ui->cboMonth->month();
    if (m.isValid())
        m_ui->dtpDue->setDate(m.day(10));
    try {
        loadCriteria();
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
    }
}

void FeeGenForm::loadCriteria()
{
    const Month m = m_ui->cboMonth->month();
    const FeeCriteria c = loadFeeCriteria(db(), session(), m);
    const int base = transportBaseDays(session().SchoolCode, m);
    // The day box allows the base or 30, whichever is larger: a base of 26 gives 30, and 31 gives
    // 31. For the calendar transport school the maximum is exactly the base, so 28 gives 28.
    m_ui->txtDays->setMaximum(qMax(base, 30));
    if (session().SchoolCode == SchoolCodes::CalendarTransportMonth)
        m_ui->txtDays->setMaximum(base);
    for (const FlagBox &b : kBoxes)
        ((*m_ui).*b.box)->setChecked(c.on(b.flag));
    m_ui->txtDays->setValue(c.transportDays);
    m_ui->chkFine->setChecked(c.fine);
    m_ui->txtFine->setValue(int(c.finePercent));
    m_ui->txtFineBal->setValue(c.fineThreshold);
    if (c.dueDate.isValid())
        m_ui->dtpDue->setDate(c.dueDate);
    // The snapshot is read back from the widgets, so any value a widget clamped counts as loaded
    // and does not show up as a change.
    m_loaded = shownCriteria();
}

QList<ClassSectionPicker::Choice> FeeGenForm::choices(const QString &sql, const QVariantList &binds)
{
    QList<ClassSectionPicker::Choice> out;
    try {
        SqlQuery q(db(), sql);
        q.exec(binds);
        while (q.next())
            // the number, six spaces and the name, as every two-column list shows them
            out.append({q.value(0),
                        q.value(0).toString() + QStringLiteral("      ") + q.value(1).toString()});
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
    }
    return out;
}

void FeeGenForm::applyRights()
{
    // Generating and closing a month both need the Save and Edit rights of the fee creation
    // section, and both are locked while a job runs.
    const bool allowed = Access::has(session(), FeeCreationSection, Access::Right::Save) &&
                         Access::has(session(), FeeCreationSection, Access::Right::Edit);
    m_ui->cmdGenerate->setEnabled(allowed && !isGenerating());
    m_ui->cmdCloseMonth->setEnabled(allowed && !isGenerating());
}

void FeeGenForm::setWorking(bool working)
{
    // Locks the criteria, the month and the due date, so that what the job uses cannot be edited
    // while it runs.
    m_ui->fraCriteria->setEnabled(!working);
    m_ui->cboMonth->setEnabled(!working);
    m_ui->dtpDue->setEnabled(!working);
    applyRights();
}

void FeeGenForm::refreshActive()
{
    // Finds the month of a FeeMonthCrt row with Clos = 0. An empty result means no month is open,
    // and the label then shows a red background.
    const QString open = LookupValue(db(), QStringLiteral("FeeMonthCrt"), QStringLiteral("Mont"),
                                     QStringLiteral("Clos = 0"))
                             .toString();
    m_ui->lblActive->setText(open);
    QPalette p = m_ui->lblActive->palette();
    p.setColor(QPalette::Window,
               open.isEmpty() ? QColor(Qt::red) : palette().color(QPalette::Window));
    m_ui->lblActive->setPalette(p);
    // The grid lists the months newest first, with Clos shown as a Yes/No Active column.
    FillGrid(db(),
             QStringLiteral("SELECT SNO, Yr, Mont AS Month, CASE WHEN Clos = 0 THEN 'Yes' ELSE "
                            "'No' END AS Active FROM FeeMonthCrt ORDER BY SNO DESC"),
             {}, m_months);
}

void FeeGenForm::generate()
{
    // Guards against a second start while a job is running.
    if (isGenerating())
        return;
    if (!Access::has(session(), FeeCreationSection, Access::Right::Save)) {
        messages().error(this, Access::Title, Access::NoSave);
        return;
    }
    // The boxes are checked in this order, and the first one refused gets the message and the
    // focus.
    for (InputBox *box :
         {static_cast<InputBox *>(m_ui->dtpDue), static_cast<InputBox *>(m_ui->txtFineBal)}) {
        if (const Refused refused = box->check(windowTitle())) {
            FormKit::show(messages(), this, *refused);
            box->setFocus();
            return;
        }
    }
    GenerationRequest req;
    req.month = m_ui->cboMonth->month();
    req.criteria = shownCriteria();
    req.updateFineOnRegeneration = m_ui->chkUpdateFine->isChecked();
    // The class and section are set only for the selected option; otherwise the request keeps its
    // default values.
    if (m_ui->optSelected->isChecked()) {
        req.classId = m_ui->pickClassSection->classKey().toLongLong();
        req.secId = m_ui->pickClassSection->sectionKey().toLongLong();
    }
    // Cancel is heard between batches; small ones keep it prompt
    req.batchSize = 20;

    // the warnings come first; the generation goes on without those classes' structures
    QStringList missing;
    try {
        // A database error here stops the generation before the job is started.
        missing = FeeStructures::classesWithout(db(), session().CurSession);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
        return;
    }
    // One message for each class without a structure, then the fee structure form is opened so
    // they can be defined.
    for (const QString &name : missing)
        messages().error(this, QStringLiteral("Fee Structure"),
                         QStringLiteral("Class %1 does not have fee structure. plz define it and "
                                        "then try.")
                             .arg(name));
    if (!missing.isEmpty())
        openForm(QStringLiteral("frmFee"));

    // The widgets are locked before the job starts. m_job stays set until generationEnded() clears
    // it.
    setWorking(true);
    m_job = JobRunner::run(
        this, context(), windowTitle(),
        [req](JobContext &job) mutable {
            req.progress = job.progressHook(
                QStringLiteral("Generating the fees of %1...").arg(req.month.toString()));
            // The result travels as a QVariant and is read back as a GenerationResult in
            // generationEnded().
            return QVariant::fromValue(generateFees(job.db(), job.session(), req));
        },
        [this](const JobOutcome &outcome) { generationEnded(outcome); });
    applyRights();
}

void FeeGenForm::generationEnded(const JobOutcome &outcome)
{
    // m_job is cleared before setWorking(), so applyRights() sees that no job is running and
    // enables the buttons again.
    m_job.clear();
    setWorking(false);
    // An outcome that did not succeed shows no message here; it only leads to the reload.
    if (outcome.succeeded()) {
        const auto result = outcome.result.value<GenerationResult>();
        if (result.ok())
            messages().information(this, QStringLiteral("Fee"), result.message);
        else
            messages().warning(this, QStringLiteral("Fee"), result.message);
    }
    reload();
}

void FeeGenForm::closeMonth()
{
    if (isGenerating())
        return;
    if (!Access::has(session(), FeeCreationSection, Access::Right::Edit)) {
        messages().error(this, Access::Title, Access::NoEdit);
        return;
    }
    if (!messages().deleteQuestion(this, QStringLiteral("Close Month"),
                                   QStringLiteral("Are you sure to close this month?")))
        return;
    try {
        closeActiveMonth(db(), session());
    } catch (const Refusal &e) {
        messages().error(this, e.title, e.text);
        return;
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Close Month"), e.message());
        return;
    }
    // "All" is chosen because reload() may disable the selected option once no month is open.
    m_ui->optAll->setChecked(true);
    reload();
}
