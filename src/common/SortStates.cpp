/*
 * Keeps the sort states of every list grid in one static table keyed by slot number. init() gives
 * each slot its entries, and a header click moves one entry through 0, 1, 2 and back while the
 * slot's other entries return to 0. init() must run first: slot() on an unknown key inserts an
 * empty list, and then every cycle() returns -1.
 */
#include "common/SortStates.h"

#include <QHash>

namespace {
QHash<int, QList<qint16>> &sortSlots()
{
    static QHash<int, QList<qint16>> s;
    return s;
}
} // namespace

void SortStates::init()
{
    sortSlots().clear();
    sortSlots().insert(SortGoodsList, QList<qint16>(15, 0));
    sortSlots().insert(SortDocumentList, QList<qint16>(7, 0));
    sortSlots().insert(SortEmployeeList, QList<qint16>(7, 0));
    sortSlots().insert(SortLendingGoods, QList<qint16>(10, 0));
}

QList<qint16> &SortStates::slot(int slot) { return sortSlots()[slot]; }

int SortStates::cycle(int slotIndex, int entry)
{
    QList<qint16> &s = slot(slotIndex);
    if (entry < 0 || entry >= s.size())
        return -1;
    // An entry at 2 becomes (2 + 1) % 3 = 0, so the third click on a column brings back the
    // default order.
    const int state = (s[entry] + 1) % 3;
    s[entry] = qint16(state);
    resetOthers(slotIndex, entry);
    return state;
}

void SortStates::resetOthers(int slotIndex, int entry)
{
    QList<qint16> &s = slot(slotIndex);
    for (int i = 0; i < s.size(); ++i)
        if (i != entry)
            s[i] = 0;
}

std::optional<QString> SortStates::headerClick(int slotIndex, int column, const QStringList &columns,
                                               const QString &defaultOrder)
{
    // Column 0 is the fixed column, so grid column 3 uses entry 2 and columns[2].
    const int entry = column - 1;
    if (entry < 0 || entry >= columns.size())
        return std::nullopt;
    switch (cycle(slotIndex, entry)) {
    case 1: return columns.at(entry) + QStringLiteral(" ASC");
    case 2: return columns.at(entry) + QStringLiteral(" DESC");
    case 0: return defaultOrder;
    default: return std::nullopt;
    }
}
