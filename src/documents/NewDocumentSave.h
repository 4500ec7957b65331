#pragma once

#include "database/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// One line of a new document as the sheet holds it: the goods item and the quantity as typed.
struct NewDocLine {
    QString goodsId;
    QString code;
    QString name;
    QString quantity;
};

// Everything the save of a new document takes from the sheet and the main window.
struct NewDocumentData {
    int type = 0;             // 1 DPT, 2 DWT, 3 DPZ, 4 DRT
    QString employeeId;       // prc_id of the picked employee
    QString employeeCode;     // code in the employee box
    QList<NewDocLine> lines;
    bool buffer = true;       // "Bufor": status 0, else 1
    QDate documentDate;       // the sheet's document date
    QString userCode;
    bool withScrapping = false; // a take-back followed by its scrapping document
};

// What a save wrote, or why it refused.
struct NewDocumentOutcome {
    bool written = false;
    QString refusal;          // report of a stock check that failed inside the save
    QString refusalCaption;
    int number = 0;
    QString fullNumber;
    int firstLineId = 0;      // the document's first line (DocumentKey::firstLineId)
    int scrapNumber = 0;
    QString scrapFullNumber;
};

// Server clock as read once by a save.
struct ServerDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// Checks, numbering and the inserts of a new document, without any widget.
namespace NewDocumentSave {

// Message of the quantity test of a type.
QString quantityMessage(int type);
// Index of the first line whose quantity is not a whole number above 0, or -1.
int firstBadQuantity(const QList<NewDocLine> &lines);

// Available quantity of every goods item of the lines against the sum of its lines' quantities.
// True when nothing is short; otherwise false with the report. With locking, the reads hold
// the goods item's lines against other writers until the transaction ends.
bool CheckGoodsAvailable(const db::Connection &connection, const QList<NewDocLine> &lines, QString &report,
                         bool locking = false);
// What the employee (by id) holds of every goods item of the lines against the sum of its lines' quantities.
bool CheckEmployeeHolds(const db::Connection &connection, const QList<NewDocLine> &lines, const QString &employeeId,
                        QString &report, bool locking = false);
// The stock test of the type: true when it passes (DPZ has none); otherwise the report and its caption.
bool checkStock(const db::Connection &connection, const NewDocumentData &doc, QString &report, QString &caption,
                bool locking = false);

// Why the employee (by id) may no longer get documents (archived or deleted elsewhere), or empty
// when he may. Read under the locking read, for a writer's transaction.
QString employeeGone(const db::Connection &connection, int employeeId);

// The goods item that a scanned EAN adds to the sheet: the lowest id of the items carrying the
// code (archived ones too), as a line without its quantity; nullopt when no item carries it.
std::optional<NewDocLine> goodsByEan(const db::Connection &connection, const QString &ean);

// Today's date on the server clock.
ServerDate readServerDate(const db::Connection &connection);

// Saves the document (and its scrapping document) in one transaction: stock test, numbers,
// every line. Nothing is written when it refuses or fails; a failing statement throws.
NewDocumentOutcome save(const db::Connection &connection, const NewDocumentData &doc);

} // namespace NewDocumentSave
