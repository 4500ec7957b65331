// The key table and double click of the goods list, by screen mode, and the keys that must
// do nothing: a lone release after a message box, a modifier set that is not exactly Ctrl.
#include "NewDocumentFixture.h"

#include "ledger/DocumentTypes.h"
#include "goods/GoodsCardPanel.h"
#include "goods/GoodsListPage.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTableView>

using namespace newdocfixture;

namespace {

// The goods list page, as held by the window's router.
GoodsListPage &page(AppFixture &app) { return *app.window().router().screens.goodsList; }

// keyTable compares the whole message list with these texts, so they must match the page's wording
// exactly.
const QString deleteQuestion = QStringLiteral("Czy na pewno chcesz usunąć towar ?\nOperacja jest nieodwracalna.\n"
                                              "Usunięcie towaru spowoduje jego trwałe usunięcie z bazy.");
const QString exportQuestion = QStringLiteral("Czy na pewno chcesz uruchomić zapis danych do pliku MS EXCEL (*.xls) ?\n"
                                              "Proces zapisu może potrwać kilka minut !");

// Three goods in stock; the list opened in the given mode (36 browse, 102 picking for a new issue).
void openList(AppFixture &app, int mode)
{
    // Each of the three goods gets one dtDPZ line through insertLine before the documents screen
    // is opened.
    for (const char *code : {"A-1", "B-1", "C-1"}) {
        const int goods = insertGoods(app.database(), QString::fromLatin1(code), QString::fromLatin1(code), QString());
        insertLine(app.database(), dtDPZ, 1, goods, 5, 0);
    }
    openDocuments(app);
    TTMSForm3 &w = app.window();
    // Browse mode goes through the goods tab. Picking mode starts a new DWT and presses
    // DocTwrDodaj. Either way the mode and the three loaded rows are checked.
    if (mode == smGoodsList) {
        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
    } else {
        app.click(QStringLiteral("DocNowyDWT"));
        app.click(QStringLiteral("DocTwrDodaj"));
    }
    QCOMPARE(w.ScreenMode, mode);
    QCOMPARE(dm->qTowary->rowCount(), 3);
}

} // namespace

class GoodsKeysTest : public QObject {
    Q_OBJECT
private slots:
    void keyTable_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("effect");
        const int none = Qt::NoModifier, ctrl = Qt::ControlModifier;
        // Each row gives one key with its modifiers and its effect in each mode. The loop below
        // adds one data row per mode, named "36 …" for smGoodsList and "102 …" for
        // smPickGoodsForNewDocument.
        struct Row {
            const char *name;
            int key, modifiers;
            const char *browse, *picking;
        };
        const Row rows[] = {
            {"Enter", Qt::Key_Return, none, "history", "nothing"},
            {"F4", Qt::Key_F4, none, "card", "card"},
            {"F5", Qt::Key_F5, none, "filter", "filter"},
            {"Insert", Qt::Key_Insert, none, "card", "card"},
            {"Delete", Qt::Key_Delete, none, "deleteQuestion", "nothing"},
            {"Esc", Qt::Key_Escape, none, "back", "back"},
            {"Ctrl+Home", Qt::Key_Home, ctrl, "first", "first"},
            {"Ctrl+Shift+Home", Qt::Key_Home, ctrl | Qt::ShiftModifier, "nothing", "nothing"},
            {"Ctrl+E", Qt::Key_E, ctrl, "exportQuestion", "nothing"},
            {"E", Qt::Key_E, none, "nothing", "nothing"},
        };
        for (const Row &r : rows) {
            QTest::addRow("36 %s", r.name) << int(smGoodsList) << r.key << r.modifiers << QString::fromLatin1(r.browse);
            QTest::addRow("102 %s", r.name) << int(smPickGoodsForNewDocument) << r.key << r.modifiers
                                            << QString::fromLatin1(r.picking);
        }
    }
    void keyTable()
    {
        QFETCH(int, mode);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, effect);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        openList(app, mode);
        TTMSForm3 &w = app.window();
        QTableView *grid = app.find<QTableView>(QStringLiteral("DBAdvGrid1"));
        // Standing on row 2 lets "first" and "nothing" be told apart by the current row.
        page(app).standOnRow(2);
        // A filter typed but not applied: only "Filtruj" applies it.
        app.find<QLineEdit>(QStringLiteral("sEdit2"))->setText(QStringLiteral("B-1"));
        app.messages.clear();
        // A No is queued only for the keys expected to ask. A box that was not expected lands in
        // messages.unexpected, which is checked right after the key.
        if (effect == QLatin1String("deleteQuestion") || effect == QLatin1String("exportQuestion"))
            app.messages.answer(IdNo);
        // F5 must apply the typed "B-1" filter, leaving one row.
        QTest::keyClick(grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY2(app.messages.unexpected.isEmpty(), qPrintable(app.messages.unexpected.join('|')));

        const QStringList texts = app.messages.texts();
        if (effect == QLatin1String("history")) {
            QCOMPARE(w.ScreenMode, int(smGoodsHistory));
        } else if (effect == QLatin1String("card")) {
            QVERIFY(page(app).card->isOpen());
        } else if (effect == QLatin1String("filter")) {
            QCOMPARE(dm->qTowary->rowCount(), 1);
        } else if (effect == QLatin1String("deleteQuestion")) {
            QCOMPARE(texts, QStringList{deleteQuestion});
        } else if (effect == QLatin1String("exportQuestion")) {
            QCOMPARE(texts, QStringList{exportQuestion});
        } else if (effect == QLatin1String("back")) {
            // Esc goes back to smMainWindow from browse mode and to smNewDocument from picking
            // mode.
            QCOMPARE(w.ScreenMode, mode == smGoodsList ? int(smMainWindow) : int(smNewDocument));
        } else if (effect == QLatin1String("first")) {
            QCOMPARE(grid->currentIndex().row(), 0);
        } else {
            // "nothing" means all is unchanged: the mode, no message, the card closed, all three
            // rows (so the typed filter stayed unapplied) and row 2 still current.
            QCOMPARE(w.ScreenMode, mode);
            QVERIFY(texts.isEmpty());
            QVERIFY(!page(app).card->isOpen());
            QCOMPARE(dm->qTowary->rowCount(), 3);
            QCOMPARE(grid->currentIndex().row(), 2);
        }
    }

    void doubleClick_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("after");
        QTest::newRow("browse: history") << int(smGoodsList) << int(smGoodsHistory);
        QTest::newRow("picking: the pick") << int(smPickGoodsForNewDocument) << int(smNewDocument);
    }
    void doubleClick()
    {
        QFETCH(int, mode);
        QFETCH(int, after);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        openList(app, mode);
        QTableView *grid = app.find<QTableView>(QStringLiteral("DBAdvGrid1"));
        page(app).standOnRow(1);
        const QModelIndex cell = grid->currentIndex();
        // The signal is emitted directly for the current cell. Browse mode opens the history,
        // while picking mode returns to the new document with one line added to its grid.
        emit grid->doubleClicked(cell);
        QCOMPARE(app.window().ScreenMode, after);
        if (mode == smPickGoodsForNewDocument)
            QCOMPARE(lineGrid(app)->model()->rowCount(), 1);
    }

    void firstRowIsCurrentAfterEveryLoad()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        openList(app, smGoodsList);
        QTableView *grid = app.find<QTableView>(QStringLiteral("DBAdvGrid1"));
        // Right after loading, row 0 is current. After standing on row 2, TowarFiltrWylacz reloads
        // and row 0 must be current again.
        QCOMPARE(grid->currentIndex().row(), 0);
        page(app).standOnRow(2);
        app.click(QStringLiteral("TowarFiltrWylacz"));
        QCOMPARE(grid->currentIndex().row(), 0);
    }

    void ctrlEndReachesTheRealLastRow()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const db::Connection &c = app.database();
        // Inserting the 500 goods in one transaction. After opening, the model holds fewer than
        // 500 rows, so Ctrl+End must fetch the rest before it can stand on row 499.
        c.transaction([&] {
            for (int i = 0; i < 500; ++i) {
                const int goods = insertGoods(c, QStringLiteral("G-%1").arg(i, 4, 10, QLatin1Char('0')),
                                              QStringLiteral("Towar %1").arg(i), QString());
                insertLine(c, dtDPZ, 1, goods, 1, 0);
            }
        });
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        QTableView *grid = app.find<QTableView>(QStringLiteral("DBAdvGrid1"));
        QVERIFY(dm->qTowary->rowCount() < 500);
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(dm->qTowary->rowCount(), 500);
        QCOMPARE(grid->currentIndex().row(), 499);
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(grid->currentIndex().row(), 0);
    }

    // Ctrl+End reads the whole list in one pass over the lines: the rows, figures and order are
    // those of the first screen's form read to its end, and the columns stay as the user left them.
    void wholeListGivesTheFirstScreensRows()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const db::Connection &c = app.database();
        c.transaction([&] {
            for (int i = 0; i < 300; ++i) {
                // Names repeat and carry Polish letters; some goods are all issued, some never stocked.
                const QString name = QStringLiteral("%1 %2").arg(i % 3 ? QStringLiteral("Łom") : QStringLiteral("Lina")).arg(i % 40);
                const int goods = insertGoods(c, QStringLiteral("G-%1").arg(i, 4, 10, QLatin1Char('0')), name, QString());
                // Every seventh item, starting at i = 0, gets no lines at all.
                if (i % 7 == 0)
                    continue;
                // The stock-in quantity is 1 + i % 4. When i % 5 == 0 the same amount is issued
                // back (i = 5: +2 then -2, leaving 0). Other even i issue 1 (i = 4: +1 then -1).
                insertLine(c, dtDPZ, 1, goods, 1 + i % 4, 0);
                if (i % 5 == 0)
                    insertLine(c, dtDWT, 1, goods, -(1 + i % 4), 0);
                else if (i % 2 == 0)
                    insertLine(c, dtDWT, 1, goods, -1, 0);
            }
        });
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        auto rows = [] {
            QStringList all;
            for (int r = 0; r < dm->qTowary->rowCount(); ++r) {
                QStringList cells;
                const QSqlRecord rec = dm->qTowary->record(r);
                for (int f = 0; f < rec.count(); ++f)
                    cells << rec.value(f).toString();
                all << cells.join('|');
            }
            return all;
        };
        // The first screen's query is read to its end here, and its records, field by field,
        // become the reference.
        dm->qTowary->fetchAll();
        const QStringList firstForm = rows();
        QVERIFY(firstForm.size() > 100);
        // The reload leaves fewer rows fetched than the reference, so the Ctrl+End below really
        // has to read the rest.
        app.click(QStringLiteral("TowarFiltrWylacz"));
        QTableView *grid = app.find<QTableView>(QStringLiteral("DBAdvGrid1"));
        QVERIFY(dm->qTowary->rowCount() < firstForm.size());
        QHeaderView *header = grid->horizontalHeader();
        const int name = dm->qTowary->record().indexOf(QStringLiteral("Nazwa towaru"));
        // The name column is moved first and widened to 222. Reading the whole list must keep
        // both, and must keep the tow_Cena header as "Cena".
        header->moveSection(header->visualIndex(name), 0);
        header->resizeSection(name, 222);
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        // The rows must match in number, values and order.
        QCOMPARE(rows(), firstForm);
        QCOMPARE(grid->currentIndex().row(), firstForm.size() - 1);
        QCOMPARE(header->visualIndex(name), 0);
        QCOMPARE(header->sectionSize(name), 222);
        QCOMPARE(dm->qTowary->headerData(dm->qTowary->record().indexOf(QStringLiteral("tow_Cena")), Qt::Horizontal).toString(),
                 QStringLiteral("Cena"));
    }

    void aLoneReleaseAfterAMessageBoxDoesNothing()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        openList(app, smGoodsList);
        TTMSForm3 &w = app.window();
        // Enter in the rack filter: the box it raises is closed by Enter; that Enter's release does nothing.
        QLineEdit *rack = app.find<QLineEdit>(QStringLiteral("sEdit19"));
        // The validator is removed so "x" can be typed. Enter in that field raises at least one
        // box.
        rack->setValidator(nullptr);
        rack->setText(QStringLiteral("x"));
        QTest::keyClick(rack, Qt::Key_Return);
        const int boxes = app.messages.records.size();
        QVERIFY(boxes >= 1);
        // A release with no press of its own must not raise another box.
        QTest::keyRelease(rack, Qt::Key_Return);
        QCOMPARE(app.messages.records.size(), boxes);
        // Esc released in the list without its press there stays on the list.
        QTest::keyRelease(app.find<QTableView>(QStringLiteral("DBAdvGrid1")), Qt::Key_Escape);
        QCOMPARE(w.ScreenMode, int(smGoodsList));
    }
};

LOMVARA_TEST_MAIN(GoodsKeysTest)
#include "tst_goods_keys.moc"
