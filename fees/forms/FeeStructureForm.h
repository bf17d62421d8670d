#pragma once

#include "core/gui/ChildForm.h"

#include <QList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// frmFee: the fee structure of each class per school session.
class FeeStructureForm : public ChildForm
{
    Q_OBJECT
public:
    explicit FeeStructureForm(AppContext &context, QWidget *parent = nullptr);

    void activate(const QVariantMap &args) override;

    void save();
    void remove();
    void clear();
    void report();
    // Loads the structure of the grid's row, as a double-click does.
    void loadRow(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillGrid();
    void sessionChanged();
    QString chosenSession() const;
    void applyRights();

    QLineEdit *m_id;
    QComboBox *m_class;
    QComboBox *m_session;
    QList<QLineEdit *> m_boxes; // tab order
    QStandardItemModel *m_grid;
    QTableView *m_view;
    QPushButton *m_save;
    QPushButton *m_delete;
    QPushButton *m_report;
};
