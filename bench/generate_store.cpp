// Writes a large store into an embedded program database: 100,000 goods, 2,000 employees and
// 2,000,000 document lines of every type and status. The tables and indexes come from the
// program's own table-creation script and start-up upgrades; the rows go in through prepared
// inserts in one transaction.
//
//   bench_generate_store <folder> [goods] [employees] [lines]
//
// The folder becomes a program folder (settings.ini, data/, db/Lomvara.sqlite) that
// bench_goods_list opens.
#include "database/Connection.h"
#include "database/IniFile.h"
#include "database/SchemaBuilder.h"
#include "database/SqliteSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Accepts the three codes a prepare, step or exec can end with when it did not fail; on any other
// code it prints the connection's message with the given label and ends the process with exit code
// 1, so callers never go on after a failed statement.
void check(int rc, sqlite3 *h, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(h));
        std::exit(1);
    }
}

// Wraps one prepared statement so it can be reused for many rows: the binders return the statement
// itself for chaining, run steps it once and resets it, and the destructor finalizes it, so s must
// be null or a live statement whenever the object dies.
struct Statement {
    sqlite3 *h;
    sqlite3_stmt *s = nullptr;
    Statement(sqlite3 *db, const char *sql) : h(db) { check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db, sql); }
    ~Statement() { sqlite3_finalize(s); }
    Statement &text(int i, const QByteArray &v)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries such as the result of
        // toUtf8() may be destroyed right after the call.
        sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &integer(int i, qint64 v)
    {
        sqlite3_bind_int64(s, i, v);
        return *this;
    }
    Statement &real(int i, double v)
    {
        sqlite3_bind_double(s, i, v);
        return *this;
    }
    // The reset readies the same statement for the next row; bindings survive a reset, so every
    // row binds all its parameters anew.
    void run()
    {
        check(sqlite3_step(s), h, "insert");
        sqlite3_reset(s);
    }
};

const char *const nouns[] = {"Młotek", "Wiertło", "Klucz", "Śrubokręt", "Piła", "Łopata", "Żarówka", "Szczypce",
                             "Obcęgi", "Poziomica", "Pilnik", "Dłuto", "Wkrętarka", "Szlifierka", "Imadło", "Ściągacz",
                             "Nóż", "Zszywacz", "Łom", "Kielnia", "Grzechotka", "Nasadka", "Gwintownik", "Frez",
                             "Rękawice", "Okulary", "Kask", "Taśma", "Miarka", "Ołówek", "Źródło światła", "Ćwiek"};
const char *const kinds[] = {"stalowy", "płaski", "krzyżowy", "nasadowy", "udarowy", "ręczny", "elektryczny",
                             "ochronny", "gumowy", "długi", "krótki", "składany", "żeliwny", "ząbkowany"};
const char *const firstNames[] = {"Jan", "Anna", "Piotr", "Katarzyna", "Paweł", "Małgorzata", "Łukasz", "Agnieszka",
                                  "Michał", "Ewa", "Tomasz", "Joanna", "Krzysztof", "Żaneta", "Zbigniew"};
const char *const lastNames[] = {"Nowak", "Kowalski", "Wiśniewski", "Wójcik", "Kowalczyk", "Kamiński", "Lewandowski",
                                 "Zieliński", "Szymański", "Woźniak", "Dąbrowski", "Kozłowski", "Jankowski", "Łuczak",
                                 "Ślusarz", "Żak"};
const char *const letters[] = {"", "DPT", "DWT", "DPZ", "DRT", "DRM"};

// N is deduced from the array itself, and bounded(N) gives 0 to N-1, so any element can come out
// and none past the end.
template <typename T, size_t N>
const T &pick(const T (&a)[N], QRandomGenerator &r)
{
    return a[r.bounded(int(N))];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto usage = [&](std::FILE *to) {
        std::fprintf(to,
                     "usage: %s <folder> [goods] [employees] [lines]\n"
                     "Writes a large store into <folder> (made when missing): by default 100000 goods,\n"
                     "2000 employees and 2000000 document lines, a file of about 600 MB.\n",
                     argv[0]);
    };
    // An option is never taken for a folder: "--help" would otherwise become a folder of 600 MB.
    for (int i = 1; i < argc; ++i) {
        // Every argument is checked before the folder is taken, so a help flag after the folder
        // still only prints usage.
        const QByteArray arg(argv[i]);
        if (arg == "-h" || arg == "--help") {
            usage(stdout);
            return 0;
        }
        // Any argument starting with a dash is refused with exit code 2, including a negative
        // count.
        if (arg.startsWith('-')) {
            std::fprintf(stderr, "%s: unknown option %s\n", argv[0], argv[i]);
            usage(stderr);
            return 2;
        }
    }
    // Without a folder there is nothing to write into.
    if (argc < 2) {
        usage(stderr);
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // The counts are read with atoi and atoll and not checked further; text that is not a number
    // reads as 0.
    const int goods = argc > 2 ? atoi(argv[2]) : 100000;
    const int employees = argc > 3 ? atoi(argv[3]) : 2000;
    const qint64 lines = argc > 4 ? atoll(argv[4]) : 2000000;
    QElapsedTimer timer;
    timer.start();

    QDir().mkpath(folder);
    // Set before any connection below is made.
    qputenv("LOMVARA_HOME", folder.toUtf8());
    // The program's outside scripts: the source tree's data folder.
    const QString dataFolder = QDir(folder).filePath(QStringLiteral("data"));
    // The link is made only when nothing named data exists yet, so an existing folder or link is
    // kept.
    if (!QFileInfo::exists(dataFolder))
        QFile::link(QStringLiteral(LOMVARA_SOURCE_DATA_DIR), dataFolder);
    IniFile ini(QDir(folder).filePath(QStringLiteral("settings.ini")));
    ini.writeString(QStringLiteral("serwer"), db::embeddedServerName());
    ini.writeString(QStringLiteral("baza"), QStringLiteral("Lomvara"));
    ini.writeBool(QStringLiteral("autoryzacjaWin"), true);
    ini.writeString(QStringLiteral("serwerXL"), db::embeddedServerName());
    ini.writeString(QStringLiteral("bazaXL"), QStringLiteral("ERP"));
    ini.writeBool(QStringLiteral("autoryzacjaWinXL"), true);
    ini.save();

    // The program's own tables, indexes and upgrades.
    const QString file = QDir(folder).filePath(QStringLiteral("db/Lomvara.sqlite"));
    // The database and its write-ahead and shared-memory companions are removed, so the store is
    // built from an empty file each time.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(file + QLatin1String(suffix));
    {
        // This connection lives only in this block and is closed before the raw handle below opens
        // the same file; the schema calls run after the tables are created.
        db::Connection c(QStringLiteral("generator"));
        db::ConnectionParams p;
        p.server = db::embeddedServerName();
        p.database = QStringLiteral("Lomvara");
        c.setParams(p);
        c.createDatabase(p.database);
        c.open();
        const db::SchemaBuilder schema(c);
        schema.createTables(dataFolder, QStringLiteral("quorb"), QStringLiteral("tersilk"));
        schema.addAuditColumns();
        schema.addCategoryColumns();
        schema.addPriceColumn();
        schema.createCategoryTable();
        schema.addUserNameColumns();
        schema.createStockTakingTables();
        c.close();
    }

    sqlite3 *h = nullptr;
    check(sqlite3_open(file.toUtf8().constData(), &h), h, "open");
    db::configureSqliteConnection(h);
    // A negative cache size counts KiB, so this allows about 1 GB of page cache; synchronous OFF
    // skips waiting for the disk on writes.
    sqlite3_exec(h, "PRAGMA cache_size = -1000000", nullptr, nullptr, nullptr);
    sqlite3_exec(h, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    // All inserts and the index rebuild run in this one transaction, committed once at the end.
    check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), h, "begin");
    // The indexes of the document lines are built once after the rows, from their own definitions.
    QList<QByteArray> lineIndexes;
    {
        // Indexes with no SQL text come from constraints and cannot be dropped, so only those with
        // SQL are listed. After each drop the listing is finalized and prepared anew and its first
        // row read again, until no index is left; with three indexes that is three drops, three
        // new listings and a final step that ends the loop.
        Statement list(h, "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'dokumenty' "
                          "AND sql IS NOT NULL");
        while (sqlite3_step(list.s) == SQLITE_ROW) {
            lineIndexes << QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(list.s, 1)));
            const QByteArray drop = "DROP INDEX \"" + QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(list.s, 0))) + '"';
            // Setting s to null keeps the destructor from finalizing the finished statement a
            // second time.
            sqlite3_finalize(list.s);
            list.s = nullptr;
            check(sqlite3_exec(h, drop.constData(), nullptr, nullptr, nullptr), h, drop.constData());
            check(sqlite3_prepare_v2(h, "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'dokumenty' "
                                        "AND sql IS NOT NULL", -1, &list.s, nullptr), h, "indexes");
        }
    }
    // A fixed seed makes the same arguments give the same store.
    QRandomGenerator rnd(20150501);

    {
        // Employees get ids 1 to employees and codes such as P00001; about 5 in 100 are archived.
        Statement ins(h, "INSERT INTO pracownicy (prc_id, prc_kod, prc_Imie, prc_nazwisko, prc_Stanowisko, prc_Archiwum, "
                         "prc_WprData) VALUES (?1, ?2, ?3, ?4, 'magazynier', ?5, '2015-01-01 00:00:00')");
        for (int i = 1; i <= employees; ++i)
            ins.integer(1, i)
                .text(2, QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')).toUtf8())
                .text(3, pick(firstNames, rnd))
                .text(4, pick(lastNames, rnd))
                .integer(5, rnd.bounded(100) < 5 ? 1 : 0)
                .run();
    }
    {
        // Goods get ids 1 to goods, an EAN of 5900000000000 plus the id and a price from 0.00 to
        // 999.99 in steps of 0.01.
        Statement ins(h, "INSERT INTO towary (tow_id, tow_numer, tow_kod, tow_nazwa, tow_min, tow_max, tow_dataWpr, tow_Ean, "
                         "tow_Regal, tow_polka, tow_aleja, tow_archiwum, tow_Cena) "
                         "VALUES (?1, 0, ?2, ?3, ?4, ?5, '2015-01-01 00:00:00', ?6, ?7, ?8, ?9, ?10, ?11)");
        for (int i = 1; i <= goods; ++i) {
            const QString name = QStringLiteral("%1 %2 %3 mm").arg(QString::fromUtf8(pick(nouns, rnd)),
                                                                  QString::fromUtf8(pick(kinds, rnd)))
                                     .arg(rnd.bounded(1, 500));
            ins.integer(1, i)
                .text(2, QStringLiteral("T%1").arg(i, 6, 10, QLatin1Char('0')).toUtf8())
                .text(3, name.toUtf8())
                .integer(4, rnd.bounded(5))
                .integer(5, 10 + rnd.bounded(50))
                .text(6, QByteArray::number(5900000000000LL + i))
                .integer(7, rnd.bounded(1, 51))
                .integer(8, rnd.bounded(1, 11))
                .integer(9, rnd.bounded(1, 21))
                .integer(10, rnd.bounded(100) < 5 ? 1 : 0)
                .real(11, rnd.bounded(100000) / 100.0)
                .run();
        }
    }
    {
        // The goods name is copied by a subquery from towary, so the goods must be inserted first;
        // parameter 8, the document date, also fills both audit dates.
        Statement ins(h, "INSERT INTO dokumenty (dok_typ, dok_typstring, dok_nrpelny, dok_numer, dok_rok, dok_miesiac, "
                         "dok_dzien, dok_datadok, dok_towid, dok_towkod, dok_townazwa, dok_ilosc, dok_pracid, dok_status, "
                         "dok_iloscold, dok_dousuniecia, dok_WprData, dok_WprUserKod, dok_ModData, dok_ModUserKod) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, (SELECT tow_nazwa FROM towary WHERE tow_id = ?9), ?11, ?12, ?13, ?14, ?15, ?8, 'ADMIN', ?8, 'ADMIN')");
        // Counters per type 1 to 5, so each type numbers its documents 1, 2, 3 on its own; slot 0
        // is never used.
        int numbers[6] = {0, 0, 0, 0, 0, 0};
        qint64 written = 0;
        while (written < lines) {
            // One document: a type by its share, a status, a date, its employee and its lines.
            const int roll = rnd.bounded(100);
            // Shares of types: rolls 0–29 give type 3 (30%), 30–64 type 2 (35%), 65–89 type 1
            // (25%), 90–96 type 4 (7%), 97–99 type 5 (3%).
            const int type = roll < 30 ? 3 : roll < 65 ? 2 : roll < 90 ? 1 : roll < 97 ? 4 : 5;
            const int statusRoll = rnd.bounded(100);
            // Status -1 for 3% of documents, 0 for 10%, 1 for the other 87%.
            const int status = statusRoll < 3 ? -1 : statusRoll < 13 ? 0 : 1;
            const int number = ++numbers[type];
            // Days run only to 28, so every month gets a valid date; years run from 2015 to 2024.
            const int year = 2015 + rnd.bounded(10), month = rnd.bounded(1, 13), day = rnd.bounded(1, 29);
            const QByteArray date = QStringLiteral("%1-%2-%3 00:00:00")
                                        .arg(year)
                                        .arg(month, 2, 10, QLatin1Char('0'))
                                        .arg(day, 2, 10, QLatin1Char('0'))
                                        .toUtf8();
            // For example type 2, number 7, month 3, year 2018 gives "DWT/07/03/2018".
            const QByteArray full = QStringLiteral("%1/%2/%3/%4")
                                        .arg(QLatin1String(letters[type]))
                                        .arg(number, 2, 10, QLatin1Char('0'))
                                        .arg(month, 2, 10, QLatin1Char('0'))
                                        .arg(year)
                                        .toUtf8();
            // Only types 1 and 2 are spread over all employees; every other document goes to
            // employee 1.
            const int employee = type == 1 || type == 2 ? rnd.bounded(1, employees + 1) : 1;
            // From 1 to 9 lines, clipped to the lines left, so exactly lines rows are written:
            // with 4 left and 7 rolled, count is 4.
            const int count = int(qMin<qint64>(rnd.bounded(1, 10), lines - written));
            for (int l = 0; l < count; ++l) {
                // Popular goods get more lines.
                const double r = rnd.generateDouble();
                // Squaring r skews picks toward low ids: r = 0.5 with 100,000 goods gives item
                // 25,001; the modulo keeps the result within 1 to goods.
                const int item = 1 + int(r * r * goods) % goods;
                int quantity = 0;
                // Types 3 and 1 add stock, types 2 and 4 take it away, and type 5 gives anything
                // from -2 to 2.
                switch (type) {
                case 3: quantity = rnd.bounded(1, 21); break;
                case 2: quantity = -rnd.bounded(1, 4); break;
                case 1: quantity = rnd.bounded(1, 4); break;
                case 4: quantity = -rnd.bounded(1, 3); break;
                default: quantity = rnd.bounded(-2, 3); break;
                }
                // A few lines of buffered documents are in a pending edit.
                const int pending = status == 0 && rnd.bounded(100) < 5 ? rnd.bounded(1, 3) : 0;
                // Parameters after 10 are one behind their column positions, because the goods
                // name column takes the subquery instead of a parameter.
                ins.integer(1, type)
                    .text(2, letters[type])
                    .text(3, full)
                    .integer(4, number)
                    .integer(5, year)
                    .integer(6, month)
                    .integer(7, day)
                    .text(8, date)
                    .integer(9, item)
                    .text(10, QStringLiteral("T%1").arg(item, 6, 10, QLatin1Char('0')).toUtf8())
                    .integer(11, quantity)
                    .integer(12, employee)
                    .integer(13, status)
                    .integer(14, pending ? quantity - 1 : 0)
                    .integer(15, pending)
                    .run();
            }
            written += count;
        }
    }
    // The saved definitions rebuild the dropped indexes once over all rows, inside the same
    // transaction.
    for (const QByteArray &index : lineIndexes)
        check(sqlite3_exec(h, index.constData(), nullptr, nullptr, nullptr), h, index.constData());
    check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h, "commit");
    // Copies any write-ahead log into the database file and empties it, so the folder holds one
    // self-contained file.
    sqlite3_exec(h, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    // The count printed is the one asked for, which the clipping above makes equal to the rows
    // written.
    std::printf("%s: %d goods, %d employees, %lld document lines in %.1f s\n", qPrintable(file), goods, employees,
                static_cast<long long>(lines), timer.elapsed() / 1000.0);
    return 0;
}
