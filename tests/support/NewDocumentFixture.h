#pragma once
// A small store for the new-document tests: goods, employees and stock lines, and the
// steps a user takes on the new-document sheet.

#include "TestBase.h"

#include "documents/NewDocumentLines.h"
#include "documents/NewDocumentSheet.h"

#include <QSqlQuery>
#include <QTableView>
#include <QVariant>

namespace newdocfixture {

inline int insertGoods(const db::Connection &c, const QString &code, const QString &name, const QString &ean,
                       bool archived = false)
{
    c.exec(QStringLiteral("INSERT INTO towary (tow_kod, tow_nazwa, tow_Ean, tow_archiwum) "
                          "VALUES (:kod, :nazwa, :ean, :arch)"),
           {{QStringLiteral(":kod"), code},
            {QStringLiteral(":nazwa"), name},
            {QStringLiteral(":ean"), ean},
            {QStringLiteral(":arch"), archived ? 1 : 0}});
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
    static const char *letters[] = {"", "DPT", "DWT", "DPZ", "DRT", "DRM"};
    const QString full = QStringLiteral("%1/%2/01/2020").arg(QLatin1String(letters[type])).arg(number, 2, 10, QLatin1Char('0'));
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
    return c.scalar(QStringLiteral("SELECT COALESCE(SUM(dok_ilosc),0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = :t"),
                    {{QStringLiteral(":t"), goodsId}})
        .toLongLong();
}

inline qint64 heldBy(const db::Connection &c, int goodsId, int employeeId)
{
    return c.scalar(QStringLiteral("SELECT COALESCE(-SUM(dok_ilosc),0) FROM dokumenty WHERE dok_status <> -1 "
                                   "AND dok_typ IN (1,2) AND dok_towid = :t AND dok_pracid = :p"),
                    {{QStringLiteral(":t"), goodsId}, {QStringLiteral(":p"), employeeId}})
        .toLongLong();
}

inline int rowCount(const db::Connection &c) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM dokumenty")).toInt(); }

// Signs in and opens the documents page on its list.
inline void openDocuments(AppFixture &app)
{
    app.signInAdmin();
    app.window().pgMainTabClick(app.window().pgMain->indexOf(app.window().pgDokumenty));
}

// Presses the sheet's button that opens a picker, puts the cursor of the list (as the list
// page loaded it for the sheet) on the row with this id and runs the pick command.
inline void pickFromList(AppFixture &app, const char *button, int mode, ListQuery *list, const QString &idField,
                         int id, const char *gridName, const std::function<void()> &pick)
{
    // The list may be open for picking already (Insert in the line grid opened it).
    if (app.window().ScreenMode != mode)
        app.click(QString::fromLatin1(button));
    QCOMPARE(app.window().ScreenMode, mode);
    const int row = list->findRow(idField, QVariant(qlonglong(id)));
    QVERIFY2(row >= 0, qPrintable(QStringLiteral("id %1 is not offered by %2").arg(id).arg(QLatin1String(gridName))));
    auto *grid = app.find<QTableView>(QString::fromLatin1(gridName));
    QVERIFY(grid);
    QCOMPARE(grid->model(), static_cast<QAbstractItemModel *>(list));
    grid->setCurrentIndex(list->index(row, 0));
    pick();
}

// "Dodaj pracownika", then the pick of this employee in the employee list.
inline void pickEmployee(AppFixture &app, int employeeId)
{
    TTMSForm3 &w = app.window();
    pickFromList(app, "DocPracDodaj", smPickEmployee, dm->ADQPrac, QStringLiteral("Id"), employeeId, "DBAdvGridPrac",
                 [&w] { w.PracownikWybierzClick(); });
}

// "Dodaj towar", then the pick of this goods item in the goods list.
inline void pickGoods(AppFixture &app, int goodsId)
{
    TTMSForm3 &w = app.window();
    pickFromList(app, "DocTwrDodaj", smPickGoodsForNewDocument, dm->qTowary, QStringLiteral("tow_id"), goodsId,
                 "DBAdvGrid1", [&w] { w.TowarWybierzClick(); });
}

inline QTableView *lineGrid(AppFixture &app) { return app.find<QTableView>(QStringLiteral("AdvStringGrid1")); }

inline void typeQuantity(AppFixture &app, int row, const QString &text)
{
    QAbstractItemModel *m = lineGrid(app)->model();
    QVERIFY(m->setData(m->index(row, NewDocumentLines::colQuantity), text));
}

} // namespace newdocfixture
