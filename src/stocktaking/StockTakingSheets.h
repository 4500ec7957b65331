#pragma once

#include "database/ListStatement.h"
#include "stocktaking/CollectorReadings.h"

#include <QString>
#include <functional>

namespace db {
class Connection;
class Dialect;
}

// Stock-taking sheets and their lines: numbering, the collector merge, the hand entry and the
// closing into a stock-difference document. Each write is one transaction that first reads
// the sheet open under the locking read, so that two workstations never both change a sheet
// that one of them closes.
namespace StockTakingSheets {

inline const QString sheetClosedText = QStringLiteral("Arkusz jest już zamknięty.");
inline const QString noGoodsText = QStringLiteral("<brak w bazie>");
constexpr int sessionLimit = 10000000;

struct NewSheet {
    int id = 0;
    int number = 0;
    int year = 0;
    QString fullNumber;
};

// Every sheet as the stock-taking list shows it (its id, year, status and number hidden there).
ListStatement sheetList();
// The lines of a sheet as its editor shows them, in the order they were added (are_Id hidden there).
ListStatement sheetLines(int sheetId);

// "AI/" + the number with at least two digits + "/" + the year.
QString fullNumber(int number, int year);

// Numbers the sheet (the year's greatest number + 1, read under the lock) and inserts it open.
NewSheet createSheet(const db::Connection &connection, int year, int rack, int shelf, const QString &userCode);

// A counted quantity typed by hand: a whole number from 0 to 2147483647; false otherwise.
bool parseCounted(const QString &text, int &value);

// Replaces the counted quantity of one line of an open sheet; false (nothing written) when
// the sheet is closed.
bool setCounted(const db::Connection &connection, int sheetId, int lineId, int counted, const QString &userCode);

enum class ImportOutcome { Imported, SheetClosed, Abandoned };

// Stages the readings, merges them into the sheet (a scan adds to the line made under the EAN
// that was read, else to its goods item's line; one line per goods item, or per EAN that no goods
// item carries) and removes the staging rows, all in one transaction. beforeCommit
// runs last inside it; when it returns false nothing lands (Abandoned).
ImportOutcome importReadings(const db::Connection &connection, int sheetId, const QList<CollectorReading> &readings,
                             const QString &userCode, const std::function<bool()> &beforeCommit = {});

// The statements of the merge (bound :ses, :ark, :czas, :ope; the staged readings grouped once
// into a table of the connection's own, merged from it, the table dropped), of the closing of a
// sheet and of its DRM document, as the program runs them.
QStringList mergeStatements(const db::Dialect &dialect);
QString closeStatement();
QString documentStatement();

// The merge of one staged session into the sheet; runs inside the caller's transaction.
void mergeSession(const db::Connection &connection, int sheetId, int session, const QString &userCode);

struct CloseOutcome {
    bool closed = false;  // false: the sheet was already closed, nothing written
    int documentNumber = 0; // number of the DRM document, 0 when the sheet had no difference
    int documentLines = 0;
};

// Closes an open sheet and writes its differences as one DRM document, in one transaction; the
// first line of a goods item made under an EAN also books the lines made under that EAN when no
// item carried it.
CloseOutcome closeSheet(const db::Connection &connection, int sheetId, const QString &userCode);

} // namespace StockTakingSheets
