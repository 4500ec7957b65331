#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class QAbstractItemModel;

// Writes a grid's rows to a new .xlsx workbook (libxlsxwriter): the header row, then every
// row of the model in its order. The file is written beside the target and renamed over it,
// so a failure keeps the old file and throws AppError with the reason; the temporary files that
// killed exports of the same name left beside it are removed first.
namespace XlsxExport {

enum class CellKind {
    Auto,    // by the value: numbers as numbers, dates as dates, the rest as text
    Text,
    Decimal, // a number shown with two places
    Date,    // a date (and time) cell, also from the database's date text
};

struct Column {
    int section = 0;  // model column
    QString header;
    CellKind kind = CellKind::Auto;
};

// Rows of a sheet below its header row.
inline constexpr int MaxRows = 1048575;

// The library's words for its error code; a file error also names the system's cause (errno).
QString errorText(int error, int systemError);
// Whether a value is written as a number (integers and floating point).
bool isNumber(const QVariant &value);
// Every column of the model, headed by its header text.
QList<Column> columnsOf(const QAbstractItemModel &model);
// The name with the .xlsx extension (".xls" becomes ".xlsx"; readers refuse xlsx named .xls).
QString withXlsxSuffix(const QString &path);
// The rows handed to the writer, one at a time: a column's section is the source's column.
class Rows {
public:
    virtual ~Rows() = default;
    // Moves to the next row; false after the last.
    virtual bool next() = 0;
    virtual QVariant value(int section) const = 0;
    // The rows in all when `read` have been read: the rest is read without being kept.
    virtual qint64 total(qint64 read) = 0;
};

// Writes the rows that the model holds (fetch them all first).
void write(const QString &path, const QAbstractItemModel &model, const QList<Column> &columns);
// Writes the rows of a source as it steps through them, without holding them.
void write(const QString &path, Rows &rows, const QList<Column> &columns);

} // namespace XlsxExport
