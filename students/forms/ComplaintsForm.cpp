/*
 * Finds a student from the text in the ID box, lists that student's complaints, and adds, changes,
 * deletes or prints one of them. A search fills a hidden grid: one hit is taken at once, several
 * show the grid to pick from, and none gives "Record not found". showStudent is where m_stid and
 * the name labels are set, and it always refills the complaints grid. m_cpId is empty for a new
 * complaint and holds the complaint's ID once a row is loaded or saved. setEditing tells
 * RecordCommands which of the two the fields hold.
 */
#include "ComplaintsForm.h"
#include "ui_ComplaintsForm.h"

#include "students/Complaints.h"
#include "students/StudentStore.h"

#include "core/Session.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {
const QString Caption = QStringLiteral("Complaints");
} // namespace

ComplaintsForm::ComplaintsForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::ComplaintsForm>()),
      m_commands(this, context, Complaints::RightsSection)
{
    m_ui->setupUi(this);
    Ui::ComplaintsForm &ui = *m_ui;

    // Only four actions are given for the five buttons, so cmdClose gets none from this call.
    m_commands.attach(
        {ui.cmdSave, ui.cmdDelete, ui.cmdPrint, ui.cmdClear, ui.cmdClose},
        {[this] { save(); }, [this] { remove(); }, [this] { print(); }, [this] { clear(); }});
    m_commands.setFields({{Complaints::FieldStudent, ui.txtSTID},
                          {Complaints::FieldDate, ui.txtDated},
                          {Complaints::FieldLodgedBy, ui.txtCompBy},
                          {Complaints::FieldDetails, ui.txtDetails},
                          {Complaints::FieldReferTo, ui.txtReferTo},
                          {Complaints::FieldAction, ui.txtActionTaken},
                          {Complaints::FieldResolved, ui.txtResolved}});
    m_commands.setDeleteQuestion(Complaints::DeleteQuestion);

    ui.txtDated->setCaption(QStringLiteral("Date"));
    for (QTableView *grid : {ui.gridSearch, ui.gridComplaints})
        FormKit::setUpGrid(grid);
    ui.gridSearch->hide();
    // The filter is what lets eventFilter see Esc pressed in the search grid.
    ui.gridSearch->installEventFilter(this);
    FormKit::onEnter(ui.txtSTID, [this] { search(); });
    EnterNavigation::install(this);

    // textEdited fires only on typing, not on setText, so takeStudent writing the found ID back
    // does not drop that student. Any typed change drops the shown student, along with his
    // complaints grid, and starts a new complaint. If nextCpId throws, the label keeps its old
    // number.
    connect(ui.txtSTID, &QLineEdit::textEdited, this, [this] {
        // a changed ID is another student until Enter finds him, and a new complaint
        if (m_stid)
            showStudent(0);
        m_cpId.reset();
        m_commands.setEditing(false);
        m_commands.applyRights();
        try {
            m_ui->lblCpID->setText(QString::number(Complaints::nextCpId(db())));
        } catch (const std::exception &) {
        }
    });
    connect(ui.gridSearch, &QTableView::activated, this,
            [this](const QModelIndex &index) { takeStudent(index.row()); });
    connect(ui.gridComplaints, &QTableView::doubleClicked, this, [this] { edit(); });
    connect(ui.cmdEdit, &QPushButton::clicked, this, &ComplaintsForm::edit);
    for (QLineEdit *box : {ui.txtCompBy, ui.txtReferTo, ui.txtResolved})
        connect(box, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    // textChanged also fires on setPlainText and clear. Requiring focus keeps the fills done by
    // edit and clear from counting as the user's changes. Once m_edited is set, it stays set.
    for (QPlainTextEdit *box : {ui.txtDetails, ui.txtActionTaken})
        connect(box, &QPlainTextEdit::textChanged, this,
                [this, box] { m_edited = m_edited || box->hasFocus(); });

    m_commands.applyRights();
    // cmdEdit is not among the attached buttons, so it is enabled here from the Edit right alone.
    ui.cmdEdit->setEnabled(m_commands.has(Access::Right::Edit));
    // No student is shown yet, so clear leaves an empty complaints grid, today's date and the next
    // complaint number.
    clear();
}

ComplaintsForm::~ComplaintsForm() = default;

// The arguments are ignored. Rights and the Edit button are applied again each time the form is
// shown.
void ComplaintsForm::activate(const QVariantMap &)
{
    m_commands.applyRights();
    m_ui->cmdEdit->setEnabled(m_commands.has(Access::Right::Edit));
    m_ui->txtSTID->setFocus();
}

bool ComplaintsForm::eventFilter(QObject *watched, QEvent *event)
{
    // Esc in the search grid gives up the search
    if (watched == m_ui->gridSearch && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        hideSearch();
        return true;
    }
    return ChildForm::eventFilter(watched, event);
}

void ComplaintsForm::search()
{
    Ui::ComplaintsForm &ui = *m_ui;
    const QString typed = ui.txtSTID->text();
    // The previous student and fields are dropped before the query runs, so a failed or empty
    // search leaves nobody shown.
    showStudent(0);
    clear();
    hideSearch();
    const auto q = Complaints::searchQuery(db(), typed);
    // When searchQuery gives no query, the form simply stays cleared.
    if (!q)
        return;
    try {
        FormKit::fillGrid(db(), q->sql, q->binds, ui.gridSearch);
    } catch (const std::exception &e) {
        messages().error(this, Caption, QString::fromUtf8(e.what()));
        return;
    }
    // Example: two matches show the grid with its first row selected and focused. Exactly one is
    // taken without asking.
    const int rows = ui.gridSearch->model()->rowCount();
    if (rows == 1) {
        takeStudent(0);
    } else if (rows > 1) {
        ui.gridSearch->show();
        ui.gridSearch->setFocus();
        ui.gridSearch->selectRow(0);
    } else {
        messages().information(this, Caption, QStringLiteral("Record not found"));
        ui.txtSTID->setFocus();
    }
}

void ComplaintsForm::takeStudent(int searchRow)
{
    Ui::ComplaintsForm &ui = *m_ui;
    // Column 1 of the search grid holds the student ID. A value that does not convert gives 0,
    // which shows no student.
    showStudent(FormKit::cell(ui.gridSearch, searchRow, 1).toLongLong());
    // The box is rewritten with the ID, so a name typed for the search becomes the number.
    ui.txtSTID->setText(QString::number(m_stid));
    hideSearch();
    ui.txtCompBy->setFocus();
}

void ComplaintsForm::showStudent(qint64 stid)
{
    Ui::ComplaintsForm &ui = *m_ui;
    std::optional<StudentStore::StudentSummary> student;
    try {
        if (stid)
            student = StudentStore::studentSummary(db(), stid);
    } catch (const std::exception &) {
    }
    // A lookup that throws or finds nobody leaves m_stid at 0 and every label empty. An stid of 0
    // skips the lookup.
    m_stid = student ? stid : 0;
    ui.lblName->setText(student ? student->name : QString());
    ui.lblFName->setText(student ? student->fatherName : QString());
    ui.lblClass->setText(student ? student->className : QString());
    ui.lblSection->setText(student ? student->sectionName : QString());
    showComplaints();
}

void ComplaintsForm::hideSearch()
{
    // Focus returns to the ID box only when the grid was open, so a search that opens no grid does
    // not move focus.
    if (m_ui->gridSearch->isVisible()) {
        m_ui->gridSearch->hide();
        m_ui->txtSTID->setFocus();
    }
}

void ComplaintsForm::showComplaints()
{
    Ui::ComplaintsForm &ui = *m_ui;
    // The query is built and run even when m_stid is 0.
    const Complaints::Query q = Complaints::complaintsQuery(m_stid);
    try {
        // the student's own columns stay out of sight: the frame above shows them
        FormKit::fillGrid(db(), q.sql, q.binds, ui.gridComplaints, {1, 2, 3, 4, 5});
    } catch (const std::exception &e) {
        messages().error(this, Caption, QString::fromUtf8(e.what()));
    }
}

void ComplaintsForm::clear()
{
    Ui::ComplaintsForm &ui = *m_ui;
    // The student and the ID box are kept; only the complaint fields go back to a new complaint.
    m_cpId.reset();
    m_commands.setEditing(false);
    m_commands.applyRights();
    ui.txtDated->setDate(session().today());
    ui.txtCompBy->clear();
    ui.txtDetails->clear();
    ui.txtReferTo->clear();
    ui.txtActionTaken->clear();
    ui.txtResolved->clear();
    try {
        ui.lblCpID->setText(QString::number(Complaints::nextCpId(db())));
    } catch (const std::exception &) {
        // If the next number cannot be read, the label is left blank rather than holding a stale
        // number.
        ui.lblCpID->clear();
    }
    showComplaints();
    // Reset last, so none of the clears above can leave the form marked as changed.
    m_edited = false;
}

void ComplaintsForm::edit()
{
    Ui::ComplaintsForm &ui = *m_ui;
    // Checked here as well because a double-click on the grid reaches edit without going through
    // the button.
    if (!m_commands.has(Access::Right::Edit)) {
        messages().error(this, Access::Title, Access::NoEdit);
        return;
    }
    const QModelIndex current = ui.gridComplaints->currentIndex();
    // A current row and a shown student are both needed.
    if (!current.isValid() || !m_stid)
        return;
    const int row = current.row();
    const QTableView *grid = ui.gridComplaints;
    using namespace Complaints;
    // The Complaints column positions count the query's columns, while the grid has the running
    // number in column 0. So a CpIdColumn of 0 reads grid column 1.
    m_cpId = FormKit::cell(grid, row, CpIdColumn + 1).toLongLong();
    ui.lblCpID->setText(QString::number(*m_cpId));
    ui.txtDated->setDate(FormKit::cell(grid, row, DatedColumn + 1).toDate());
    ui.txtCompBy->setText(FormKit::cell(grid, row, LodgedByColumn + 1).toString());
    ui.txtDetails->setPlainText(FormKit::cell(grid, row, DetailsColumn + 1).toString());
    ui.txtReferTo->setText(FormKit::cell(grid, row, ReferToColumn + 1).toString());
    ui.txtActionTaken->setPlainText(FormKit::cell(grid, row, ActionColumn + 1).toString());
    ui.txtResolved->setText(FormKit::cell(grid, row, ResolvedColumn + 1).toString());
    // The fields now hold an existing complaint, and the next save changes it.
    m_commands.setEditing(true);
    m_commands.applyRights();
    m_edited = false;
    ui.txtCompBy->setFocus();
}

void ComplaintsForm::save()
{
    Ui::ComplaintsForm &ui = *m_ui;
    Complaints::SaveResult result;
    // The date is checked before Complaints::save runs. A refusal from either stops the save, and
    // the code after it is skipped.
    if (!m_commands.save([&]() -> Refused {
            if (Refused refusal = ui.txtDated->check(QStringLiteral("Date")))
                return refusal;
            // The typed ID text is passed rather than m_stid, so a complaint can be saved for an
            // ID that was typed but never looked up.
            result = Complaints::save(session(), ui.txtSTID->text(),
                                      {m_cpId, ui.txtDated->date(), ui.txtCompBy->text(),
                                       ui.txtDetails->toPlainText(), ui.txtReferTo->text(),
                                       ui.txtActionTaken->toPlainText(), ui.txtResolved->text()});
            return result.refusal;
        }))
        return;
    // In that case m_stid is still 0, and the trimmed typed ID is looked up to show the student
    // and his complaints.
    if (!m_stid)
        showStudent(ui.txtSTID->text().trimmed().toLongLong());
    // saving again changes this complaint until "Clear" or another student
    m_cpId = result.cpId;
    ui.lblCpID->setText(QString::number(result.cpId));
    m_commands.setEditing(true);
    m_commands.applyRights();
    m_edited = false;
    showComplaints();
}

void ComplaintsForm::remove()
{
    Ui::ComplaintsForm &ui = *m_ui;
    const QModelIndex current = ui.gridComplaints->currentIndex();
    if (!current.isValid())
        return;
    // The complaint to delete is taken from the grid's current row, not from m_cpId.
    const qint64 cpId =
        FormKit::cell(ui.gridComplaints, current.row(), Complaints::CpIdColumn + 1).toLongLong();
    if (!m_commands.remove(Complaints::DeleteTitle,
                           [&] { return Complaints::remove(session(), cpId); }))
        return;
    // After a delete, clear gives a new complaint number and refills the grid.
    clear();
}

void ComplaintsForm::print()
{
    Ui::ComplaintsForm &ui = *m_ui;
    const QModelIndex current = ui.gridComplaints->currentIndex();
    if (!current.isValid()) {
        messages().information(this, Caption,
                               QStringLiteral("Pick the complaint to print in the grid first."));
        return;
    }
    const qint64 cpId =
        FormKit::cell(ui.gridComplaints, current.row(), Complaints::CpIdColumn + 1).toLongLong();
    try {
        // When report gives no request, nothing is shown and no message appears.
        if (const auto request = Complaints::report(db(), cpId))
            ShowReport(context(), *request, this);
    } catch (const std::exception &e) {
        messages().error(this, Caption, QString::fromUtf8(e.what()));
    }
}
