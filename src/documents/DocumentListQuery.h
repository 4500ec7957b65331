#pragma once

#include "common/Records.h"
#include "database/ListStatement.h"

#include <optional>

class QSqlRecord;

namespace db {
class Connection;
class Dialect;
} // namespace db

// What the filter panel of the document list asks for.
struct DocumentListFilter {
    int type = 0;                 // dok_typ, 0 all types
    bool showBuffered = true;     // buffered documents besides approved ones
    std::optional<int> day, month, year; // the day the document was saved (dok_dzien, ...)
    bool byEmployee = false;
    int employeeId = 0;           // with byEmployee: the employee, 0 all employees, -1 none chosen
};

// The document list: one row per live document with the fields NumerDok, Dokument,
// "Data dokumentu", Status, typ, TypStr and Pracownik, and IdPierwszejPozycji (not shown), the
// dok_id of its first listed line, which its key carries.
// A document as a row of the list shows it: the key to address it by, and the date and status
// the sheet shows from the row.
struct ListedDocument {
    DocumentKey key;
    QVariant date;
    QString status;
};

namespace DocumentListQuery {
// The statement without its order; filter null lists every live document.
ListStatement statement(const db::Dialect &dialect, const DocumentListFilter *filter);
// The list's order when no header sorts it: by date, newest at the bottom.
QString defaultOrder();
// A field of a row of the list by its name (letter case ignored); throws db::DbError naming a missing field.
QVariant field(const QSqlRecord &row, const QString &name);
// The document of a row of the list, as the row was read; throws db::DbError naming a missing field.
DocumentKey keyOfRow(const QSqlRecord &row);
// The document of a row with its date and status; throws db::DbError naming a missing field.
ListedDocument listedOfRow(const QSqlRecord &row);
// A field of the list as it is named in an order clause.
QString quotedField(const QString &field);

// The list in its date order read from its end, a page at a time: a page is the rows of the
// documents dated from one date (every document of that date) up to the earliest date held. The
// date is found by walking the lines' date index back from the end, whatever the filter.
class DatePages {
public:
    // Whether the engine of the connection reads the list so (else the list is read whole).
    static bool available(const db::Connection &connection);
    // Filter none: every live document.
    DatePages(const db::Connection &connection, std::optional<DocumentListFilter> filter);

    // The date from which at least `rows` rows of the list lie before `before` (null: the list's
    // end), as far as the last `window` lines before it show; none when they show fewer rows.
    std::optional<QVariant> pageStart(const QVariant &before, int rows) const;
    // The rows of the documents dated from `from` up to `before` (null: to the list's end), in the
    // list's order.
    ListStatement page(const QVariant &from, const QVariant &before) const;
    // Every row before `before` (null: the whole list), in the list's order.
    ListStatement rest(const QVariant &before) const;

    // Lines of the date index that one walk looks at, at most.
    static constexpr int window = 100000;
    // The least rows of a first screen, and a page read on scrolling up in screens.
    static constexpr int leastScreen = 40;
    static constexpr int pageScreens = 8;

private:
    const db::Connection &m_connection;
    std::optional<DocumentListFilter> m_filter;
};
} // namespace DocumentListQuery
