#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Three-state header sort of the list grids: per column 0 default order, 1 ascending,
// 2 descending. The states live from the start-up to the end of the program.
enum SortSlot : int { SortGoodsList = 0, SortDocumentList = 2, SortEmployeeList = 6, SortLendingGoods = 8 };

class SortStates {
public:
    // Gives every slot its number of entries, every entry 0.
    static void init();
    static QList<qint16> &slot(int slot);
    // Header click on entry `entry` (grid column minus the fixed column): the entry moves
    // on to its next state, the other entries of the slot go back to 0. Returns the new
    // state, or -1 (nothing changed) when the entry lies outside the slot.
    static int cycle(int slot, int entry);
    // Sets every entry of the slot to 0 except `entry`; an entry outside resets them all.
    static void resetOthers(int slot, int entry);

    // Header click on grid column `column` (the fixed first column is 0) of the slot's grid:
    // moves the column's entry on and returns the order for its new state, the column's
    // expression (columns[column - 1]) ascending, descending, or defaultOrder; returns
    // nothing, and changes nothing, when the column has no entry in the slot. The result
    // goes into ListStatement::setOrderBy.
    static std::optional<QString> headerClick(int slot, int column, const QStringList &columns,
                                              const QString &defaultOrder);
};
