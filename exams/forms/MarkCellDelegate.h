#pragma once

#include "core/gui/EnterDownDelegate.h"

// The editor of a mark cell: digits and capital A only; Enter saves the cell and moves to
// the row below.
class MarkCellDelegate : public EnterDownDelegate
{
    Q_OBJECT
public:
    using EnterDownDelegate::EnterDownDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
};
