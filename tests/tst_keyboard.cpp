// The keyboard reaches every command: Tab reaches the ribbon's tabs, the arrow keys there and
// Ctrl+Tab / Ctrl+Shift+Tab anywhere change the tab as a click does (with its questions), Tab
// leaves a list grid for the next control, and grids whose cells are edited keep Tab for their cells.
#include "NewDocumentFixture.h"
#include "StoreBuilder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

using namespace newdocfixture;

namespace {

// The program on a store of two goods items in stock; signed in as the administrator.
struct KeyboardFixture {
    AppFixture app;
    int hammer = 0, saw = 0;

    KeyboardFixture()
    {
        app.writeEmbeddedSettings();
        if (!app.start())
            return;
        StoreBuilder store(app.database());
        hammer = store.goods({.code = QStringLiteral("M-1"), .name = QStringLiteral("Młotek")});
        saw = store.goods({.code = QStringLiteral("P-2"), .name = QStringLiteral("Piła")});
        store.document({.type = dtDPZ, .lines = {{.goodsId = hammer, .quantity = 5}, {.goodsId = saw, .quantity = 3}}});
        app.signInAdmin();
        // Keys go to the active window, as on a desk.
        QApplication::setActiveWindow(&w());
    }
    TTMSForm3 &w() const { return app.window(); }
    QTabBar *tabs() const { return w().pgMain->tabBar(); }
    int tab(QWidget *page) const { return w().pgMain->indexOf(page); }
};

// A key pressed and released where the focus is, as the keyboard gives it.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus, "nothing has the focus");
    QTest::keyClick(focus, key, modifiers);
}

// Presses the key until the focus is on a control that `found` accepts; false after `most` presses.
bool pressUntil(Qt::Key key, Qt::KeyboardModifiers modifiers, const std::function<bool(QWidget *)> &found,
                int most = 40)
{
    for (int i = 0; i < most; ++i) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        if (QApplication::focusWidget() && found(QApplication::focusWidget()))
            return true;
    }
    return false;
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
};

LOMVARA_TEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
