#pragma once

#include "database/ListStatement.h"
#include "database/Connection.h"
#include "ledger/StockFigures.h"

#include <QString>
#include <optional>

// One issue (DWT) or take-back (DPT) of the simplified lending screen: a one-line document.
struct LendingRequest {
    int type = 0;        // dtDWT or dtDPT
    int goodsId = 0;
    QString goodsCode;
    QString goodsName;
    int quantity = 0;    // as chosen, above 0
    int employeeId = 0;
    QString userCode;
};

struct LendingOutcome {
    bool written = false;
    std::optional<WriteRefusal> refusal; // the stock check refused; nothing was written
    int number = 0;
    QString fullNumber;
};

namespace LendingDocument {

// The refusal box of a type when the quantity is short by `missing` pieces.
WriteRefusal shortfall(int type, const QString &goodsName, qint64 missing);

// In one serialised transaction: the stock check of the goods item (available for an issue, what
// the employee holds for a take-back), the next number of the type and the insert, all dated by
// the server's date read once.
LendingOutcome write(const db::Connection &connection, const LendingRequest &request);

// The goods list of the lending screen, without its order: code, name, warehouse, available and
// issued figures, EAN and location; only the goods with pieces available when availableOnly.
ListStatement goodsList(bool availableOnly);

} // namespace LendingDocument
