#pragma once

#include "ledger/DocumentIdentity.h"
#include "ledger/StockFigures.h"

#include <QDateTime>
#include <QString>
#include <optional>

// What a cancel did: the lines it changed (none when the document was cancelled meanwhile
// elsewhere), or why it refused (documentLost: the key's document is no longer the one read).
struct CancelOutcome {
    int linesChanged = 0;
    std::optional<WriteRefusal> refusal;
};

// Cancels the live lines of one document (status -1), recording who cancelled it and
// when; lines cancelled earlier keep their audit values. Refused, with nothing written,
// when the cancel would drive today's stock below zero (a receipt already issued onwards,
// an issue already taken back), or when the key's document is no longer the one it was read from.
CancelOutcome cancelDocument(const db::Connection &connection, const DocumentKey &document, const QString &userCode,
                             const QDateTime &when);
