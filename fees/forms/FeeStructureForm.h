#pragma once

#include "core/gui/ChildForm.h"

#include <QHash>
#include <QList>

#include <memory>

class QLineEdit;
class QStandardItemModel;

namespace Ui {
class FeeStructureForm;
}

// frmFee: the fee structure of each class per school session.
class FeeStructureForm : public ChildForm
{
    Q_OBJECT
public:
    explicit FeeStructureForm(AppContext &context, QWidget *parent = nullptr);
    ~FeeStructureForm() override;

    void activate(const QVariantMap &args) override;
    // Amounts typed and not saved.
    bool hasUnsavedChanges() const;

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
    QHash<QString, QString> boxTexts() const;

    std::unique_ptr<Ui::FeeStructureForm> m_ui;
    QList<QLineEdit *> m_boxes; // Enter order
    QStandardItemModel *m_grid;
    QHash<QString, QString> m_shown; // the boxes as last loaded, cleared or saved
};
