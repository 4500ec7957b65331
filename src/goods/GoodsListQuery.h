#pragma once

#include "database/ListStatement.h"

#include <QString>
#include <QStringList>
#include <optional>

// Field names of the goods list (the aliases of its statement); other screens read the
// current row by these names.
namespace GoodsListFields {
inline const QString Code = QStringLiteral("Kod towaru");
inline const QString Name = QStringLiteral("Nazwa towaru");
inline const QString HeldByEmployee = QStringLiteral("Ilosc u pracownika");
inline const QString Warehouse = QStringLiteral("Ilosc w magazynie");
inline const QString Available = QStringLiteral("Dostępne");
inline const QString Held = QStringLiteral("Ilosc wydana");
inline const QString Min = QStringLiteral("Ilosc min.");
inline const QString Max = QStringLiteral("Ilosc max.");
inline const QString Ean = QStringLiteral("EAN");
inline const QString Rack = QStringLiteral("Regał");
inline const QString Shelf = QStringLiteral("Półka");
inline const QString Column = QStringLiteral("Kolumna");
inline const QString Status = QStringLiteral("Status");
inline const QString Id = QStringLiteral("tow_id");
inline const QString Price = QStringLiteral("tow_Cena");
inline const QString EntryDate = QStringLiteral("DataWpr");
inline const QString Number = QStringLiteral("Numer");
} // namespace GoodsListFields

// What the filter panel holds, as typed.
struct GoodsListFilters {
    QString code, name, ean;
    QString rack, shelf, column;
    bool allGoods = false;  // also goods whose available quantity is not above zero
    bool archived = false;  // also archived goods
};

// What the goods list is built for.
enum class GoodsListPurpose {
    Browse,                // the goods register: the filter panel's check boxes lift the default restrictions
    PickForNewDocument,    // a new document picks goods: only what its type may take
    PickForStoredDocument, // a stored document picks goods: its own lines count as not yet written
};

// Everything the goods list statement depends on.
struct GoodsListRequest {
    GoodsListPurpose purpose = GoodsListPurpose::Browse;
    int docType = 0;           // type of the document that picks (the pick purposes)
    int employeeId = 0;        // its employee, 0 none
    QString documentNumber;    // full number of the stored document (PickForStoredDocument)
    bool applyFilters = false;
    GoodsListFilters filters;
};

// Order of the list: a field of the list (empty = by name), ascending or descending.
struct GoodsListOrder {
    QString field;
    bool descending = false;
};

// Builds the goods list statement. Two shapes give the same rows and figures:
// - per row: each figure is a correlated sum over the document lines of that item (the
//   covering index on the lines by goods id); walking an index of the goods in the list's order
//   (name, code, EAN), the first rows come without summing the whole document table;
// - grouped: one pass over the live lines grouped by goods, joined to the goods; faster
//   when every row is needed (the whole list, or an order that no index of the goods gives).
// In an order that no index gives, the first rows have a form of their own (firstRows).
class GoodsListQuery {
public:
    enum class Shape { PerRow, Grouped };

    // Fields of the grid's columns in their order (the 14 visible columns).
    static const QStringList &gridFields();
    // Header text of a grid field.
    static QString header(const QString &field);
    static bool isFigure(const QString &field);

    // The shape that serves this order's first rows fastest.
    static Shape shapeFor(const GoodsListOrder &order);

    // Throws AppError with the text for the user when a rack, shelf or column filter is
    // not a whole number.
    static ListStatement build(const db::Dialect &dialect, const GoodsListRequest &request, const GoodsListOrder &order);
    static ListStatement build(const db::Dialect &dialect, const GoodsListRequest &request, const GoodsListOrder &order,
                               Shape shape);
    // The first `rows` rows of the list in an order that no index of the goods gives: the same rows
    // in the same order as the first `rows` of the grouped shape (ties included), and no more. The
    // order's key, with the figures that the restrictions test, is summed once per goods item to
    // choose the rows; their other figures are summed for them alone. None where the per-row shape
    // gives the first rows quickly itself, or on an engine whose statements cannot take a row limit.
    static std::optional<ListStatement> firstRows(const db::Dialect &dialect, const GoodsListRequest &request,
                                                  const GoodsListOrder &order, int rows);
    // Whether the statement computes the employee's holding (else that column is 0).
    static bool showsEmployeeHolding(const GoodsListRequest &request);

    // A filter number as typed: nullopt when blank; throws AppError naming the field
    // when it is not a whole number.
    static std::optional<int> filterNumber(const QString &text, const QString &fieldCaption);
};
