#pragma once

#include "database/ListStatement.h"
#include "common/AppError.h"
#include "common/MessageKinds.h"
#include "common/Records.h"
#include "database/Connection.h"
#include "documents/DocumentCancel.h"
#include "ledger/StockFigures.h"

#include <QString>
#include <QVariant>
#include <optional>

// Header values that every line of a document repeats, kept from the opening so that
// a line can be added even when every line on the sheet was removed.
struct StoredDocumentHeader {
    DocumentKey key;
    QString typeLetters;
    int year = 0, month = 0, day = 0;
    QVariant documentDate; // dok_datadok as stored
    int employeeId = 0;
    int status = 0;
};

// What the quantity checks need of the line being typed.
struct QuantityLine {
    int lineId = 0;        // dok_id
    int goodsId = 0;       // dok_towid
    int employeeId = 0;    // dok_pracid
    QVariant documentDate; // dok_datadok as stored
    QString typeLetters;   // typString
};

// A refused quantity: the message box to show.
using QuantityRefusal = WriteRefusal;

// Viewing and editing of a stored document: the lines statement, the quantity rules,
// and the writes of a pending edit. A pending edit lives in the document table:
// dok_iloscold keeps the quantity before the first change, dok_dousuniecia marks lines
// removed (1) or added (2) in the edit; the commit makes it final, the undo reverses it.
// A pending edit belongs to the workstation that made it (dok_stanowisko holds the connection's
// workstation on every line it wrote): no other workstation writes the document meanwhile, and
// a commit or an undo settles only its own workstation's lines. Every write checks, inside its
// transaction, that the document is still live, still in the buffer and not edited elsewhere.
namespace StoredDocumentEdit {

// The lines file of the connection's engine: data/<engine>/TO726W8.dat in the program folder.
QString linesFile(const db::Connection &connection);
// The file's statement extended by the document's conditions and the line order; nothing of a
// document that took the number of the one the key was read from.
ListStatement linesStatement(const QString &fileText, const DocumentKey &key);

// The typed text as a whole number; throws AppError when it is not one. A number beyond
// 64 bits becomes the nearest 64-bit value, which the checks then refuse.
qint64 parseQuantity(const QString &typed);
// The quantity that the typed number n stores on a line of this type: issues and
// scrappings store a positive n negated.
qint64 storedQuantity(const QString &typeLetters, qint64 n);
// Checks n against the rules and limits of the line's type, counting the lines dated up to the
// document's date, and refuses a quantity whose stored form the column cannot hold; empty when accepted.
std::optional<QuantityRefusal> checkQuantity(const db::Connection &connection, const QuantityLine &line, qint64 n);
// Checks and, when accepted, writes the line's new quantity in one transaction, so that
// two workstations cannot both pass the limit for the same last piece. Beside the checks
// above, today's figures over all live lines must not fall below zero by the change.
std::optional<QuantityRefusal> changeQuantity(const db::Connection &connection, const DocumentKey &document,
                                              const QuantityLine &line, qint64 n);

// Marks a line removed in the pending edit; a line added in the same edit is deleted at once,
// unless its quantity has left the store since (then the refusal, and nothing is written).
std::optional<WriteRefusal> removeLine(const db::Connection &connection, const DocumentKey &document, int lineId);
// Adds a goods item as a line of the document: quantity 0, added in the pending edit. Refused
// when the goods item was deleted elsewhere since it was picked.
std::optional<WriteRefusal> addLine(const db::Connection &connection, const StoredDocumentHeader &header, int goodsId,
                                    const QString &goodsCode, const QString &goodsName, const QString &userCode);

struct LineValues;
// Makes the pending edit final. Changed: every line gets the status of the "Bufor" box and
// the audit values; unchanged: only the pending marks are cleared. Refused, with nothing
// written, when deleting the removed lines would drive today's stock below zero, and when
// ownEditLeft (this workstation left a pending edit in the document) but none of it is there any
// more: taken over and settled elsewhere, what was typed here is not in the document. An approval
// with linesAsRead (the lines as the sheet last read them) is refused, as a document to read
// again, when the document's lines are no longer those. On success *firstLineAfter gets the
// document's first line as the commit left it (it deletes removed lines).
std::optional<WriteRefusal> commit(const db::Connection &connection, const DocumentKey &key, bool changed,
                                   bool inBuffer, const QString &userCode, bool ownEditLeft = false,
                                   int *firstLineAfter = nullptr, const QList<LineValues> *linesAsRead = nullptr);
// Puts the lines back as they were before the pending edit; refused, with the pending edit
// left as it was, when that would drive today's stock below zero, and when ownEditLeft but
// nothing of this workstation's pending edit is there any more.
std::optional<WriteRefusal> undo(const db::Connection &connection, const DocumentKey &key, bool ownEditLeft = false);
// True when some live line of the document was written by this workstation's pending edit.
bool hasOwnPendingEdit(const db::Connection &connection, const DocumentKey &key);

// Why this workstation may not write the document's pending edit now (no longer the document the
// key was read from, cancelled, approved or edited at another workstation), or nothing; for use
// inside the write's transaction.
std::optional<WriteRefusal> documentRefusal(const db::Connection &connection, const DocumentKey &key);
// Makes the document's pending edit this workstation's as it is opened for editing: lines of an
// edit left by a program of the old kind (no workstation) become this one's. False, with nothing
// written, when another workstation has a pending edit of it, unless takeOver: then its lines
// become this workstation's too (the way out when that program ended during its edit).
bool claimPendingEdit(const db::Connection &connection, const DocumentKey &key, bool takeOver);
// What a workstation is told when it may not edit a document that another one is editing.
QString editedElsewhere(const QString &fullNumber);

// A line as the change test sees it.
struct LineValues {
    int goodsId = 0;
    int quantity = 0;
    int lineId = 0; // dok_id
    bool operator==(const LineValues &) const = default;
};
// True when some live line of the document carries a pending-edit mark (removed, added or
// with a kept quantity) or was written by this workstation's pending edit.
bool hasPendingMarks(const db::Connection &connection, const DocumentKey &key);
// The snapshot of a document as opened.
TDokument snapshot(bool inBuffer, const QList<LineValues> &lines);
// The change test: a line added or removed, no line left, a goods id or quantity that
// differs from the snapshot, or the "Bufor" box changed.
bool DocumentLinesChanged(const TDokument &snapshot, const QList<LineValues> &lines, bool inBuffer);

} // namespace StoredDocumentEdit
