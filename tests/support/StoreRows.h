/*
 * Plain helpers that insert goods, employees and stock lines with few columns, and read stock
 * figures back by summing the signed quantities in dokumenty. The insert helpers take the largest
 * id as the new row's id.
 */
#pragma once
// Goods, employees and stock lines written straight into the program database, and the
// figures read back, for the tests with and without the window.

#include "database/Connection.h"

#include <QString>
#include <QVariant>

namespace newdocfixture {

// Only code, name, EAN and the archive flag are set; every other column takes its table default.
inline int insertGoods(const db::Connection &c, const QString &code, const QString &name, const QString &ean,
                       bool archived = false)
{
    c.exec(QStringLiteral("INSERT INTO towary (tow_kod, tow_nazwa, tow_Ean, tow_archiwum) "
                          "VALUES (:kod, :nazwa, :ean, :arch)"),
           {{QStringLiteral(":kod"), code},
            {QStringLiteral(":nazwa"), name},
            {QStringLiteral(":ean"), ean},
            {QStringLiteral(":arch"), archived ? 1 : 0}});
    // The new row's id is taken as the largest tow_id.
    return c.scalar(QStringLiteral("SELECT MAX(tow_id) FROM towary")).toInt();
}

inline int insertEmployee(const db::Connection &c, const QString &code, const QString &first, const QString &last)
{
    c.exec(QStringLiteral("INSERT INTO pracownicy (prc_kod, prc_Imie, prc_nazwisko, prc_Archiwum) "
                          "VALUES (:kod, :imie, :nazwisko, 0)"),
           {{QStringLiteral(":kod"), code}, {QStringLiteral(":imie"), first}, {QStringLiteral(":nazwisko"), last}});
    return c.scalar(QStringLiteral("SELECT MAX(prc_id) FROM pracownicy")).toInt();
}

// A stock line written straight into the table (a receipt or an issue from before the test).
inline void insertLine(const db::Connection &c, int type, int number, int goodsId, int signedQuantity,
                       int employeeId)
{
    // Indexed by document type, so the type must lie between 1 and 5; entry 0 is empty.
    static const char *letters[] = {"", "DPT", "DWT", "DPZ", "DRT", "DRM"};
    // For type 2 and number 7 this gives "DWT/07/01/2020", since the number is padded to two
    // digits.
    const QString full = QStringLiteral("%1/%2/01/2020").arg(QLatin1String(letters[type])).arg(number, 2, 10, QLatin1Char('0'));
    // Every line has the date 2020-01-01, status 1, an empty goods code and name, and the quantity
    // as passed, sign included.
    c.exec(QStringLiteral("INSERT INTO dokumenty (dok_typ, dok_typstring, dok_nrpelny, dok_numer, dok_rok, dok_miesiac,"
                          " dok_dzien, dok_datadok, dok_towid, dok_towkod, dok_townazwa, dok_ilosc, dok_pracid,"
                          " dok_status, dok_iloscold, dok_dousuniecia)"
                          " VALUES (:typ, :ts, :full, :nr, 2020, 1, 1, '2020-01-01 00:00:00', :tow, '', '', :il,"
                          " :prc, 1, 0, 0)"),
           {{QStringLiteral(":typ"), type},
            {QStringLiteral(":ts"), QString::fromLatin1(letters[type])},
            {QStringLiteral(":full"), full},
            {QStringLiteral(":nr"), number},
            {QStringLiteral(":tow"), goodsId},
            {QStringLiteral(":il"), signedQuantity},
            {QStringLiteral(":prc"), employeeId}});
}

inline qint64 available(const db::Connection &c, int goodsId)
{
    // The sum of signed quantities over rows whose status is not -1, or 0 when there are none. A
    // +10 line and a -3 line give 7.
    return c.scalar(QStringLiteral("SELECT COALESCE(SUM(dok_ilosc),0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = :t"),
                    {{QStringLiteral(":t"), goodsId}})
        .toLongLong();
}

inline qint64 heldBy(const db::Connection &c, int goodsId, int employeeId)
{
    // The negated sum of this employee's type 1 and 2 lines, so an issue of -4 reads as 4 held.
    return c.scalar(QStringLiteral("SELECT COALESCE(-SUM(dok_ilosc),0) FROM dokumenty WHERE dok_status <> -1 "
                                   "AND dok_typ IN (1,2) AND dok_towid = :t AND dok_pracid = :p"),
                    {{QStringLiteral(":t"), goodsId}, {QStringLiteral(":p"), employeeId}})
        .toLongLong();
}

// Counts every row, whatever its status.
inline int rowCount(const db::Connection &c) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM dokumenty")).toInt(); }

} // namespace newdocfixture
