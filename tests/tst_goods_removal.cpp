// Archiving and deleting goods from the goods list: the warehouse and live-line tests,
// rights, a line added meanwhile on another workstation, and the current row afterwards.
#include "StoreBuilder.h"
#include "TestBase.h"

#include "common/ScreenMode.h"
#include "goods/GoodsListPage.h"

#include <QCheckBox>
#include <QTableView>

namespace {

// One document line that byHistory builds for the item under test: document type, quantity and
// document status, each passed unchanged to StoreBuilder::document.
struct LineSpec {
    int type;
    int quantity; // as typed
    int status;
};

// The tests compare these texts exactly against what the fixture recorded, so any change to the
// wording of the application's messages must be copied here or the comparisons fail.
const QString archiveQuestion = QStringLiteral("Czy na pewno chcesz przenieść zaznaczony towar do archiwum?");
const QString deleteQuestion = QStringLiteral("Czy na pewno chcesz usunąć towar ?\nOperacja jest nieodwracalna.\n"
                                              "Usunięcie towaru spowoduje jego trwałe usunięcie z bazy.");
const QString stillInStore = QStringLiteral("Nie można przenieść zaznaczonego towaru do archiwum,\n"
                                            "ponieważ jest jeszcze w zasobach magazynowych.");
const QString linked = QStringLiteral("Nie można usunąć zaznaczonego towaru,\nponieważ istnieją powiązania z dokumentami.");
const QString deleted = QStringLiteral("Towar został usunięty pomyślnie.");

// Fetches the goods-list screen from the main window's router and dereferences it with no null
// check, so it is only called after app.start() and sign-in.
GoodsListPage &page(AppFixture &app) { return *app.window().router().screens.goodsList; }

// The goods list with every item (zero stock too), standing on the given item.
void openAllGoods(AppFixture &app, int standOn)
{
    // Switches to the goods tab through the tab-click handler and checks the screen mode before
    // anything else, because the checkbox and the filter button below belong to that screen.
    TTMSForm3 &w = app.window();
    w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
    QCOMPARE(w.ScreenMode, int(smGoodsList));
    // The box is set before the filter click so that the reload triggered by the click already
    // lists items with zero stock; freshly built items with no lines would otherwise be missing.
    app.find<QCheckBox>(QStringLiteral("chbWszystkieTow"))->setChecked(true);
    app.click(QStringLiteral("TowarFiltr"));
    page(app).standOn(standOn);
    // Confirms that the grid's current row holds the requested tow_id, so the later button clicks
    // act on that item and not on whatever row the reload left current.
    QCOMPARE(dm->qTowary->value(app.find<QTableView>(QStringLiteral("DBAdvGrid1"))->currentIndex().row(), QStringLiteral("tow_id")).toInt(),
             standOn);
}

// Reads the archive flag from the database rather than from the grid, so the value reflects what
// was actually written.
int archivedFlag(AppFixture &app, int goodsId)
{
    return app.database()
        .scalar(QStringLiteral("SELECT tow_archiwum FROM towary WHERE tow_id = :id"), {{QStringLiteral(":id"), goodsId}})
        .toInt();
}

// True only when exactly one towary row has this tow_id.
bool exists(AppFixture &app, int goodsId)
{
    return app.database()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM towary WHERE tow_id = :id"), {{QStringLiteral(":id"), goodsId}})
               .toInt() == 1;
}

} // namespace

// Registers QList<LineSpec> as a meta-type so QTest can carry it as a data column and QFETCH can
// read it back.
Q_DECLARE_METATYPE(QList<LineSpec>)

class GoodsRemovalTest : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the lines to build, the user's access level, and whether archiving and
    // deleting are expected to succeed. For example, receiving 5 and then scrapping 5 allows
    // archiving but not deleting, while receiving 5 and then issuing 5 allows neither.
    void byHistory_data()
    {
        QTest::addColumn<QList<LineSpec>>("lines");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("archives");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("received 5, issued 5") << QList<LineSpec>{{dtDPZ, 5, docApproved}, {dtDWT, 5, docApproved}}
                                              << int(alAdministrator) << false << false;
        QTest::newRow("received 5, scrapped 5") << QList<LineSpec>{{dtDPZ, 5, docApproved}, {dtDRT, 5, docApproved}}
                                                << int(alAdministrator) << true << false;
        QTest::newRow("only cancelled lines") << QList<LineSpec>{{dtDPZ, 5, docCancelled}, {dtDWT, 2, docCancelled}}
                                              << int(alAdministrator) << true << true;
        QTest::newRow("negative warehouse") << QList<LineSpec>{{dtDRT, 3, docApproved}} << int(alAdministrator) << true
                                            << false;
        QTest::newRow("buffered receipt") << QList<LineSpec>{{dtDPZ, 2, docBuffer}} << int(alAdministrator) << false
                                          << false;
        QTest::newRow("no lines") << QList<LineSpec>{} << int(alAdministrator) << true << true;
        // At level alArchived the delete is refused for lack of rights, yet archiving is still
        // expected to go through.
        QTest::newRow("level 0, no lines") << QList<LineSpec>{} << int(alArchived) << true << false;
    }
    void byHistory()
    {
        QFETCH(QList<LineSpec>, lines);
        QFETCH(int, level);
        QFETCH(bool, archives);
        QFETCH(bool, deletes);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        StoreBuilder store(app.database());
        // Only this item gets lines; the second item exists so the list holds another row besides
        // the one under test.
        const int goods = store.goods({.code = QStringLiteral("M-1"), .name = QStringLiteral("Młotek")});
        store.goods({.code = QStringLiteral("K-1"), .name = QStringLiteral("Klucz")});
        // Each LineSpec becomes a separate document holding a single line for the item.
        for (const LineSpec &l : lines)
            store.document({.type = l.type, .status = l.status, .lines = {{.goodsId = goods, .quantity = l.quantity}}});
        store.user(QStringLiteral("U"), QStringLiteral("u"), level);
        app.signIn(QStringLiteral("U"), QStringLiteral("u"));
        QCOMPARE(app.window().AccessLevel, level);

        // Deleting first: it never happens where there are live lines, and needs rights.
        openAllGoods(app, goods);
        app.messages.clear();
        // Without rights no question is expected, so a Yes answer is queued only for the other
        // levels.
        if (level != alArchived)
            app.messages.answer(IdYes);
        app.click(QStringLiteral("TowarUsun"));
        // Any message the fixture did not anticipate fails the test, with all such messages joined
        // by | in the failure text.
        QVERIFY2(app.messages.unexpected.isEmpty(), qPrintable(app.messages.unexpected.join('|')));
        QCOMPARE(exists(app, goods), !deletes);
        if (level == alArchived)
            QCOMPARE(app.messages.texts(), QStringList{QStringLiteral("Brak uprawnień do wykonania tej operacji.")});
        else
            QCOMPARE(app.messages.texts(), (QStringList{deleteQuestion, deletes ? deleted : linked}));
        // A deleted item cannot be archived afterwards, so the archive half is skipped.
        if (deletes)
            return;

        // Cleared so that the comparison below sees only the messages from the archive step.
        app.messages.clear();
        app.messages.answer(IdYes);
        // Uses the small archive button; answeringNoWritesNothing uses TowarArchiwum, so both
        // buttons get exercised.
        app.click(QStringLiteral("TowArchiwumMini"));
        QVERIFY2(app.messages.unexpected.isEmpty(), qPrintable(app.messages.unexpected.join('|')));
        QCOMPARE(archivedFlag(app, goods), archives ? 1 : 0);
        QCOMPARE(app.messages.texts(), archives ? QStringList{archiveQuestion} : (QStringList{archiveQuestion, stillInStore}));
        // An archived item leaves the list.
        QCOMPARE(dm->qTowary->findRow(QStringLiteral("tow_id"), goods) >= 0, !archives);
    }

    // Answering No must end each action after its question: exactly one recorded message per
    // click, and the item is still present and not archived.
    void answeringNoWritesNothing()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const int goods = StoreBuilder(app.database()).goods({.code = QStringLiteral("M-1"), .name = QStringLiteral("Młotek")});
        app.signInAdmin();
        openAllGoods(app, goods);
        for (const char *button : {"TowarUsun", "TowarArchiwum"}) {
            app.messages.clear();
            app.messages.answer(IdNo);
            app.click(QString::fromLatin1(button));
            QCOMPARE(app.messages.records.size(), 1);
        }
        QVERIFY(exists(app, goods));
        QCOMPARE(archivedFlag(app, goods), 0);
    }

    // The line is written while the delete question is open, so the delete is expected to check
    // for links only after the Yes answer and to refuse with the linked message.
    void aLineAddedWhileTheQuestionIsOpenStopsTheDelete()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        StoreBuilder store(app.database());
        const int goods = store.goods({.code = QStringLiteral("M-1"), .name = QStringLiteral("Młotek")});
        app.signInAdmin();
        openAllGoods(app, goods);
        // Another workstation writes a line meanwhile, on its own connection.
        db::Connection other(QStringLiteral("other"));
        other.setParams(app.database().params());
        other.open();
        // Captures other and goods by reference and is reset right after the click, so no later
        // message triggers another insert.
        app.messages.whileShown = [&](const MessageRecord &m) {
            if (m.text == deleteQuestion)
                StoreBuilder(other).document({.type = dtDPZ, .lines = {{.goodsId = goods, .quantity = 1}}});
        };
        app.messages.answer(IdYes);
        app.click(QStringLiteral("TowarUsun"));
        app.messages.whileShown = nullptr;
        QCOMPARE(app.messages.texts(), (QStringList{deleteQuestion, linked}));
        QVERIFY(exists(app, goods));
        other.close();
    }

    // With three items A, B and C, deleting B keeps the same row index, which now holds C.
    // Deleting the row that is then last leaves a single row, and row 0 is current.
    void deletingTheLastRowLeavesTheNewLastRowCurrent()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        StoreBuilder store(app.database());
        store.goods({.code = QStringLiteral("A-1"), .name = QStringLiteral("Adapter")});
        const int middle = store.goods({.code = QStringLiteral("B-1"), .name = QStringLiteral("Bit")});
        store.goods({.code = QStringLiteral("C-1"), .name = QStringLiteral("Cęgi")});
        app.signInAdmin();
        openAllGoods(app, middle);
        QTableView *grid = app.find<QTableView>(QStringLiteral("DBAdvGrid1"));
        const int rows = dm->qTowary->rowCount();
        QCOMPARE(rows, 3);
        // In the middle the row that took its place becomes current.
        const int row = grid->currentIndex().row();
        // Read before the delete, because afterwards row + 1 may lie past the end of the query.
        const int next = dm->qTowary->value(row + 1, QStringLiteral("tow_id")).toInt();
        app.messages.answer(IdYes);
        app.click(QStringLiteral("TowUsunMini"));
        QCOMPARE(app.messages.lastText(), deleted);
        QCOMPARE(grid->currentIndex().row(), row);
        QCOMPARE(dm->qTowary->value(row, QStringLiteral("tow_id")).toInt(), next);
        // At the end the new last row.
        page(app).standOnRow(dm->qTowary->rowCount() - 1);
        app.messages.answer(IdYes);
        app.click(QStringLiteral("TowarUsun"));
        QCOMPARE(app.messages.lastText(), deleted);
        QCOMPARE(dm->qTowary->rowCount(), 1);
        QCOMPARE(grid->currentIndex().row(), 0);
    }
};

LOMVARA_TEST_MAIN(GoodsRemovalTest)
#include "tst_goods_removal.moc"
