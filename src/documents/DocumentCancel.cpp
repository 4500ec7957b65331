/*
 * Cancels a stored document by setting status -1 on its lines that are not cancelled yet, inside
 * StockFigures::refusableTransaction. The lambda first checks the document's identity, then a
 * WriteGuard watches the same lines while they are updated, and its shortfall report becomes the
 * refusal. A refused cancel reports zero lines changed.
 */
#include "documents/DocumentCancel.h"

#include <QSqlQuery>

CancelOutcome cancelDocument(const db::Connection &connection, const DocumentKey &document, const QString &userCode,
                             const QDateTime &when)
{
    // One condition serves both the guard and the UPDATE, so the guard watches exactly the rows
    // that are changed; because cancelled lines are left out, a second cancel changes 0 lines.
    const QString lines = QStringLiteral("dok_numer = :numer\n"
                                         "  AND dok_typ = :typ\n"
                                         "  AND dok_nrpelny = :nrPelny\n"
                                         "  AND dok_status <> -1");
    const db::Binds key{{QStringLiteral(":numer"), document.number},
                        {QStringLiteral(":typ"), document.type},
                        {QStringLiteral(":nrPelny"), document.fullNumber}};
    CancelOutcome out;
    out.refusal = StockFigures::refusableTransaction(connection, [&]() -> std::optional<WriteRefusal> {
        if (const auto lost = DocumentIdentity::lostText(connection, document))
            return WriteRefusal{*lost, QStringLiteral("Anulowanie dokumentu"), MsgIcon::Warning, true};
        // The guard is created before the UPDATE and read after it, when its shortfalls are turned
        // into the lambda's result.
        const StockFigures::WriteGuard guard(connection, lines, key);
        db::Binds binds = key;
        // The time is converted by the connection into the value its engine stores.
        binds.emplace_back(QStringLiteral(":kiedy"), connection.dateTimeValue(when));
        binds.emplace_back(QStringLiteral(":user"), userCode);
        auto q = connection.exec(QStringLiteral("UPDATE dokumenty\n"
                                                     "SET dok_status = -1, dok_ModData = :kiedy, dok_ModUserKod = :user\n"
                                                     "WHERE ") +
                                          lines,
                                      binds);
        out.linesChanged = q.numRowsAffected();
        return StockFigures::shortfallReport(guard.shortfalls());
    });
    // When the transaction is refused, the outcome reports no changed lines, even though the
    // UPDATE counted some.
    if (out.refusal)
        out.linesChanged = 0;
    return out;
}
