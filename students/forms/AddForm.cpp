#include "AddForm.h"

#include "FormKit.h"
#include "StudentReports.h"
#include "students/ClassSetup.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr int RightsSection = 1;

QLineEdit *numberBox(const QString &objectName, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setValidator(DigitsOnly(box));
    FormKit::selectAllOnFocus(box);
    return box;
}

QLineEdit *textBox(const QString &objectName, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(objectName);
    FormKit::selectAllOnFocus(box);
    return box;
}

QComboBox *pickList(const QString &objectName, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    FormKit::refuseTyping(box);
    return box;
}

QTableView *grid(const QString &objectName, QWidget *parent)
{
    QTableView *view = FormKit::makeGrid(new QStandardItemModel(parent), parent);
    view->setObjectName(objectName);
    return view;
}
} // namespace

AddForm::AddForm(AppContext &context, QWidget *parent) : ChildForm(context, parent)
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
    auto button = [&](const QString &name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(true);
        buttons->addWidget(b);
        return b;
    };
    m_save = button(QStringLiteral("cmdSave"), QStringLiteral("Save"));
    m_delete = button(QStringLiteral("cmdDelete"), QStringLiteral("Delete"));
    m_report = button(QStringLiteral("cmdReport"), QStringLiteral("Report"));
    QPushButton *clear = button(QStringLiteral("cmdClear"), QStringLiteral("Clear"));
    QPushButton *close = button(QStringLiteral("cmdClose"), QStringLiteral("Close"));
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    // Enter moves on in the order of the fields, from the names to Save
    FormKit::enterMovesTo(m_levelId, m_levelName);
    FormKit::enterMovesTo(m_levelName, m_save);
    FormKit::enterMovesTo(m_classId, m_className);
    FormKit::enterMovesTo(m_className, m_save);
    EnterToTab(m_classLevel);
    EnterToTab(m_sectionClass);
    FormKit::enterMovesTo(m_sectionId, m_sectionName);
    FormKit::enterMovesTo(m_sectionName, m_save);
    EnterToTab(m_sectionGender);

    connect(m_save, &QPushButton::clicked, this, &AddForm::save);
    connect(m_delete, &QPushButton::clicked, this, &AddForm::remove);
    connect(m_report, &QPushButton::clicked, this, &AddForm::report);
    connect(clear, &QPushButton::clicked, this, &AddForm::clearFields);
    connect(close, &QPushButton::clicked, this, [this] { FormKit::closeForm(this); });
    connect(m_tabs, &QTabWidget::currentChanged, this, &AddForm::refreshTab);
    connect(m_sectionClass, &QComboBox::currentIndexChanged, this, &AddForm::fillSectionGrid);
    connect(m_levelGrid, &QTableView::clicked, this,
            [this](const QModelIndex &i) { gridClicked(LevelTab, i); });
    connect(m_classGrid, &QTableView::clicked, this,
            [this](const QModelIndex &i) { gridClicked(ClassTab, i); });
    connect(m_sectionGrid, &QTableView::clicked, this,
            [this](const QModelIndex &i) { gridClicked(SectionTab, i); });

    applyRights();
    refillLevelList();
    resetNumbers();
    refreshTab(m_tabs->currentIndex());
}

QWidget *AddForm::buildLevelTab()
{
    auto *page = new QWidget;
    m_levelId = numberBox(QStringLiteral("txtLevelID"), page);
    m_levelId->setText(QStringLiteral("1"));
    m_levelName = textBox(QStringLiteral("txtLevelName"), page);
    m_levelName->setMaxLength(50);
    m_levelGrid = grid(QStringLiteral("gridLevels"), page);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Level ID:"), m_levelId);
    form->addRow(QStringLiteral("Level Name:"), m_levelName);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(m_levelGrid, 1);
    return page;
}

QWidget *AddForm::buildClassTab()
{
    auto *page = new QWidget;
    m_classId = numberBox(QStringLiteral("txtClassID"), page);
    m_className = textBox(QStringLiteral("txtClassName"), page);
    m_classLevel = pickList(QStringLiteral("cboLevel"), page);
    m_classGrid = grid(QStringLiteral("gridClasses"), page);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Class SNO:"), m_classId);
    form->addRow(QStringLiteral("Class Name:"), m_className);
    form->addRow(QStringLiteral("Education Level:"), m_classLevel);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(m_classGrid, 1);
    return page;
}

QWidget *AddForm::buildSectionTab()
{
    auto *page = new QWidget;
    m_sectionClass = pickList(QStringLiteral("cboClass"), page);
    m_sectionId = numberBox(QStringLiteral("txtSecID"), page);
    m_sectionName = textBox(QStringLiteral("txtSecName"), page);
    m_sectionGender = pickList(QStringLiteral("cboGender"), page);
    m_sectionGender->addItems(ClassSetup::Genders);
    m_sectionGrid = grid(QStringLiteral("gridSections"), page);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Class Name:"), m_sectionClass);
    form->addRow(QStringLiteral("Section ID:"), m_sectionId);
    form->addRow(QStringLiteral("Section Name:"), m_sectionName);
    form->addRow(QStringLiteral("Section Gender:"), m_sectionGender);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(m_sectionGrid, 1);
    return page;
}

void AddForm::activate(const QVariantMap &args)
{
    applyRights();
    const int tab = args.value(QStringLiteral("tab"), -1).toInt();
    if (tab >= 0 && tab < m_tabs->count() && tab != m_tabs->currentIndex())
        m_tabs->setCurrentIndex(tab);
    else
        refreshTab(m_tabs->currentIndex());
}

void AddForm::applyRights()
{
    m_save->setEnabled(Access::has(session(), RightsSection, Access::Right::Save));
    m_delete->setEnabled(Access::has(session(), RightsSection, Access::Right::Delete));
    m_report->setEnabled(Access::has(session(), RightsSection, Access::Right::View));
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

void AddForm::gridClicked(int tab, const QModelIndex &index)
{
    if (!index.isValid() || !Access::has(session(), RightsSection, Access::Right::Edit))
        return;
    const int row = index.row();
    switch (tab) {
    case LevelTab: {
        const auto *m = static_cast<QStandardItemModel *>(m_levelGrid->model());
        m_levelId->setText(FormKit::cell(m, row, 1).toString());
        m_levelName->setText(FormKit::cell(m, row, 2).toString());
        break;
    }
    case ClassTab: {
        const auto *m = static_cast<QStandardItemModel *>(m_classGrid->model());
        m_classId->setText(FormKit::cell(m, row, 1).toString());
        m_className->setText(FormKit::cell(m, row, 2).toString());
        FormKit::selectKey(m_classLevel, FormKit::cell(m, row, 3));
        break;
    }
    case SectionTab: {
        const auto *m = static_cast<QStandardItemModel *>(m_sectionGrid->model());
        {
            QSignalBlocker block(m_sectionClass);
            FormKit::selectKey(m_sectionClass, FormKit::cell(m, row, 3));
        }
        m_sectionId->setText(FormKit::cell(m, row, 1).toString());
        m_sectionName->setText(FormKit::cell(m, row, 2).toString());
        m_sectionGender->setCurrentText(FormKit::cell(m, row, 5).toString());
        break;
    }
    }
}

void AddForm::refuse(const Refusal &refusal)
{
    FormKit::show(messages(), this, refusal);
    const QHash<QString, QWidget *> fields = {{ClassSetup::FieldLevelId, m_levelId},
                                              {ClassSetup::FieldLevelName, m_levelName},
                                              {ClassSetup::FieldClassId, m_classId},
                                              {ClassSetup::FieldClassName, m_className},
                                              {ClassSetup::FieldClassLevel, m_classLevel},
                                              {ClassSetup::FieldSectionClass, m_sectionClass},
                                              {ClassSetup::FieldSectionId, m_sectionId},
                                              {ClassSetup::FieldSectionName, m_sectionName}};
    if (QWidget *w = fields.value(refusal.field))
        w->setFocus();
}

void AddForm::save()
{
    if (!Access::has(session(), RightsSection, Access::Right::Save)) {
        messages().error(this, Access::Title, Access::NoSave);
        return;
    }
    const int tab = m_tabs->currentIndex();
    try {
        Refused refusal;
        switch (tab) {
        case LevelTab:
            refusal = ClassSetup::saveLevel(db(), m_levelId->text(), m_levelName->text());
            break;
        case ClassTab:
            refusal = ClassSetup::saveClass(db(), m_classId->text(), m_className->text(),
                                            listKey(m_classLevel));
            break;
        case SectionTab:
            refusal =
                ClassSetup::saveSection(db(), listKey(m_sectionClass), m_sectionId->text(),
                                        m_sectionName->text(), m_sectionGender->currentText());
            break;
        }
        if (refusal) {
            refuse(*refusal);
            return;
        }
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Save"), e.message());
        return;
    }
    resetNumbers();
    if (tab == LevelTab)
        refillLevelList();
    refreshTab(tab);
}

void AddForm::remove()
{
    if (!Access::has(session(), RightsSection, Access::Right::Delete)) {
        messages().error(this, Access::Title, Access::NoDelete);
        return;
    }
    if (!messages().question(this, QStringLiteral("Delete"),
                             QStringLiteral("Are you sure to delete the record?")))
        return;
    const int tab = m_tabs->currentIndex();
    try {
        Refused refusal;
        switch (tab) {
        case LevelTab:
            refusal = ClassSetup::deleteLevel(db(), m_levelId->text());
            break;
        case ClassTab:
            refusal = ClassSetup::deleteClass(db(), m_classId->text());
            break;
        case SectionTab:
            refusal = ClassSetup::deleteSection(db(), m_sectionId->text());
            break;
        }
        if (refusal) {
            refuse(*refusal);
            return;
        }
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Delete"), e.message());
        return;
    }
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
