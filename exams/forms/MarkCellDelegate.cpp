/*
 * Narrows the base delegate's editor for a mark cell: when that editor is a line edit, it gets the
 * marks validator and the digit limit of Marks::MaxDigits.
 */
#include "MarkCellDelegate.h"

#include "exams/Marks.h"

#include "core/gui/KeyFilters.h"

#include <QLineEdit>

QWidget *MarkCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    QWidget *editor = EnterDownDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setValidator(MarksKey(line));
        line->setMaxLength(Marks::MaxDigits);
    }
    return editor;
}
