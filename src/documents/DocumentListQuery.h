#pragma once

#include "database/ListStatement.h"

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
// The list's order when no header sorts it: by date, newest at the bottom.
QString defaultOrder();
// A field of the list as it is named in an order clause.
QString quotedField(const QString &field);
} // namespace DocumentListQuery
