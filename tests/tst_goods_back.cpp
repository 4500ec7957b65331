// The goods page's back action: from the browse list to the main window, and from the
// pickers back to the document sheet that picks, without choosing anything.
#include "NewDocumentFixture.h"

#include <QStackedWidget>
#include <QTabWidget>

using namespace newdocfixture;

class GoodsBackTest : public QObject {
    Q_OBJECT
private slots:
    void backFromBrowseList_data()
    {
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
        QCOMPARE(w.ScreenMode, int(smMainWindow));
        QCOMPARE(w.PageControl1->currentWidget(), w.TabSheet1);
        QCOMPARE(w.pgMain->currentWidget(), w.pgLogowanie);
        QCOMPARE(w.title(), QStringLiteral("Okno główne"));
    }

    void leavingThePickerOfANewDocumentReturnsToTheSheet()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const int goods = insertGoods(app.database(), QStringLiteral("M-1"), QStringLiteral("Młotek"), QString());
        insertLine(app.database(), 3, 1, goods, 5, 1);
        openDocuments(app);
        app.click(QStringLiteral("DocNowyDWT"));
        TTMSForm3 &w = app.window();
        app.click(QStringLiteral("DocTwrDodaj"));
        QCOMPARE(w.ScreenMode, int(smPickGoodsForNewDocument));
        app.click(QStringLiteral("AdvGlowButton34"));
        QCOMPARE(w.ScreenMode, int(smNewDocument));
        QCOMPARE(w.currentSheet(), w.TabSheet14);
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
