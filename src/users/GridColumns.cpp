/*
 * Helpers that size the columns of a QTableView and keep their widths between runs. sizeToContents
 * fits each shown column to its content, and showAllColumns then sets a minimum width for the grid
 * from those widths. saveWidths and restoreWidths read and write one QSettings store, under a
 * group the caller names, with each column keyed by its header text.
 */
#include "users/GridColumns.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTableView>

namespace {
// Each call builds a new QSettings on the same organisation and application names, so saving and
// restoring use one store.
QSettings widthSettings() { return QSettings(QStringLiteral("TLV"), QStringLiteral("Pelmaron")); }
QString columnName(const QTableView &grid, int column)
{
    // The header text is the settings key, so a renamed column loses its saved width.
    return grid.model()->headerData(column, Qt::Horizontal).toString();
}
} // namespace

namespace GridColumns {

void sizeToContents(QTableView &grid)
{
    if (!grid.model())
        return;
    for (int c = 0; c < grid.model()->columnCount(); ++c) {
        if (grid.isColumnHidden(c))
            continue;
        grid.resizeColumnToContents(c);
        // The 4 extra pixels keep the widest text from touching the cell border.
        grid.setColumnWidth(c, grid.columnWidth(c) + 4);
    }
}

void showAllColumns(QTableView &grid)
{
    if (!grid.model())
        return;
    // Example: a frame of 1, a header 30 wide and shown columns of 80 and 120 give 232; a 16-pixel
    // scroll bar makes 248, capped at 1728 on a screen 1920 wide.
    int width = 2 * grid.frameWidth() + (grid.verticalHeader()->isHidden() ? 0 : grid.verticalHeader()->sizeHint().width());
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        if (!grid.isColumnHidden(c))
            width += grid.columnWidth(c);
    // The vertical scroll bar takes its room from the columns when the rows do not fit.
    width += grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    const QScreen *screen = grid.screen();
    const int most = screen ? screen->availableGeometry().width() * 9 / 10 : width;
    grid.setMinimumWidth(qMin(width, most));
}

void saveWidths(const QTableView &grid, const QString &group)
{
    if (!grid.model() || grid.model()->columnCount() == 0)
        return;
    QSettings s = widthSettings();
    s.beginGroup(group);
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        if (!grid.isColumnHidden(c))
            s.setValue(columnName(grid, c), grid.columnWidth(c));
}

void restoreWidths(QTableView &grid, const QString &group)
{
    if (!grid.model())
        return;
    QSettings s = widthSettings();
    s.beginGroup(group);
    for (int c = 0; c < grid.model()->columnCount(); ++c) {
        // A missing key converts to 0, which the check below skips.
        const int width = s.value(columnName(grid, c)).toInt();
        if (width > 0 && !grid.isColumnHidden(c))
            grid.setColumnWidth(c, width);
    }
}

} // namespace GridColumns
