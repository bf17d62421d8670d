#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

// Enter in a data-entry grid, as the office types marks down a column: the cell being typed
// is saved and the same column of the next row becomes current, its editor open when that
// cell takes typing. A column delegate with an editor of its own derives from this one.
class EnterDownDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit EnterDownDelegate(QAbstractItemView *view);

    // Sets one for the whole grid and makes Enter on the grid itself (no editor open) move
    // down too.
    static EnterDownDelegate *install(QAbstractItemView *view);
    static void moveDown(QAbstractItemView *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *m_view;
};
