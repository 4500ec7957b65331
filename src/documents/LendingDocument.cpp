#include "documents/LendingDocument.h"

#include "common/AppError.h"
#include "ledger/DocumentLineInsert.h"
#include "ledger/DocumentNumbering.h"
#include "ledger/DocumentTypes.h"
#include "documents/NewDocumentSave.h"

#include <QDate>

namespace LendingDocument {

// missing is the requested quantity minus the figure; a request of 5 against 3 gives 2. Any type
// other than dtDWT gets the second text.
WriteRefusal shortfall(int type, const QString &goodsName, qint64 missing)
{
    if (type == dtDWT)
        return {QStringLiteral("Nie ma tyle dostępnego towaru:\n") + goodsName + QStringLiteral(" - jest mniej o ") +
                    QString::number(missing) + QStringLiteral(" sztuk.") + QStringLiteral("\nZmniejsz ilość wydanego towaru."),
                QStringLiteral("Brak dostępnego towaru"), MsgIcon::Warning};
    return {QStringLiteral("Pracownikowi wydano mniejszą ilość towaru:\n") + goodsName + QStringLiteral(" - o ") +
                QString::number(missing) + QStringLiteral(" sztuk.") + QStringLiteral("\nZmniejsz ilość przyjętego towaru."),
            QStringLiteral("Nie wydano tyle towaru"), MsgIcon::Warning};
}

namespace {

// The figure that the request is checked against, read so that it holds until the transaction ends.
qint64 figure(const db::Connection &connection, const LendingRequest &r)
{
    const QString hint = connection.dialect().lockingReadHint();
    // For dtDWT the figure is the sum of the quantities of every line of this goods whose status
    // is not -1, across all employees. The BIGINT cast keeps the sum from overflowing, and
    // COALESCE gives 0 when there are no rows.
    if (r.type == dtDWT)
        return connection
            .scalar(QStringLiteral("SELECT COALESCE(SUM(CAST(dok_ilosc AS BIGINT)), 0) FROM dokumenty%1"
                                   " WHERE dok_towid = :towId AND dok_status <> -1")
                        .arg(hint),
                    {{QStringLiteral(":towId"), r.goodsId}})
            .toLongLong();
    // For dtDPT only types 1 and 2 of this employee count, and the sum is negated: rows of -5 and
    // +2 give a figure of 3.
    return connection
        .scalar(QStringLiteral("SELECT COALESCE(-SUM(CAST(dok_ilosc AS BIGINT)), 0) FROM dokumenty%1"
                               " WHERE dok_towid = :towId AND dok_status <> -1 AND dok_typ IN (1, 2)"
                               " AND dok_pracid = :pracId")
                    .arg(hint),
                {{QStringLiteral(":towId"), r.goodsId}, {QStringLiteral(":pracId"), r.employeeId}})
        .toLongLong();
}

} // namespace

// Type and quantity are checked before any transaction starts. Refusals found inside the
// transaction come back in out.refusal with written false, not as exceptions.
LendingOutcome write(const db::Connection &connection, const LendingRequest &r)
{
    if (r.type != dtDWT && r.type != dtDPT)
        throw AppError(QStringLiteral("Nieznany rodzaj dokumentu: %1").arg(r.type));
    if (r.quantity <= 0)
        throw AppError(QStringLiteral("Błędna ilość towaru: %1").arg(r.quantity));
    LendingOutcome out;
    connection.transaction([&] {
        // The list was filled at sign-in: the employee may have been archived or deleted elsewhere since.
        if (r.type == dtDWT) {
            const QString gone = NewDocumentSave::employeeGone(connection, r.employeeId);
            if (!gone.isEmpty()) {
                out.refusal = WriteRefusal{gone, QStringLiteral("Nowy dokument"), MsgIcon::Warning};
                // Returning from the lambda leaves this transaction with no line inserted.
                return;
            }
        }
        const qint64 have = figure(connection, r);
        // A request equal to the figure passes; only a larger one is refused.
        if (have < r.quantity) {
            out.refusal = shortfall(r.type, r.goodsName, r.quantity - have);
            return;
        }
        // The number and the date are taken only after every check has passed.
        out.number = nextDocumentNumber(connection, r.type);
        const ServerDate date = NewDocumentSave::readServerDate(connection);
        out.fullNumber = DocumentTypes::fullNumber(r.type, out.number, date.month, date.year);
        const QVariant day = connection.dateValue(QDate(date.year, date.month, date.day));
        // The quantity is stored with the type's sign, and the same day value fills both date
        // fields.
        insertDocumentLine(connection, {r.type, out.fullNumber, out.number, date.year, date.month, date.day, day,
                                        r.goodsId, r.goodsCode, r.goodsName,
                                        qint64(DocumentTypes::sign(r.type)) * r.quantity, r.employeeId,
                                        int(docBuffer), day, r.userCode});
        out.written = true;
    });
    return out;
}

// Each row carries the warehouse, available and held figures built by StockFigures for its tow_id,
// and rows with a negative id are left out. With availableOnly set, a filter keeps only goods
// whose available figure is above zero.
ListStatement goodsList(bool availableOnly)
{
    ListStatement s(QStringLiteral("SELECT tow_id, RTRIM(tow_kod) AS \"Kod towaru\", tow_nazwa AS \"Nazwa towaru\","
                                   " %1 AS \"Magazyn\", %2 AS \"Dostępne\", %3 AS \"Wydane\","
                                   " COALESCE(tow_ean, '') AS EAN, tow_regal AS \"Regał\","
                                   " tow_polka AS \"Półka\", tow_aleja AS \"Kolumna\""
                                   " FROM towary WHERE tow_id > -1")
                        .arg(StockFigures::warehouse(QStringLiteral("tow_id")),
                             StockFigures::available(QStringLiteral("tow_id")),
                             StockFigures::held(QStringLiteral("tow_id"))));
    if (availableOnly)
        s.where(StockFigures::available(QStringLiteral("tow_id")) + QStringLiteral(" > 0"));
    return s;
}

} // namespace LendingDocument
