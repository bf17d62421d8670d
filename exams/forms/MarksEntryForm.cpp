/*
 * Lets the user type the marks of the active examination for the chosen class, section, subject
 * and paper into a grid, and keeps the typed rows until they are saved together. Picking a class
 * refills sections and subjects; picking a subject sets which papers can be chosen and reloads the
 * grid; changing the section or the paper reloads it too. Only the obtained-marks column can be
 * edited, and only when an exam is active and the user has both Edit and Save rights. Each typed
 * mark puts its row in m_pending and recalculates the grand total and words on that row, with
 * m_loading guarding programmatic changes. Export runs the grid query again in a background job,
 * and the speaker reads one column aloud while moving the current cell along.
 */
#include "MarksEntryForm.h"
#include "ui_MarksEntryForm.h"

#include "MarkCellDelegate.h"
#include "QtMarksSpeaker.h"
#include "exams/Examinations.h"
#include "exams/Marks.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/export/GridExport.h"
#include "core/gui/FormKit.h"
#include "core/gui/JobRunner.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"
#include "core/jobs/JobContext.h"
#include "core/jobs/JobOutcome.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QUrl>

#include <algorithm>

namespace {
// The model's columns are the query's after the running number FillGrid puts first.
constexpr int column(MarksEntry::Column c)
{
    // Example: a query column at index 2 is model column 3; model column 0 is hidden in loadGrid.
    return int(c) + 1;
}
const QString Title = QStringLiteral("Marks Entry");
} // namespace

MarksEntryForm::MarksEntryForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::MarksEntryForm>())
{
    m_ui->setupUi(this);
    Ui::MarksEntryForm &ui = *m_ui;
    for (QComboBox *box : {ui.cboClass, ui.cboSection, ui.cboSubject})
        FormKit::refuseTyping(box);
    // The progress bar shows only while an export runs, and Refresh appears only when loadGrid
    // finds missing mark rows.
    ui.pbExport->setVisible(false);
    ui.cmdRefresh->setVisible(false);

    m_model = new QStandardItemModel(this);
    FormKit::setUpGrid(ui.grdMarks, m_model);
    // Single-cell selection and editing on any key let a typed digit start editing the current
    // mark straight away.
    ui.grdMarks->setSelectionBehavior(QAbstractItemView::SelectItems);
    ui.grdMarks->setSelectionMode(QAbstractItemView::SingleSelection);
    ui.grdMarks->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                                 QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed);
    EnterDownDelegate::install(ui.grdMarks);
    // In Qt a delegate set for a column takes precedence over the view's general delegate, so the
    // obtained column gets the mark editor and the other columns keep Enter-down behaviour.
    ui.grdMarks->setItemDelegateForColumn(column(MarksEntry::ObtainedColumn),
                                          new MarkCellDelegate(ui.grdMarks));
    // itemChanged also fires for setText and setFlags calls made by code, which is why markEdited
    // returns early while m_loading is set.
    connect(m_model, &QStandardItemModel::itemChanged, this, &MarksEntryForm::markEdited);
    connect(ui.grdMarks->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &MarksEntryForm::showWords);

    // m_speaker is still null here, so setSpeaker's delete does nothing the first time.
    setSpeaker(new QtMarksSpeaker);

    connect(ui.cmdSave, &QPushButton::clicked, this, &MarksEntryForm::save);
    connect(ui.cmdRefresh, &QPushButton::clicked, this, &MarksEntryForm::refreshRows);
    connect(ui.cmdReport, &QPushButton::clicked, this, &MarksEntryForm::report);
    connect(ui.cmdExcel, &QPushButton::clicked, this, &MarksEntryForm::exportClicked);
    connect(ui.cmdSpeak, &QPushButton::clicked, this, &MarksEntryForm::speak);
    connect(ui.cmdCompile, &QPushButton::clicked, this,
            [this] { openForm(QStringLiteral("frmResultCompile")); });
    connect(ui.cmdClose, &QPushButton::clicked, this, &MarksEntryForm::closeForm);

    try {
        FillList(db(), QStringLiteral("SELECT ClassID, Name FROM Classes ORDER BY ClassID"), {},
                 ui.cboClass, true, false);
    } catch (const DbError &e) {
        messages().error(this, Title, e.message());
    }
    // fillSections blocks the section box's signal and fillSubjects ends in subjectChosen, so a
    // class change loads the grid once, through subjectChosen.
    connect(ui.cboClass, &QComboBox::currentIndexChanged, this, [this] {
        fillSections();
        fillSubjects();
    });
    connect(ui.cboSection, &QComboBox::currentIndexChanged, this, &MarksEntryForm::loadGrid);
    connect(ui.cboSubject, &QComboBox::currentIndexChanged, this, &MarksEntryForm::subjectChosen);
    connect(ui.optTheory, &QRadioButton::toggled, this, &MarksEntryForm::loadGrid);
    // At construction the section box is still empty, so activate fills the lists and loads the
    // first grid.
    activate({});
    // the office opens the form to type marks: start in the first mark
    if (m_model->rowCount() > 0)
        ui.grdMarks->setFocus();
}

MarksEntryForm::~MarksEntryForm() = default;

void MarksEntryForm::activate(const QVariantMap &)
{
    Ui::MarksEntryForm &ui = *m_ui;
    // Reset before the lookup, so a failed or empty query leaves no active exam and canType stays
    // false.
    m_examId = 0;
    m_examName.clear();
    try {
        if (const auto exam = Examinations::activeExam(db(), session().CurSession)) {
            m_examId = exam->id;
            m_examName = exam->name;
        }
    } catch (const DbError &e) {
        messages().error(this, Title, e.message());
    }
    ui.lblExam->setText(m_examId ? m_examName
                                 : QStringLiteral("No examination is active: save one in "
                                                  "Define Examination first."));
    const bool view = Access::has(session(), MarksEntry::RightsSection, Access::Right::View);
    ui.cmdReport->setEnabled(view);
    ui.cmdSave->setEnabled(canType());
    // An empty section list means the lists were never filled; on later activations the current
    // choices are kept and only the grid is reloaded.
    if (ui.cboSection->count() == 0) {
        fillSections();
        fillSubjects();
    } else {
        loadGrid();
    }
}

void MarksEntryForm::setSpeaker(MarksSpeaker *speaker)
{
    // The old speaker and its connections go with it; the new one is parented to the form, so the
    // form deletes it.
    delete m_speaker;
    m_speaker = speaker;
    m_speaker->setParent(this);
    // The current cell follows the row being read and keeps its column; showWords then updates
    // through currentChanged.
    connect(m_speaker, &MarksSpeaker::reading, this, [this](int row) {
        const QModelIndex current = m_ui->grdMarks->currentIndex();
        const int col = current.isValid() ? current.column() : column(MarksEntry::ObtainedColumn);
        m_ui->grdMarks->setCurrentIndex(m_model->index(row, col));
    });
    // without sound output the engine fails at the first mark: said, not swallowed
    connect(m_speaker, &MarksSpeaker::failed, this, [this](const QString &reason) {
        messages().warning(this, QStringLiteral("Speek"),
                           QStringLiteral("The marks could not be read aloud: %1")
                               .arg(reason.isEmpty()
                                        ? QStringLiteral("the speech engine stopped with an error.")
                                        : reason));
    });
    connect(m_speaker, &MarksSpeaker::finished, this,
            [this] { m_ui->cmdSpeak->setText(QStringLiteral("Spee&k")); });
}

bool MarksEntryForm::canType() const
{
    // An active exam is required as well as both Edit and Save rights, so without an exam nothing
    // can be typed or saved.
    return m_examId > 0 && Access::has(session(), MarksEntry::RightsSection, Access::Right::Edit) &&
           Access::has(session(), MarksEntry::RightsSection, Access::Right::Save);
}

MarksEntry::Selection MarksEntryForm::selection() const
{
    MarksEntry::Selection s;
    s.session = session().CurSession;
    s.examId = m_examId;
    // A null key converts to 0, so a box with no choice gives an id of 0, which loadGrid and
    // subjectChosen treat as nothing chosen.
    s.classId = listKey(m_ui->cboClass).toLongLong();
    s.sectionId = listKey(m_ui->cboSection).toLongLong();
    s.subjectId = listKey(m_ui->cboSubject).toLongLong();
    s.paper =
        m_ui->optPractical->isChecked() ? MarksEntry::Paper::Practical : MarksEntry::Paper::Theory;
    return s;
}

void MarksEntryForm::fillSections()
{
    Ui::MarksEntryForm &ui = *m_ui;
    const QVariant classId = listKey(ui.cboClass);
    // Blocked so that refilling the sections does not trigger loadGrid before the subjects are
    // refilled.
    const QSignalBlocker block(ui.cboSection);
    try {
        // With no class chosen, every section is listed.
        if (classId.isNull())
            FillList(db(), QStringLiteral("SELECT SecID, NAME FROM Sect ORDER BY SecID"), {},
                     ui.cboSection, true, false);
        else
            FillList(
                db(),
                QStringLiteral("SELECT SecID, NAME FROM Sect WHERE ClassID = ? ORDER BY SecID"),
                {classId}, ui.cboSection, true, false);
    } catch (const DbError &e) {
        messages().error(this, Title, e.message());
    }
}

void MarksEntryForm::fillSubjects()
{
    Ui::MarksEntryForm &ui = *m_ui;
    const QSignalBlocker block(ui.cboSubject);
    try {
        FillList(db(), MarksEntry::subjectListSql(), {session().CurSession, listKey(ui.cboClass)},
                 ui.cboSubject, true, false);
    } catch (const DbError &e) {
        messages().error(this, Title, e.message());
    }
    // Called directly because the blocker suppressed the subject box's index signal.
    subjectChosen();
}

void MarksEntryForm::subjectChosen()
{
    Ui::MarksEntryForm &ui = *m_ui;
    const MarksEntry::Selection s = selection();
    bool practical = false;
    try {
        // With no subject, the query is skipped, and a database error is treated the same as
        // having no practical paper.
        practical =
            s.subjectId > 0 && MarksEntry::hasPractical(db(), s.session, s.classId, s.subjectId);
    } catch (const DbError &) {
    }
    // Theory is checked under a blocker so its toggled signal does not load the grid before the
    // explicit load below.
    if (!practical) {
        const QSignalBlocker block(ui.optTheory);
        ui.optTheory->setChecked(true);
    }
    ui.optPractical->setEnabled(practical);
    ui.optTheory->setEnabled(s.subjectId > 0);
    loadGrid();
}

void MarksEntryForm::loadGrid()
{
    Ui::MarksEntryForm &ui = *m_ui;
    // If the user declines to discard the typed marks, the grid and m_pending stay as they are and
    // nothing is reloaded.
    if (!m_pending.isEmpty() && !confirmDiscard())
        return;
    m_pending.clear();
    const MarksEntry::Selection s = selection();
    // Kept set through the fill and the flag loop, because setFlags emits itemChanged for each
    // cell.
    m_loading = true;
    bool missing = false;
    try {
        FillGrid(db(), MarksEntry::gridSql(s.paper), MarksEntry::gridBinds(s), m_model);
        // Missing mark rows are counted only when an exam, a class and a subject are all chosen;
        // otherwise Refresh stays hidden.
        if (m_examId && s.classId && s.subjectId)
            missing = Examinations::missingMarkRows(db(), s.session, s.examId, s.classId,
                                                    s.subjectId) > 0;
    } catch (const DbError &e) {
        // On an error the grid is emptied, so the rows of the previous choice are not shown under
        // the new one.
        m_model->removeRows(0, m_model->rowCount());
        messages().error(this, Title, e.message());
    }
    const bool typing = canType();
    for (int row = 0; row < m_model->rowCount(); ++row)
        for (int col = 0; col < m_model->columnCount(); ++col) {
            QStandardItem *item = m_model->item(row, col);
            // Every other column is made read-only, and without typing rights the obtained column
            // is too.
            const bool editable = typing && col == column(MarksEntry::ObtainedColumn);
            item->setFlags(editable ? item->flags() | Qt::ItemIsEditable
                                    : item->flags() & ~Qt::ItemIsEditable);
        }
    m_loading = false;
    // Column 0 is the running number, and the student column is the hidden key that save reads.
    ui.grdMarks->setColumnHidden(0, true);
    ui.grdMarks->setColumnHidden(column(MarksEntry::StudentColumn), true);
    ui.grdMarks->resizeColumnsToContents();
    ui.lblRecords->setText(QStringLiteral("%1  Records").arg(m_model->rowCount()));
    ui.cmdRefresh->setVisible(missing && typing);
    // Starts on the first row's mark, so typing can begin at once.
    if (m_model->rowCount() > 0)
        ui.grdMarks->setCurrentIndex(m_model->index(0, column(MarksEntry::ObtainedColumn)));
    showWords();
}

void MarksEntryForm::markEdited(QStandardItem *item)
{
    // Ignores changes made by code and edits outside the obtained column.
    if (m_loading || item->column() != column(MarksEntry::ObtainedColumn))
        return;
    const int row = item->row();
    // The set keeps each row once, however often its mark is retyped.
    m_pending.insert(row);
    const QString typed = item->text();
    // The grand total is computed from the typed mark and the row's other-marks column, then both
    // results are written back while m_loading is set, like in loadGrid.
    const Marks::Grand g =
        Marks::grand(typed, m_model->item(row, column(MarksEntry::OtherColumn))->text());
    m_loading = true;
    m_model->item(row, column(MarksEntry::GrandObtainedColumn))->setText(g.obtained);
    m_model->item(row, column(MarksEntry::WordsColumn))->setText(g.inWords);
    m_loading = false;
    showWords();
    // the entry stays for the clerk to correct; the save refuses it until then
    const qint64 maximum = m_model->item(row, column(MarksEntry::TotalColumn))->text().toLongLong();
    if (const Refused r =
            Marks::check(typed, maximum,
                         QStringLiteral("Roll No %1")
                             .arg(m_model->item(row, column(MarksEntry::RollNoColumn))->text())))
        FormKit::show(messages(), this, *r);
}

void MarksEntryForm::showWords()
{
    const QModelIndex current = m_ui->grdMarks->currentIndex();
    m_ui->lblWords->setText(
        current.isValid()
            ? m_model->item(current.row(), column(MarksEntry::WordsColumn))->text().trimmed()
            : QString());
}

bool MarksEntryForm::save()
{
    if (!canType()) {
        messages().error(this, Access::Title, Access::NoEdit);
        return false;
    }
    // Nothing pending counts as a successful save, so refreshRows can go on.
    if (m_pending.isEmpty())
        return true;
    QList<MarksEntry::Edit> edits;
    QList<int> rows(m_pending.begin(), m_pending.end());
    // QSet order is unspecified; sorting sends the edits in grid row order.
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        edits.append({m_model->item(row, column(MarksEntry::StudentColumn))->text().toLongLong(),
                      m_model->item(row, column(MarksEntry::ObtainedColumn))->text()});
    try {
        // When the save is refused or throws, m_pending is kept, so the typed marks stay marked as
        // unsaved.
        if (Refused r = MarksEntry::saveMarks(db(), selection(), edits)) {
            FormKit::show(messages(), this, *r);
            return false;
        }
    } catch (const std::exception &e) {
        messages().error(
            this, Title,
            QStringLiteral("The marks were not saved: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
    m_pending.clear();
    return true;
}

void MarksEntryForm::refreshRows()
{
    const MarksEntry::Selection s = selection();
    // Saving first keeps typed marks from being lost when loadGrid reloads; a failed or refused
    // save stops the refresh.
    if (!canType() || !save())
        return;
    try {
        // Rows of students who left the class are dropped before the missing rows are added; the
        // grid is reloaded even after an error.
        Examinations::dropFormerClassRows(db(), s.session, s.examId);
        Examinations::addMissingMarkRows(db(), s.session, s.examId, s.classId, s.subjectId);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Refresh"), e.message());
    }
    loadGrid();
}

void MarksEntryForm::report()
{
    if (!Access::has(session(), MarksEntry::RightsSection, Access::Right::View)) {
        messages().error(this, Access::Title, Access::NoViewSection);
        return;
    }
    // The text after the first six-space separator; for example, "ENG      English" gives
    // "English", and a text without the separator gives an empty string.
    const QString subject = m_ui->cboSubject->currentText().section(QStringLiteral("      "), 1);
    ShowReport(context(), MarksEntry::marksSheet(selection(), subject, m_examName), this);
}

void MarksEntryForm::exportTo(const QString &path)
{
    // exported() is still emitted, so a caller waiting for the end always hears about it.
    if (m_model->rowCount() == 0) {
        messages().information(this, QStringLiteral("Export to Excel"),
                               QStringLiteral("Zero records to export"));
        Q_EMIT exported(false, path);
        return;
    }
    // The job runs the grid query again on its own connection, so marks that are typed but not
    // saved do not appear in the sheet.
    const MarksEntry::Selection s = selection();
    m_ui->cmdExcel->setEnabled(false);
    m_ui->pbExport->setVisible(true);
    JobRunner::run(
        this, context(), QStringLiteral("Export to Excel"),
        [s, path](JobContext &job) {
            QStandardItemModel sheet;
            FillGrid(job.db(), MarksEntry::gridSql(s.paper), MarksEntry::gridBinds(s), &sheet);
            // the student number is the grid's hidden key, not a column of the sheet
            sheet.removeColumn(sheet.columnCount() - 1);
            return QVariant::fromValue(ExportGrid(sheet, path, job.progressHook()));
        },
        [this, path](const JobOutcome &outcome) {
            m_ui->cmdExcel->setEnabled(true);
            m_ui->pbExport->setVisible(false);
            const auto result = outcome.result.value<GridExportResult>();
            const bool ok = outcome.succeeded() && result.ok;
            // A cancelled export shows no message, and a job that did not succeed shows nothing
            // here either.
            if (outcome.succeeded() && !result.ok && !result.cancelled)
                messages().error(this, QStringLiteral("Export to Excel"), result.message);
            // Only an export started from the button opens the file; a direct exportTo call never
            // does.
            if (ok && m_openWhenExported)
                QDesktopServices::openUrl(QUrl::fromLocalFile(path));
            m_openWhenExported = false;
            Q_EMIT exported(ok, path);
        });
}

void MarksEntryForm::exportClicked()
{
    // With no rows, exportTo shows its message without asking for a file name.
    if (m_model->rowCount() == 0) {
        exportTo(QString());
        return;
    }
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export to Excel"),
                                                      QStringLiteral("Marks.xlsx"),
                                                      QStringLiteral("Spreadsheet (*.xlsx)"));
    if (path.isEmpty())
        return;
    m_openWhenExported = true;
    exportTo(path);
}

void MarksEntryForm::speak()
{
    const QString title = QStringLiteral("Speek");
    // The same button starts and stops reading.
    if (m_speaker->isSpeaking()) {
        m_speaker->stop();
        return;
    }
    if (m_model->rowCount() == 0) {
        messages().information(this, title, QStringLiteral("There are no marks to read."));
        return;
    }
    const QString reason = m_speaker->unavailableReason();
    if (!reason.isEmpty()) {
        messages().information(this, title, reason);
        return;
    }
    const QModelIndex current = m_ui->grdMarks->currentIndex();
    // Reads whichever column holds the current cell; for example, a current cell in the
    // roll-number column reads the roll numbers.
    const int col = current.isValid() ? current.column() : column(MarksEntry::ObtainedColumn);
    QStringList texts;
    for (int row = 0; row < m_model->rowCount(); ++row)
        texts << m_model->item(row, col)->text();
    // The label goes back to Spee&k when the speaker emits finished.
    m_ui->cmdSpeak->setText(QStringLiteral("Stop Spee&king"));
    m_speaker->speak(texts);
}
