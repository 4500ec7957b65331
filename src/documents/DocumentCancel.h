#pragma once

#include "documents/StockFigures.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The document as the list addresses it: type, number and full number together.
struct DocumentKey {
    int type = 0;
    int number = 0;
    QString fullNumber;
};

// What a cancel did: the lines it changed (none when the document was cancelled meanwhile
// elsewhere), or why it refused.
struct CancelOutcome {
    int linesChanged = 0;
    std::optional<WriteRefusal> refusal;
};

// Cancels the live lines of one document (status -1), recording who cancelled it and
// when; lines cancelled earlier keep their audit values. Refused, with nothing written,
// when the cancel would drive today's stock below zero (a receipt already issued onwards,
// an issue already taken back).
CancelOutcome cancelDocument(const db::Connection &connection, const DocumentKey &document, const QString &userCode,
                             const QDateTime &when);

// The warning when a document was cancelled at another workstation since the list was read.
QString cancelledElsewhereText(const QString &fullNumber);
