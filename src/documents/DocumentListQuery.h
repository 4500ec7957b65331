#pragma once

#include "common/ListStatement.h"

#include <optional>

namespace db {
class Dialect;
}

// What the filter panel of the document list asks for.
struct DocumentListFilter {
    int type = 0;                 // dok_typ, 0 all types
    bool showBuffered = true;     // buffered documents besides approved ones
    std::optional<int> day, month, year; // the day the document was saved (dok_dzien, ...)
    bool byEmployee = false;
    int employeeId = 0;           // with byEmployee: the employee, 0 all employees, -1 none chosen
};

// The document list: one row per live document with the fields NumerDok, Dokument,
// "Data dokumentu", Status, typ, TypStr and Pracownik.
namespace DocumentListQuery {
// The statement without its order; filter null lists every live document.
ListStatement statement(const db::Dialect &dialect, const DocumentListFilter *filter);
// Order of a header sort state: 0 the default order (by date), 1 the field ascending, 2 descending.
QString orderBy(const QString &field, int state);
QString defaultOrder();
} // namespace DocumentListQuery
