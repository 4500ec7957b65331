#pragma once

#include <QString>
#include <optional>

struct sqlite3;

namespace db {

class Connection;

// The embedded ERP stand-in: the two functions of the ERP's schema cdn, registered on the
// connection that holds the stand-in tables (their formats are described in data/README.md).
void registerErpStandIn(sqlite3 *handle);

// Gives the stand-in attached as cdn on an embedded ERP connection the ERP's tables that the
// program reads, empty; tables already there keep their rows. Nothing happens on a real server.
void createErpStandInTables(const Connection &erp);

namespace ErpStandIn {
// Printed number of a document: "<kind>-<number>/<two-digit year>[/<series>]", the kind
// named by the document type (1616 "RW", 1605 "PM", any other type its code).
QString documentNumber(int gidTyp, int number, int year, const QString &series);

// A document bar code: four digits of the document type, then one to nine digits of its number.
struct DocumentId {
    int gidNumer = 0;
    int gidTyp = 0;
};
std::optional<DocumentId> decodeBarcode(const QString &code);
} // namespace ErpStandIn

} // namespace db
