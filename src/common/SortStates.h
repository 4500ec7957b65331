#pragma once

#include <QList>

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
};
