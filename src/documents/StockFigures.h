#pragma once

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
} // namespace StockFigures
