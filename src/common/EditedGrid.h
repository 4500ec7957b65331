#pragma once

#include <QTableView>

// A grid whose cells are typed into. Tab and Shift+Tab move from cell to cell, also out of a cell
// being typed, and after the last cell (before the first) they leave the grid for the next
// (previous) control, as in any other control, instead of going round inside it.
class EditedGrid : public QTableView {
public:
    using QTableView::QTableView;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // Tab (forward) or Shift+Tab has no cell to go to.
    bool atTabEnd(bool forward);
};
