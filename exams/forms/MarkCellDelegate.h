#pragma once

#include <QStyledItemDelegate>

// The editor of a mark cell: digits and capital A only; Enter saves the cell and asks for
// the row below.
class MarkCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

Q_SIGNALS:
    void enterPressed();

protected:
    bool eventFilter(QObject *editor, QEvent *event) override;
};
