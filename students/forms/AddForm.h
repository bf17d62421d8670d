#pragma once

#include "core/gui/ChildForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
struct Refusal;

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
    void applyRights();
    void refreshTab(int tab);
    void refillClassList();
    void refillLevelList();
    void fillSectionGrid();
    void resetNumbers();
    void gridClicked(int tab, const QModelIndex &index);
    void save();
    void remove();
    void report();
    void clearFields();
    void refuse(const Refusal &refusal);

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
    QPushButton *m_save = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_report = nullptr;
};
