#pragma once

#include <QList>
#include <QString>

// The stock figures of one goods item, summed from the live lines (status not -1) of
// the document table; no figure is kept anywhere else. Each function returns an SQL
// expression (a scalar subquery in brackets) for the goods id given by goodsIdExpr,
// e.g. "tow_id" in a goods list or ":towId" in a check.
namespace StockFigures {
// Sum over all types: "Dostępne".
QString available(const QString &goodsIdExpr);
// Sum over types 3, 4, 5: "Ilosc w magazynie".
QString warehouse(const QString &goodsIdExpr);
// Minus the sum over types 1, 2: "Ilosc wydana".
QString held(const QString &goodsIdExpr);
// Minus the sum over types 1, 2 of one employee's lines: "Ilosc u pracownika".
QString heldByEmployee(const QString &goodsIdExpr, const QString &employeeIdExpr);

// The same figures leaving out the lines of one stored document (its full number given
// by documentNumberExpr), as a picker of that document counts them.
QString availableOutsideDocument(const QString &goodsIdExpr, const QString &documentNumberExpr);
QString heldByEmployeeOutsideDocument(const QString &goodsIdExpr, const QString &employeeIdExpr,
                                      const QString &documentNumberExpr);

// All figures of every goods item in one pass over the live lines: a derived table with the
// columns dok_towid and the named figure columns below, one row per goods item that has
// live lines (an item without any has no row: its figures are 0).
QString totalsByGoods();
inline constexpr const char *TotalAvailable = "tot_dostepne";
inline constexpr const char *TotalWarehouse = "tot_magazyn";
inline constexpr const char *TotalHeld = "tot_wydane";
} // namespace StockFigures

// One document line as the stock figures see it.
struct StockLine {
    int type = 0;      // dok_typ
    int goodsId = 0;   // dok_towid
    int quantity = 0;  // dok_ilosc, signed
    int employeeId = 0;// dok_pracid
    int status = 0;    // dok_status
    int editState = 0; // dok_dousuniecia: every pending-edit state counts
};

// The same four figures computed from a list of lines; they must equal the SQL figures.
namespace StockFigures {
int available(const QList<StockLine> &lines, int goodsId);
int warehouse(const QList<StockLine> &lines, int goodsId);
int held(const QList<StockLine> &lines, int goodsId);
int heldByEmployee(const QList<StockLine> &lines, int goodsId, int employeeId);
} // namespace StockFigures
