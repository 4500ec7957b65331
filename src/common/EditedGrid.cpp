#include "common/EditedGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <utility>

QModelIndex EditedGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    const QModelIndex current = currentIndex();
    if ((action != MoveNext && action != MovePrevious) || !current.isValid() || !next.isValid())
        return next;
    // The table view goes round from its last cell to its first: there the grid ends instead.
    auto place = [this](const QModelIndex &cell) {
        return std::pair(verticalHeader()->visualIndex(cell.row()), horizontalHeader()->visualIndex(cell.column()));
    };
    const bool onward = action == MoveNext ? place(next) > place(current) : place(next) < place(current);
    return onward ? next : QModelIndex();
}

bool EditedGrid::atTabEnd(bool forward)
{
    return currentIndex().isValid() && !moveCursor(forward ? MoveNext : MovePrevious, Qt::NoModifier).isValid();
}

void EditedGrid::keyPressEvent(QKeyEvent *event)
{
    // Passed on, the key would open the cell's editor (any key edits) rather than leave the grid.
    const int key = event->key();
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && atTabEnd(key == Qt::Key_Tab)) {
        event->ignore();
        return;
    }
    QTableView::keyPressEvent(event);
}

void EditedGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool tab = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    const bool forward = hint == QAbstractItemDelegate::EditNextItem;
    if (!tab || !atTabEnd(forward)) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // The typed cell was the grid's last (first): its Tab goes on to the next (previous) control.
    const bool typedHere = editor && editor->hasFocus();
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (typedHere)
        focusNextPrevChild(forward);
}
