/*
 * Manages student groups: creating, renaming and deleting them, listing a group's members by class
 * and section, and assigning or removing students. The cboGroup pick decides whose members are
 * shown and which group a chosen student joins. The name box and txtGID follow m_loadedGroup,
 * which loadGroup and save set and clear resets. Each write goes through the record commands,
 * after which refreshGroups, showMembers or showStudents redraw the grids.
 */
#include "StudentGroupForm.h"
#include "ui_StudentGroupForm.h"

#include "StudentPickers.h"
#include "students/StudentGroups.h"

#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

namespace {
constexpr auto RightsSection = StudentGroups::RightsSection;
const QString Caption = QStringLiteral("Student Grouping");

// Leaves the headings, drops the rows.
void clearRows(QTableView *grid)
{
    // Only a QStandardItemModel is emptied; any other model is left as it is.
    if (auto *model = qobject_cast<QStandardItemModel *>(grid->model()))
        model->removeRows(0, model->rowCount());
}
} // namespace

StudentGroupForm::StudentGroupForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::StudentGroupForm>()),
      m_commands(this, context, RightsSection)
{
    m_ui->setupUi(this);
    Ui::StudentGroupForm &ui = *m_ui;

    m_commands.attach(
        {ui.cmdSave, ui.cmdDelete, ui.cmdReport, ui.cmdClear, ui.cmdClose},
        {[this] { save(); }, [this] { remove(); }, [this] { report(); }, [this] { clear(); }});
    m_commands.setFields({{StudentGroups::FieldGroupName, ui.txtGroupName},
                          {StudentGroups::FieldGroupId, ui.txtGroupName},
                          {StudentGroups::FieldStudent, ui.gridStudents}});
    m_commands.setDeleteQuestion(StudentGroups::DeleteQuestion);

    FormKit::refuseTyping(ui.cboGroup);
    StudentPickers::useClassesAndSections(ui.pickMembers, db(), true);
    StudentPickers::useClassesAndSections(ui.pickStudents, db(), true);
    for (QTableView *grid : {ui.gridMembers, ui.gridStudents, ui.gridGroups})
        FormKit::setUpGrid(grid);
    FormKit::enterMovesTo(ui.txtGroupName, ui.cmdSave);
    EnterNavigation::install(this);

    // The member grid follows the chosen group and the member picker's class and section.
    connect(ui.cboGroup, &QComboBox::currentIndexChanged, this, &StudentGroupForm::showMembers);
    connect(ui.pickMembers, &ClassSectionPicker::classChanged, this,
            &StudentGroupForm::showMembers);
    connect(ui.pickMembers, &ClassSectionPicker::sectionChanged, this,
            &StudentGroupForm::showMembers);
    connect(ui.pickStudents, &ClassSectionPicker::classChanged, this,
            &StudentGroupForm::showStudents);
    connect(ui.pickStudents, &ClassSectionPicker::sectionChanged, this,
            &StudentGroupForm::showStudents);
    connect(ui.txtSearch, &QLineEdit::textChanged, this, &StudentGroupForm::showStudents);
    // a double click or Enter on a row
    connect(ui.gridStudents, &QTableView::activated, this,
            [this](const QModelIndex &index) { addStudent(index.row()); });
    connect(ui.gridGroups, &QTableView::activated, this,
            [this](const QModelIndex &index) { loadGroup(index.row()); });
    connect(ui.cmdRemove, &QPushButton::clicked, this, &StudentGroupForm::removeMember);
    connect(ui.txtGroupName, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    // Switching tabs re-applies rights; on the add-group tab, focus goes to the name box.
    connect(ui.tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        applyRights();
        if (tab == AddGroupTab)
            m_ui->txtGroupName->setFocus();
    });

    // The group list and member grid are filled before clear shows the next group ID; the
    // candidate grid is filled last.
    refreshGroups();
    clear();
    showStudents();
}

StudentGroupForm::~StudentGroupForm() = default;

void StudentGroupForm::activate(const QVariantMap &args)
{
    // Pickers and the group list are refilled on each activation, so classes and groups added
    // elsewhere appear.
    m_ui->pickMembers->refresh();
    m_ui->pickStudents->refresh();
    refreshGroups();
    FormKit::showTab(m_ui->tabs, args, [this](int) { applyRights(); });
}

void StudentGroupForm::applyRights()
{
    m_commands.applyRights();
    m_ui->cmdRemove->setEnabled(m_commands.has(Access::Right::Save));
}

void StudentGroupForm::refreshGroups()
{
    Ui::StudentGroupForm &ui = *m_ui;
    // Remembers the picked group so it can be re-selected after the list is refilled.
    const QVariant chosen = listKey(ui.cboGroup);
    try {
        {
            // The list is refilled with signals blocked, so showMembers runs only once, at the
            // end, instead of during the fill.
            const QSignalBlocker quiet(ui.cboGroup);
            FillList(db(), StudentGroups::groupListSql(), {}, ui.cboGroup, true, false);
            if (!chosen.isNull())
                FormKit::selectKey(ui.cboGroup, chosen);
        }
        // The same query fills both the picking list and the group grid.
        FormKit::fillGrid(db(), StudentGroups::groupListSql(), {}, ui.gridGroups);
    } catch (const std::exception &e) {
        messages().error(this, Caption, QString::fromUtf8(e.what()));
    }
    showMembers();
}

void StudentGroupForm::showMembers()
{
    Ui::StudentGroupForm &ui = *m_ui;
    const QVariant group = listKey(ui.cboGroup);
    // With no group picked, the member grid shows headings only.
    if (group.isNull()) {
        clearRows(ui.gridMembers);
        return;
    }
    const StudentGroups::Query q = StudentGroups::membersQuery(
        {group.toLongLong(), ui.pickMembers->classKey(), ui.pickMembers->sectionKey()});
    try {
        FormKit::fillGrid(db(), q.sql, q.binds, ui.gridMembers, {5});
    } catch (const std::exception &e) {
        messages().error(this, Caption, QString::fromUtf8(e.what()));
    }
}

void StudentGroupForm::showStudents()
{
    Ui::StudentGroupForm &ui = *m_ui;
    // No query comes back unless a class, a section or search text is given.
    const auto q = StudentGroups::candidatesQuery(
        db(), {ui.pickStudents->classKey(), ui.pickStudents->sectionKey(), ui.txtSearch->text()});
    try {
        // empty until a class, a section or a name is given
        if (q)
            FormKit::fillGrid(db(), q->sql, q->binds, ui.gridStudents);
        else
            clearRows(ui.gridStudents);
    } catch (const std::exception &e) {
        messages().error(this, Caption, QString::fromUtf8(e.what()));
    }
}

// Ignores the row if no group is picked or the row has no STID. The STID column offset is the same
// one removeMember uses.
void StudentGroupForm::addStudent(int row)
{
    Ui::StudentGroupForm &ui = *m_ui;
    const QVariant group = listKey(ui.cboGroup);
    const QVariant stid = FormKit::cell(ui.gridStudents, row, StudentGroups::StidColumn + 1);
    if (group.isNull() || stid.isNull())
        return;
    if (!m_commands.save([&] {
            return StudentGroups::assignStudent(session(), stid.toLongLong(), group.toLongLong());
        }))
        return;
    // the row's group column shows the new group
    if (auto *model = qobject_cast<QStandardItemModel *>(ui.gridStudents->model()))
        model->setData(model->index(row, model->columnCount() - 1), group);
    showMembers();
}

void StudentGroupForm::removeMember()
{
    Ui::StudentGroupForm &ui = *m_ui;
    // Acts on the member grid's current row; nothing happens without one.
    const QModelIndex current = ui.gridMembers->currentIndex();
    if (!current.isValid())
        return;
    const QVariant stid =
        FormKit::cell(ui.gridMembers, current.row(), StudentGroups::StidColumn + 1);
    if (!m_commands.save(
            [&] { return StudentGroups::removeStudent(session(), stid.toLongLong()); }))
        return;
    // Both grids are redrawn after the removal.
    showMembers();
    showStudents();
}

void StudentGroupForm::report()
{
    // Needs the View right; without a picked group, nothing is shown.
    if (!m_commands.has(Access::Right::View)) {
        messages().error(this, Access::Title, Access::NoViewSection);
        return;
    }
    Ui::StudentGroupForm &ui = *m_ui;
    const QVariant group = listKey(ui.cboGroup);
    if (group.isNull())
        return;
    try {
        ShowReport(context(),
                   StudentGroups::report(db(), {group.toLongLong(), ui.pickMembers->classKey(),
                                                ui.pickMembers->sectionKey()}),
                   this);
    } catch (const std::exception &e) {
        messages().error(this, Caption, QString::fromUtf8(e.what()));
    }
}

void StudentGroupForm::loadGroup(int row)
{
    // Without the Edit right, activating a group row does nothing.
    if (!m_commands.has(Access::Right::Edit))
        return;
    Ui::StudentGroupForm &ui = *m_ui;
    // Column 1 of the group grid holds the group ID and column 2 its name.
    m_loadedGroup = FormKit::cell(ui.gridGroups, row, 1).toLongLong();
    ui.txtGID->setText(QString::number(*m_loadedGroup));
    ui.txtGroupName->setText(FormKit::cell(ui.gridGroups, row, 2).toString());
    m_commands.setEditing(true);
    applyRights();
    m_edited = false;
    ui.txtGroupName->setFocus();
}

void StudentGroupForm::save()
{
    Ui::StudentGroupForm &ui = *m_ui;
    StudentGroups::SaveResult result;
    if (!m_commands.save([&] {
            // An empty m_loadedGroup is passed for a new group; the store returns the group's ID
            // in result.gid.
            result = StudentGroups::saveGroup(session(), m_loadedGroup, ui.txtGroupName->text());
            return result.refusal;
        }))
        return;
    // The saved group becomes the loaded one, the form switches to editing, and the lists are
    // refilled to show the new name.
    m_loadedGroup = result.gid;
    ui.txtGID->setText(QString::number(result.gid));
    m_commands.setEditing(true);
    applyRights();
    m_edited = false;
    refreshGroups();
    ui.cmdClear->setFocus();
}

void StudentGroupForm::remove()
{
    Ui::StudentGroupForm &ui = *m_ui;
    // Needs a loaded group; after the delete the form is cleared and the lists are refilled.
    if (!m_loadedGroup)
        return;
    const qint64 gid = *m_loadedGroup;
    if (!m_commands.remove(StudentGroups::DeleteTitle,
                           [&] { return StudentGroups::deleteGroup(session(), gid); }))
        return;
    clear();
    refreshGroups();
    ui.txtGroupName->setFocus();
}

void StudentGroupForm::clear()
{
    Ui::StudentGroupForm &ui = *m_ui;
    m_loadedGroup.reset();
    m_commands.setEditing(false);
    applyRights();
    ui.txtGroupName->clear();
    try {
        // Shows the next free group ID; on a database error the box is left empty.
        ui.txtGID->setText(QString::number(StudentGroups::nextGroupId(db())));
    } catch (const std::exception &) {
        ui.txtGID->clear();
    }
    m_edited = false;
    ui.txtGroupName->setFocus();
}
