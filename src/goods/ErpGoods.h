#pragma once

#include <QDate>
#include <QString>

namespace db {
class Connection;
}

// Goods of the ERP in the goods register: the look-up by code and the goods item added for
// an ERP code that the register lacks. Both run inside the caller's transaction.
namespace ErpGoods {

// Id of the goods item with this code as the server compares codes (case and trailing blanks
// ignored); the lowest id when the code is held twice; 0 when none. The read holds the code
// against other writers until the transaction ends.
int findByCode(const db::Connection &connection, const QString &code);

struct NewGoods {
    QString code;
    QString name;
    int erpId = 0;      // tow_cdnXL
    QDate entryDate;    // entry and change date
    QString userCode;   // entry and change user
};

// Adds the goods item unless the register holds its code: number 0, zero quantity, minimum and
// maximum, an empty EAN, rack, shelf and column 0, not archived, no category or description,
// price 0. Returns the id of the new item, or 0 when the code was there.
int addIfMissing(const db::Connection &connection, const NewGoods &goods);

} // namespace ErpGoods
