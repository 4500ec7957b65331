// The server's rules on the embedded engine: one active result per connection (a list longer
// than a screen lets the connection go before any other statement and reads on later; a caller's
// open query beside another statement is reported with both), and keys handed back by the insert
// itself.
#include "NewDocumentFixture.h"

#include "analyses/AnalysesPage.h"
#include "common/PasswordHash.h"
#include "analyses/AnalysisQuery.h"
#include "database/Dialects.h"
#include "ledger/DocumentTypes.h"
#include "goods/GoodsCard.h"
#include "goods/GoodsListPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSet>
#include <QTableView>

using namespace newdocfixture;

namespace {

constexpr int GoodsCount = 400;

// More goods, documents and users than the first read of any list takes.
struct LongStore {
    QList<int> goods;
    int employee = 0;
};

LongStore buildLongStore(AppFixture &app)
{
    LongStore s;
    const db::Connection &c = app.database();
    c.transaction([&] {
        for (int i = 1; i <= GoodsCount; ++i)
            s.goods << insertGoods(c, QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0')),
                                   QStringLiteral("Towar %1").arg(i), QString());
        s.employee = insertEmployee(c, QStringLiteral("P001"), QStringLiteral("Jan"), QStringLiteral("Kowalski"));
        // One receipt an item: the goods list shows only what the store holds.
        for (int i = 1; i <= GoodsCount; ++i)
            insertLine(c, dtDPZ, i, s.goods[i - 1], 10, s.employee);
        // One hash for all: hashing is slow by design.
        const QString hash = PasswordHash::hash(QStringLiteral("haslo"));
        for (int i = 1; i <= 80; ++i)
            c.exec(QStringLiteral("INSERT INTO Users (user_kod, user_pass, user_dostep, user_Nazwisko, user_Imie)"
                                  " VALUES (:kod, :pass, 1, '', '')"),
                   {{QStringLiteral(":kod"), QStringLiteral("U%1").arg(i, 3, 10, QLatin1Char('0'))},
                    {QStringLiteral(":pass"), hash}});
    });
    return s;
}

struct Program {
    AppFixture app;
    LongStore store;
    Program()
    {
        app.writeEmbeddedSettings();
        if (!app.start())
            qFatal("the program did not start");
        store = buildLongStore(app);
        app.signInAdmin();
    }
    TTMSForm3 &w() { return app.window(); }
    void openGoods() { w().pgMainTabClick(w().pgMain->indexOf(w().pgTowary)); }
    // The goods list is open with rows still unread on the program connection.
    bool goodsListReadsLazily() { return dm->qTowary->isOpen() && dm->qTowary->canFetchMore(); }
};

} // namespace

class ServerRulesTest : public QObject {
    Q_OBJECT
private slots:
    void anIssueSavedWhileTheGoodsListHasUnreadRows()
    {
        Program p;
        p.openGoods();
        QVERIFY(p.goodsListReadsLazily());
        p.w().pgMainTabClick(p.w().pgMain->indexOf(p.w().pgDokumenty));
        p.app.click(QStringLiteral("DocNowyDWT"));
        pickEmployee(p.app, p.store.employee);
        pickGoods(p.app, p.store.goods.first());
        QVERIFY(p.goodsListReadsLazily());
        typeQuantity(p.app, 0, QStringLiteral("1"));
        p.app.find<QCheckBox>(QStringLiteral("chbDokDodajBufor"))->setChecked(false);
        p.app.click(QStringLiteral("DocTwrZapisz"));
        QVERIFY2(p.app.messages.records.isEmpty(), qPrintable(p.app.messages.texts().join('|')));
        QCOMPARE(heldBy(p.app.database(), p.store.goods.first(), p.store.employee), 1);
    }

    void aDocumentOpenedAfterAHeaderSort()
    {
        Program p;
        p.w().pgMainTabClick(p.w().pgMain->indexOf(p.w().pgDokumenty));
        auto *grid = p.app.find<QTableView>(QStringLiteral("DBAdvGridListaDok"));
        QVERIFY(grid);
        emit grid->horizontalHeader()->sectionClicked(1);
        grid->setCurrentIndex(grid->model()->index(0, 1));
        p.app.click(QStringLiteral("DocEdit"));
        QCOMPARE(p.w().ScreenMode, int(smDocumentView));
    }

    void oneAnalysisAfterAnother()
    {
        Program p;
        p.w().pgMainTabClick(p.w().pgMain->indexOf(p.w().pgAnalizy));
        auto *kinds = p.app.find<QComboBox>(QStringLiteral("cbAnalizy"));
        kinds->setCurrentIndex(akGoodsTurnover);
        p.app.click(QStringLiteral("AnalRun"));
        QVERIFY(dm->ADQuery9->isOpen());
        kinds->setCurrentIndex(akEmployeesWithGoods);
        kinds->setCurrentIndex(akStockValue);
        p.app.click(QStringLiteral("AnalRun"));
        QVERIFY(dm->ADQuery9->isOpen());
        QVERIFY(p.app.messages.records.isEmpty());
    }

    void cardAndHistoryFromALongList()
    {
        Program p;
        p.openGoods();
        QVERIFY(p.goodsListReadsLazily());
        p.app.click(QStringLiteral("TowarEdytuj"));
        QCOMPARE(p.app.find<QLineEdit>(QStringLiteral("TowAddKod"))->text(), QStringLiteral("G0001"));
        p.app.messages.answer(IdYes);
        p.app.click(QStringLiteral("TowarPowrot"));
        p.openGoods();
        p.app.click(QStringLiteral("TowarFiltr"));
        QVERIFY(p.goodsListReadsLazily());
        p.app.click(QStringLiteral("TowarHistoria"));
        QCOMPARE(p.w().ScreenMode, int(smGoodsHistory));
    }

    void signOutAndInAgain()
    {
        Program p;
        p.openGoods();
        QVERIFY(p.goodsListReadsLazily());
        p.app.signOut();
        QCOMPARE(p.app.find<QComboBox>(QStringLiteral("cbUzytkownicy"))->count(), 82);
        p.app.signIn(QStringLiteral("U080"), QStringLiteral("haslo"));
        QCOMPARE(p.w().UserCode, QStringLiteral("U080"));
    }

    // A list with unread rows lets the connection go before another statement without reading
    // further, and reads on later: every row once, in the list's order.
    void aListLetsTheConnectionGoAndReadsOnLater()
    {
        Program p;
        p.openGoods();
        QVERIFY(p.goodsListReadsLazily());
        const int held = dm->qTowary->rowCount();
        QVERIFY(held < GoodsCount);
        const qlonglong first = dm->qTowary->value(0, QStringLiteral("tow_id")).toLongLong();
        QCOMPARE(p.app.database().scalar(QStringLiteral("SELECT COUNT(*) FROM towary")).toInt(), GoodsCount);
        QCOMPARE(dm->qTowary->rowCount(), held);
        QVERIFY(dm->qTowary->canFetchMore());
        dm->qTowary->fetchAll();
        QCOMPARE(dm->qTowary->rowCount(), GoodsCount);
        QCOMPARE(dm->qTowary->value(0, QStringLiteral("tow_id")).toLongLong(), first);
        QSet<qlonglong> ids;
        for (int row = 0; row < GoodsCount; ++row)
            ids.insert(dm->qTowary->value(row, QStringLiteral("tow_id")).toLongLong());
        QCOMPARE(ids.size(), GoodsCount);
    }

    // A caller that keeps its query open while it runs another statement is told, with both
    // statements (the test programs make it fatal; here it is caught as a warning).
    void anOpenQueryBesideAnotherStatementIsReported()
    {
        Program p;
        static QStringList warnings;
        warnings.clear();
        db::Connection::setStrictResults(false);
        const auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg)
                warnings << text;
        });
        {
            auto held = p.app.database().exec(QStringLiteral("SELECT tow_id FROM towary ORDER BY tow_id"));
            QVERIFY(held.next());
            p.app.database().scalar(QStringLiteral("SELECT COUNT(*) FROM pracownicy"));
        }
        // Read to the end, finished or gone out of scope, a query holds nothing.
        {
            auto read = p.app.database().exec(QStringLiteral("SELECT prc_id FROM pracownicy"));
            while (read.next()) {
            }
            auto finished = p.app.database().exec(QStringLiteral("SELECT tow_id FROM towary"));
            QVERIFY(finished.next());
            finished.finish();
            p.app.database().scalar(QStringLiteral("SELECT COUNT(*) FROM dokumenty"));
        }
        qInstallMessageHandler(previous);
        db::Connection::setStrictResults(true);
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings[0].contains(QStringLiteral("SELECT tow_id FROM towary ORDER BY tow_id")));
        QVERIFY(warnings[0].contains(QStringLiteral("SELECT COUNT(*) FROM pracownicy")));
    }

    void theInsertHandsBackItsKey()
    {
        const QString server = db::SqlServerDialect().insertReturning(
            QStringLiteral("towary"), QStringLiteral("tow_kod, tow_nazwa"), QStringLiteral(":kod, :nazwa"),
            QStringLiteral("tow_id"));
        QCOMPARE(server, QStringLiteral("INSERT INTO towary (tow_kod, tow_nazwa)\nOUTPUT INSERTED.tow_id\n"
                                        "VALUES (:kod, :nazwa)"));

        Program p;
        const db::Connection &c = p.app.database();
        // Keys out of order: the key handed back is the new row's, not a guess from the table.
        c.exec(QStringLiteral("INSERT INTO towary (tow_id, tow_kod, tow_nazwa) VALUES (5000, 'X1', 'Wysoki')"));
        c.exec(QStringLiteral("DELETE FROM towary WHERE tow_id = 5000"));
        const int id = c.insertReturningKey(QStringLiteral("towary"), QStringLiteral("tow_kod, tow_nazwa"),
                                            QStringLiteral(":kod, :nazwa"), QStringLiteral("tow_id"),
                                            {{QStringLiteral(":kod"), QStringLiteral("N-1")},
                                             {QStringLiteral(":nazwa"), QStringLiteral("Nowy")}})
                           .toInt();
        QVERIFY(id > 0);
        QCOMPARE(c.scalar(QStringLiteral("SELECT tow_kod FROM towary WHERE tow_id = :id"), {{QStringLiteral(":id"), id}})
                     .toString(),
                 QStringLiteral("N-1"));

        // The goods card's insert: the card stands on the row it wrote.
        GoodsCardInput in;
        in.code = QStringLiteral("KARTA-1");
        in.name = QStringLiteral("Z karty");
        in.minQty = in.maxQty = QStringLiteral("0");
        const GoodsCard::Result result = GoodsCard(c).insert(in, QStringLiteral("ADMIN"));
        QVERIFY(!result.refusal);
        QCOMPARE(c.scalar(QStringLiteral("SELECT tow_kod FROM towary WHERE tow_id = :id"),
                          {{QStringLiteral(":id"), result.id}})
                     .toString(),
                 QStringLiteral("KARTA-1"));
    }
};

LOMVARA_TEST_MAIN(ServerRulesTest)
#include "tst_server_rules.moc"
