/*
 * Archives or deletes one goods item, each inside a single transaction so that its check and its
 * write run together; both return an empty string when done, or one of the header's refusal texts.
 * Archiving is refused while the item's warehouse figure is above zero, and deleting is refused
 * while any live document line names the item.
 */
#include "goods/GoodsRemoval.h"

#include "common/Clock.h"
#include "database/Connection.h"
#include "database/Dialect.h"
#include "ledger/StockFigures.h"

#include <QSqlQuery>

namespace GoodsRemoval {

QString archive(const db::Connection &db, int goodsId, const QString &userCode)
{
    QString refusal;
    // A return inside the lambda only leaves the transaction body, so a set refusal means nothing
    // was written.
    db.transaction([&] {
        const db::Binds id{{QStringLiteral(":towId"), goodsId}};
        // The warehouse figure is a subquery expression over the item's live lines in types 3 to
        // 5, bound to :towId; a figure of zero or below allows archiving.
        if (db.scalar(QStringLiteral("SELECT ") + StockFigures::warehouse(QStringLiteral(":towId")), id).toLongLong() > 0) {
            refusal = stillInWarehouse;
            return;
        }
        db.exec(QStringLiteral("UPDATE towary SET tow_archiwum = 1, tow_ModData = :mod, tow_ModUserKod = :modUser"
                               " WHERE tow_id = :towId"),
                {{QStringLiteral(":mod"), db.dateValue(Clock::today())},
                 {QStringLiteral(":modUser"), userCode},
                 {QStringLiteral(":towId"), goodsId}});
    });
    return refusal;
}

QString remove(const db::Connection &db, int goodsId)
{
    QString refusal;
    db.transaction([&] {
        const db::Binds id{{QStringLiteral(":towId"), goodsId}};
        // Live lines are those with a status other than -1. They are counted with the dialect's
        // locking read hint within the same transaction as the delete.
        const qint64 lines = db.scalar(QStringLiteral("SELECT COUNT(*) FROM dokumenty%1"
                                                      " WHERE dok_status <> -1 AND dok_towid = :towId")
                                           .arg(db.dialect().lockingReadHint()),
                                       id)
                                 .toLongLong();
        if (lines != 0) {
            refusal = hasDocumentLines;
            return;
        }
        auto q = db.exec(QStringLiteral("DELETE FROM towary WHERE tow_id = :towId"), id);
        // When no row, or any count other than one, is deleted, the item is taken as already
        // removed at another workstation.
        if (q.numRowsAffected() != 1)
            refusal = goneElsewhere;
    });
    return refusal;
}

} // namespace GoodsRemoval
