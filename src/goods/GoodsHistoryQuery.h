#pragma once

#include "database/ListStatement.h"

#include <QDate>
#include <optional>

// What the filter panel of the goods history asks for.
struct GoodsHistoryFilter {
    int type = 0;              // dok_typ, 0 all types
    bool byEmployee = false;
    int employeeId = 0;        // with byEmployee: the employee, 0 all employees, -1 none chosen
    std::optional<QDate> from; // with to: the documents dated from `from` to `to`, both whole days
    std::optional<QDate> to;
};

// The goods history: the live document lines of one goods item with the fields id,
// "Numer pełny", "Data dokumentu", Status, Ilość and Pracownik.
namespace GoodsHistoryQuery {
// The statement without its order; filter null lists every line of the item.
ListStatement statement(const db::Connection &connection, int goodsId, const GoodsHistoryFilter *filter);
} // namespace GoodsHistoryQuery
