/*
 * Tells whether a document key still addresses the document it was read from. firstLineId finds
 * the id of a live line to carry in the key. lostText re-reads that line by id together with type,
 * number and trimmed full number, to tell whether it was deleted or cancelled. requireSameDocument
 * adds the same test to a list statement as an EXISTS condition. A key whose firstLineId is 0
 * passes both checks unchanged.
 */
#include "ledger/DocumentIdentity.h"

#include "database/Connection.h"

namespace DocumentIdentity {

namespace {
// The suffix keeps parameter names apart when these binds join a statement that has its own;
// requireSameDocument passes "L", giving :znakIdL and so on. The full number is trimmed because
// the column side is compared through RTRIM.
db::Binds lineBinds(const DocumentKey &key, const QString &suffix = QString())
{
    return {{QStringLiteral(":znakId") + suffix, key.firstLineId},
            {QStringLiteral(":znakTyp") + suffix, key.type},
            {QStringLiteral(":znakNumer") + suffix, key.number},
            {QStringLiteral(":znakNrPelny") + suffix, key.fullNumber.trimmed()}};
}
} // namespace

int firstLineId(const db::Connection &connection, const DocumentKey &key)
{
    // MIN gives the lowest id among the document's live lines; COALESCE turns no line into 0. The
    // pending-edit column is not tested.
    return connection
        .scalar(QStringLiteral("SELECT COALESCE(MIN(dok_id), 0) FROM dokumenty "
                               "WHERE dok_typ = :typ AND dok_numer = :numer AND RTRIM(dok_nrpelny) = :nrPelny "
                               "AND dok_status <> -1"),
                {{QStringLiteral(":typ"), key.type},
                 {QStringLiteral(":numer"), key.number},
                 {QStringLiteral(":nrPelny"), key.fullNumber.trimmed()}})
        .toInt();
}

std::optional<QString> lostText(const db::Connection &connection, const DocumentKey &key)
{
    if (key.firstLineId == 0)
        return std::nullopt;
    auto q = connection.exec(QStringLiteral("SELECT dok_status FROM dokumenty%1 "
                                            "WHERE dok_id = :znakId AND dok_typ = :znakTyp AND dok_numer = :znakNumer "
                                            "AND RTRIM(dok_nrpelny) = :znakNrPelny")
                                 .arg(connection.dialect().lockingReadHint()),
                             lineBinds(key));
    // The status is taken before finish() releases the query.
    const bool found = q.next();
    const int status = found ? q.value(0).toInt() : 0;
    q.finish();
    // A missing line (its id, type, number or full number no longer matching) reads as changed
    // elsewhere; a line with status -1 reads as cancelled elsewhere.
    if (!found)
        return changedElsewhereText(key.fullNumber.trimmed());
    if (status == -1)
        return cancelledElsewhereText(key.fullNumber.trimmed());
    return std::nullopt;
}

void requireSameDocument(ListStatement &statement, const DocumentKey &key)
{
    if (key.firstLineId == 0)
        return;
    statement.where(QStringLiteral("EXISTS (SELECT 1 FROM dokumenty znak WHERE znak.dok_id = :znakIdL "
                                   "AND znak.dok_typ = :znakTypL AND znak.dok_numer = :znakNumerL "
                                   "AND RTRIM(znak.dok_nrpelny) = :znakNrPelnyL AND znak.dok_status <> -1)"),
                    lineBinds(key, QStringLiteral("L")));
}

} // namespace DocumentIdentity

QString cancelledElsewhereText(const QString &fullNumber)
{
    return QStringLiteral("Dokument : %1 został już anulowany na innym stanowisku.").arg(fullNumber);
}

QString changedElsewhereText(const QString &fullNumber)
{
    return QStringLiteral("Dokument : %1 został zmieniony na innym stanowisku.").arg(fullNumber);
}
