/*
 * Shows and edits the month-by-month syllabus plan of one class in the current session. Changing
 * the session or class calls showPlan, which adds any missing plan rows and then loads them into
 * the grid. Each edited month cell is written at once by cellEdited, using the session and class
 * recorded by the last successful showPlan. exportTo writes a spreadsheet as a job through
 * JobRunner, and exportClicked asks for the path and opens the file after a successful export.
 */
#include "SyllabusForm.h"
#include "ui_SyllabusForm.h"

#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/JobRunner.h"
#include "students/SyllabusPlan.h"

#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/db/SqlQuery.h"
#include "core/export/GridExport.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QUrl>

#include <algorithm>

namespace {
// ClassID, SchSession, SBID, Subject, then the months
constexpr int FirstMonthColumn = 4;
// The first four headers match the plan query's first four columns, and the months follow, so
// column FirstMonthColumn + i holds month i.
const QStringList Headers = QStringList{QStringLiteral("classID"), QStringLiteral("SchSession"),
                                        QStringLiteral("SBID"), QStringLiteral("Subject")} +
                            SyllabusPlan::Months;
} // namespace

SyllabusForm::SyllabusForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::SyllabusForm>())
{
    m_ui->setupUi(this);
    FormKit::refuseTyping(m_ui->cboSession);
    FormKit::refuseTyping(m_ui->cboClass);
    EnterNavigation::install(this);
    // Parented to the form, which owns and deletes it.
    m_model = new QStandardItemModel(this);
    m_ui->gridPlan->setModel(m_model);

    connect(m_ui->cboSession, &QComboBox::currentIndexChanged, this, &SyllabusForm::showPlan);
    connect(m_ui->cboClass, &QComboBox::currentIndexChanged, this, &SyllabusForm::showPlan);
    // itemChanged fires for every change, including those made while filling, which is why
    // showPlan blocks the model's signals.
    connect(m_model, &QStandardItemModel::itemChanged, this, &SyllabusForm::cellEdited);
    connect(m_ui->cmdExcel, &QPushButton::clicked, this, &SyllabusForm::exportClicked);
    connect(m_ui->cmdClose, &QPushButton::clicked, this, &SyllabusForm::closeForm);

    // The lists are filled with signals blocked, so showPlan is called explicitly afterwards.
    fillLists();
    showPlan();
}

SyllabusForm::~SyllabusForm() = default;

void SyllabusForm::activate(const QVariantMap &)
{
    showPlan();
}

void SyllabusForm::fillLists()
{
    // Blocked so that each change during the refill does not call showPlan.
    QSignalBlocker a(m_ui->cboSession);
    QSignalBlocker b(m_ui->cboClass);
    try {
        FillList(db(), SyllabusPlan::sessionListSql(), {}, m_ui->cboSession, false, false);
        FillList(db(), SyllabusPlan::classListSql(), {}, m_ui->cboClass, true, false);
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Syllabus"), QString::fromUtf8(e.what()));
    }
}

void SyllabusForm::showPlan()
{
    const QString chosen = m_ui->cboSession->currentText();
    // A null key means no class is chosen.
    const QVariant classId = listKey(m_ui->cboClass);
    // only the current session's plan is shown and edited; another leaves the grid as it was
    if (chosen.isEmpty() || classId.isNull() || chosen != session().CurSession)
        return;
    try {
        // The missing rows are added before the query reads the plan.
        SyllabusPlan::addMissingRows(db(), chosen, classId.toLongLong());
        SqlQuery q(db(), SyllabusPlan::planSql());
        q.exec({chosen, classId});
        // Blocked so that filling the model does not reach cellEdited and write every cell back.
        QSignalBlocker block(m_model);
        // clear() also removes the header labels, so they are set again right after.
        m_model->clear();
        m_model->setHorizontalHeaderLabels(Headers);
        while (q.next()) {
            QList<QStandardItem *> row;
            for (int c = 0; c < Headers.size(); ++c) {
                auto *item = new QStandardItem(q.value(c).toString());
                // The class, session, SBID and subject cells are read-only; only the month cells
                // can be edited.
                if (c < FirstMonthColumn)
                    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                row.append(item);
            }
            m_model->appendRow(row);
        }
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Syllabus"), QString::fromUtf8(e.what()));
        return;
    }
    // Recorded only after a complete load, so if this load fails, cellEdited keeps writing with
    // the previously loaded session and class.
    m_shownSession = chosen;
    m_shownClass = classId.toLongLong();
    // Class ID and session are hidden. SBID in column 2 stays, and cellEdited reads it.
    m_ui->gridPlan->setColumnHidden(0, true);
    m_ui->gridPlan->setColumnHidden(1, true);
    m_ui->gridPlan->resizeColumnsToContents();
}

void SyllabusForm::cellEdited(QStandardItem *item)
{
    const int column = item->column();
    if (column < FirstMonthColumn)
        return;
    // The row's SBID identifies the subject, and the month index is the column minus 4, so column
    // 4 is month 0 and column 7 is month 3.
    const qint64 subject = m_model->item(item->row(), 2)->text().toLongLong();
    try {
        SyllabusPlan::setMonthText(db(), m_shownSession, m_shownClass, subject,
                                   column - FirstMonthColumn, item->text());
    } catch (const DbError &e) {
        // Only a DbError is caught and shown here.
        messages().error(this, QStringLiteral("Syllabus"), e.message());
    }
}

bool SyllabusForm::hasUnsavedChanges() const
{
    // an open cell editor is a visible box on the grid's viewport
    const QList<QLineEdit *> editors = m_ui->gridPlan->viewport()->findChildren<QLineEdit *>();
    return std::any_of(editors.begin(), editors.end(),
                       [](const QLineEdit *editor) { return editor->isVisible(); });
}

void SyllabusForm::exportTo(const QString &path)
{
    // Uses the session and class selected now, not the ones last shown, so a non-current session
    // still exports that session's plan.
    const QVariant classId = listKey(m_ui->cboClass);
    if (classId.isNull()) {
        Q_EMIT exported(false, path);
        return;
    }
    const QVariantList binds{m_ui->cboSession->currentText(), classId};
    // Disabled while the job runs and re-enabled in the completion callback on every outcome.
    m_ui->cmdExcel->setEnabled(false);
    JobRunner::run(
        this, context(), QStringLiteral("Print to Excel"),
        [binds, path](JobContext &job) {
            // The job builds its own model from job.db(), with binds and path captured by value,
            // and touches no widget.
            QStandardItemModel sheet;
            FillGrid(job.db(), SyllabusPlan::exportSql(), binds, &sheet);
            return QVariant::fromValue(ExportGrid(sheet, path, job.progressHook()));
        },
        [this, path](const JobOutcome &outcome) {
            m_ui->cmdExcel->setEnabled(true);
            if (!outcome.succeeded()) {
                // Reset on every outcome, so a later exportTo call made directly does not open its
                // file.
                m_openWhenExported = false;
                Q_EMIT exported(false, path);
                return;
            }
            const auto result = outcome.result.value<GridExportResult>();
            // a cancelled export leaves nothing to report
            if (!result.ok && !result.cancelled)
                messages().error(this, QStringLiteral("Print to Excel"), result.message);
            // The file is opened only for an export started from the button.
            if (result.ok && m_openWhenExported)
                QDesktopServices::openUrl(QUrl::fromLocalFile(path));
            m_openWhenExported = false;
            Q_EMIT exported(result.ok, path);
        });
}

void SyllabusForm::exportClicked()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Print to Excel"),
                                                      QStringLiteral("Syllabus.xlsx"),
                                                      QStringLiteral("Spreadsheet (*.xlsx)"));
    // A cancelled file dialog returns an empty path, and nothing is exported.
    if (path.isEmpty())
        return;
    m_openWhenExported = true;
    exportTo(path);
}
