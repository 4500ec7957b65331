#pragma once

#include "database/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// The eight analyses of the analyses page, by their item index in the analysis list.
enum TAnalysisKind : int {
    akNone = -1,
    akIssuedToEmployee = 0,
    akReceivedFromEmployee = 1,
    akEmployeeTools = 2,
    akStockShortage = 3,
    akEmployeesWithGoods = 4,
    akGoodsTurnover = 5,
    akStockValue = 6,
    akEmployeeOutstanding = 7,
};

// What one run asks for; each analysis reads only its own inputs.
struct AnalysisRequest {
    int kind = akNone;
    std::optional<int> employeeId = {}; // 0, 1, 2, 7; none: all employees
    std::optional<QDate> from = {};     // 0, 1 (period optional), 5
    std::optional<QDate> to = {};
    int goodsId = 0;                    // 4
    QString codeText = {};              // 5 and 6: part of the goods code
    QString nameText = {};              // 5 and 6: part of the goods name
    bool archived = false;              // 3: archived goods too
    // 2: the outside statement, before and after the employee condition; the same rows in the
    // form faster to the last row, when its files are there (empty when not).
    QString toolsHead = {};
    QString toolsTail = {};
    QString toolsWholeHead = {};
    QString toolsWholeTail = {};
};

// One statement with its values; the decimal columns show two places.
struct AnalysisStatement {
    QString sql;
    db::Binds binds;
    QStringList decimalColumns;
    // The same rows in the same order from a statement that is faster when every row is needed
    // (the export, a header sort) and slower to its first rows; empty when sql is both.
    QString wholeSql;
};

namespace AnalysisQuery {

// The titles of the analysis list, in item order.
QStringList titles();
// The two outside files of analysis 2 for this engine (under the program folder).
QString employeeToolsHeadFile(const db::Dialect &dialect);
QString employeeToolsTailFile(const db::Dialect &dialect);
// The outside statement of analysis 2 in its form for every row (the export, a header sort):
// the same rows in the same order, faster to the last row. Optional.
QString employeeToolsWholeHeadFile(const db::Dialect &dialect);
QString employeeToolsWholeTailFile(const db::Dialect &dialect);
// Reads the outside statements of analysis 2 into the request (its form for every row when both
// of its files are there).
void readEmployeeTools(AnalysisRequest &request, const db::Dialect &dialect);
// Reads an outside statement file: a byte-order mark decides the encoding, else UTF-8;
// whole-line comments are dropped (a quote in one would hide the bound names after it).
QString readStatementFile(const QString &path);

// Builds the statement of the request's analysis; throws AppError for an unknown kind.
AnalysisStatement build(const AnalysisRequest &request, const db::Connection &connection);

} // namespace AnalysisQuery
