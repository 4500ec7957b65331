// Text on the embedded engine compares, sorts and matches as on a Polish case-insensitive server.
#include "LogicTest.h"

#include "database/Connection.h"

#include <QSqlQuery>

namespace {
// A fresh embedded database with one text table declared as the program's tables declare theirs.
struct TextDatabase {
    // Declared before the connection, so it is constructed first and destroyed after the
    // connection.
    ProgramFolderFixture folder;
    db::Connection c{QStringLiteral("polish-text")};
    TextDatabase()
    {
        // The embedded engine first opens the 'master' database so that createDatabase has an open
        // connection. It then reopens with the same parameters but the new database's name, so the
        // table below is created in "Tekst".
        c.setParams({QStringLiteral("master"), {}, {}, QStringLiteral("(wbudowany)"), true});
        c.open();
        c.createDatabase(QStringLiteral("Tekst"));
        c.setParams({QStringLiteral("Tekst"), {}, {}, QStringLiteral("(wbudowany)"), true});
        c.open();
        // The PL collation on the column governs '=', ORDER BY and LIKE on nazwa. The tests check
        // both this column and bare expressions, so both paths must agree.
        c.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, nazwa VARCHAR(60) COLLATE PL)"));
    }
    void insert(const QStringList &names)
    {
        // Each name is bound rather than spliced into the SQL, so quotes, percent signs and Polish
        // letters reach the table as given.
        for (const QString &n : names)
            c.exec(QStringLiteral("INSERT INTO t (nazwa) VALUES (:n)"), {{QStringLiteral(":n"), n}});
    }
};
} // namespace

// Each slot builds its own TextDatabase, so no test depends on rows left by another.
class PolishTextTest : public QObject {
    Q_OBJECT
private slots:
    // QTest runs like() once per row added here. An empty escape column means the query gets no
    // ESCAPE clause.
    void like_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("escape");
        QTest::addColumn<bool>("matches");
        QTest::newRow("Polish capital in pattern") << "łopata" << "%ŁOP%" << "" << true;
        QTest::newRow("Polish capitals in text") << "ŻÓŁW" << "żółw" << "" << true;
        QTest::newRow("accent is not ignored") << "lopata" << "%łop%" << "" << false;
        QTest::newRow("underscore is one character") << "ćma" << "_ma" << "" << true;
        QTest::newRow("underscore is not two") << "ćma" << "_a" << "" << false;
        QTest::newRow("percent in the middle") << "młotek ślusarski" << "m%Ś%KI" << "" << true;
        // One successful path is: % takes "a", x takes the first X, % takes "b", X takes the
        // second X and _ takes "c". A matcher that never retried an earlier % would miss this
        // match.
        QTest::newRow("back-tracking percent") << "aXbXc" << "%x%X_" << "" << true;
        QTest::newRow("no match") << "klucz" << "%młot%" << "" << false;
        // With "!" as escape, "!%" is a literal percent sign, so the text must end in "50%".
        // "rabat 500" therefore fails on the next row.
        QTest::newRow("escaped percent") << "rabat 50%" << "%50!%" << "!" << true;
        QTest::newRow("escaped percent is literal") << "rabat 500" << "%50!%" << "!" << false;
        QTest::newRow("escaped underscore") << "a_b" << "a!_b" << "!" << true;
        QTest::newRow("escaped underscore is literal") << "axb" << "a!_b" << "!" << false;
        // An empty pattern matches only empty text.
        QTest::newRow("empty pattern") << "" << "" << "" << true;
    }
    void like()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, escape);
        QFETCH(bool, matches);
        TextDatabase d;
        const QString sql = escape.isEmpty() ? QStringLiteral("SELECT :t LIKE :p")
                                             : QStringLiteral("SELECT :t LIKE :p ESCAPE :e");
        db::Binds binds{{QStringLiteral(":t"), text}, {QStringLiteral(":p"), pattern}};
        if (!escape.isEmpty())
            binds.push_back({QStringLiteral(":e"), escape});
        // A LIKE expression yields 1 or 0. The same pattern is then checked against a column
        // value, where the column's collation applies.
        QCOMPARE(d.c.scalar(sql, binds).toInt(), matches ? 1 : 0);
        d.insert({text});
        const QString columnSql = QStringLiteral("SELECT COUNT(*) FROM t WHERE nazwa LIKE :p") +
                                  (escape.isEmpty() ? QString() : QStringLiteral(" ESCAPE :e"));
        db::Binds columnBinds{{QStringLiteral(":p"), pattern}};
        if (!escape.isEmpty())
            columnBinds.push_back({QStringLiteral(":e"), escape});
        QCOMPARE(d.c.scalar(columnSql, columnBinds).toInt(), matches ? 1 : 0);
    }

    void likeWithNullAndBadEscape()
    {
        TextDatabase d;
        // A NULL operand gives NULL, not 0.
        QVERIFY(d.c.scalar(QStringLiteral("SELECT NULL LIKE 'a'")).isNull());
        // An ESCAPE value of two characters must raise db::DbError instead of being truncated to
        // one.
        QVERIFY_THROWS_EXCEPTION(db::DbError, d.c.scalar(QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE 'xy'")));
        // A pattern that changes from row to row.
        d.insert({QStringLiteral("Młotek"), QStringLiteral("mł%"), QStringLiteral("%TEK")});
        // The pattern comes from the other row. Each of the three rows matches itself, and
        // "Młotek" also matches "mł%" and "%TEK", giving 5. The rows "mł%" and "%TEK" do not match
        // each other.
        QCOMPARE(d.c.scalar(QStringLiteral("SELECT COUNT(*) FROM t a, t b WHERE a.nazwa LIKE b.nazwa")).toInt(), 5);
    }

    void equality_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        // Trailing blanks and case are ignored in comparison, but a leading blank and accents are
        // not.
        QTest::newRow("case and trailing blanks") << "ABC " << "abc" << true;
        QTest::newRow("Polish case") << "ŁÓDŹ" << "łódź" << true;
        QTest::newRow("leading blank counts") << " abc" << "abc" << false;
        QTest::newRow("accent counts") << "zolw" << "żółw" << false;
        QTest::newRow("ź is not ż") << "ź" << "ż" << false;
    }
    void equality()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        TextDatabase d;
        d.insert({a});
        // The column comparison uses the column's declared collation, while the next query applies
        // COLLATE PL to two bound values.
        QCOMPARE(d.c.scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE nazwa = :b"), {{QStringLiteral(":b"), b}}).toInt(),
                 equal ? 1 : 0);
        QCOMPARE(d.c.scalar(QStringLiteral("SELECT :a = :b COLLATE PL"),
                            {{QStringLiteral(":a"), a}, {QStringLiteral(":b"), b}})
                     .toInt(),
                 equal ? 1 : 0);
    }

    void orderIsPolish()
    {
        TextDatabase d;
        d.insert({QStringLiteral("Łukasz"), QStringLiteral("Lis"), QStringLiteral("Żak"), QStringLiteral("zenon"),
                  QStringLiteral("Ćma"), QStringLiteral("Cyna"), QStringLiteral("źdźbło"), QStringLiteral("Ala"),
                  QStringLiteral("ąb"), QStringLiteral("Ábel"), QStringLiteral("Azor"), QStringLiteral("Óskar"),
                  QStringLiteral("Oskar"), QStringLiteral("ósma"), QStringLiteral("Ála")});
        QStringList order;
        auto q = d.c.exec(QStringLiteral("SELECT nazwa FROM t ORDER BY nazwa"));
        while (q.next())
            order << q.value(0).toString();
        // Á is not a Polish letter, so it sorts as A; when the rest ties, Ala comes before Ála.
        // The letters ą, ć, ł and ó each follow their base letter, and ź comes before ż.
        QCOMPARE(order, (QStringList{QStringLiteral("Ábel"), QStringLiteral("Ala"), QStringLiteral("Ála"), QStringLiteral("Azor"),
                                     QStringLiteral("ąb"), QStringLiteral("Cyna"), QStringLiteral("Ćma"),
                                     QStringLiteral("Lis"), QStringLiteral("Łukasz"), QStringLiteral("Oskar"),
                                     QStringLiteral("Óskar"), QStringLiteral("ósma"), QStringLiteral("zenon"),
                                     QStringLiteral("źdźbło"), QStringLiteral("Żak")}));
    }

    void doubleQuotedUnknownNameIsAnError()
    {
        TextDatabase d;
        d.insert({QStringLiteral("x")});
        // A double-quoted name that is not a column is an error, not a fallback string literal. A
        // double-quoted real column name still works.
        QVERIFY_THROWS_EXCEPTION(db::DbError, d.c.exec(QStringLiteral("SELECT nazwa FROM t WHERE nazwa = \"x\"")));
        QCOMPARE(d.c.scalar(QStringLiteral("SELECT \"nazwa\" FROM t")).toString(), QStringLiteral("x"));
    }

    void everyConnectionIsConfigured()
    {
        TextDatabase d;
        // Every newly opened connection must report these settings. busy_timeout is in
        // milliseconds, so the expected value is ten seconds.
        QCOMPARE(d.c.scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
        QCOMPARE(d.c.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        QCOMPARE(d.c.scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 10000);
    }
};

LOMVARA_LOGIC_TEST_MAIN(PolishTextTest)
#include "tst_polish_text.moc"
