#pragma once

namespace db {
class Connection;
}

// Next number of a document type: the greatest number among the type's live lines
// plus one, 1 for a type without live lines. Cancelled lines do not count, so the
// number of a cancelled highest document is taken again. Call it inside the
// transaction that inserts the document: the read locks the type's numbering.
int nextDocumentNumber(const db::Connection &connection, int type);
