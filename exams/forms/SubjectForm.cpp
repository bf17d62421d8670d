/*
 * Lets the user list, add, edit, delete, copy and print the subjects of a class in a session,
 * along with each subject's theory and practical marks. Changes are allowed only in the current
 * session. The session and class combo boxes drive refresh(), which reloads the grid and
 * re-derives the state of every button from the rights and from the subject count. A click on a
 * grid row loads that subject into the fields and switches to editing. save() and remove() pass
 * their database call to m_commands and call clearFields() only on success. clearFields() in turn
 * calls refresh(), so the grid and the next ID are brought up to date.
 */
#include "SubjectForm.h"
#include "ui_SubjectForm.h"

#include "exams/Subjects.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>

namespace {
// Grid columns after the hidden running number.
enum {
    IdColumn = 1,
    NameColumn,
    ShortColumn,
    TotalColumn,
    PassColumn,
    PracticalColumn,
    PracticalTotalColumn,
    PracticalPassColumn
};
} // namespace

SubjectForm::SubjectForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::SubjectForm>()),
      m_commands(this, context, Subjects::RightsSection)
{
    m_ui->setupUi(this);
    Ui::SubjectForm &ui = *m_ui;
    // Only four actions are given for five buttons, so cmdClose is left to the command helper's
    // own handling.
    m_commands.attach({ui.cmdSave, ui.cmdDelete, ui.cmdReport, ui.cmdClear, ui.cmdClose},
                      {[this] { save(); }, [this] { remove(); }, [this] { report(); },
                       [this] { clearFields(); }});
    m_commands.setFields({{Subjects::FieldId, ui.txtSBID},
                          {Subjects::FieldName, ui.txtSubject},
                          {Subjects::FieldShortName, ui.txtShortName},
                          {Subjects::FieldTotal, ui.txtMTotal},
                          {Subjects::FieldPass, ui.txtMPass},
                          {Subjects::FieldPracticalTotal, ui.txtPMTotal},
                          {Subjects::FieldPracticalPass, ui.txtPMPass}});
    m_commands.setDeleteQuestion(QStringLiteral("Are you sure to delete this subject?"));

    FormKit::refuseTyping(ui.cboSession);
    FormKit::refuseTyping(ui.cboClass);
    // Apostrophes are refused in the subject name.
    ui.txtSubject->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^']*")), this));
    ui.txtSubject->setMaxLength(Subjects::MaxNameLength);
    // the short name heads columns of result sheets: no spaces or punctuation
    ui.txtShortName->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[^\\s()\\-./'*&;:\",]*")), this));
    ui.txtShortName->setMaxLength(Subjects::MaxShortNameLength);
    // Each marks box takes digits only, up to four of them, so the most it can hold is 9999.
    for (QLineEdit *box : {ui.txtMTotal, ui.txtMPass, ui.txtPMTotal, ui.txtPMPass}) {
        box->setValidator(DigitsOnly(box));
        box->setMaxLength(4);
        FormKit::selectAllOnFocus(box);
    }
    // textEdited fires only on user typing, not on setText, so filling the fields from code never
    // marks the form as having unsaved changes.
    for (QLineEdit *box : findChildren<QLineEdit *>())
        connect(box, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    // The practical marks boxes can be used only while the practical box is checked.
    connect(ui.chkPrExist, &QCheckBox::toggled, this, [this](bool on) {
        m_ui->txtPMTotal->setEnabled(on);
        m_ui->txtPMPass->setEnabled(on);
    });
    FormKit::setUpGrid(ui.grdSubjects);
    FormKit::onRowClicked(ui.grdSubjects, this, [this](int row) { rowClicked(row); });
    FormKit::enterMovesTo(ui.txtPMPass, ui.cmdSave);
    EnterNavigation::install(this);

    connect(ui.cmdEdit, &QPushButton::clicked, this, &SubjectForm::editSelected);
    connect(ui.cmdCopy, &QPushButton::clicked, this, &SubjectForm::copyPrevious);
    connect(ui.cmdSynch, &QPushButton::clicked, this, &SubjectForm::synchronize);

    // A failure here is reported and the form still opens, possibly with empty lists.
    try {
        FillList(db(), Subjects::sessionListSql(), {}, ui.cboSession, false, false);
        FillList(db(), Subjects::classListSql(), {}, ui.cboClass, true, false);
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
    // These are connected only after the lists are filled, so filling them does not call
    // refresh(). The clearFields() call at the end performs the single initial refresh.
    connect(ui.cboSession, &QComboBox::currentIndexChanged, this, &SubjectForm::refresh);
    connect(ui.cboClass, &QComboBox::currentIndexChanged, this, &SubjectForm::refresh);
    // Checking it first makes the setChecked(false) in clearFields() a real change. The toggled
    // signal therefore fires and disables the practical boxes.
    ui.chkPrExist->setChecked(true);
    clearFields();
}

SubjectForm::~SubjectForm() = default;

void SubjectForm::activate(const QVariantMap &)
{
    refresh();
}

QString SubjectForm::chosenSession() const
{
    return m_ui->cboSession->currentText();
}

qint64 SubjectForm::chosenClass() const
{
    return listKey(m_ui->cboClass).toLongLong();
}

QString SubjectForm::chosenClassName() const
{
    // the item is the number, six spaces and the name
    return m_ui->cboClass->currentText().section(QStringLiteral("      "), 1);
}

bool SubjectForm::isCurrentSession() const
{
    // An empty session never counts as current, even if CurSession is empty too.
    return !chosenSession().isEmpty() && chosenSession() == session().CurSession;
}

void SubjectForm::refresh()
{
    Ui::SubjectForm &ui = *m_ui;
    // The next ID and the subject count are looked up only for the current session with a class
    // chosen; otherwise count stays 0.
    const bool current = isCurrentSession() && chosenClass() > 0;
    qint64 count = 0;
    try {
        FormKit::fillGrid(db(), Subjects::gridSql(), {chosenSession(), chosenClass()},
                          ui.grdSubjects);
        if (current) {
            ui.txtSBID->setText(
                QString::number(Subjects::nextSubjectId(db(), chosenSession(), chosenClass())));
            count = Subjects::subjectCount(db(), chosenSession(), chosenClass());
        }
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
    // Rights are applied first, and the lines below only narrow them: each button keeps the state
    // applyRights gave it and is then disabled further when the session, the class or the count
    // rule fails.
    m_commands.applyRights();
    // Save stays enabled while the count does not exceed MaxSubjects.
    const bool room = count <= Subjects::MaxSubjects;
    ui.cmdSave->setEnabled(current && room && ui.cmdSave->isEnabled());
    ui.cmdDelete->setEnabled(current && ui.cmdDelete->isEnabled());
    const bool edit = m_commands.has(Access::Right::Edit);
    ui.cmdEdit->setEnabled(current && edit);
    ui.cmdSynch->setEnabled(current && edit);
    // Copying is offered only to a class that has no subjects yet. The class must also be chosen
    // past the first list item.
    ui.cmdCopy->setEnabled(current && count == 0 && ui.cboClass->currentIndex() > 0 &&
                           m_commands.has(Access::Right::Save));
}

void SubjectForm::clearFields()
{
    Ui::SubjectForm &ui = *m_ui;
    for (QLineEdit *box : {ui.txtMTotal, ui.txtMPass, ui.txtPMTotal, ui.txtPMPass})
        box->setText(QStringLiteral("0"));
    ui.txtSubject->clear();
    ui.txtShortName->clear();
    // Unchecking also disables the practical boxes through the toggled connection.
    ui.chkPrExist->setChecked(false);
    m_editing = false;
    m_edited = false;
    m_commands.setEditing(false);
    refresh();
    ui.txtSubject->setFocus();
}

void SubjectForm::rowClicked(int row)
{
    // Rows of past sessions can be seen but not loaded for editing.
    if (!isCurrentSession())
        return;
    if (!m_commands.has(Access::Right::Edit)) {
        messages().error(this, Access::Title, Access::NoEdit);
        return;
    }
    Ui::SubjectForm &ui = *m_ui;
    FormKit::fillFromRow(ui.grdSubjects, row,
                         {{ui.txtSBID, IdColumn},
                          {ui.txtSubject, NameColumn},
                          {ui.txtShortName, ShortColumn},
                          {ui.txtMTotal, TotalColumn},
                          {ui.txtMPass, PassColumn},
                          {ui.txtPMTotal, PracticalTotalColumn},
                          {ui.txtPMPass, PracticalPassColumn}});
    // Any practical text other than exactly "No" counts as having a practical.
    ui.chkPrExist->setChecked(FormKit::cell(ui.grdSubjects, row, PracticalColumn).toString() !=
                              QLatin1String("No"));
    // m_editing tells saveSubject to update the loaded subject rather than add one.
    m_editing = true;
    m_edited = false;
    m_commands.setEditing(true);
    m_commands.applyRights();
    ui.txtSubject->setFocus();
}

void SubjectForm::editSelected()
{
    const QModelIndex index = m_ui->grdSubjects->currentIndex();
    if (!index.isValid()) {
        messages().information(this, QStringLiteral("Edit"),
                               QStringLiteral("Pick the subject to edit in the grid."));
        return;
    }
    rowClicked(index.row());
}

void SubjectForm::save()
{
    Ui::SubjectForm &ui = *m_ui;
    if (!isCurrentSession())
        return;
    Subjects::Input in;
    in.id = ui.txtSBID->text();
    in.name = ui.txtSubject->text();
    in.shortName = ui.txtShortName->text();
    in.total = ui.txtMTotal->text();
    in.pass = ui.txtMPass->text();
    in.practical = ui.chkPrExist->isChecked();
    in.practicalTotal = ui.txtPMTotal->text();
    in.practicalPass = ui.txtPMPass->text();
    // The fields are cleared only when the save succeeded, so a refused save keeps the user's
    // input.
    if (m_commands.save([&] {
            return Subjects::saveSubject(db(), chosenSession(), chosenClass(), in, m_editing);
        }))
        clearFields();
}

void SubjectForm::remove()
{
    if (!isCurrentSession())
        return;
    const QString title = QStringLiteral("delete");
    const auto id = parseRecordNumber(m_ui->txtSBID->text());
    // Deleting needs a parsable ID and a subject loaded from the grid; the ID shown after a clear
    // is only the next free one.
    if (!id || !m_editing) {
        messages().information(this, title,
                               QStringLiteral("Pick the subject to delete in the grid."));
        return;
    }
    try {
        if (Subjects::subjectInUse(db(), chosenSession(), chosenClass(), *id) &&
            !messages().deleteQuestion(this, title,
                                       QStringLiteral("The subject is in use. Cannot delete.")))
            return;
    } catch (const DbError &e) {
        messages().error(this, title, e.message());
        return;
    }
    if (m_commands.remove(title, [&] {
            return Subjects::deleteSubject(db(), chosenSession(), chosenClass(), *id);
        }))
        clearFields();
}

void SubjectForm::report()
{
    ShowReport(context(),
               Subjects::classSubjectsReport(chosenSession(), chosenClass(), chosenClassName()),
               this);
}

void SubjectForm::copyPrevious()
{
    if (!isCurrentSession() || !m_commands.has(Access::Right::Save))
        return;
    const QString title = QStringLiteral("Compy Subjects");
    const QString className = chosenClassName();
    // The copy goes ahead only if the user confirms.
    if (!messages().deleteQuestion(
            this, title,
            QStringLiteral("Do you want to copy all the subjects of previous "
                           "class to class : %1 ?")
                .arg(className)))
        return;
    m_commands.save(
        [&] { return Subjects::copyPreviousSubjects(db(), chosenSession(), chosenClass()); });
    // The fields are cleared and the grid refreshed whatever the copy's outcome.
    clearFields();
}

void SubjectForm::synchronize()
{
    // Unlike the other actions, this one does not check for the current session.
    if (!m_commands.has(Access::Right::Edit)) {
        messages().error(this, Access::Title, Access::NoEdit);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        Subjects::synchronize(db());
    } catch (const DbError &e) {
        // The wait cursor is restored on both paths before any message box is shown.
        QApplication::restoreOverrideCursor();
        messages().error(this, QStringLiteral("Subject Synch"), e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    messages().information(this, QStringLiteral("Synch"), QStringLiteral("Synching completed."));
}
