#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

// Writes a table to a new .xlsx workbook (one sheet, a header row, then the rows) in the
// library's constant-memory mode: rows go to the file as they are written.
namespace XlsxExport {

enum class CellKind {
    Text,   // always text (codes with leading zeros stay as typed)
    Number, // a number when the value is one, else text
    Money,  // a number with two decimals
};

struct Column {
    QString header;
    CellKind kind = CellKind::Text;
};

// The file name with the .xlsx extension (an .xls or missing extension replaced or added).
QString withXlsxSuffix(const QString &fileName);

// Writes rowCount rows; value(row, column) gives each cell. On failure throws AppError with
// the library's error text and leaves no file behind.
void write(const QString &fileName, const QString &sheetName, const QList<Column> &columns, int rowCount,
           const std::function<QVariant(int row, int column)> &value);

} // namespace XlsxExport
