// The keyboard reaches every command: Tab reaches the ribbon's tabs, the arrow keys there and
// Ctrl+Tab / Ctrl+Shift+Tab anywhere change the tab as a click does (with its questions), Tab
// leaves a list grid for the next control, grids whose cells are edited keep Tab for their cells
// and leave after the last one, and a whole document is made without the mouse.
#include "NewDocumentFixture.h"
#include "StoreBuilder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

using namespace newdocfixture;

namespace {

// The program on a store of two goods items in stock, two employees and a receipt of both items
// in the buffer; signed in as the administrator.
struct KeyboardFixture {
    AppFixture app;
    int hammer = 0, saw = 0;
    int nowak = 0, kowalski = 0;
    QString buffered;

    KeyboardFixture()
    {
        app.writeEmbeddedSettings();
        if (!app.start())
            return;
        StoreBuilder store(app.database());
        hammer = store.goods({.code = QStringLiteral("M-1"), .name = QStringLiteral("Młotek")});
        saw = store.goods({.code = QStringLiteral("P-2"), .name = QStringLiteral("Piła")});
        store.document({.type = dtDPZ, .lines = {{.goodsId = hammer, .quantity = 5}, {.goodsId = saw, .quantity = 3}}});
        kowalski = store.employee({.code = QStringLiteral("K1"), .firstName = QStringLiteral("Jan"),
                                   .surname = QStringLiteral("Kowalski")});
        nowak = store.employee({.code = QStringLiteral("N1"), .firstName = QStringLiteral("Anna"),
                                .surname = QStringLiteral("Nowak")});
        buffered = store.document({.type = dtDPZ, .status = docBuffer,
                                   .lines = {{.goodsId = hammer, .quantity = 1}, {.goodsId = saw, .quantity = 2}}})
                       .fullNumber;
        app.signInAdmin();
        // Keys go to the active window, as on a desk.
        QApplication::setActiveWindow(&w());
        if (!QTest::qWaitForWindowActive(&w()))
            qWarning("the main window is not active: keys may go nowhere");
    }
    TTMSForm3 &w() const { return app.window(); }
    QTabBar *tabs() const { return w().pgMain->tabBar(); }
    int tab(QWidget *page) const { return w().pgMain->indexOf(page); }
};

// A key pressed where the focus is and released where the focus is then, as the keyboard gives it
// (what the press left to the event loop has run by then).
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus, "nothing has the focus");
    QTest::keyPress(focus, key, modifiers);
    QCoreApplication::processEvents();
    QWidget *then = QApplication::focusWidget();
    QTest::keyRelease(then ? then : focus, key, modifiers);
    QCoreApplication::processEvents();
}

// Presses the key until the focus is on a control that `found` accepts; false after `most` presses.
bool pressUntil(Qt::Key key, Qt::KeyboardModifiers modifiers, const std::function<bool(QWidget *)> &found,
                int most = 40)
{
    for (int i = 0; i < most; ++i) {
        if (!QApplication::focusWidget())
            return false;
        press(key, modifiers);
        if (QApplication::focusWidget() && found(QApplication::focusWidget()))
            return true;
    }
    return false;
}

std::function<bool(QWidget *)> buttonCaptioned(const QString &caption)
{
    return [caption](QWidget *w) {
        auto *b = qobject_cast<QAbstractButton *>(w);
        return b && b->text() == caption;
    };
}

QWidget *focused() { return QApplication::focusWidget(); }

bool inside(QWidget *w, QWidget *container) { return w && (w == container || container->isAncestorOf(w)); }

// Down in a list grid until its current row holds this id; false when the list ends first.
bool downTo(QTableView *grid, ListQuery *list, const QString &idField, int id)
{
    for (int i = 0; i <= list->rowCount(); ++i) {
        const QModelIndex current = grid->currentIndex();
        if (current.isValid() && list->value(current.row(), idField).toInt() == id)
            return true;
        press(Qt::Key_Down);
    }
    return false;
}

// The first and the last cell that the grid shows (hidden columns left out), in its visual order.
QModelIndex shownCell(QTableView *grid, bool last)
{
    QHeaderView *columns = grid->horizontalHeader();
    const int count = columns->count();
    const int row = last ? grid->model()->rowCount() - 1 : 0;
    for (int v = 0; v < count; ++v) {
        const int logical = columns->logicalIndex(last ? count - 1 - v : v);
        if (!grid->isColumnHidden(logical))
            return grid->model()->index(row, logical);
    }
    return {};
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    // After sign-in Tab and Shift+Tab come to the ribbon's tabs.
    void tabReachesTheRibbonTabs_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::newRow("Tab") << false;
        QTest::newRow("Shift+Tab") << true;
    }
    void tabReachesTheRibbonTabs()
    {
        QFETCH(bool, backwards);
        KeyboardFixture f;
        QCOMPARE(f.w().ScreenMode, int(smMainWindow));
        QVERIFY(QApplication::focusWidget());
        QTabBar *tabs = f.tabs();
        QVERIFY(pressUntil(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier,
                           [tabs](QWidget *w) { return w == tabs; }));
        // Reaching the tabs opens nothing.
        QCOMPARE(f.w().ScreenMode, int(smMainWindow));
        QCOMPARE(f.w().pgMain->currentWidget(), f.w().pgLogowanie);
    }

    // Each key moves to the next shown tab in its direction and runs that tab's click; the arrow
    // keys act on the focused tabs and stop at the ends, Ctrl+Tab acts anywhere and goes round.
    void keysChangeTheTabAsAClickDoes_data()
    {
        QTest::addColumn<QString>("from");  // the page whose tab is clicked first
        QTest::addColumn<bool>("onTabs");   // the key is pressed on the tabs (else where the screen put the focus)
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("mode");
        QTest::newRow("Right on the sign-in tab") << "pgLogowanie" << true << int(Qt::Key_Right) << 0 << "pgTowary"
                                                  << int(smGoodsList);
        QTest::newRow("Left on the goods tab") << "pgTowary" << true << int(Qt::Key_Left) << 0 << "pgLogowanie"
                                               << int(smMainWindow);
        QTest::newRow("Left on the first tab") << "pgLogowanie" << true << int(Qt::Key_Left) << 0 << "pgLogowanie"
                                               << int(smMainWindow);
        QTest::newRow("Right on the last tab") << "pgKonf" << true << int(Qt::Key_Right) << 0 << "pgKonf"
                                               << int(smGeneralSettings);
        QTest::newRow("Ctrl+Tab in the goods list") << "pgTowary" << false << int(Qt::Key_Tab) << int(Qt::ControlModifier)
                                                    << "pgDokumenty" << int(smDocumentList);
        QTest::newRow("Ctrl+Shift+Tab in the goods list")
            << "pgTowary" << false << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << "pgLogowanie"
            << int(smMainWindow);
        QTest::newRow("Ctrl+Tab on the tabs") << "pgDokumenty" << true << int(Qt::Key_Tab) << int(Qt::ControlModifier)
                                              << "pgPracownicy" << int(smEmployeeList);
        QTest::newRow("Ctrl+Tab goes round") << "pgKonf" << false << int(Qt::Key_Tab) << int(Qt::ControlModifier)
                                             << "pgLogowanie" << int(smMainWindow);
        QTest::newRow("Ctrl+Shift+Tab goes round") << "pgLogowanie" << true << int(Qt::Key_Backtab)
                                                   << int(Qt::ControlModifier | Qt::ShiftModifier) << "pgKonf"
                                                   << int(smGeneralSettings);
    }
    void keysChangeTheTabAsAClickDoes()
    {
        QFETCH(QString, from);
        QFETCH(bool, onTabs);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, to);
        QFETCH(int, mode);
        KeyboardFixture f;
        QWidget *start = f.w().findChild<QWidget *>(from);
        QWidget *target = f.w().findChild<QWidget *>(to);
        f.w().pgMainTabClick(f.tab(start));
        QCOMPARE(f.w().pgMain->currentWidget(), start);
        if (onTabs)
            f.tabs()->setFocus(Qt::TabFocusReason);
        QVERIFY(QApplication::focusWidget());
        press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.w().ScreenMode, mode);
        QCOMPARE(f.w().pgMain->currentWidget(), target);
        QCOMPARE(f.tabs()->currentIndex(), f.tab(target));
        QVERIFY(f.app.messages.records.isEmpty());
        // The arrow keys go on from the tabs.
        if (onTabs && !(modifiers & Qt::ControlModifier))
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.tabs()));
    }

    // While a picker hides the other tabs, the keys change nothing.
    void keysChangeNothingWhileAPickerIsUp()
    {
        KeyboardFixture f;
        f.w().pgMainTabClick(f.tab(f.w().pgDokumenty));
        f.app.click(QStringLiteral("DocNowyDWT"));
        f.app.click(QStringLiteral("DocTwrDodaj"));
        QCOMPARE(f.w().ScreenMode, int(smPickGoodsForNewDocument));
        press(Qt::Key_Tab, Qt::ControlModifier);
        f.tabs()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Left);
        press(Qt::Key_Right);
        QCOMPARE(f.w().ScreenMode, int(smPickGoodsForNewDocument));
        QCOMPARE(f.w().pgMain->currentWidget(), f.w().pgTowary);
        QVERIFY(!f.w().ribbonTabVisible(f.w().pgDokumenty));
    }

    // A key that would leave a goods card with changes asks the click's question; No leaves the
    // screen, the ribbon, the card and its text as they were; Yes goes on to the tab.
    void refusedLeaveByKeyChangesNothing_data()
    {
        QTest::addColumn<bool>("arrow");
        QTest::newRow("Right on the tabs") << true;
        QTest::newRow("Ctrl+Tab in the card") << false;
    }
    void refusedLeaveByKeyChangesNothing()
    {
        QFETCH(bool, arrow);
        KeyboardFixture f;
        f.w().pgMainTabClick(f.tab(f.w().pgTowary));
        auto *grid = f.app.find<QTableView>(QStringLiteral("DBAdvGrid1"));
        grid->setCurrentIndex(dm->qTowary->index(dm->qTowary->findRow(QStringLiteral("tow_id"), f.hammer), 1));
        f.app.click(QStringLiteral("TowarEdytuj"));
        auto *name = f.app.find<QLineEdit>(QStringLiteral("TowAddNazwa"));
        QVERIFY(name->isVisible());
        name->setFocus(Qt::TabFocusReason);
        name->setText(QStringLiteral("Młotek ciesielski"));
        auto go = [&] {
            if (arrow) {
                f.tabs()->setFocus(Qt::TabFocusReason);
                press(Qt::Key_Right);
            } else {
                press(Qt::Key_Tab, Qt::ControlModifier);
            }
        };
        const QString question = QStringLiteral("Czy na pewno chcesz anulować wprowadzone zmiany?");
        const QString title = f.w().title();
        f.app.messages.answer(IdNo);
        go();
        QCOMPARE(f.app.messages.texts(), QStringList{question});
        QCOMPARE(f.w().ScreenMode, int(smGoodsList));
        QCOMPARE(f.w().pgMain->currentWidget(), f.w().pgTowary);
        QCOMPARE(f.tabs()->currentIndex(), f.tab(f.w().pgTowary));
        QVERIFY(name->isVisible());
        QCOMPARE(name->text(), QStringLiteral("Młotek ciesielski"));
        QCOMPARE(f.w().title(), title);
        if (!arrow)
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(name));
        f.app.messages.answer(IdYes);
        go();
        QCOMPARE(f.app.messages.texts(), QStringList({question, question}));
        QCOMPARE(f.w().ScreenMode, int(smDocumentList));
        QCOMPARE(f.w().pgMain->currentWidget(), f.w().pgDokumenty);
    }

    // In the goods picker of a new document, Tab and Shift+Tab leave the rows at once (the row
    // stays chosen) and reach "Wybierz"; Space on it puts the row on the document.
    void tabLeavesThePickersGridAndReachesWybierz_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::newRow("Tab") << false;
        QTest::newRow("Shift+Tab") << true;
    }
    void tabLeavesThePickersGridAndReachesWybierz()
    {
        QFETCH(bool, backwards);
        KeyboardFixture f;
        f.w().pgMainTabClick(f.tab(f.w().pgDokumenty));
        f.app.click(QStringLiteral("DocNowyDWT"));
        f.app.click(QStringLiteral("DocTwrDodaj"));
        QCOMPARE(f.w().ScreenMode, int(smPickGoodsForNewDocument));
        auto *grid = f.app.find<QTableView>(QStringLiteral("DBAdvGrid1"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));
        grid->setCurrentIndex(dm->qTowary->index(dm->qTowary->findRow(QStringLiteral("tow_id"), f.saw), 1));
        const QModelIndex chosen = grid->currentIndex();
        const Qt::Key key = backwards ? Qt::Key_Backtab : Qt::Key_Tab;
        const Qt::KeyboardModifiers modifiers = backwards ? Qt::ShiftModifier : Qt::NoModifier;
        press(key, modifiers);
        QVERIFY(QApplication::focusWidget() != grid);
        QCOMPARE(grid->currentIndex(), chosen);
        QCOMPARE(f.w().ScreenMode, int(smPickGoodsForNewDocument));
        auto isChoose = [](QWidget *w) {
            auto *b = qobject_cast<QAbstractButton *>(w);
            return b && b->text() == QStringLiteral("Wybierz");
        };
        if (!isChoose(QApplication::focusWidget()))
            QVERIFY2(pressUntil(key, modifiers, isChoose), "\"Wybierz\" is never reached");
        QCOMPARE(f.w().ScreenMode, int(smPickGoodsForNewDocument));
        press(Qt::Key_Space);
        QCOMPARE(f.w().ScreenMode, int(smNewDocument));
        QAbstractItemModel *lines = lineGrid(f.app)->model();
        QCOMPARE(lines->rowCount(), 1);
        QCOMPARE(lines->index(0, NewDocumentLines::colName).data().toString(), QStringLiteral("Piła"));
    }

    // Tab leaves a list grid; the new document's line grid, whose quantities are typed in, keeps
    // Tab for its cells.
    void editedGridsKeepTabForTheirCells()
    {
        KeyboardFixture f;
        f.w().pgMainTabClick(f.tab(f.w().pgDokumenty));
        auto *list = f.app.find<QTableView>(QStringLiteral("DBAdvGridListaDok"));
        list->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != list);

        f.app.click(QStringLiteral("DocNowyDWT"));
        pickGoods(f.app, f.hammer);
        QTableView *lines = lineGrid(f.app);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(lines));
        const QModelIndex before = lines->currentIndex();
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(lines));
        QVERIFY(lines->currentIndex() != before);
        QCOMPARE(lines->currentIndex().row(), before.row());
    }

    // Tab on a typed grid's last cell and Shift+Tab on its first go on to the next and the previous
    // control; a quantity being typed in the last cell is kept. Inside the grid Tab goes from cell
    // to cell.
    void tabLeavesAnEditedGridAtItsEnds_data()
    {
        QTest::addColumn<bool>("stored");    // the stored document's grid, else the new document's
        QTest::addColumn<bool>("backwards"); // Shift+Tab on the first cell, else Tab on the last
        QTest::addColumn<bool>("typing");    // the last cell is being typed into
        QTest::newRow("new document, Tab") << false << false << false;
        QTest::newRow("new document, Tab while typing") << false << false << true;
        QTest::newRow("new document, Shift+Tab") << false << true << false;
        QTest::newRow("stored document, Tab") << true << false << false;
        QTest::newRow("stored document, Tab while typing") << true << false << true;
        QTest::newRow("stored document, Shift+Tab") << true << true << false;
    }
    void tabLeavesAnEditedGridAtItsEnds()
    {
        QFETCH(bool, stored);
        QFETCH(bool, backwards);
        QFETCH(bool, typing);
        KeyboardFixture f;
        f.w().pgMainTabClick(f.tab(f.w().pgDokumenty));
        QTableView *grid = nullptr;
        if (stored) {
            auto *list = f.app.find<QTableView>(QStringLiteral("DBAdvGridListaDok"));
            list->setCurrentIndex(dm->qDokumenty->index(dm->qDokumenty->findRow(QStringLiteral("Dokument"), f.buffered), 1));
            f.app.click(QStringLiteral("DocEdit"));
            QCOMPARE(f.w().ScreenMode, int(smDocumentView));
            grid = f.app.find<QTableView>(QStringLiteral("DBAdvGrid5"));
        } else {
            f.app.click(QStringLiteral("DocNowyDPZ"));
            pickGoods(f.app, f.hammer);
            pickGoods(f.app, f.saw);
            grid = lineGrid(f.app);
        }
        QCOMPARE(grid->model()->rowCount(), 2);
        grid->setFocus(Qt::TabFocusReason);
        QCOMPARE(focused(), static_cast<QWidget *>(grid));

        // Inside the grid the keys go from cell to cell, also from one line to the next.
        const QModelIndex firstLineEnd = grid->model()->index(0, shownCell(grid, true).column());
        grid->setCurrentIndex(firstLineEnd);
        press(Qt::Key_Tab);
        QCOMPARE(focused(), static_cast<QWidget *>(grid));
        QCOMPARE(grid->currentIndex(), grid->model()->index(1, shownCell(grid, false).column()));
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focused(), static_cast<QWidget *>(grid));
        QCOMPARE(grid->currentIndex(), firstLineEnd);

        const QModelIndex end = shownCell(grid, !backwards);
        grid->setCurrentIndex(end);
        if (typing) {
            QVERIFY(end.flags() & Qt::ItemIsEditable);
            press(Qt::Key_4);
            QVERIFY(inside(focused(), grid->viewport()));
        }
        press(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QVERIFY2(focused() && !inside(focused(), grid),
                 qPrintable(QStringLiteral("the focus is on %1").arg(focused() ? focused()->objectName() : "nothing")));
        if (!stored)
            QCOMPARE(focused()->objectName(), QString::fromLatin1(backwards ? "Edit1" : "sEdit14"));
        if (typing) {
            // The typed quantity is the line's (a stored document's is written at once).
            QCOMPARE(grid->model()->index(1, end.column()).data().toString(), QStringLiteral("4"));
            if (stored)
                QCOMPARE(f.app.database()
                             .scalar(QStringLiteral("SELECT dok_ilosc FROM dokumenty WHERE dok_nrpelny = :n "
                                                    "AND dok_towid = :t"),
                                     {{QStringLiteral(":n"), f.buffered}, {QStringLiteral(":t"), f.saw}})
                             .toInt(),
                         4);
        }
        QVERIFY(f.app.messages.records.isEmpty());
    }

    // A hand scanner types each code and Enter where the focus is, one code straight after the
    // other: every box that takes a code with Enter is ready for the next code after it.
    void aHandScannerTypesEveryCodeIntoTheSameBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("EAN of a new document") << "sEdit14";
        QTest::newRow("EAN filter of the goods list") << "sEdit15";
        QTest::newRow("EAN filter of the goods pick") << "sEdit15 pick";
    }
    void aHandScannerTypesEveryCodeIntoTheSameBox()
    {
        QFETCH(QString, box);
        KeyboardFixture f;
        const QString hammerEan = QStringLiteral("5901234123457"), sawEan = QStringLiteral("5900000000011");
        f.app.database().exec(QStringLiteral("UPDATE towary SET tow_Ean = CASE tow_id WHEN :m THEN :me ELSE :pe END"),
                              {{QStringLiteral(":m"), f.hammer}, {QStringLiteral(":me"), hammerEan},
                               {QStringLiteral(":pe"), sawEan}});
        if (box == QLatin1String("sEdit15")) {
            f.w().pgMainTabClick(f.tab(f.w().pgTowary));
            QCOMPARE(f.w().ScreenMode, int(smGoodsList));
        } else {
            f.w().pgMainTabClick(f.tab(f.w().pgDokumenty));
            QVERIFY(f.app.click(QStringLiteral("DocNowyDWT")));
            if (box == QLatin1String("sEdit15 pick")) {
                QVERIFY(f.app.click(QStringLiteral("DocTwrDodaj")));
                QCOMPARE(f.w().ScreenMode, int(smPickGoodsForNewDocument));
            }
        }
        auto *edit = f.app.find<QLineEdit>(box.left(7));
        edit->setFocus();
        QCOMPARE(focused(), static_cast<QWidget *>(edit));
        for (const QString &code : {hammerEan, sawEan, hammerEan, sawEan}) {
            QTest::keyClicks(focused(), code);
            press(Qt::Key_Return);
        }
        QCOMPARE(focused(), static_cast<QWidget *>(edit));
        QCOMPARE(edit->text(), sawEan);
        if (box == QLatin1String("sEdit14")) {
            QCOMPARE(f.w().router().screens.newDocument->NewDocLineCount, 4);
            const QAbstractItemModel *lines = lineGrid(f.app)->model();
            QStringList ids;
            for (int row = 0; row < 4; ++row)
                ids << lines->index(row, NewDocumentLines::colId).data().toString();
            const QString m = QString::number(f.hammer), p = QString::number(f.saw);
            QCOMPARE(ids, (QStringList{m, p, m, p}));
        } else {
            QCOMPARE(dm->qTowary->rowCount(), 1);
            QCOMPARE(dm->qTowary->value(0, QStringLiteral("tow_id")).toInt(), f.saw);
        }
        QVERIFY(f.app.messages.records.isEmpty());
    }

    // A whole issue of a tool with the keyboard alone: the documents tab, "Wydanie (DWT)", the
    // employee and the goods picked in either order, the quantity typed, the save. Saving with
    // no employee yet says so and puts the focus on the employee field, whose Enter picks one.
    void issueOfAToolByKeyboardAlone_data()
    {
        QTest::addColumn<bool>("employeeFirst");
        QTest::newRow("employee first") << true;
        QTest::newRow("goods first") << false;
    }
    void issueOfAToolByKeyboardAlone()
    {
        QFETCH(bool, employeeFirst);
        KeyboardFixture f;
        QVERIFY(focused());
        press(Qt::Key_Tab, Qt::ControlModifier);
        press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(f.w().ScreenMode, int(smDocumentList));
        QVERIFY2(pressUntil(Qt::Key_Tab, Qt::NoModifier, buttonCaptioned(QStringLiteral("Wydanie (DWT)"))),
                 "\"Wydanie (DWT)\" is never reached");
        press(Qt::Key_Space);
        QCOMPARE(f.w().ScreenMode, int(smNewDocument));
        QTableView *grid = lineGrid(f.app);
        auto *employee = f.app.find<QLineEdit>(QStringLiteral("Edit1"));
        QCOMPARE(focused(), static_cast<QWidget *>(grid));

        // From the line grid Shift+Tab comes to the employee field; Enter there opens the list.
        auto pickEmployee = [&] {
            if (focused() != employee)
                QVERIFY2(pressUntil(Qt::Key_Backtab, Qt::ShiftModifier, [employee](QWidget *w) { return w == employee; }, 10),
                         "the employee field is never reached");
            press(Qt::Key_Return);
            QCOMPARE(f.w().ScreenMode, int(smPickEmployee));
            auto *list = f.app.find<QTableView>(QStringLiteral("DBAdvGridPrac"));
            QCOMPARE(focused(), static_cast<QWidget *>(list));
            QVERIFY(downTo(list, dm->ADQPrac, QStringLiteral("Id"), f.nowak));
            press(Qt::Key_Return);
            QCOMPARE(f.w().ScreenMode, int(smNewDocument));
            QCOMPARE(employee->text(), QStringLiteral("N1"));
            QCOMPARE(focused(), static_cast<QWidget *>(grid));
        };
        // Insert in the line grid opens the goods list; Tab reaches "Wybierz", Space picks; the
        // quantity is typed where the cursor stands.
        auto addGoods = [&] {
            press(Qt::Key_Insert);
            QCOMPARE(f.w().ScreenMode, int(smPickGoodsForNewDocument));
            auto *list = f.app.find<QTableView>(QStringLiteral("DBAdvGrid1"));
            QCOMPARE(focused(), static_cast<QWidget *>(list));
            QVERIFY(downTo(list, dm->qTowary, QStringLiteral("tow_id"), f.saw));
            QVERIFY2(pressUntil(Qt::Key_Tab, Qt::NoModifier, buttonCaptioned(QStringLiteral("Wybierz"))),
                     "\"Wybierz\" is never reached");
            press(Qt::Key_Space);
            QCOMPARE(f.w().ScreenMode, int(smNewDocument));
            QCOMPARE(focused(), static_cast<QWidget *>(grid));
            QCOMPARE(grid->currentIndex(), grid->model()->index(0, NewDocumentLines::colQuantity));
            press(Qt::Key_2);
            QVERIFY(inside(focused(), grid->viewport()));
        };

        if (employeeFirst) {
            pickEmployee();
            addGoods();
        } else {
            addGoods();
            // Enter ends the typing and saves, which wants the employee first.
            press(Qt::Key_Return);
            QCOMPARE(f.app.messages.texts(), QStringList{QStringLiteral("Proszę dodać pracownika do dokumentu.")});
            QCOMPARE(f.w().ScreenMode, int(smNewDocument));
            QCOMPARE(focused(), static_cast<QWidget *>(employee));
            QCOMPARE(grid->model()->index(0, NewDocumentLines::colQuantity).data().toString(), QStringLiteral("2"));
            f.app.messages.clear();
            pickEmployee();
        }
        press(Qt::Key_Return);
        QVERIFY(f.app.messages.records.isEmpty());
        QCOMPARE(f.w().ScreenMode, int(smDocumentList));
        auto issued = f.app.database().exec(
            QStringLiteral("SELECT dok_towid, dok_ilosc, dok_pracid FROM dokumenty WHERE dok_typ = :t"),
            {{QStringLiteral(":t"), int(dtDWT)}});
        QVERIFY(issued.next());
        QCOMPARE(issued.value(0).toInt(), f.saw);
        QCOMPARE(issued.value(1).toInt(), -2);
        QCOMPARE(issued.value(2).toInt(), f.nowak);
        QVERIFY2(!issued.next(), "one line was issued");
    }
};

LOMVARA_TEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
