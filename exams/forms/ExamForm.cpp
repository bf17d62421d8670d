/*
 * Lists a session's examinations. In the current session it lets the user add an examination, or
 * rename, delete or close the active one. clearAll sets the form again after every change: it
 * loads the active examination, or the next number and serial when none is active, and enables the
 * buttons by session, active examination and rights. rowClicked loads a grid row and sets
 * m_editing, which save reads to choose between renaming the active examination and saving a new
 * one. Other sessions can only be viewed.
 */
#include "ExamForm.h"
#include "ui_ExamForm.h"

#include "exams/Examinations.h"
#include "exams/Subjects.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

namespace {
// Grid columns of Examinations::gridSql, counted from 1.
enum { IdColumn = 1, SerialColumn, NameColumn, ActiveColumn };
} // namespace

ExamForm::ExamForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::ExamForm>())
{
    m_ui->setupUi(this);
    Ui::ExamForm &ui = *m_ui;
    FormKit::refuseTyping(ui.cboSession);
    ui.txtExam->setMaxLength(Examinations::MaxNameLength);
    connect(ui.txtExam, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    FormKit::enterMovesTo(ui.txtExam, ui.cmdSave);
    FormKit::setUpGrid(ui.grdExams);
    FormKit::onRowClicked(ui.grdExams, this, [this](int row) { rowClicked(row); });
    EnterNavigation::install(this);

    connect(ui.cmdSave, &QPushButton::clicked, this, &ExamForm::save);
    connect(ui.cmdDelete, &QPushButton::clicked, this, &ExamForm::remove);
    connect(ui.cmdCloseActive, &QPushButton::clicked, this, &ExamForm::closeActive);
    connect(ui.cmdClear, &QPushButton::clicked, this, &ExamForm::clearAll);
    connect(ui.cmdClose, &QPushButton::clicked, this, &ExamForm::closeForm);

    // The list is filled before currentIndexChanged is connected, so the fill does not trigger
    // clearAll; one clearAll follows.
    try {
        FillList(db(), Subjects::sessionListSql(), {}, ui.cboSession, false, false);
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
    connect(ui.cboSession, &QComboBox::currentIndexChanged, this, &ExamForm::clearAll);
    clearAll();
}

ExamForm::~ExamForm() = default;

void ExamForm::activate(const QVariantMap &)
{
    clearAll();
}

bool ExamForm::has(Access::Right right) const
{
    return Access::has(session(), Examinations::RightsSection, right);
}

bool ExamForm::isCurrentSession() const
{
    return m_ui->cboSession->currentText() == session().CurSession;
}

void ExamForm::clearAll()
{
    Ui::ExamForm &ui = *m_ui;
    const QString chosen = ui.cboSession->currentText();
    m_editing = false;
    m_edited = false;
    // Stays empty when a query fails, so the labels and buttons below are set as if no examination
    // were active.
    std::optional<Examinations::ActiveExam> active;
    try {
        active = Examinations::activeExam(db(), chosen);
        FormKit::fillGrid(db(), Examinations::gridSql(), {chosen}, ui.grdExams);
        if (active) {
            ui.txtEXID->setText(QString::number(active->id));
            // Row 0's serial stands until the row whose id matches the active examination replaces
            // it.
            ui.txtSNO->setText(FormKit::cell(ui.grdExams, 0, SerialColumn).toString());
            for (int row = 0; row < ui.grdExams->model()->rowCount(); ++row)
                if (FormKit::cell(ui.grdExams, row, IdColumn).toLongLong() == active->id)
                    ui.txtSNO->setText(FormKit::cell(ui.grdExams, row, SerialColumn).toString());
            ui.txtExam->setText(active->name);
        } else {
            // nextSerial takes no session, unlike nextExamId.
            ui.txtEXID->setText(QString::number(Examinations::nextExamId(db(), chosen)));
            ui.txtSNO->setText(QString::number(Examinations::nextSerial(db())));
            ui.txtExam->clear();
        }
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
    ui.lblActiveExam->setText(active ? active->name : QString());
    ui.lblActiveID->setText(active ? QString::number(active->id) : QString());
    const bool current = isCurrentSession();
    const bool save = has(Access::Right::Save);
    // With an active examination only closing it is offered; without one, saving a new one.
    ui.cmdCloseActive->setEnabled(current && active && save);
    ui.cmdSave->setEnabled(current && !active && save);
    ui.cmdDelete->setEnabled(current && !active && has(Access::Right::Delete));
    ui.txtExam->setFocus();
}

void ExamForm::rowClicked(int row)
{
    Ui::ExamForm &ui = *m_ui;
    if (!isCurrentSession())
        return;
    if (!has(Access::Right::Edit)) {
        messages().error(this, Access::Title, Access::NoEdit);
        return;
    }
    bool numeric = false;
    // Rows whose id cell is not a number are ignored.
    FormKit::cell(ui.grdExams, row, IdColumn).toString().toLongLong(&numeric);
    if (!numeric)
        return;
    FormKit::fillFromRow(
        ui.grdExams, row,
        {{ui.txtEXID, IdColumn}, {ui.txtSNO, SerialColumn}, {ui.txtExam, NameColumn}});
    // Only the active examination's row can be saved or deleted; the row of a closed one leaves
    // both buttons off.
    const bool active = FormKit::cell(ui.grdExams, row, ActiveColumn).toInt() == 1;
    ui.cmdSave->setEnabled(active && has(Access::Right::Save));
    ui.cmdDelete->setEnabled(active && has(Access::Right::Delete));
    m_editing = true;
    m_edited = false;
}

void ExamForm::save()
{
    Ui::ExamForm &ui = *m_ui;
    if (!isCurrentSession() || !has(Access::Right::Save))
        return;
    ui.pbExam->setValue(0);
    ui.lblPercent->clear();
    // Save stays off while the call runs and comes back only on a failure; after a success
    // clearAll sets it.
    ui.cmdSave->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Refused refused;
    QString error;
    try {
        refused = m_editing ? Examinations::updateActiveExam(
                                  session(), ui.txtEXID->text().toLongLong(), ui.txtExam->text())
                            : Examinations::saveNewExam(session(), ui.txtExam->text());
    } catch (const DbError &e) {
        error = e.message();
    }
    // The cursor is restored before any message box appears.
    QApplication::restoreOverrideCursor();
    if (refused || !error.isEmpty()) {
        ui.cmdSave->setEnabled(true);
        if (refused)
            FormKit::show(messages(), this, *refused);
        else
            messages().error(this, QStringLiteral("Save New Exam"), error);
        ui.txtExam->setFocus();
        return;
    }
    ui.pbExam->setValue(ui.pbExam->maximum());
    ui.lblPercent->setText(QStringLiteral("100%"));
    clearAll();
}

void ExamForm::remove()
{
    Ui::ExamForm &ui = *m_ui;
    if (!isCurrentSession() || !has(Access::Right::Delete))
        return;
    const QString title = QStringLiteral("Delete");
    const qint64 id = ui.txtEXID->text().toLongLong();
    // Deleting needs a row loaded by rowClicked whose id is the current session's active
    // examination. isCurrentSession makes that session the one shown.
    if (!m_editing || !Examinations::activeExam(db(), session().CurSession) ||
        Examinations::activeExam(db(), session().CurSession)->id != id) {
        messages().error(this, title,
                         QStringLiteral("This Examination is already closed. Cannot delete."));
        return;
    }
    if (!messages().deleteQuestion(this, title,
                                   QStringLiteral("Are you sure to delete this Examination?")))
        return;
    try {
        if (Refused r = Examinations::deleteExam(session(), id)) {
            FormKit::show(messages(), this, *r);
            return;
        }
    } catch (const DbError &e) {
        messages().error(this, title, e.message());
        return;
    }
    // Refreshed before the message, so the grid no longer lists the deleted examination.
    clearAll();
    messages().information(this, title, QStringLiteral("Exam Deleted"));
}

void ExamForm::closeActive()
{
    if (!isCurrentSession() || !has(Access::Right::Save))
        return;
    if (!messages().deleteQuestion(this, QStringLiteral("Close Examination"),
                                   QStringLiteral("Are you sure to close the active examination?")))
        return;
    try {
        Examinations::closeActiveExam(session());
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Close Examination"), e.message());
        return;
    }
    // Reloads the grid, boxes and buttons after the close.
    clearAll();
}
