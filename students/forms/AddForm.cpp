/*
 * Form with three tabs for levels, classes and sections, each with number and name boxes and a
 * grid. Save and Delete pass the current tab's boxes to ClassSetup. After success, the boxes are
 * reset to the next numbers and the tab's list and grid are refilled. Clicking a grid row copies
 * it into the boxes, but only with the Edit right. `m_edited` is set by any typing or combo pick,
 * and cleared when the boxes are reset or filled from a row. The class combo both feeds section
 * saves and selects the section grid, so its signal is blocked while it is refilled or set from a
 * row.
 */
#include "AddForm.h"
#include "ui_AddForm.h"

#include "StudentReports.h"
#include "students/ClassSetup.h"

#include "core/Access.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/ListFill.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <limits>

namespace {
// The level, class and section setup shares its rights with admission and withdrawal.
constexpr auto RightsSection = Access::RightsSection::AdmissionWithdrawal;
} // namespace

AddForm::AddForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::AddForm>()),
      m_commands(this, context, RightsSection)
{
    m_ui->setupUi(this);
    Ui::AddForm &ui = *m_ui;

    // The buttons are paired with the save, delete, report and clear actions in the order given.
    m_commands.attach({ui.cmdSave, ui.cmdDelete, ui.cmdReport, ui.cmdClear, ui.cmdClose},
                      {[this] { save(); }, [this] { remove(); }, [this] { report(); },
                       [this] { clearFields(); }});
    // Maps ClassSetup's field names to boxes, so a refusal naming a field can point at its box.
    m_commands.setFields({{ClassSetup::FieldLevelId, ui.txtLevelID},
                          {ClassSetup::FieldLevelName, ui.txtLevelName},
                          {ClassSetup::FieldClassId, ui.txtClassID},
                          {ClassSetup::FieldClassName, ui.txtClassName},
                          {ClassSetup::FieldClassLevel, ui.cboLevel},
                          {ClassSetup::FieldSectionClass, ui.cboClass},
                          {ClassSetup::FieldSectionId, ui.txtSecID},
                          {ClassSetup::FieldSectionName, ui.txtSecName}});

    // Numbers below 1 cannot be typed into the number boxes.
    for (NumberBox *box : {ui.txtLevelID, ui.txtClassID, ui.txtSecID})
        box->setRange(1, std::numeric_limits<qint64>::max());
    for (QLineEdit *box :
         std::initializer_list<QLineEdit *>{ui.txtLevelID, ui.txtLevelName, ui.txtClassID,
                                            ui.txtClassName, ui.txtSecID, ui.txtSecName}) {
        FormKit::selectAllOnFocus(box);
        // textEdited fires only for the user's own typing, not for setText. Filling in the next
        // number therefore does not mark the form edited.
        connect(box, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    }
    for (QComboBox *box : {ui.cboLevel, ui.cboClass, ui.cboGender}) {
        FormKit::refuseTyping(box);
        connect(box, &QComboBox::activated, this, [this] { m_edited = true; });
    }
    // One setUpGrid call per tab's grid.
    for (QTableView *grid : {ui.gridLevels, ui.gridClasses, ui.gridSections})
        FormKit::setUpGrid(grid);

    // Enter moves on in the order of the fields, from the names to Save
    FormKit::enterMovesTo(ui.txtLevelID, ui.txtLevelName);
    FormKit::enterMovesTo(ui.txtLevelName, ui.cmdSave);
    FormKit::enterMovesTo(ui.txtClassID, ui.txtClassName);
    FormKit::enterMovesTo(ui.txtClassName, ui.cmdSave);
    FormKit::enterMovesTo(ui.txtSecID, ui.txtSecName);
    FormKit::enterMovesTo(ui.txtSecName, ui.cmdSave);
    EnterNavigation::install(this);

    connect(ui.tabs, &QTabWidget::currentChanged, this, &AddForm::refreshTab);
    // Picking a class refills the section grid for it.
    connect(ui.cboClass, &QComboBox::currentIndexChanged, this, &AddForm::fillSectionGrid);
    // Each grid's clicks are tagged with their tab, so one handler serves all three.
    for (auto [tab, grid] : {std::pair{LevelTab, ui.gridLevels},
                             {ClassTab, ui.gridClasses},
                             {SectionTab, ui.gridSections}})
        FormKit::onRowClicked(grid, this, [this, tab](int row) { rowClicked(tab, row); });

    // Rights are applied before any list or grid is filled. The level list goes first because the
    // class tab's level combo reads from it.
    m_commands.applyRights();
    refillLevelList();
    resetNumbers();
    refreshTab(ui.tabs->currentIndex());
}

AddForm::~AddForm() = default;

// Rights are reapplied each time the form is activated. The tab named in args is shown and
// refreshed.
void AddForm::activate(const QVariantMap &args)
{
    m_commands.applyRights();
    FormKit::showTab(m_ui->tabs, args, [this](int tab) { refreshTab(tab); });
}

void AddForm::refreshTab(int tab)
{
    Ui::AddForm &ui = *m_ui;
    // a failed query leaves the list or grid as it was
    try {
        // The class list is refilled on every tab change, since saves on the class tab change it.
        // Its own try block keeps the tab's grid refreshing if the list fails.
        refillClassList();
    } catch (const std::exception &) {
    }
    try {
        switch (tab) {
        case LevelTab:
            // The number box gets the next free number each time its tab is shown.
            ui.txtLevelID->setText(QString::number(ClassSetup::nextLevelId(db())));
            FormKit::fillGrid(db(), ClassSetup::levelGridSql(), {}, ui.gridLevels);
            ui.txtLevelName->setFocus();
            break;
        case ClassTab:
            ui.txtClassID->setText(QString::number(ClassSetup::nextClassId(db())));
            FormKit::fillGrid(db(), ClassSetup::classGridSql(), {}, ui.gridClasses, {3});
            ui.txtClassName->setFocus();
            break;
        case SectionTab:
            ui.txtSecID->setText(QString::number(ClassSetup::nextSectionId(db())));
            fillSectionGrid();
            break;
        }
    } catch (const std::exception &) {
    }
}

// The selected class is remembered and reselected after the refill. Signals are blocked so the
// refill does not refill the section grid midway.
void AddForm::refillClassList()
{
    QComboBox *box = m_ui->cboClass;
    const QVariant keep = listKey(box);
    QSignalBlocker block(box);
    FillList(db(), ClassSetup::classListSql(), {}, box, true, false);
    if (!keep.isNull())
        FormKit::selectKey(box, keep);
}

void AddForm::refillLevelList()
{
    try {
        FillList(db(), ClassSetup::levelListSql(), {}, m_ui->cboLevel, true, false);
    } catch (const std::exception &) {
    }
}

// With no class picked, -1 is bound in place of a class number.
void AddForm::fillSectionGrid()
{
    try {
        const QVariant classId = listKey(m_ui->cboClass);
        FormKit::fillGrid(db(), ClassSetup::sectionGridSql(),
                          {classId.isNull() ? QVariant(-1) : classId}, m_ui->gridSections);
    } catch (const std::exception &) {
    }
}

// Clears every box on all three tabs, then puts the next numbers back into the three number boxes.
// If the lookup fails, the number boxes stay empty.
void AddForm::resetNumbers()
{
    Ui::AddForm &ui = *m_ui;
    for (QLineEdit *box :
         std::initializer_list<QLineEdit *>{ui.txtLevelID, ui.txtLevelName, ui.txtClassID,
                                            ui.txtClassName, ui.txtSecID, ui.txtSecName})
        box->clear();
    m_edited = false;
    try {
        ui.txtClassID->setText(QString::number(ClassSetup::nextClassId(db())));
        ui.txtSecID->setText(QString::number(ClassSetup::nextSectionId(db())));
        ui.txtLevelID->setText(QString::number(ClassSetup::nextLevelId(db())));
    } catch (const std::exception &) {
    }
}

void AddForm::rowClicked(int tab, int row)
{
    // Without the Edit right, a click copies nothing into the boxes.
    if (!m_commands.has(Access::Right::Edit))
        return;
    Ui::AddForm &ui = *m_ui;
    switch (tab) {
    case LevelTab:
        FormKit::fillFromRow(ui.gridLevels, row, {{ui.txtLevelID, 1}, {ui.txtLevelName, 2}});
        break;
    case ClassTab:
        FormKit::fillFromRow(ui.gridClasses, row, {{ui.txtClassID, 1}, {ui.txtClassName, 2}});
        // Column 3 of the class grid holds the level key the level combo is set to.
        FormKit::selectKey(ui.cboLevel, FormKit::cell(ui.gridClasses, row, 3));
        break;
    case SectionTab: {
        // picking the row's class must not refill the grid being read
        QSignalBlocker block(ui.cboClass);
        // Column 3 of the section grid holds the class key, and column 5 holds the gender text.
        FormKit::selectKey(ui.cboClass, FormKit::cell(ui.gridSections, row, 3));
        block.unblock();
        FormKit::fillFromRow(ui.gridSections, row, {{ui.txtSecID, 1}, {ui.txtSecName, 2}});
        ui.cboGender->setCurrentText(FormKit::cell(ui.gridSections, row, 5).toString());
        break;
    }
    }
    // The boxes now match the clicked row, so they count as unedited.
    m_edited = false;
}

void AddForm::save()
{
    Ui::AddForm &ui = *m_ui;
    // The tab is read once, so the post-save refresh targets the tab that was saved.
    const int tab = ui.tabs->currentIndex();
    const bool saved = m_commands.save([&]() -> Refused {
        switch (tab) {
        case LevelTab:
            return ClassSetup::saveLevel(db(), ui.txtLevelID->text(), ui.txtLevelName->text());
        case ClassTab:
            return ClassSetup::saveClass(db(), ui.txtClassID->text(), ui.txtClassName->text(),
                                         listKey(ui.cboLevel));
        case SectionTab:
            return ClassSetup::saveSection(db(), listKey(ui.cboClass), ui.txtSecID->text(),
                                           ui.txtSecName->text(), ui.cboGender->currentText());
        }
        return std::nullopt;
    });
    // A refusal leaves the boxes as typed so they can be corrected.
    if (!saved)
        return;
    resetNumbers();
    // Only a level save changes the level combo's list. Class and section saves are picked up by
    // refreshTab.
    if (tab == LevelTab)
        refillLevelList();
    refreshTab(tab);
}

void AddForm::remove()
{
    Ui::AddForm &ui = *m_ui;
    const int tab = ui.tabs->currentIndex();
    const bool deleted = m_commands.remove([&]() -> Refused {
        switch (tab) {
        case LevelTab:
            return ClassSetup::deleteLevel(db(), ui.txtLevelID->text());
        case ClassTab:
            return ClassSetup::deleteClass(db(), ui.txtClassID->text());
        case SectionTab:
            return ClassSetup::deleteSection(db(), ui.txtSecID->text());
        }
        return std::nullopt;
    });
    if (!deleted)
        return;
    // The boxes are not cleared here. refreshTab puts the next number into the tab's number box,
    // while the name boxes keep their text.
    m_edited = false;
    if (tab == LevelTab)
        refillLevelList();
    refreshTab(tab);
}

void AddForm::report()
{
    // The level tab has no report, so the button does nothing there.
    switch (m_ui->tabs->currentIndex()) {
    case ClassTab:
        StudentReports::showClassReport(context(), this);
        break;
    case SectionTab:
        StudentReports::showSectionReport(context(), this);
        break;
    default:
        break;
    }
}

void AddForm::clearFields()
{
    // Clear is the same as the reset after a save: empty boxes and fresh numbers.
    resetNumbers();
}
