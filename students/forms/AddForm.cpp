#include "AddForm.h"

#include "core/gui/FormKit.h"
#include "StudentReports.h"
#include "students/ClassSetup.h"

#include "core/Access.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/ListFill.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr auto RightsSection = Access::RightsSection::AdmissionWithdrawal;
} // namespace

AddForm::AddForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_commands(this, context.session, RightsSection)
{
    setObjectName(QStringLiteral("frmAdd"));
    setWindowTitle(QStringLiteral("Addition Section"));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    // the main window's "second tab" is the sections tab
    m_tabs->insertTab(ClassTab, buildClassTab(), QStringLiteral("Class Addition"));
    m_tabs->insertTab(SectionTab, buildSectionTab(), QStringLiteral("Section"));
    m_tabs->insertTab(LevelTab, buildLevelTab(), QStringLiteral("Education Levels"));

    auto *buttons = new QVBoxLayout;
    m_commands.addButtons(buttons, {[this] { save(); }, [this] { remove(); }, [this] { report(); },
                                    [this] { clearFields(); }});
    m_commands.setFields({{ClassSetup::FieldLevelId, m_levelId},
                          {ClassSetup::FieldLevelName, m_levelName},
                          {ClassSetup::FieldClassId, m_classId},
                          {ClassSetup::FieldClassName, m_className},
                          {ClassSetup::FieldClassLevel, m_classLevel},
                          {ClassSetup::FieldSectionClass, m_sectionClass},
                          {ClassSetup::FieldSectionId, m_sectionId},
                          {ClassSetup::FieldSectionName, m_sectionName}});

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    // Enter moves on in the order of the fields, from the names to Save
    QPushButton *saveButton = m_commands.saveButton();
    FormKit::enterMovesTo(m_levelId, m_levelName);
    FormKit::enterMovesTo(m_levelName, saveButton);
    FormKit::enterMovesTo(m_classId, m_className);
    FormKit::enterMovesTo(m_className, saveButton);
    EnterToTab(m_classLevel);
    EnterToTab(m_sectionClass);
    FormKit::enterMovesTo(m_sectionId, m_sectionName);
    FormKit::enterMovesTo(m_sectionName, saveButton);
    EnterToTab(m_sectionGender);

    connect(m_tabs, &QTabWidget::currentChanged, this, &AddForm::refreshTab);
    connect(m_sectionClass, &QComboBox::currentIndexChanged, this, &AddForm::fillSectionGrid);
    for (auto [tab, grid] :
         {std::pair{LevelTab, m_levelGrid}, {ClassTab, m_classGrid}, {SectionTab, m_sectionGrid}})
        FormKit::onRowClicked(grid, this, [this, tab](int row) { rowClicked(tab, row); });

    m_commands.applyRights();
    refillLevelList();
    resetNumbers();
    refreshTab(m_tabs->currentIndex());
}

QWidget *AddForm::buildLevelTab()
{
    auto *page = new QWidget;
    m_levelId = FormKit::lineBox(QStringLiteral("txtLevelID"), page, true);
    m_levelId->setText(QStringLiteral("1"));
    m_levelName = FormKit::lineBox(QStringLiteral("txtLevelName"), page);
    m_levelName->setMaxLength(50);
    m_levelGrid = FormKit::namedGrid(QStringLiteral("gridLevels"), page);
    return FormKit::recordPane(
        page,
        {{QStringLiteral("Level ID:"), m_levelId}, {QStringLiteral("Level Name:"), m_levelName}},
        m_levelGrid);
}

QWidget *AddForm::buildClassTab()
{
    auto *page = new QWidget;
    m_classId = FormKit::lineBox(QStringLiteral("txtClassID"), page, true);
    m_className = FormKit::lineBox(QStringLiteral("txtClassName"), page);
    m_classLevel = FormKit::pickList(QStringLiteral("cboLevel"), page);
    m_classGrid = FormKit::namedGrid(QStringLiteral("gridClasses"), page);
    return FormKit::recordPane(page,
                               {{QStringLiteral("Class SNO:"), m_classId},
                                {QStringLiteral("Class Name:"), m_className},
                                {QStringLiteral("Education Level:"), m_classLevel}},
                               m_classGrid);
}

QWidget *AddForm::buildSectionTab()
{
    auto *page = new QWidget;
    m_sectionClass = FormKit::pickList(QStringLiteral("cboClass"), page);
    m_sectionId = FormKit::lineBox(QStringLiteral("txtSecID"), page, true);
    m_sectionName = FormKit::lineBox(QStringLiteral("txtSecName"), page);
    m_sectionGender = FormKit::pickList(QStringLiteral("cboGender"), page);
    m_sectionGender->addItems(ClassSetup::Genders);
    m_sectionGrid = FormKit::namedGrid(QStringLiteral("gridSections"), page);
    return FormKit::recordPane(page,
                               {{QStringLiteral("Class Name:"), m_sectionClass},
                                {QStringLiteral("Section ID:"), m_sectionId},
                                {QStringLiteral("Section Name:"), m_sectionName},
                                {QStringLiteral("Section Gender:"), m_sectionGender}},
                               m_sectionGrid);
}

void AddForm::activate(const QVariantMap &args)
{
    m_commands.applyRights();
    FormKit::showTab(m_tabs, args, [this](int tab) { refreshTab(tab); });
}

void AddForm::refreshTab(int tab)
{
    // a failed query leaves the list or grid as it was
    try {
        refillClassList();
    } catch (const std::exception &) {
    }
    try {
        switch (tab) {
        case LevelTab:
            m_levelId->setText(QString::number(ClassSetup::nextLevelId(db())));
            FormKit::fillGrid(db(), ClassSetup::levelGridSql(), {}, m_levelGrid);
            m_levelName->setFocus();
            break;
        case ClassTab:
            m_classId->setText(QString::number(ClassSetup::nextClassId(db())));
            FormKit::fillGrid(db(), ClassSetup::classGridSql(), {}, m_classGrid, {3});
            m_className->setFocus();
            break;
        case SectionTab:
            m_sectionId->setText(QString::number(ClassSetup::nextSectionId(db())));
            fillSectionGrid();
            break;
        }
    } catch (const std::exception &) {
    }
}

void AddForm::refillClassList()
{
    const QVariant keep = listKey(m_sectionClass);
    QSignalBlocker block(m_sectionClass);
    FillList(db(), ClassSetup::classListSql(), {}, m_sectionClass, true, false);
    if (!keep.isNull())
        FormKit::selectKey(m_sectionClass, keep);
}

void AddForm::refillLevelList()
{
    try {
        FillList(db(), ClassSetup::levelListSql(), {}, m_classLevel, true, false);
    } catch (const std::exception &) {
    }
}

void AddForm::fillSectionGrid()
{
    try {
        const QVariant classId = listKey(m_sectionClass);
        FormKit::fillGrid(db(), ClassSetup::sectionGridSql(),
                          {classId.isNull() ? QVariant(-1) : classId}, m_sectionGrid);
    } catch (const std::exception &) {
    }
}

void AddForm::resetNumbers()
{
    for (QLineEdit *box :
         {m_levelId, m_levelName, m_classId, m_className, m_sectionId, m_sectionName})
        box->clear();
    try {
        m_classId->setText(QString::number(ClassSetup::nextClassId(db())));
        m_sectionId->setText(QString::number(ClassSetup::nextSectionId(db())));
        m_levelId->setText(QString::number(ClassSetup::nextLevelId(db())));
    } catch (const std::exception &) {
    }
}

void AddForm::rowClicked(int tab, int row)
{
    if (!m_commands.has(Access::Right::Edit))
        return;
    switch (tab) {
    case LevelTab:
        FormKit::fillFromRow(m_levelGrid, row, {{m_levelId, 1}, {m_levelName, 2}});
        break;
    case ClassTab:
        FormKit::fillFromRow(m_classGrid, row, {{m_classId, 1}, {m_className, 2}});
        FormKit::selectKey(m_classLevel, FormKit::cell(m_classGrid, row, 3));
        break;
    case SectionTab: {
        // picking the row's class must not refill the grid being read
        QSignalBlocker block(m_sectionClass);
        FormKit::selectKey(m_sectionClass, FormKit::cell(m_sectionGrid, row, 3));
        block.unblock();
        FormKit::fillFromRow(m_sectionGrid, row, {{m_sectionId, 1}, {m_sectionName, 2}});
        m_sectionGender->setCurrentText(FormKit::cell(m_sectionGrid, row, 5).toString());
        break;
    }
    }
}

void AddForm::save()
{
    const int tab = m_tabs->currentIndex();
    const bool saved = m_commands.save([&]() -> Refused {
        switch (tab) {
        case LevelTab:
            return ClassSetup::saveLevel(db(), m_levelId->text(), m_levelName->text());
        case ClassTab:
            return ClassSetup::saveClass(db(), m_classId->text(), m_className->text(),
                                         listKey(m_classLevel));
        case SectionTab:
            return ClassSetup::saveSection(db(), listKey(m_sectionClass), m_sectionId->text(),
                                           m_sectionName->text(), m_sectionGender->currentText());
        }
        return std::nullopt;
    });
    if (!saved)
        return;
    resetNumbers();
    if (tab == LevelTab)
        refillLevelList();
    refreshTab(tab);
}

void AddForm::remove()
{
    const int tab = m_tabs->currentIndex();
    const bool deleted = m_commands.remove(QStringLiteral("Delete"), [&]() -> Refused {
        switch (tab) {
        case LevelTab:
            return ClassSetup::deleteLevel(db(), m_levelId->text());
        case ClassTab:
            return ClassSetup::deleteClass(db(), m_classId->text());
        case SectionTab:
            return ClassSetup::deleteSection(db(), m_sectionId->text());
        }
        return std::nullopt;
    });
    if (!deleted)
        return;
    if (tab == LevelTab)
        refillLevelList();
    refreshTab(tab);
}

void AddForm::report()
{
    switch (m_tabs->currentIndex()) {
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
    resetNumbers();
}
