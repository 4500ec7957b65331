// The goods import from the ERP on the embedded ERP stand-in: the missing goods added once,
// the script's placeholders and copy, all or nothing, the list reloaded with its filters.
#include "ErpFixture.h"
#include "NewDocumentFixture.h"
#include "TestFiles.h"

#include "goods/GoodsListQuery.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>

using namespace newdocfixture;

// Each test builds its own AppFixture through start(), and cleanup destroys it after every slot,
// so no database, files or window carry over.
class ErpGoodsImportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;
    // Id of goods A-1, inserted by start() with an empty ERP id, which register_ then shows as 0.
    int a1 = 0;

    const db::Connection &db() const { return app->database(); }
    QString script() const { return app->path(QStringLiteral("data/sqlite/ImportTowarowzXL.sql")); }
    // Where the import writes the script text it ran, after its placeholders are replaced.
    QString copy() const { return app->path(QStringLiteral("import.txt")); }

    // Code, name and ERP id of every goods item, by id.
    QStringList register_() const
    {
        QStringList rows;
        // Ordered by id, so goods added by an import follow A-1 in the order they were inserted.
        auto q = db().exec(QStringLiteral("SELECT tow_kod, tow_nazwa, tow_cdnXL FROM towary ORDER BY tow_id"));
        while (q.next())
            rows << QStringLiteral("%1|%2|%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return rows;
    }
    QStringList listedCodes() const
    {
        QStringList codes;
        // Fetching everything first makes rowCount cover every row, not only a first batch.
        dm->qTowary->fetchAll();
        for (int r = 0; r < dm->qTowary->rowCount(); ++r)
            codes << dm->qTowary->value(r, GoodsListFields::Code).toString();
        return codes;
    }

    // Settings are written before start(). The ERP data is then created on the data module's
    // second connection, and A-1 is inserted before sign-in. With signIn false, the test signs in
    // its own user.
    void start(bool signIn = true)
    {
        app = std::make_unique<AppFixture>();
        app->writeEmbeddedSettings();
        QVERIFY(app->start());
        erpfixture::createErp(app->data().ADConnection2);
        a1 = insertGoods(db(), QStringLiteral("A-1"), QStringLiteral("Wiertarka"), QString());
        if (!signIn)
            return;
        app->signInAdmin();
        app->window().pgMainTabClick(app->window().pgMain->indexOf(app->window().pgTowary));
        // Clearing the messages means each test sees only the messages from its own steps.
        app->messages.clear();
    }

private slots:
    void cleanup() { app.reset(); }

    void missingGoodsAreAddedOnceAndTheFiltersStay()
    {
        start();
        // The all-goods box and the "nowy" name filter hide A-1, so the list is empty before the
        // import.
        app->find<QCheckBox>(QStringLiteral("chbWszystkieTow"))->setChecked(true);
        app->find<QLineEdit>(QStringLiteral("sEdit2"))->setText(QStringLiteral("nowy"));
        QVERIFY(app->click(QStringLiteral("TowarFiltr")));
        QVERIFY(listedCodes().isEmpty());

        QVERIFY(app->click(QStringLiteral("TowarImportXL")));
        QVERIFY2(app->messages.records.isEmpty(), qPrintable(app->messages.texts().join('\n')));
        // The two missing goods arrive with ERP ids 101 and 102, and a quote inside a name is
        // stored intact.
        const QStringList expected{QStringLiteral("A-1|Wiertarka|0"), QStringLiteral("NOWY-1|Klucz 'francuski'|101"),
                                   QStringLiteral("NOWY-2|Młot|102")};
        QCOMPARE(register_(), expected);
        // The reloaded list keeps the same filter, so it shows only the new goods.
        QCOMPARE(listedCodes(), (QStringList{QStringLiteral("NOWY-1"), QStringLiteral("NOWY-2")}));
        QCOMPARE(app->find<QLineEdit>(QStringLiteral("sEdit2"))->text(), QStringLiteral("nowy"));
        QVERIFY(app->find<QLabel>(QStringLiteral("sPanelTowOdswiez"))->isHidden());
        QCOMPARE(readFile(copy()), readFile(script()));
        const QString entered = db().scalar(QStringLiteral("SELECT tow_dataWpr FROM towary WHERE tow_kod = 'NOWY-2'")).toString();
        // The entry date is today at midnight, in that text form.
        QCOMPARE(entered, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")));

        // The small twin runs the same import: nothing is missing any more.
        QCOMPARE(app->find<QWidget>(QStringLiteral("TowImportMini"))->toolTip(), QStringLiteral("Import z CDN XL"));
        // The second import finds nothing missing and leaves the register unchanged.
        QVERIFY(app->click(QStringLiteral("TowImportMini")));
        QVERIFY(app->messages.records.isEmpty());
        QCOMPARE(register_(), expected);
    }

    void placeholdersAreReplacedEverywhere()
    {
        start();
        writeFile(script(), "SELECT 'TLV_Ostravik' AS tow_kod, 'CDNXL_BazaXL' AS tow_nazwa, 7 AS tow_cdnXL\n"
                            "UNION ALL SELECT 'X-TLV_Ostravik-TLV_Ostravik', 'tlv_ostravik', 8");
        QVERIFY(app->click(QStringLiteral("TowarImportXL")));
        QVERIFY(app->messages.records.isEmpty());
        // Every occurrence of a placeholder is replaced, including two inside one value; a
        // lowercase spelling is left as it is.
        QCOMPARE(register_().mid(1), (QStringList{QStringLiteral("Lomvara|ERP|7"),
                                                  QStringLiteral("X-Lomvara-Lomvara|tlv_ostravik|8")}));
        QCOMPARE(readFile(copy()), QByteArray("SELECT 'Lomvara' AS tow_kod, 'ERP' AS tow_nazwa, 7 AS tow_cdnXL\n"
                                              "UNION ALL SELECT 'X-Lomvara-Lomvara', 'tlv_ostravik', 8"));
    }

    void aFailureChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("scriptText"); // empty: the shipped script
        QTest::addColumn<bool>("failingInsert");
        QTest::addColumn<QString>("message");       // its beginning
        QTest::addColumn<bool>("copyWritten");
        // Each failure shows one simple message that starts with the cause, and the register
        // matches its earlier state, so no row of a failed import remains.
        QTest::newRow("insert refused") << QByteArray() << true << "Błąd importu towarów : awaria zapisu" << true;
        // The copy is written even when the script then fails; only a missing script file leaves
        // no copy.
        QTest::newRow("script refused") << QByteArray("SELECT tow_kod FROM cdn.brak") << false
                                        << "Błąd importu towarów : no such table: cdn.brak" << true;
        // A script without a tow_kod column is refused with its own message.
        QTest::newRow("columns missing") << QByteArray("SELECT Twr_Kod FROM cdn.twrKarty") << false
                                         << "Błąd importu towarów : Skrypt importu nie zwraca kolumny tow_kod." << true;
        QTest::newRow("no script") << QByteArray("-") << false << "Błąd importu towarów : Nie znaleziono pliku skryptu: "
                                   << false;
    }

    void aFailureChangesNothing()
    {
        QFETCH(QByteArray, scriptText);
        QFETCH(bool, failingInsert);
        QFETCH(QString, message);
        QFETCH(bool, copyWritten);
        start();
        if (scriptText == "-")
            QVERIFY(QFile::remove(script()));
        else if (!scriptText.isEmpty())
            writeFile(script(), scriptText);
        if (failingInsert)
            erpfixture::failInsertWhen(db(), QStringLiteral("towary"), QStringLiteral("tow_kod"), QStringLiteral("NOWY-2"));
        const QStringList before = register_();
        QVERIFY(app->click(QStringLiteral("TowarImportXL")));
        QCOMPARE(app->messages.records.size(), 1);
        QCOMPARE(app->messages.records.first().kind, MsgKind::Simple);
        QVERIFY2(app->messages.lastText().startsWith(message), qPrintable(app->messages.lastText()));
        QCOMPARE(register_(), before);
        QCOMPARE(QFile::exists(copy()), copyWritten);
        // The refresh notice is hidden after a failure too.
        QVERIFY(app->find<QLabel>(QStringLiteral("sPanelTowOdswiez"))->isHidden());
    }

    void anArchivedUserIsRefused()
    {
        start(false);
        // A user with access level 0 signs in, and the import refuses that user.
        db().exec(QStringLiteral("INSERT INTO Users (user_kod, user_pass, user_dostep) VALUES ('ARCH', 'stare', 0)"));
        app->signIn(QStringLiteral("ARCH"), QStringLiteral("stare"));
        app->window().pgMainTabClick(app->window().pgMain->indexOf(app->window().pgTowary));
        app->messages.clear();
        const QStringList before = register_();
        QVERIFY(app->click(QStringLiteral("TowarImportXL")));
        QCOMPARE(app->messages.texts(), QStringList{QStringLiteral("Brak uprawnień do wykonania tej operacji.")});
        QCOMPARE(register_(), before);
        // The refusal comes before any work: no message but the rights one, no new goods and no
        // copy.
        QVERIFY(!QFile::exists(copy()));
    }
};

LOMVARA_TEST_MAIN(ErpGoodsImportTest)
#include "tst_erp_goods_import.moc"
