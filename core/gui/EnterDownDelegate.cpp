/*
 * One delegate acts as the grid's item delegate and as an event filter on both the grid and each
 * editor the view opens. Enter in either place moves the current cell one row down in the same
 * column. On an editor, the typed value is committed first.
 */
#include "EnterDownDelegate.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace {
bool isEnter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    // Ctrl+Enter and Alt+Enter are left alone; Shift+Enter still counts.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}
} // namespace

EnterDownDelegate::EnterDownDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view), m_view(view)
{
}

EnterDownDelegate *EnterDownDelegate::install(QAbstractItemView *view)
{
    auto *delegate = new EnterDownDelegate(view);
    view->setItemDelegate(delegate);
    view->installEventFilter(delegate);
    return delegate;
}

void EnterDownDelegate::moveDown(QAbstractItemView *view)
{
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return;
    const QModelIndex below = current.sibling(current.row() + 1, current.column());
    // On the last row, or with no current cell, nothing moves.
    if (!below.isValid())
        return;
    view->setCurrentIndex(below);
    // An editor opens only where the model lets the cell be edited and the grid has edit triggers
    // at all.
    if (below.flags() & Qt::ItemIsEditable &&
        view->editTriggers() != QAbstractItemView::NoEditTriggers)
        view->edit(below);
}

bool EnterDownDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        // On the grid itself, any other event passes through by returning false, without going to
        // the base filter.
        if (!isEnter(event))
            return false;
        moveDown(m_view);
        return true;
    }
    if (isEnter(event)) {
        if (auto *editor = qobject_cast<QWidget *>(watched)) {
            // saved here rather than when the editor loses the focus, so that a refusal is
            // shown for this cell before the next one opens
            Q_EMIT commitData(editor);
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
            moveDown(m_view);
            return true;
        }
    }
    // Other events on an editor, such as Tab or Escape, get the standard delegate handling.
    return QStyledItemDelegate::eventFilter(watched, event);
}
