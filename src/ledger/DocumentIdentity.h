#pragma once

#include "common/Records.h"
#include "database/ListStatement.h"

#include <QString>
#include <optional>

namespace db {
class Connection;
}

// A document is the one that was read, not only its type and number: when the document with the
// highest number of a type is cancelled, the next one of the type takes its number and, within
// the month, its full number. A key read with its document carries the dok_id of one of its
// lines; the line keeps its document's type, number and full number for as long as it exists,
// and its id is never given to another line.
namespace DocumentIdentity {

// The dok_id of the document's first live line, whatever its pending-edit state; 0 without one.
int firstLineId(const db::Connection &connection, const DocumentKey &key);

// Why the key no longer addresses the document it was read from: its line was cancelled (the
// document cancelled, its number perhaps given to the next one) or deleted by an edit committed
// elsewhere. Nothing while it still does, or when the key carries no line. Inside a write's
// transaction the line is read under the locking read, so that it stays as read until the commit.
std::optional<QString> lostText(const db::Connection &connection, const DocumentKey &key);

// Adds to a statement over dokumenty the condition that the key's line is still a live line of
// the key's document, so that the statement reads nothing of a document that took its number.
void requireSameDocument(ListStatement &statement, const DocumentKey &key);

} // namespace DocumentIdentity

// The warning when a document was cancelled at another workstation since it was read.
QString cancelledElsewhereText(const QString &fullNumber);
// The warning when a document was changed at another workstation since it was read.
QString changedElsewhereText(const QString &fullNumber);
