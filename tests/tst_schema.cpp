// Creation and upgrade of the program database at start: the table script, the default
// accounts, the guarded column upgrades and their messages.
#include "TestBase.h"

#include "common/PasswordHash.h"
#include "database/IniFile.h"
#include "database/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {
// These are the tables the creation script makes, in script order.
// bothEngineScriptsCreateTheSameTables compares the parsed CREATE TABLE names to this list
// exactly, so order matters there.
const QStringList scriptTables = {"towary", "pracownicy", "dokumenty", "Users", "Kolektor"};
// The test expects these tables after a start, both on a new database and on an upgraded old one,
// although the script never creates them.
const QStringList programTables = {"Kategorie", "ArkuszeInw", "ArkuszeInwElem"};
// Each table and column pair the upgrade steps must leave in place. The tests loop over it with
// columnExists, so a column a new step adds is only checked once it is listed here. The first
// twelve pairs are the columns of auditBatch.
const QList<QPair<QString, QString>> upgradeColumns = {
    {"towary", "tow_archiwum"},        {"towary", "tow_WprUserKod"},      {"towary", "tow_ModData"},
    {"towary", "tow_ModUserKod"},      {"pracownicy", "prc_WprData"},     {"pracownicy", "prc_WprUserKod"},
    {"pracownicy", "prc_ModData"},     {"pracownicy", "prc_ModUserKod"},  {"dokumenty", "dok_WprData"},
    {"dokumenty", "dok_WprUserKod"},   {"dokumenty", "dok_ModData"},      {"dokumenty", "dok_ModUserKod"},
    {"towary", "tow_kategoria"},       {"towary", "tow_Opis"},            {"dokumenty", "dok_kategoria"},
    {"dokumenty", "dok_Opis"},         {"pracownicy", "prc_kategoria"},   {"pracownicy", "prc_Opis"},
    {"towary", "tow_Cena"},            {"Users", "user_Nazwisko"},        {"Users", "user_Imie"},
    {"dokumenty", "dok_stanowisko"}};

// Base tables as an old program database had them, before any upgrade.
const QStringList baseShape = {
    "CREATE TABLE towary (tow_id INTEGER PRIMARY KEY AUTOINCREMENT, tow_numer INT, tow_kod VARCHAR(50),"
    " tow_nazwa VARCHAR(255), tow_ilosc INT, tow_min INT, tow_max INT, tow_dataWpr DATETIME, tow_idDok INT,"
    " tow_Ean VARCHAR(50), tow_cdnXL INT, tow_Regal INT, tow_polka INT, tow_aleja INT)",
    "CREATE TABLE pracownicy (prc_id INTEGER PRIMARY KEY AUTOINCREMENT, prc_kod VARCHAR(20), prc_Imie VARCHAR(50),"
    " prc_nazwisko VARCHAR(50), prc_dataUr DATE, prc_Stanowisko VARCHAR(100), prc_Archiwum INT)",
    "CREATE TABLE dokumenty (dok_id INTEGER PRIMARY KEY AUTOINCREMENT, dok_typ INT, dok_typstring VARCHAR(3),"
    " dok_nrpelny VARCHAR(30), dok_numer INT, dok_rok INT, dok_miesiac INT, dok_dzien INT, dok_datadok DATETIME,"
    " dok_towid INT, dok_towkod VARCHAR(50), dok_townazwa VARCHAR(255), dok_ilosc INT, dok_pracid INT,"
    " dok_status INT, dok_iloscold INT, dok_dousuniecia INT)",
    "CREATE TABLE Users (user_id INTEGER PRIMARY KEY AUTOINCREMENT, user_kod VARCHAR(10), user_pass VARCHAR(50),"
    " user_dostep INT)",
    "CREATE TABLE Kolektor (kol_id INTEGER PRIMARY KEY AUTOINCREMENT, kol_Sesja INT, kol_EAN VARCHAR(255),"
    " kol_Ilosc INT)",
    "INSERT INTO Users (user_kod, user_pass, user_dostep) VALUES ('STARY', 'haslo', 1)",
    "INSERT INTO towary (tow_kod, tow_nazwa, tow_dataWpr) VALUES ('A', 'Pusta data', '1900-01-01 00:00:00')",
    "INSERT INTO towary (tow_kod, tow_nazwa, tow_dataWpr) VALUES ('B', 'Bez daty', NULL)",
    "INSERT INTO towary (tow_kod, tow_nazwa, tow_dataWpr) VALUES ('C', 'Z datą', '2015-03-04 00:00:00')",
    "INSERT INTO dokumenty (dok_typ, dok_typstring, dok_nrpelny, dok_numer, dok_datadok, dok_towid, dok_ilosc,"
    " dok_pracid, dok_status, dok_iloscold, dok_dousuniecia)"
    " VALUES (3, 'DPZ', 'DPZ/01/03/2015', 1, '2015-03-04 00:00:00', 3, 5, 1, 1, 0, 0)"};

// The twelve ALTER statements of the audit batch. A fixture that already holds them makes the
// program find the audit columns present, so the audit data fixes are expected not to run.
const QStringList auditBatch = {
    "ALTER TABLE towary ADD tow_archiwum TINYINT DEFAULT 0", "ALTER TABLE towary ADD tow_WprUserKod NCHAR(10)",
    "ALTER TABLE towary ADD tow_ModData DATETIME", "ALTER TABLE towary ADD tow_ModUserKod NCHAR(10)",
    "ALTER TABLE pracownicy ADD prc_WprData DATETIME", "ALTER TABLE pracownicy ADD prc_WprUserKod NCHAR(10)",
    "ALTER TABLE pracownicy ADD prc_ModData DATETIME", "ALTER TABLE pracownicy ADD prc_ModUserKod NCHAR(10)",
    "ALTER TABLE dokumenty ADD dok_WprData DATETIME", "ALTER TABLE dokumenty ADD dok_WprUserKod NCHAR(10)",
    "ALTER TABLE dokumenty ADD dok_ModData DATETIME", "ALTER TABLE dokumenty ADD dok_ModUserKod NCHAR(10)"};

// Writes a database file of the given shape where the program looks for "Lomvara".
void writeDatabase(const AppFixture &app, const QStringList &statements)
{
    // SQLite creates the database file but not its folder, so the folder is made first.
    QDir().mkpath(app.path("db"));
    {
        // A named connection keeps the fixture apart from the default connection. The inner block
        // destroys db and q before removeDatabase, since Qt warns when a connection is removed
        // while still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(app.path("db/Lomvara.sqlite"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString &s : statements)
            QVERIFY2(q.exec(s), qPrintable(s + ": " + q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
}

// Dumps sqlite_master as one "type name sql" string per row. Rows are sorted by type, then name,
// so two dumps of the same schema compare equal whatever order the objects were created in.
QStringList schemaText(const db::Connection &c)
{
    QStringList all;
    auto q = c.exec("SELECT type, name, sql FROM sqlite_master ORDER BY type, name");
    while (q.next())
        all << q.value(0).toString() + ' ' + q.value(1).toString() + ' ' + q.value(2).toString();
    return all;
}

// Document lines of ten goods items and five employees, written straight into the store.
void fillDocumentLines(const db::Connection &c, int lines)
{
    // The recursive CTE counts i from 1 to :lines and inserts all lines in one statement.
    // dok_towid cycles through 1..10 and dok_pracid through 1..5; for example, i = 10 gives goods
    // 1 and employee 1, and i = 7 gives goods 8 and employee 3.
    c.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :lines)"
                          " INSERT INTO dokumenty (dok_typ, dok_typstring, dok_nrpelny, dok_numer, dok_datadok, dok_towid,"
                          " dok_ilosc, dok_pracid, dok_status, dok_iloscold, dok_dousuniecia)"
                          " SELECT 3, 'DPZ', 'DPZ/' || i || '/01/2026', i, '2026-01-01 00:00:00', i % 10 + 1, 1, i % 5 + 1, 1, 0, 0"
                          " FROM n"),
           {{QStringLiteral(":lines"), lines}});
}

// Collects the first column of each result row, in row order, for comparison against a literal
// QVariantList.
QVariantList column(const db::Connection &c, const QString &sql)
{
    QVariantList values;
    auto q = c.exec(sql);
    while (q.next())
        values << q.value(0);
    return values;
}
} // namespace

// Each slot is one QtTest case, and a slot with a _data twin runs once per row added there. Every
// case builds its own AppFixture, so no database carries over between cases.
class SchemaTest : public QObject {
    Q_OBJECT
private slots:
    // A single start on a folder with no database file must create every script table and program
    // table and add every upgrade column, and it must report no message at all. It must also seed
    // exactly two accounts.
    void emptyDatabaseGetsWholeShapeInOneStart()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        // The messages are joined with '|' into the failure text, so an unexpected message shows
        // up in the test log instead of a bare failure.
        QVERIFY2(app.messages.records.isEmpty(), qPrintable(app.messages.texts().join('|')));
        const db::Connection &c = app.database();
        for (const QString &t : scriptTables + programTables)
            QVERIFY2(c.tableExists(t), qPrintable(t));
        for (const auto &[table, col] : upgradeColumns)
            QVERIFY2(c.columnExists(table, col), qPrintable(table + '.' + col));

        // Accounts are read in user_id order: ADMIN first, with id 1 and access 1, then PODGLĄD
        // with access 2. Passwords are stored as hashes, so they are checked through
        // PasswordHash::verify and not compared as text.
        auto q = c.exec("SELECT user_id, user_kod, user_pass, user_dostep FROM Users ORDER BY user_id");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), QStringLiteral("ADMIN"));
        QVERIFY(PasswordHash::isHash(q.value(2).toString()));
        QVERIFY(PasswordHash::verify(q.value(2).toString(), "quorb"));
        QCOMPARE(q.value(3).toInt(), 1);
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), QStringLiteral("PODGLĄD"));
        QVERIFY(PasswordHash::verify(q.value(2).toString(), "tersilk"));
        QCOMPARE(q.value(3).toInt(), 2);
        // A third row would mean the default accounts were inserted more than once.
        QVERIFY(!q.next());
        // Codes compare as on a Polish case-insensitive server.
        QCOMPARE(c.scalar("SELECT COUNT(*) FROM Users WHERE user_kod = :k", {{":k", "podgląd"}}).toInt(), 1);
    }

    void bothEngineScriptsCreateTheSameTables_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("embedded") << "sqlite";
        QTest::newRow("server") << "mssql";
    }
    // Both engine scripts are split into statements, and every statement must begin with "CREATE
    // ". The table name is the third space-separated word, so "CREATE TABLE towary (…" yields
    // towary. With 17 statements and five tables, the other twelve are CREATE statements of other
    // objects.
    void bothEngineScriptsCreateTheSameTables()
    {
        QFETCH(QString, engine);
        const QStringList statements = db::splitSqlStatements(
            db::readSqlScript(QStringLiteral(LOMVARA_SOURCE_DATA_DIR "/") + engine + "/TworzTabele.dat"));
        QStringList tables;
        for (const QString &s : statements) {
            QVERIFY2(s.startsWith("CREATE "), qPrintable(s));
            if (s.startsWith("CREATE TABLE "))
                tables << s.section(' ', 2, 2);
        }
        QCOMPARE(tables, scriptTables);
        QCOMPARE(statements.size(), 17);
    }

    // The settings keys hasloADMIN and hasloPODGLAD must replace the default passwords when the
    // accounts are created. The test checks that the default password no longer verifies.
    void defaultPasswordsComeFromSettings()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        IniFile ini(app.path("settings.ini"));
        ini.writeString("hasloADMIN", "Wiosna 2027");
        ini.writeString("hasloPODGLAD", "lato");
        ini.save();
        QVERIFY(app.start());
        const db::Connection &c = app.database();
        const QString admin = c.scalar("SELECT user_pass FROM Users WHERE user_kod = 'ADMIN'").toString();
        QVERIFY(PasswordHash::verify(admin, "Wiosna 2027"));
        QVERIFY(!PasswordHash::verify(admin, "quorb"));
        QVERIFY(!ini.readString("hasloADMIN").isEmpty()); // the setting stays for the site to remove
        // The second account is found by its access level 2 rather than by its code.
        QVERIFY(PasswordHash::verify(c.scalar("SELECT user_pass FROM Users WHERE user_dostep = 2").toString(), "lato"));
    }

    // Starting shape → which steps run. The data fixes of the audit batch run only in the
    // start that adds its columns.
    void olderDatabaseGetsOnlyMissingSteps_data()
    {
        // extra is added after baseShape. auditRuns is true only for the row where the audit
        // columns are still missing.
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<bool>("auditRuns");
        QTest::newRow("base tables only") << QStringList() << true;
        QTest::newRow("audit columns present") << auditBatch << false;
        QTest::newRow("audit, category, price and names present")
            << (auditBatch + QStringList{"ALTER TABLE towary ADD tow_kategoria VARCHAR(50)",
                                         "ALTER TABLE towary ADD tow_Opis VARCHAR(1024)",
                                         "ALTER TABLE dokumenty ADD dok_kategoria VARCHAR(50)",
                                         "ALTER TABLE dokumenty ADD dok_Opis VARCHAR(1024)",
                                         "ALTER TABLE pracownicy ADD prc_kategoria VARCHAR(50)",
                                         "ALTER TABLE pracownicy ADD prc_Opis VARCHAR(1024)",
                                         "ALTER TABLE towary ADD tow_Cena DECIMAL(15,2) NULL",
                                         "ALTER TABLE Users ADD user_Nazwisko VARCHAR(50)",
                                         "ALTER TABLE Users ADD user_Imie VARCHAR(50)"})
            << false;
    }
    // An old database is written, started, and must come up with no message, the program tables
    // and every upgrade column. Only the STARY user remains, because the script and the account
    // seeding are skipped.
    void olderDatabaseGetsOnlyMissingSteps()
    {
        QFETCH(QStringList, extra);
        QFETCH(bool, auditRuns);
        AppFixture app;
        app.writeEmbeddedSettings();
        writeDatabase(app, baseShape + extra);
        QVERIFY(app.start());
        QVERIFY2(app.messages.records.isEmpty(), qPrintable(app.messages.texts().join('|')));
        const db::Connection &c = app.database();
        for (const QString &t : programTables)
            QVERIFY2(c.tableExists(t), qPrintable(t));
        for (const auto &[table, col] : upgradeColumns)
            QVERIFY2(c.columnExists(table, col), qPrintable(table + '.' + col));
        // The goods table existed: no script, no default accounts.
        QCOMPARE(column(c, "SELECT user_kod FROM Users"), QVariantList{"STARY"});

        const QVariantList dates = column(c, "SELECT tow_dataWpr FROM towary ORDER BY tow_id");
        // Rows are in tow_id order: A holds a placeholder date, B holds NULL, C holds a real date.
        // When the audit batch runs, A and B both get the same fixed date; otherwise they keep
        // their values.
        QCOMPARE(db::dateFromDb(dates.at(0)), auditRuns ? QDate(2009, 1, 1) : QDate(1900, 1, 1));
        QCOMPARE(dates.at(1).isNull(), !auditRuns);
        if (auditRuns)
            QCOMPARE(db::dateFromDb(dates.at(1)), QDate(2009, 1, 1));
        // A real date is kept whichever steps run.
        QCOMPARE(db::dateFromDb(dates.at(2)), QDate(2015, 3, 4));
        // When the audit batch runs, dok_WprData takes that document's dok_datadok. Otherwise it
        // stays NULL, which dateFromDb turns into an invalid QDate.
        QCOMPARE(db::dateFromDb(c.scalar("SELECT dok_WprData FROM dokumenty")),
                 auditRuns ? QDate(2015, 3, 4) : QDate());
    }

    // The first fixture creates a database, adds a row with an old-style date, then captures the
    // schema text and the raw file bytes. A second fixture starts on a copy of those bytes. It
    // must report no message, show the same schema, keep two users and leave that date alone, so
    // neither the seeding nor the audit date fix runs again.
    void secondStartChangesNothing()
    {
        QByteArray file;
        QStringList shape;
        {
            AppFixture app;
            app.writeEmbeddedSettings();
            QVERIFY(app.start());
            const db::Connection &c = app.database();
            c.exec("INSERT INTO towary (tow_kod, tow_nazwa, tow_dataWpr) VALUES ('X', 'Stara', :d)",
                   {{":d", c.dateValue(QDate(1900, 1, 1))}});
            shape = schemaText(c);
            // The database is closed before the file is read, so the copied bytes hold all written
            // data.
            app.database().close();
            QFile f(app.path("db/Lomvara.sqlite"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            file = f.readAll();
        }
        AppFixture app;
        app.writeEmbeddedSettings();
        QDir().mkpath(app.path("db"));
        QFile f(app.path("db/Lomvara.sqlite"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        QVERIFY(app.start());
        QVERIFY(app.messages.records.isEmpty());
        const db::Connection &c = app.database();
        QCOMPARE(schemaText(c), shape);
        QCOMPARE(c.scalar("SELECT COUNT(*) FROM Users").toInt(), 2);
        QCOMPARE(db::dateFromDb(c.scalar("SELECT tow_dataWpr FROM towary")), QDate(1900, 1, 1));
    }

    // The planner's statistics: gathered once on a store that holds document lines and has none,
    // kept as they are by a start that changes nothing.
    void aFilledStoreGetsPlannerStatisticsAtStart()
    {
        // An empty store has no sqlite_stat1 after start. After 2000 lines and a restart,
        // QTRY_VERIFY polls until the statistics pass ends. The first number of a sqlite_stat1
        // stat is the row count of the index, so a leading "2000 " shows that every line was
        // counted.
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        QVERIFY(!app.database().tableExists("sqlite_stat1"));
        fillDocumentLines(app.database(), 2000);
        QVERIFY(app.restart());
        QTRY_VERIFY(!dm->statistics.running());
        const db::Connection &c = app.database();
        QVERIFY(c.tableExists("sqlite_stat1"));
        const QString goodsIndex = "SELECT stat FROM sqlite_stat1 WHERE idx = 'dokumenty_towar'";
        QVERIFY2(c.scalar(goodsIndex).toString().startsWith("2000 "), qPrintable(c.scalar(goodsIndex).toString()));
        QVERIFY(c.scalar("SELECT COUNT(*) FROM sqlite_stat1 WHERE tbl = 'Users'").toInt() > 0);
        // A start that finds statistics leaves them alone.
        c.exec("UPDATE sqlite_stat1 SET stat = '7 1' WHERE idx = 'users_kod'");
        QVERIFY(app.restart());
        QCOMPARE(app.database().scalar("SELECT stat FROM sqlite_stat1 WHERE idx = 'users_kod'").toString(),
                 QStringLiteral("7 1"));
    }

    // The window opens without waiting for the statistics: here their pass waits for another
    // workstation's write, and the program is up meanwhile; they come once that write has ended.
    void statisticsAreGatheredBesideTheOpenWindow()
    {
        // A second raw sqlite3 connection takes BEGIN IMMEDIATE, which holds the write lock, so
        // the statistics pass cannot write its table. restart must still succeed while the pass is
        // running and sqlite_stat1 is still absent. After COMMIT and closing, the pass completes
        // with all 500 lines counted.
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        fillDocumentLines(app.database(), 500);
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(qPrintable(app.path("db/Lomvara.sqlite")), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        QVERIFY(app.restart());
        QVERIFY(dm->statistics.running());
        QVERIFY(!app.database().tableExists("sqlite_stat1"));
        QCOMPARE(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        QTRY_VERIFY(!dm->statistics.running());
        QVERIFY(app.database().tableExists("sqlite_stat1"));
        QVERIFY(app.database().scalar("SELECT stat FROM sqlite_stat1 WHERE idx = 'dokumenty_towar'").toString().startsWith("500 "));
    }

    // Closing the program lets the engine gather anew the statistics that its statements found
    // stale: here those of a document table that has grown many times over since they were taken.
    void closingRefreshesStaleStatistics()
    {
        // Statistics are first taken at 100 lines. Then 5000 more lines make 5100, and a query
        // that filters on dok_towid leads the engine to weigh the stale goods index. After the
        // next restart, the stat row must begin with the new total, 5100.
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        fillDocumentLines(app.database(), 100);
        QVERIFY(app.restart());
        QTRY_VERIFY(!dm->statistics.running());
        const QString goodsIndex = "SELECT stat FROM sqlite_stat1 WHERE idx = 'dokumenty_towar'";
        QVERIFY(app.database().scalar(goodsIndex).toString().startsWith("100 "));
        fillDocumentLines(app.database(), 5000);
        // A statement that weighs the goods index of the lines.
        app.database().scalar("SELECT COUNT(*) FROM dokumenty WHERE dok_towid = 3 AND dok_status <> -1");
        QVERIFY(app.restart());
        QVERIFY2(app.database().scalar(goodsIndex).toString().startsWith("5100 "),
                 qPrintable(app.database().scalar(goodsIndex).toString()));
    }

    // The fixture already has dok_WprData, so the batch's ALTER for it fails. tow_archiwum stays
    // absent and row A keeps its date, which shows that nothing of the batch remained. Exactly one
    // Simple message, naming the column, is expected, and the later upgrade steps still apply.
    void failedUpgradeIsReportedAndStartGoesOn()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        // The audit batch cannot add dok_WprData twice: it fails as a whole.
        writeDatabase(app, baseShape + QStringList{"ALTER TABLE dokumenty ADD dok_WprData DATETIME"});
        QVERIFY(app.start());
        QCOMPARE(app.messages.records.size(), 1);
        const MessageRecord &m = app.messages.records.first();
        QCOMPARE(m.kind, MsgKind::Simple);
        QVERIFY2(m.text.startsWith(QStringLiteral("Błąd aktualizacji bazy: ")), qPrintable(m.text));
        QVERIFY(m.text.contains("dok_WprData"));
        const db::Connection &c = app.database();
        QVERIFY(!c.columnExists("towary", "tow_archiwum"));
        QCOMPARE(db::dateFromDb(c.scalar("SELECT tow_dataWpr FROM towary WHERE tow_kod = 'A'")), QDate(1900, 1, 1));
        // The later steps ran.
        QVERIFY(c.columnExists("towary", "tow_kategoria"));
        QVERIFY(c.columnExists("towary", "tow_Cena"));
        QVERIFY(c.tableExists("Kategorie"));
        QVERIFY(c.columnExists("Users", "user_Nazwisko"));
    }

    // With the script file removed, start returns false and the window is asked to terminate. One
    // StandardError message names the file, and no table of any kind is created.
    void missingScriptStopsTheStart()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(QFile::remove(app.path("data/sqlite/TworzTabele.dat")));
        QVERIFY(!app.start());
        // The program ends, naming the file, rather than open on a database without tables.
        QVERIFY(app.window().terminateRequested());
        QCOMPARE(app.messages.records.size(), 1);
        QCOMPARE(app.messages.records.first().kind, MsgKind::StandardError);
        // The path is converted with toNativeSeparators, so the expected text matches the platform
        // form of the path shown in the message.
        QCOMPARE(app.messages.lastText(),
                 QStringLiteral("Nie udało się utworzyć tabel bazy danych: Nie znaleziono pliku skryptu: %1. "
                                "Działanie aplikacji zostanie zakończone.")
                     .arg(QDir::toNativeSeparators(app.path("data/sqlite/TworzTabele.dat"))));
        QVERIFY(!app.database().tableExists("towary"));
        QVERIFY(!app.database().tableExists("Users"));
        QVERIFY(!app.database().tableExists("Kategorie"));
    }

    // The appended statement fails because towary already exists by the time it runs. No script or
    // program table may remain afterwards, so the earlier statements of the script must be undone
    // with it.
    void failingScriptLeavesNothingBehind()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QFile f(app.path("data/sqlite/TworzTabele.dat"));
        QVERIFY(f.open(QIODevice::Append));
        f.write("\nCREATE TABLE towary (x INT);\n");
        f.close();
        QVERIFY(!app.start());
        QVERIFY(app.window().terminateRequested());
        QCOMPARE(app.messages.records.size(), 1);
        QCOMPARE(app.messages.records.first().kind, MsgKind::StandardError);
        for (const QString &t : scriptTables + programTables)
            QVERIFY2(!app.database().tableExists(t), qPrintable(t));
    }

    void scriptSplitsIntoStatements_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("two") << "CREATE TABLE a (x INT);\n CREATE TABLE b (y INT);"
                             << QStringList{"CREATE TABLE a (x INT)", "CREATE TABLE b (y INT)"};
        QTest::newRow("no final semicolon") << "SELECT 1;SELECT 2" << QStringList{"SELECT 1", "SELECT 2"};
        QTest::newRow("semicolon in text") << "INSERT INTO a VALUES ('x;''y');SELECT 1"
                                           << QStringList{"INSERT INTO a VALUES ('x;''y')", "SELECT 1"};
        QTest::newRow("comments") << "-- a; comment\nSELECT 1; /* b; */ SELECT 2;\n-- end"
                                  << QStringList{"SELECT 1", "SELECT 2"};
        QTest::newRow("bracketed name") << "SELECT [a;b] FROM t;" << QStringList{"SELECT [a;b] FROM t"};
        QTest::newRow("empty") << " ;\n; " << QStringList{};
    }
    void scriptSplitsIntoStatements()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        // Compared as whole lists, so both the order and the count of statements must match.
        QCOMPARE(db::splitSqlStatements(script), statements);
    }
};

LOMVARA_TEST_MAIN(SchemaTest)
#include "tst_schema.moc"
