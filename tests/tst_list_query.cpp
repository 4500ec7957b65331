// The list model under every grid: lazy batches, values as the database driver gives them,
// look-ups beyond the fetched rows, headers, empty results and failing statements, and a list
// that lets the connection go to another statement and reads on later.
#include "TestBase.h"

#include "frame/DataModule.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// 300 rows of every kind of value: integers, texts (Polish letters), reals, nulls, blobs.
const QString rowsStatement = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
    "SELECT i AS k, 'wiersz ' || i AS \"Tekst\", i * 0.5 AS \"Ułamek\", "
    "       CASE WHEN i % 2 = 0 THEN NULL ELSE 'źdźbło ąść' END AS pusty, x'00ff' AS bajty "
    "FROM n WHERE i >= :od ORDER BY i");
// 3,000 rows whose row :zly fails to read (json() of a text that is not JSON raises an error).
const QString failingStatement = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
    "SELECT i AS k, json(CASE WHEN i = :zly THEN 'x' ELSE '1' END) AS j FROM n");
} // namespace

class ListQueryTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_app = std::make_unique<AppFixture>();
        m_app->writeEmbeddedSettings();
        QVERIFY(m_app->start());
        m_list = m_app->data().ADQuery15;
    }
    void cleanup() { m_app.reset(); }

    void valuesAsTheDriverGivesThem()
    {
        m_list->open(rowsStatement, {{":od", 1}});
        while (m_list->canFetchMore())
            m_list->fetchMore();
        QSqlQuery plain(m_app->database().database());
        QVERIFY(plain.prepare(rowsStatement));
        plain.bindValue(":od", 1);
        QVERIFY(plain.exec());
        QCOMPARE(m_list->columnCount(), plain.record().count());
        int row = 0;
        for (; plain.next(); ++row) {
            for (int c = 0; c < m_list->columnCount(); ++c) {
                const QVariant expected = plain.value(c);
                const QVariant got = m_list->data(m_list->index(row, c), Qt::EditRole);
                QCOMPARE(got.metaType(), expected.metaType());
                QCOMPARE(got.isNull(), expected.isNull());
                QCOMPARE(got, expected);
            }
        }
        QCOMPARE(m_list->rowCount(), row);
        QCOMPARE(row, 300);
        QCOMPARE(m_list->value(0, "Ułamek").toDouble(), 0.5);
        QCOMPARE(m_list->value(0, "pusty").toString(), QStringLiteral("źdźbło ąść"));
        QVERIFY(m_list->value(1, "pusty").isNull());
        QCOMPARE(m_list->record(2).value("Tekst").toString(), QStringLiteral("wiersz 3"));
        QCOMPARE(m_list->record().fieldName(1), QStringLiteral("Tekst"));
    }

    // A list opened on its last rows takes the rows before them from statements of their own, on
    // top, read to their end; a statement that fails, or gives other columns, adds nothing. The
    // list's own statement stays its own.
    void earlierRowsGoOnTop()
    {
        m_list->open(rowsStatement, {{":od", 201}});
        m_list->fetchAll();
        const QString earlier = QString(rowsStatement).replace(QStringLiteral("WHERE i >= :od"),
                                                               QStringLiteral("WHERE i >= :od AND i < :do"));
        QSignalSpy inserted(m_list, &QAbstractItemModel::rowsInserted);
        QCOMPARE(m_list->prepend(earlier, {{":od", 101}, {":do", 201}}), 100);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(inserted.first().at(2).toInt(), 99);
        QCOMPARE(m_list->prepend(earlier, {{":od", 1}, {":do", 101}}), 100);
        QCOMPARE(m_list->prepend(earlier, {{":od", 1}, {":do", 1}}), 0);
        QCOMPARE(m_list->rowCount(), 300);
        for (int row = 0; row < 300; ++row)
            QCOMPARE(m_list->value(row, "k").toInt(), row + 1);
        QCOMPARE(m_list->value(1, "Tekst").toString(), QStringLiteral("wiersz 2"));
        QCOMPARE(m_list->value(0, "bajty").toByteArray(), QByteArray("\x00\xff", 2));

        const QString failing = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
            "SELECT i, json(CASE WHEN i = 50 THEN 'x' ELSE '1' END), 0.5, NULL, x'00' FROM n");
        for (const QString &sql : {failing, QStringLiteral("SELECT 1, 2"), QStringLiteral("SELECT * FROM brak_tabeli")}) {
            QVERIFY_THROWS_EXCEPTION(db::DbError, m_list->prepend(sql, {}));
            QCOMPARE(m_list->rowCount(), 300);
            QCOMPARE(m_list->value(0, "k").toInt(), 1);
        }
        m_list->reopen();
        QCOMPARE(m_list->value(0, "k").toInt(), 201);
        QVERIFY(m_app->messages.records.isEmpty());
    }

    void batchesAndLookUps()
    {
        QSignalSpy inserted(m_list, &QAbstractItemModel::rowsInserted);
        QSignalSpy opened(m_list, &ListQuery::afterOpen);
        m_list->open(rowsStatement, {{":od", 1}});
        QCOMPARE(opened.count(), 1);
        QCOMPARE(m_list->rowCount(), int(ListQuery::FirstBatch));
        QVERIFY(m_list->canFetchMore());
        // A value beyond the fetched rows fetches up to it, announcing the rows to the grid.
        QCOMPARE(m_list->value(200, "k").toLongLong(), 201);
        QVERIFY(m_list->rowCount() > 200);
        QVERIFY(!inserted.isEmpty());
        QCOMPARE(m_list->findRow("Tekst", QStringLiteral("wiersz 300")), 299);
        QVERIFY(!m_list->canFetchMore());
        QCOMPARE(m_list->findRow("Tekst", QStringLiteral("brak")), -1);
        QCOMPARE(m_list->findRow("brak", 1), -1);
        QVERIFY(m_list->value(300, "k").isNull());
        // The finished statement no longer reads the database: writing works at once.
        m_app->database().exec(QStringLiteral("CREATE TABLE lq_probe(a INTEGER)"));
        m_app->database().exec(QStringLiteral("DROP TABLE lq_probe"));

        m_list->setFirstBatch(5);
        m_list->reopen();
        QCOMPARE(m_list->rowCount(), 5);
        m_list->fetchMore();
        QCOMPARE(m_list->rowCount(), 5 + 256);
    }

    void headersEmptyResultsAndErrors()
    {
        m_list->open(rowsStatement, {{":od", 1000}});
        QVERIFY(m_list->isOpen());
        QCOMPARE(m_list->rowCount(), 0);
        QVERIFY(!m_list->canFetchMore());
        QCOMPARE(m_list->columnCount(), 5);
        QCOMPARE(m_list->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Ułamek"));
        QVERIFY(m_list->setHeaderData(2, Qt::Horizontal, QStringLiteral("Połowa")));
        QCOMPARE(m_list->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Połowa"));
        m_list->reopen();
        QCOMPARE(m_list->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Ułamek"));

        QSignalSpy closed(m_list, &ListQuery::afterClose);
        QVERIFY_THROWS_EXCEPTION(db::DbError, m_list->open(QStringLiteral("SELECT nie_ma FROM towary")));
        QCOMPARE(closed.count(), 1);
        QVERIFY(!m_list->isOpen());
        QCOMPARE(m_list->rowCount(), 0);
        QCOMPARE(m_list->columnCount(), 0);
    }

    // A read failing after the first rows ends the list there and says so in the standard error box.
    void laterReadErrorIsReported_data()
    {
        QTest::addColumn<bool>("byLookUp");
        QTest::newRow("as the grid scrolls") << false;
        QTest::newRow("by a look-up beyond the fetched rows") << true;
    }
    void laterReadErrorIsReported()
    {
        QFETCH(bool, byLookUp);
        ScriptedMessages &messages = m_app->messages;
        messages.clear();
        m_list->open(failingStatement, {{":zly", 600}});
        QCOMPARE(m_list->rowCount(), int(ListQuery::FirstBatch));
        QVERIFY(messages.records.isEmpty());
        if (byLookUp) {
            QCOMPARE(m_list->findRow("k", 2000), -1);
        } else {
            while (m_list->canFetchMore())
                m_list->fetchMore();
        }
        QCOMPARE(m_list->rowCount(), 599);
        QVERIFY(!m_list->canFetchMore());
        QCOMPARE(messages.records.size(), 1);
        QCOMPARE(messages.records.first().kind, MsgKind::StandardError);
        QCOMPARE(messages.records.first().text, QStringLiteral("malformed JSON"));
        QCOMPARE(messages.records.first().caption, QStringLiteral("Lomvara by TLV"));
        // Said once: the rows read stay, and looking further finds nothing more.
        QCOMPARE(m_list->value(598, "k").toLongLong(), 599);
        QVERIFY(m_list->value(1000, "k").isNull());
        QCOMPARE(messages.records.size(), 1);
        // The statement is released: writing works at once.
        m_app->database().exec(QStringLiteral("CREATE TABLE lq_probe(a INTEGER)"));
        m_app->database().exec(QStringLiteral("DROP TABLE lq_probe"));
        // Opened again without the failing row, the list is whole and nothing is said.
        m_list->open(failingStatement, {{":zly", 0}});
        while (m_list->canFetchMore())
            m_list->fetchMore();
        QCOMPARE(m_list->rowCount(), 3000);
        QCOMPARE(messages.records.size(), 1);
    }

    // A read failing within the first rows fails the open, as a failing statement does.
    void readErrorInTheFirstRowsFailsTheOpen()
    {
        QSignalSpy closed(m_list, &ListQuery::afterClose);
        QSignalSpy opened(m_list, &ListQuery::afterOpen);
        try {
            m_list->open(failingStatement, {{":zly", 10}});
            QFAIL("the list opened over a failing read");
        } catch (const db::DbError &e) {
            QCOMPARE(e.text(), QStringLiteral("malformed JSON"));
        }
        QCOMPARE(opened.count(), 0);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!m_list->isOpen());
        QCOMPARE(m_list->rowCount(), 0);
        QVERIFY(m_app->messages.records.isEmpty());
    }


    // Long lists and long rows: the rows are kept in blocks of growing size; a row longer than a
    // block, and rows read on after the list let the connection go, come back as the driver gives them.
    void longListsAndLongRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("longRow"); // its text is `longSize` characters; 0: none
        QTest::addColumn<int>("longSize");
        QTest::addColumn<int>("firstBatch");
        QTest::newRow("20,000 short rows") << 20000 << 0 << 0 << 64;
        QTest::newRow("a row longer than a block among them") << 20000 << 7000 << 300000 << 64;
        QTest::newRow("a first row longer than the largest block") << 50 << 1 << 5000000 << 3;
        QTest::newRow("read on past a long row") << 3000 << 3 << 100000 << 3;
    }
    void longListsAndLongRows()
    {
        QFETCH(int, rows);
        QFETCH(int, longRow);
        QFETCH(int, longSize);
        QFETCH(int, firstBatch);
        const QString statement = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :rows) "
            "SELECT i AS k, CASE WHEN i = :long THEN printf('%.*c', :size, 'ż') ELSE 'wiersz ' || i END AS t, "
            "       i * 0.25 AS r, CASE WHEN i % 3 = 0 THEN NULL ELSE x'00ff' END AS b "
            "FROM n ORDER BY i");
        const db::Binds binds = {{":rows", rows}, {":long", longRow}, {":size", longSize}};
        m_list->setFirstBatch(firstBatch);
        m_list->open(statement, binds);
        QCOMPARE(m_list->rowCount(), qMin(rows, firstBatch));
        // Another statement takes the connection: the list lets it go and reads on later.
        QCOMPARE(m_app->database().scalar(QStringLiteral("SELECT 41 + 1")).toInt(), 42);
        m_list->fetchAll();
        QSqlQuery plain(m_app->database().database());
        QVERIFY(plain.prepare(statement));
        for (const auto &[name, value] : binds)
            plain.bindValue(name, value);
        QVERIFY(plain.exec());
        int row = 0;
        for (; plain.next(); ++row)
            for (int c = 0; c < m_list->columnCount(); ++c) {
                const QVariant expected = plain.value(c);
                const QVariant got = m_list->data(m_list->index(row, c), Qt::EditRole);
                QCOMPARE(got.metaType(), expected.metaType());
                QCOMPARE(got, expected);
            }
        QCOMPARE(row, rows);
        QCOMPARE(m_list->rowCount(), rows);
        if (longRow > 0)
            QCOMPARE(m_list->value(longRow - 1, "t").toString().size(), longSize);
    }

    // Another statement while the list has unread rows: the list holds its rows as they were and
    // lets the connection go; read on, it gives the store's rows as they are now, each once.
    void readsOnAfterAnotherStatement_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("readAnew"); // rows above the list's end moved
        QTest::newRow("nothing changed") << QString() << false;
        QTest::newRow("a row beyond the end removed") << QStringLiteral("DELETE FROM lista WHERE k = 200") << false;
        QTest::newRow("a held row changed in place")
            << QStringLiteral("UPDATE lista SET nazwa = 'zmieniony' WHERE k = 5") << false;
        QTest::newRow("a held row removed") << QStringLiteral("DELETE FROM lista WHERE k = 3") << true;
        QTest::newRow("a row put above the end") << QStringLiteral("INSERT INTO lista (k, nazwa) VALUES (0, 'nowy')")
                                                 << true;
    }
    void readsOnAfterAnotherStatement()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, readAnew);
        db::Connection &c = m_app->database();
        c.exec(QStringLiteral("CREATE TABLE lista (k INTEGER PRIMARY KEY, nazwa TEXT)"));
        c.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                              "INSERT INTO lista (k, nazwa) SELECT i, 'wiersz ' || i FROM n"));
        m_list->setFirstBatch(10);
        m_list->open(QStringLiteral("SELECT k, nazwa FROM lista ORDER BY k"));
        QCOMPARE(m_list->rowCount(), 10);
        QSignalSpy resets(m_list, &QAbstractItemModel::modelReset);

        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM lista")).toInt(), 300);
        if (!meanwhile.isEmpty())
            c.exec(meanwhile);
        QCOMPARE(m_list->rowCount(), 10);
        QVERIFY(m_list->canFetchMore());

        m_list->fetchAll();
        QList<qlonglong> expected;
        {
            auto q = c.exec(QStringLiteral("SELECT k FROM lista ORDER BY k"));
            while (q.next())
                expected << q.value(0).toLongLong();
        }
        QList<qlonglong> got;
        for (int row = 0; row < m_list->rowCount(); ++row)
            got << m_list->value(row, QStringLiteral("k")).toLongLong();
        QCOMPARE(got, expected);
        // Read on where it stopped, the grid keeps its rows and current row; read anew, it is reset.
        QCOMPARE(resets.size(), readAnew ? 1 : 0);
        QCOMPARE(m_list->value(m_list->rowCount() - 1, QStringLiteral("nazwa")).toString(),
                 QStringLiteral("wiersz 300"));
    }

private:
    std::unique_ptr<AppFixture> m_app;
    ListQuery *m_list = nullptr;
};

LOMVARA_TEST_MAIN(ListQueryTest)
#include "tst_list_query.moc"
