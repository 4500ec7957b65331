// The goods page's back action: from the browse list to the main window, and from the
// pickers back to the document sheet that picks, without choosing anything.
#include "NewDocumentFixture.h"

#include "goods/GoodsCardPanel.h"
#include "goods/GoodsListPage.h"

#include <QApplication>
#include <QLineEdit>
#include <QWheelEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using namespace newdocfixture;

namespace {
// This is the question asked when a card with typed changes would be left; tests compare message
// texts against it.
const QString cancelEdit = QStringLiteral("Czy na pewno chcesz anulować wprowadzone zmiany?");

// A click on a ribbon tab, as the mouse gives it.
void clickTab(TTMSForm3 &w, QWidget *page)
{
    // The click goes through the mouse, so the tab bar's own handling runs. backFromBrowseList
    // calls pgMainTabClick directly instead.
    QTabBar *tabs = w.pgMain->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(w.pgMain->indexOf(page)).center());
}

// The program started on a store of one goods item, received by "DPZ/01/01/2020"; the item's id, or -1.
int startWithHammer(AppFixture &app)
{
    app.writeEmbeddedSettings();
    // A failed start gives -1, which fails each caller's check that the id is positive.
    if (!app.start())
        return -1;
    const int goods = insertGoods(app.database(), QStringLiteral("M-1"), QStringLiteral("Młotek"), QString());
    app.database().exec(QStringLiteral("UPDATE towary SET tow_dataWpr = '2020-01-01 00:00:00' WHERE tow_id = :id"),
                        {{QStringLiteral(":id"), goods}});
    // The item also gets a document line, so a document exists for the tests that open the
    // document list.
    insertLine(app.database(), 3, 1, goods, 5, 1);
    return goods;
}

// On the goods list (opened by its tab), the edit card open on the item.
void openEditCard(AppFixture &app, int goods)
{
    TTMSForm3 &w = app.window();
    clickTab(w, w.pgTowary);
    GoodsListPage &list = *w.router().screens.goodsList;
    // Selecting the item's row in column 1 makes the edit command open the card on that item.
    app.find<QTableView>(QStringLiteral("DBAdvGrid1"))->setCurrentIndex(dm->qTowary->index(dm->qTowary->findRow(QStringLiteral("tow_id"), goods), 1));
    app.click(QStringLiteral("TowarEdytuj"));
    // QVERIFY leaves only this helper on failure. The caller carries on, and its own checks then
    // fail.
    QVERIFY(list.card->isOpen());
}

int documentStatus(AppFixture &app, const QString &fullNumber)
{
    // MIN folds several rows with the same full number into one value. With no such row, the null
    // result reads as 0.
    return app.database()
        .scalar(QStringLiteral("SELECT MIN(dok_status) FROM dokumenty WHERE dok_nrpelny = :n"), {{QStringLiteral(":n"), fullNumber}})
        .toInt();
}
} // namespace

class GoodsBackTest : public QObject {
    Q_OBJECT
private slots:
    void backFromBrowseList_data()
    {
        // Each row presses Esc in a different widget of the page. Every one must lead back to the
        // main window just as the button does.
        QTest::addColumn<QString>("escapeIn"); // where Esc is pressed; empty: the "Powrót" button
        QTest::newRow("Powrót") << QString();
        QTest::newRow("Esc in the list") << QStringLiteral("DBAdvGrid1");
        QTest::newRow("Esc in the code filter") << QStringLiteral("sEdit2");
        QTest::newRow("Esc in the column filter") << QStringLiteral("sEdit21");
        QTest::newRow("Esc on a filter check box") << QStringLiteral("chbArchiwalneTow");
        QTest::newRow("Esc on Filtruj") << QStringLiteral("TowarFiltr");
        QTest::newRow("Esc on Wyłącz filtr") << QStringLiteral("TowarFiltrWylacz");
    }
    void backFromBrowseList()
    {
        QFETCH(QString, escapeIn);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        QCOMPARE(w.ScreenMode, int(smGoodsList));
        if (!escapeIn.isEmpty())
            QTest::keyClick(app.find<QWidget>(escapeIn), Qt::Key_Escape);
        else
            app.click(QStringLiteral("TowarPowrot"));
        // Going back means the main window's screen mode, its first sheet, the login ribbon page
        // and its title, all together.
        QCOMPARE(w.ScreenMode, int(smMainWindow));
        QCOMPARE(w.findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->currentWidget(), w.findChild<QWidget *>(QStringLiteral("TabSheet1")));
        QCOMPARE(w.pgMain->currentWidget(), w.pgLogowanie);
        QCOMPARE(w.title(), QStringLiteral("Okno główne"));
    }

    void backWithTheCardOpen_data()
    {
        QTest::addColumn<bool>("escape");  // Esc in the list, else "Powrót"
        QTest::addColumn<bool>("changed"); // something typed on the card
        // Both ways are crossed with an unchanged card and a changed card answered Tak or Nie,
        // giving six rows; 0 means no question may appear.
        QTest::addColumn<int>("answer");   // to the cancel question; 0: none asked
        for (bool escape : {false, true}) {
            const char *way = escape ? "Esc" : "Powrót";
            QTest::addRow("%s, unchanged", way) << escape << false << 0;
            QTest::addRow("%s, changed, Tak", way) << escape << true << int(IdYes);
            QTest::addRow("%s, changed, Nie", way) << escape << true << int(IdNo);
        }
    }
    void backWithTheCardOpen()
    {
        QFETCH(bool, escape);
        QFETCH(bool, changed);
        QFETCH(int, answer);
        AppFixture app;
        const int goods = startWithHammer(app);
        QVERIFY(goods > 0);
        app.signInAdmin();
        openEditCard(app, goods);
        TTMSForm3 &w = app.window();
        GoodsCardPanel &card = *w.router().screens.goodsList->card;
        if (changed)
            app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(QStringLiteral("Młotek duży"));
        // An answer is queued only when a question is expected. An unexpected question would show
        // up in the texts compared below.
        if (answer)
            app.messages.answer(answer);
        if (escape)
            QTest::keyClick(app.find<QTableView>(QStringLiteral("DBAdvGrid1")), Qt::Key_Escape);
        else
            app.click(QStringLiteral("TowarPowrot"));
        QCOMPARE(app.messages.texts(), answer ? QStringList{cancelEdit} : QStringList{});
        // Nie refuses to leave: the screen, the list sheet, the open card and the typed name all
        // stay.
        if (answer == IdNo) {
            // Nothing typed is lost: the list and the card stay.
            QCOMPARE(w.ScreenMode, int(smGoodsList));
            QCOMPARE(w.currentSheet(), w.findChild<QWidget *>(QStringLiteral("stsTowLista")));
            QVERIFY(card.isOpen());
            QCOMPARE(app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->text(), QStringLiteral("Młotek duży"));
            return;
        }
        // One press leaves the page.
        QCOMPARE(w.ScreenMode, int(smMainWindow));
        QCOMPARE(w.findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->currentWidget(), w.findChild<QWidget *>(QStringLiteral("TabSheet1")));
        QCOMPARE(w.pgMain->currentWidget(), w.pgLogowanie);
        QCOMPARE(w.title(), QStringLiteral("Okno główne"));
        // With the page left, the card is closed as well, whether the changes were dropped or
        // there were none.
        QVERIFY(!card.isOpen());
    }

    void aRefusedTabClickKeepsTheGoodsRibbon()
    {
        AppFixture app;
        const int goods = startWithHammer(app);
        QVERIFY(goods > 0);
        const QString document = QStringLiteral("DPZ/01/01/2020");
        TTMSForm3 &w = app.window();
        // The document list is left standing on the document.
        openDocuments(app);
        QCOMPARE(w.ScreenMode, int(smDocumentList));
        QCOMPARE(dm->qDokumenty->rowCount(), 1);
        // The document row is selected, so the documents' commands would act on it if they ran.
        // Its status staying 1 below shows they did not.
        app.find<QTableView>(QStringLiteral("DBAdvGridListaDok"))->setCurrentIndex(dm->qDokumenty->index(0, 1));
        openEditCard(app, goods);
        GoodsListPage &list = *w.router().screens.goodsList;
        app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(QStringLiteral("Młotek duży"));

        // Nie to the cancel question refuses the tab change that the click asks for.
        app.messages.answer(IdNo);
        clickTab(w, w.pgDokumenty);
        QCOMPARE(app.messages.texts(), QStringList{cancelEdit});
        // The tab and the ribbon stay with the goods list and its card.
        QCOMPARE(w.ScreenMode, int(smGoodsList));
        QCOMPARE(w.currentSheet(), w.findChild<QWidget *>(QStringLiteral("stsTowLista")));
        QVERIFY(list.card->isOpen());
        QCOMPARE(w.pgMain->currentWidget(), w.pgTowary);
        QCOMPARE(w.pgMain->tabBar()->currentIndex(), w.pgMain->indexOf(w.pgTowary));
        QVERIFY(app.find<QToolButton>(QStringLiteral("TowarEdytuj"))->isVisible());
        // The documents page's commands do not act while their screen is not up, however pressed.
        for (const char *command : {"DocAnuluj", "DocNowyDWT"}) {
            auto *button = app.find<QToolButton>(QString::fromLatin1(command));
            QVERIFY2(!button->isVisible(), command);
            button->click();
        }
        // No new question and no change of status, screen or typed name came from those clicks.
        QCOMPARE(app.messages.texts(), QStringList{cancelEdit});
        QCOMPARE(documentStatus(app, document), 1);
        QCOMPARE(w.ScreenMode, int(smGoodsList));
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->text(), QStringLiteral("Młotek duży"));

        // "Tak" lets the documents open, with their own ribbon.
        app.messages.answer(IdYes);
        clickTab(w, w.pgDokumenty);
        QCOMPARE(w.ScreenMode, int(smDocumentList));
        QCOMPARE(w.pgMain->currentWidget(), w.pgDokumenty);
        QVERIFY(app.find<QToolButton>(QStringLiteral("DocAnuluj"))->isEnabled());
        // The goods ribbon's commands are disabled once the documents take over.
        QVERIFY(!app.find<QToolButton>(QStringLiteral("TowarEdytuj"))->isEnabled());
    }

    void tabClicksNeverMoveTheRibbonByThemselves()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        clickTab(w, w.pgTowary);
        QCOMPARE(w.pgMain->currentWidget(), w.pgTowary);
        QTabBar *tabs = w.pgMain->tabBar();
        // A right click, a double click and the wheel over the tabs leave screen and ribbon as they are.
        const QPoint documents = tabs->tabRect(w.pgMain->indexOf(w.pgDokumenty)).center();
        QTest::mouseClick(tabs, Qt::RightButton, {}, documents);
        QTest::mouseDClick(tabs, Qt::LeftButton, {}, tabs->tabRect(w.pgMain->indexOf(w.pgTowary)).center());
        QWheelEvent wheel(QPointF(documents), QPointF(tabs->mapToGlobal(documents)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tabs, &wheel);
        QCOMPARE(w.ScreenMode, int(smGoodsList));
        QCOMPARE(w.pgMain->currentWidget(), w.pgTowary);
        QCOMPARE(tabs->currentIndex(), w.pgMain->indexOf(w.pgTowary));
    }

    void leavingThePickerOfANewDocumentReturnsToTheSheet()
    {
        AppFixture app;
        const int goods = startWithHammer(app);
        QVERIFY(goods > 0);
        openDocuments(app);
        app.click(QStringLiteral("DocNowyDWT"));
        TTMSForm3 &w = app.window();
        app.click(QStringLiteral("DocTwrDodaj"));
        QCOMPARE(w.ScreenMode, int(smPickGoodsForNewDocument));
        // The picker is left without choosing. The new document's sheet comes back with its ribbon
        // on the documents page and no line added.
        app.click(QStringLiteral("AdvGlowButton34"));
        QCOMPARE(w.ScreenMode, int(smNewDocument));
        QCOMPARE(w.currentSheet(), w.findChild<QWidget *>(QStringLiteral("TabSheet14")));
        QCOMPARE(w.title(), QStringLiteral("Dodawanie dokumentu"));
        QVERIFY(!w.ribbonTabVisible(w.pgTowary));
        QVERIFY(w.ribbonTabVisible(w.pgDokumenty));
        QCOMPARE(w.pgMain->currentWidget(), w.pgDokumenty);
        QCOMPARE(lineGrid(app)->model()->rowCount(), 0);
        // The sheet still works: the next pick adds the line.
        pickGoods(app, goods);
        QCOMPARE(lineGrid(app)->model()->rowCount(), 1);
    }
};

LOMVARA_TEST_MAIN(GoodsBackTest)
#include "tst_goods_back.moc"
