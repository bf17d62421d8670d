/*
 * Lists students filtered by class, section and search text, and keeps the parental instructions
 * of the student picked from that grid. Picking a student sets m_stid and calls clear, which shows
 * his ID, the next serial number and his instructions. Loading a row of the instruction grid sets
 * m_sno, so the next save changes that instruction; remove needs both a student and m_sno. The
 * report covers either the picked student or the chosen class and section.
 */
#include "ParentalInstForm.h"
#include "ui_ParentalInstForm.h"

#include "StudentPickers.h"
#include "students/ParentalInstructions.h"

#include "core/Session.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {
const QString Caption = QStringLiteral("Parental Instructions");
} // namespace

ParentalInstForm::ParentalInstForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::ParentalInstForm>()),
      m_commands(this, context, ParentalInstructions::RightsSection)
{
    m_ui->setupUi(this);
    Ui::ParentalInstForm &ui = *m_ui;

    m_commands.attach(
        {ui.cmdSave, ui.cmdDelete, ui.cmdReport, ui.cmdClear, ui.cmdClose},
        {[this] { save(); }, [this] { remove(); }, [this] { report(); }, [this] { clear(); }});
    m_commands.setFields({{ParentalInstructions::FieldStudent, ui.gridStudents},
                          {ParentalInstructions::FieldDate, ui.txtDate},
                          {ParentalInstructions::FieldPerson, ui.txtPName},
                          {ParentalInstructions::FieldRelation, ui.txtRelation},
                          {ParentalInstructions::FieldDetail, ui.txtDetail}});
    m_commands.setDeleteQuestion(QStringLiteral("Are you sure to delete the record?"));

    StudentPickers::useClassesAndSections(ui.pickClass, db(), false);
    // Classes and sections can only be chosen from the lists, not typed.
    FormKit::refuseTyping(ui.pickClass->classBox());
    FormKit::refuseTyping(ui.pickClass->sectionBox());
    ui.txtDate->setCaption(QStringLiteral("Date"));
    for (QTableView *grid : {ui.gridStudents, ui.gridInstructions})
        FormKit::setUpGrid(grid);
    EnterNavigation::install(this);

    connect(ui.pickClass, &ClassSectionPicker::classChanged, this, &ParentalInstForm::showStudents);
    connect(ui.pickClass, &ClassSectionPicker::sectionChanged, this,
            &ParentalInstForm::showStudents);
    // textChanged also fires on programmatic changes, so any change to the search text refills the
    // grid.
    connect(ui.txtSearch, &QLineEdit::textChanged, this, &ParentalInstForm::showStudents);
    FormKit::onRowClicked(ui.gridStudents, this, [this](int row) { pickStudent(row); });
    // Enter on a row picks him too
    connect(ui.gridStudents, &QTableView::activated, this,
            [this](const QModelIndex &index) { pickStudent(index.row()); });
    connect(ui.gridInstructions, &QTableView::activated, this,
            [this](const QModelIndex &index) { loadInstruction(index.row()); });
    for (QLineEdit *box : {ui.txtPName, ui.txtRelation})
        connect(box, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    // As with the line edits, only changes made while the box has focus count. Loading or clearing
    // the text does not.
    connect(ui.txtDetail, &QPlainTextEdit::textChanged, this,
            [this] { m_edited = m_edited || m_ui->txtDetail->hasFocus(); });

    m_commands.applyRights();
    // m_stid is still 0 here, so clear leaves the ID and serial labels blank before the students
    // are listed.
    clear();
    showStudents();
}

ParentalInstForm::~ParentalInstForm() = default;

void ParentalInstForm::activate(const QVariantMap &)
{
    m_commands.applyRights();
    // The class and section lists and the student grid are re-read every time the form is shown.
    m_ui->pickClass->refresh();
    showStudents();
}

void ParentalInstForm::showStudents()
{
    Ui::ParentalInstForm &ui = *m_ui;
    const ParentalInstructions::Query q = ParentalInstructions::studentsQuery(
        db(), ui.pickClass->classKey(), ui.pickClass->sectionKey(), ui.txtSearch->text());
    try {
        FormKit::fillGrid(db(), q.sql, q.binds, ui.gridStudents);
    } catch (const std::exception &e) {
        messages().error(this, Caption, QString::fromUtf8(e.what()));
    }
}

void ParentalInstForm::pickStudent(int row)
{
    // Column 1 holds the student ID and column 2 the name. The clear that follows drops any
    // unsaved fields without asking.
    m_stid = FormKit::cell(m_ui->gridStudents, row, 1).toLongLong();
    m_ui->lblStudentName->setText(FormKit::cell(m_ui->gridStudents, row, 2).toString());
    clear();
}

void ParentalInstForm::showInstructions()
{
    const ParentalInstructions::Query q = ParentalInstructions::instructionsQuery(m_stid);
    try {
        // Column 2 is hidden along with the running number.
        FormKit::fillGrid(db(), q.sql, q.binds, m_ui->gridInstructions, {2});
    } catch (const std::exception &e) {
        messages().error(this, Caption, QString::fromUtf8(e.what()));
    }
}

void ParentalInstForm::loadInstruction(int row)
{
    Ui::ParentalInstForm &ui = *m_ui;
    using namespace ParentalInstructions;
    const QTableView *grid = ui.gridInstructions;
    // The ParentalInstructions column positions count query columns. The grid adds the running
    // number in front, hence the +1.
    m_sno = FormKit::cell(grid, row, SnoColumn + 1).toLongLong();
    ui.lblSNO->setText(QString::number(*m_sno));
    ui.txtDate->setDate(FormKit::cell(grid, row, DateColumn + 1).toDate());
    ui.txtPName->setText(FormKit::cell(grid, row, PersonColumn + 1).toString());
    ui.txtRelation->setText(FormKit::cell(grid, row, RelationColumn + 1).toString());
    ui.txtDetail->setPlainText(FormKit::cell(grid, row, DetailColumn + 1).toString());
    m_edited = false;
    ui.txtPName->setFocus();
}

void ParentalInstForm::clear()
{
    Ui::ParentalInstForm &ui = *m_ui;
    m_sno.reset();
    ui.txtDate->setDate(session().today());
    ui.txtPName->clear();
    ui.txtRelation->clear();
    ui.txtDetail->clear();
    // The student stays picked. The serial label shows the next number for him, or is left blank
    // when there is no student or the lookup throws.
    ui.lblSTID->setText(m_stid ? QString::number(m_stid) : QString());
    try {
        ui.lblSNO->setText(m_stid ? QString::number(ParentalInstructions::nextSno(db(), m_stid))
                                  : QString());
    } catch (const std::exception &) {
        ui.lblSNO->clear();
    }
    showInstructions();
    m_edited = false;
    if (m_stid)
        ui.txtPName->setFocus();
}

void ParentalInstForm::save()
{
    Ui::ParentalInstForm &ui = *m_ui;
    ParentalInstructions::SaveResult result;
    // The date check comes first. m_sno is empty for a new instruction and set for one loaded or
    // already saved.
    if (!m_commands.save([&]() -> Refused {
            if (Refused refusal = ui.txtDate->check(QStringLiteral("Date")))
                return refusal;
            result = ParentalInstructions::save(
                session(), {m_stid, m_sno, ui.txtDate->date(), ui.txtPName->text(),
                            ui.txtRelation->text(), ui.txtDetail->toPlainText()});
            return result.refusal;
        }))
        return;
    // saving again changes this instruction until "Clear" or another student
    m_sno = result.sno;
    ui.lblSNO->setText(QString::number(result.sno));
    m_edited = false;
    showInstructions();
}

void ParentalInstForm::remove()
{
    // Nothing happens unless a student is picked and an instruction has been loaded or saved.
    if (!m_stid || !m_sno)
        return;
    const qint64 stid = m_stid;
    const qint64 sno = *m_sno;
    if (!m_commands.remove(QStringLiteral("Delete"),
                           [&] { return ParentalInstructions::remove(session(), stid, sno); }))
        return;
    // After a delete, clear shows the next serial and refills the grid.
    clear();
}

void ParentalInstForm::report()
{
    Ui::ParentalInstForm &ui = *m_ui;
    ParentalInstructions::Scope scope;
    // "Selected" needs a picked student. Otherwise the class and section keys from the picker set
    // the scope.
    if (ui.optSelected->isChecked()) {
        if (!m_stid) {
            messages().information(this, Caption,
                                   QStringLiteral("Click a student in the grid first."));
            return;
        }
        scope.stid = m_stid;
    } else {
        scope.classId = ui.pickClass->classKey();
        scope.sectionId = ui.pickClass->sectionKey();
    }
    try {
        const auto request = ParentalInstructions::report(db(), scope);
        // An empty request means there is nothing to print, and that is reported to the user.
        if (!request) {
            messages().information(this, Caption,
                                   QStringLiteral("There are no parental instructions to print."));
            return;
        }
        ShowReport(context(), *request, this);
    } catch (const std::exception &e) {
        messages().error(this, Caption, QString::fromUtf8(e.what()));
    }
}
