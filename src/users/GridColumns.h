#pragma once

#include <QString>

class QTableView;

// Column widths of the small grids of the settings pages.
namespace GridColumns {
// Each shown column as wide as its widest cell or header plus 4 pixels.
void sizeToContents(QTableView &grid);
// The grid at least as wide as its shown columns, so that none is cut (up to the screen's width).
void showAllColumns(QTableView &grid);
// Widths kept by column name under settings "TLV"/"Pelmaron", in the given group.
void saveWidths(const QTableView &grid, const QString &group);
void restoreWidths(QTableView &grid, const QString &group);
} // namespace GridColumns
