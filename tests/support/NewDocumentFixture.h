#pragma once
// A small store for the new-document tests: goods, employees and stock lines (StoreRows.h), and
// the steps a user takes on the new-document sheet.

#include "StoreRows.h"
#include "TestBase.h"

#include "documents/NewDocumentLines.h"
#include "documents/NewDocumentSheet.h"

#include <QSqlQuery>
#include <QTableView>
#include <QVariant>

namespace newdocfixture {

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
