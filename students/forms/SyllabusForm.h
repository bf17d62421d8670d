#pragma once

#include "core/gui/ChildForm.h"

class QComboBox;
class QProgressBar;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;

// frmSyllabus: the month-by-month plan of each subject of a class in the current session.
class SyllabusForm : public ChildForm
{
    Q_OBJECT
public:
    explicit SyllabusForm(AppContext &context, QWidget *parent = nullptr);
    void activate(const QVariantMap &args) override;

    // Writes the plan of the class showing to a spreadsheet at path; false when it did not.
    bool exportTo(const QString &path);

private:
    void fillLists();
    void showPlan();
    void cellEdited(QStandardItem *item);
    void exportClicked();

    QComboBox *m_session = nullptr;
    QComboBox *m_class = nullptr;
    QStandardItemModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_export = nullptr;
    QString m_shownSession;
    qint64 m_shownClass = 0;
};
