/*
 * Looks up goods rows by code and inserts a row for an ERP item when its code is not there yet.
 * addIfMissing runs the lookup first and treats 0 from it as no row.
 */
#include "goods/ErpGoods.h"

#include "database/Connection.h"

namespace ErpGoods {

int findByCode(const db::Connection &connection, const QString &code)
{
    // MIN gives one value even when several rows share the code, and the dialect's locking-read
    // hint goes after the table name.
    return connection
        .scalar(QStringLiteral("SELECT MIN(tow_id)\n"
                               "FROM towary%1\n"
                               "WHERE tow_kod = :kod")
                    .arg(connection.dialect().lockingReadHint()),
                {{QStringLiteral(":kod"), code}})
        .toInt();
}

int addIfMissing(const db::Connection &connection, const NewGoods &goods)
{
    // An existing code returns 0 without inserting anything.
    if (findByCode(connection, goods.code) != 0)
        return 0;
    // One converted date fills both the entry and the modification date, and one user code fills
    // both user columns; the other columns get fixed zeros and empty texts.
    const QVariant date = connection.dateValue(goods.entryDate);
    return connection
        .insertReturningKey(QStringLiteral("towary"),
                            QStringLiteral("tow_numer, tow_kod, tow_nazwa, tow_ilosc, tow_min, tow_max,\n"
                                           "tow_dataWpr, tow_idDok, tow_Ean, tow_cdnXL, tow_Regal, tow_polka,\n"
                                           "tow_aleja, tow_archiwum, tow_WprUserKod, tow_ModData,\n"
                                           "tow_ModUserKod, tow_kategoria, tow_Opis, tow_Cena"),
                            QStringLiteral("0, :kod, :nazwa, 0, 0, 0, :wpr, 0, '', :cdnXL, 0, 0,\n"
                                           "0, 0, :wprUser, :mod, :modUser, '', '', 0.00"),
                            QStringLiteral("tow_id"),
                            {{QStringLiteral(":kod"), goods.code},
                             {QStringLiteral(":nazwa"), goods.name},
                             {QStringLiteral(":wpr"), date},
                             {QStringLiteral(":cdnXL"), goods.erpId},
                             {QStringLiteral(":wprUser"), goods.userCode},
                             {QStringLiteral(":mod"), date},
                             {QStringLiteral(":modUser"), goods.userCode}})
        .toInt();
}

} // namespace ErpGoods
