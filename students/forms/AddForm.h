#pragma once

#include "core/gui/RecordCommands.h"

#include "core/gui/ChildForm.h"

class QComboBox;
class QLineEdit;
class QTabWidget;
class QTableView;

// frmAdd: education levels, classes and sections. The buttons act on the tab showing.
class AddForm : public ChildForm
{
    Q_OBJECT
public:
    enum Tab { ClassTab = 0, SectionTab = 1, LevelTab = 2 };

    explicit AddForm(AppContext &context, QWidget *parent = nullptr);

    // {"tab": n} shows tab n (1: sections).
    void activate(const QVariantMap &args) override;

private:
    QWidget *buildLevelTab();
    QWidget *buildClassTab();
    QWidget *buildSectionTab();
    void refreshTab(int tab);
    void refillClassList();
    void refillLevelList();
    void fillSectionGrid();
    void resetNumbers();
    void rowClicked(int tab, int row);
    void save();
    void remove();
    void report();
    void clearFields();

    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_levelId = nullptr;
    QLineEdit *m_levelName = nullptr;
    QTableView *m_levelGrid = nullptr;
    QLineEdit *m_classId = nullptr;
    QLineEdit *m_className = nullptr;
    QComboBox *m_classLevel = nullptr;
    QTableView *m_classGrid = nullptr;
    QComboBox *m_sectionClass = nullptr;
    QLineEdit *m_sectionId = nullptr;
    QLineEdit *m_sectionName = nullptr;
    QComboBox *m_sectionGender = nullptr;
    QTableView *m_sectionGrid = nullptr;
    RecordCommands m_commands;
};
