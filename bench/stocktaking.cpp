// Stock-taking on a large store: a sheet filled from the collector with 100,000 scans of
// 100,000 goods items (100,000 lines), then with 100,000 scans of 20,000 items and 100 unknown
// EANs (many repeats), then closed into one DRM document. Each step is timed on sheets of its
// own: the program's command (the editor's collector button: reading the device file, the import,
// the archive, the reload of the lines; the list's close button), the program's logic alone
// (parsing, staging, merge; closing), and raw forms run through the sqlite3 library directly in
// one transaction: the program's statements with the readings summed per EAN before staging;
// "grouped" (written out below: the staged readings grouped once into a temporary table, the
// lines updated from it by joins, the new lines inserted from it); for the imports also the
// program's statements with one staged row per scan. The sheets are compared line by line after
// each import.
//
//   bench_stocktaking <folder written by bench_generate_store> [repetitions, default 5]
//
// Each repetition takes new sheets and runs every step on each of them once, so that each step
// is repeated in full; at its end the repetition removes its sheets and their DRM documents, and
// the next starts from the same store. Each figure is the median of the repetitions, a ratio the
// median of the per-pair ratios to the fastest raw form of the step.
#include "frame/DataModule.h"
#include "app/MainWindow.h"
#include "common/Clock.h"
#include "common/CollectorDevice.h"
#include "common/MessageService.h"
#include "database/Dialects.h"
#include "database/SqliteSupport.h"
#include "stocktaking/StockTakingDialogs.h"
#include "stocktaking/StockTakingSheets.h"

#include <QApplication>
#include <algorithm>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

#include "BenchSupport.h"

namespace {

constexpr int kBenchRack = 999999;

// The statements run on their own sqlite3 connection, as the program runs them.
class DirectWriter {
public:
    explicit DirectWriter(const QString &file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
            std::exit(1);
        }
        db::configureSqliteConnection(m_db);
    }
    ~DirectWriter() { sqlite3_close(m_db); }

    sqlite3_stmt *prepare(const QString &sql) const { return bench::prepare(m_db, sql); }
    static void bind(sqlite3_stmt *s, const db::Binds &binds) { bench::bindAll(s, binds); }
    void step(sqlite3_stmt *s) const
    {
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(m_db));
            std::exit(1);
        }
        sqlite3_reset(s);
    }
    // One statement with its values; returns the first column of the first row (0 without).
    qint64 run(const QString &sql, const db::Binds &binds = {}) const
    {
        sqlite3_stmt *s = prepare(sql);
        bind(s, binds);
        qint64 first = 0;
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW)
            first = sqlite3_column_int64(s, 0);
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(m_db), qPrintable(sql));
            std::exit(1);
        }
        sqlite3_finalize(s);
        return first;
    }

    // The import's statements: the readings staged (one prepared insert) summed per EAN once, or
    // one row per scan; merged by the given statements; the staging rows removed.
    double import(int sheetId, const QList<CollectorReading> &readings, int session, const QStringList &merge,
                  bool perEan = true)
    {
        QElapsedTimer t;
        t.start();
        QHash<QString, qint64> sums;
        QStringList order;
        for (const CollectorReading &r : readings) {
            if (!perEan) {
                order << r.ean;
                sums.insert(r.ean, r.quantity);
                continue;
            }
            auto it = sums.find(r.ean);
            if (it == sums.end()) {
                sums.insert(r.ean, r.quantity);
                order << r.ean;
            } else {
                *it += r.quantity;
            }
        }
        run(QStringLiteral("BEGIN IMMEDIATE"));
        run(QStringLiteral("SELECT ark_Status FROM ArkuszeInw WHERE ark_Id = :ark"), {{QStringLiteral(":ark"), sheetId}});
        run(QStringLiteral("SELECT COUNT(*) FROM Kolektor WHERE kol_Sesja = :s"), {{QStringLiteral(":s"), session}});
        sqlite3_stmt *insert = prepare(QStringLiteral("INSERT INTO Kolektor (kol_Sesja, kol_EAN, kol_Ilosc) VALUES (:s, :e, :q)"));
        for (int i = 0; i < order.size(); ++i) {
            const qint64 quantity = perEan ? sums.value(order.at(i)) : readings.at(i).quantity;
            bind(insert, {{QStringLiteral(":s"), session}, {QStringLiteral(":e"), order.at(i)}, {QStringLiteral(":q"), quantity}});
            step(insert);
        }
        sqlite3_finalize(insert);
        const db::Binds binds = {{QStringLiteral(":ses"), session},
                                 {QStringLiteral(":ark"), sheetId},
                                 {QStringLiteral(":czas"), QStringLiteral("2026-01-01 10:00:00")},
                                 {QStringLiteral(":ope"), QStringLiteral("ADMIN")}};
        for (const QString &statement : merge)
            run(statement, binds);
        run(QStringLiteral("DELETE FROM Kolektor WHERE kol_Sesja = :s"), {{QStringLiteral(":s"), session}});
        run(QStringLiteral("COMMIT"));
        return t.nsecsElapsed() / 1e6;
    }

    double close(int sheetId)
    {
        QElapsedTimer t;
        t.start();
        run(QStringLiteral("BEGIN IMMEDIATE"));
        run(QStringLiteral("SELECT ark_Status FROM ArkuszeInw WHERE ark_Id = :ark"), {{QStringLiteral(":ark"), sheetId}});
        const QString now = QStringLiteral("2026-01-01 10:00:00");
        run(StockTakingSheets::closeStatement(), {{QStringLiteral(":czasMod"), now},
                                                  {QStringLiteral(":czasZamk"), now},
                                                  {QStringLiteral(":opeMod"), QStringLiteral("ADMIN")},
                                                  {QStringLiteral(":opeZamk"), QStringLiteral("ADMIN")},
                                                  {QStringLiteral(":ark"), sheetId}});
        const qint64 number = run(QStringLiteral("SELECT COALESCE(MAX(dok_numer) + 1, 1) FROM dokumenty"
                                                 " WHERE dok_status <> -1 AND dok_typ = 5"));
        const QString midnight = QStringLiteral("2026-01-01 00:00:00");
        run(StockTakingSheets::documentStatement(), {{QStringLiteral(":numer"), number},
                                                     {QStringLiteral(":rok"), 2026},
                                                     {QStringLiteral(":miesiac"), 1},
                                                     {QStringLiteral(":dzien"), 1},
                                                     {QStringLiteral(":dataDok"), midnight},
                                                     {QStringLiteral(":wprData"), midnight},
                                                     {QStringLiteral(":wprUser"), QStringLiteral("ADMIN")},
                                                     {QStringLiteral(":modData"), midnight},
                                                     {QStringLiteral(":modUser"), QStringLiteral("ADMIN")},
                                                     {QStringLiteral(":ark"), sheetId}});
        run(QStringLiteral("COMMIT"));
        return t.nsecsElapsed() / 1e6;
    }

private:
    sqlite3 *m_db = nullptr;
};

// The merge written out: the staged readings of the session grouped once into a temporary table
// (one row per EAN as the database compares EANs, with the goods item that carries it: the lowest
// id when several do; indexed by the item too), the sheet's lines updated from it by joins, the new
// lines inserted from it.
QStringList groupedMerge()
{
    return {
        QStringLiteral("CREATE TEMP TABLE bench_grupy (ean VARCHAR(255) COLLATE PL NOT NULL PRIMARY KEY, ilosc INT NOT NULL, towId INT NULL)"),
        QStringLiteral("INSERT INTO bench_grupy (ean, ilosc, towId)"
                       " SELECT kol_EAN, SUM(kol_Ilosc), (SELECT MIN(tow_id) FROM towary WHERE tow_Ean = kol_EAN)"
                       " FROM Kolektor WHERE kol_Sesja = :ses GROUP BY kol_EAN"),
        QStringLiteral("CREATE INDEX temp.bench_grupy_towar ON bench_grupy (towId)"),
        QStringLiteral("UPDATE ArkuszeInwElem SET are_IloscStan = are_IloscStan + g.ilosc, are_CzasMod = :czas, are_OpeModKod = :ope"
                       " FROM bench_grupy g WHERE are_arkId = :ark AND are_TowId <> 0 AND g.towId = are_TowId"),
        QStringLiteral("UPDATE ArkuszeInwElem SET are_IloscStan = are_IloscStan + g.ilosc, are_CzasMod = :czas, are_OpeModKod = :ope"
                       " FROM bench_grupy g WHERE are_arkId = :ark AND are_TowId = 0 AND g.towId IS NULL AND g.ean = are_towEAN"),
        QStringLiteral("INSERT INTO ArkuszeInwElem (are_arkId, are_Kolumna, are_IloscStan, are_IloscDok, are_TowId, are_towKod,"
                       " are_towEAN, are_towNazwa, are_CzasMod, are_OpeModKod)"
                       " SELECT :ark, COALESCE(t.tow_aleja, 0), g.ilosc,"
                       "  COALESCE((SELECT SUM(d.dok_ilosc) FROM dokumenty d WHERE d.dok_status <> -1 AND d.dok_towid = t.tow_id), 0),"
                       "  COALESCE(t.tow_id, 0), COALESCE(t.tow_kod, '%1'), g.ean, COALESCE(t.tow_nazwa, '%1'), :czas, :ope"
                       " FROM bench_grupy g LEFT JOIN towary t ON t.tow_id = g.towId"
                       " WHERE (g.towId IS NOT NULL AND NOT EXISTS (SELECT 1 FROM ArkuszeInwElem e WHERE e.are_arkId = :ark AND e.are_TowId = g.towId))"
                       "    OR (g.towId IS NULL AND NOT EXISTS (SELECT 1 FROM ArkuszeInwElem e"
                       "          WHERE e.are_arkId = :ark AND e.are_TowId = 0 AND e.are_towEAN = g.ean))"
                       " ORDER BY g.ean")
            .arg(StockTakingSheets::noGoodsText),
        QStringLiteral("DROP TABLE bench_grupy"),
    };
}

QByteArray readingsFile(const QList<QByteArray> &eans)
{
    QByteArray bytes;
    bytes.reserve(eans.size() * 15);
    for (const QByteArray &e : eans)
        bytes += e + "\r\n";
    return bytes;
}

// The lines of a sheet, by EAN and goods item: what was counted and the book quantity.
QString sheetContents(const db::Connection &c, int sheetId)
{
    auto q = c.exec(QStringLiteral("SELECT are_towEAN, are_TowId, are_IloscStan, are_IloscDok FROM ArkuszeInwElem"
                                   " WHERE are_arkId = :a ORDER BY are_towEAN, are_TowId"),
                    {{QStringLiteral(":a"), sheetId}});
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1/%2/%3/%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                  q.value(3).toString());
    return rows.join(QLatin1Char(';'));
}

void removeBenchRows(const db::Connection &c)
{
    c.transaction([&] {
        c.exec(QStringLiteral("DELETE FROM dokumenty WHERE dok_typ = 5 AND dok_nrpelny IN"
                              " (SELECT ark_NrPelny FROM ArkuszeInw WHERE ark_Regal = :r)"),
               {{QStringLiteral(":r"), kBenchRack}});
        c.exec(QStringLiteral("DELETE FROM ArkuszeInwElem WHERE are_arkId IN (SELECT ark_Id FROM ArkuszeInw WHERE ark_Regal = :r)"),
               {{QStringLiteral(":r"), kBenchRack}});
        c.exec(QStringLiteral("DELETE FROM ArkuszeInw WHERE ark_Regal = :r"), {{QStringLiteral(":r"), kBenchRack}});
    });
}

} // namespace

int main(int argc, char **argv)
{
    const bench::Run run(argc, argv);
    const QString &folder = run.folder;
    const int reps = run.reps;
    QTemporaryDir deviceFolder;
    FolderCollectorDevice device(deviceFolder.path());

    Tdm data;
    TTMSForm3 window;
    if (!bench::startProgram(window, folder))
        return 1;
    window.setCollectorDevice(&device);
    // The import's wait to see the handheld quiet is the handheld's time, not the program's work:
    // on a held clock it passes at once.
    Clock::setFixedNow(QDateTime::currentDateTime());
    window.UserCode = QStringLiteral("ADMIN");
    window.AccessLevel = 1;
    const db::Connection &c = dm->ADConnection1;
    removeBenchRows(c);
    DirectWriter direct(QDir(folder).filePath(QStringLiteral("db/Lomvara.sqlite")));

    // The readings: every goods item once; then 100,000 scans of 20,000 items and 100 unknown EANs.
    const int goods = c.scalar(QStringLiteral("SELECT COUNT(*) FROM towary")).toInt();
    QList<QByteArray> first, second;
    QRandomGenerator rnd(17);
    for (int i = 1; i <= goods; ++i)
        first << QByteArray::number(5900000000000LL + i);
    std::shuffle(first.begin(), first.end(), rnd);
    for (int i = 0; i < 100000; ++i)
        second << (rnd.bounded(1000) < 5 ? QByteArray("99") + QByteArray::number(rnd.bounded(100))
                                         : QByteArray::number(5900000000000LL + 1 + rnd.bounded(20000)));
    const QByteArray files[] = {readingsFile(first), readingsFile(second)};
    const char *importNames[] = {"import 100,000 scans, 100,000 new lines", "import 100,000 scans, 20,100 EANs"};

    // Warm the page cache.
    direct.run(QStringLiteral("SELECT SUM(dok_ilosc) FROM dokumenty"));
    direct.run(QStringLiteral("SELECT COUNT(tow_Ean) FROM towary"));

    // The raw forms of an import, in the order of the columns below.
    const QStringList programMerge = StockTakingSheets::mergeStatements(db::SqliteDialect());
    const QStringList grouped = groupedMerge();
    const char *rawNames[] = {"program's statements", "grouped", "one row per scan"};
    struct Step {
        bench::PairedTimes command{3}, logic{3};
    };
    Step imports[2], close;
    QList<double> handEntry;
    int session = 9000000, lines = 0, documentLines = 0;
    bool sameSheets = true;
    for (int rep = 0; rep < reps; ++rep) {
        auto newSheet = [&] { return StockTakingSheets::createSheet(c, 2026, kBenchRack, 1, QStringLiteral("ADMIN")); };
        const StockTakingSheets::NewSheet command = newSheet(), logic = newSheet(), statements = newSheet(),
                                          groupedSheet = newSheet(), perScan = newSheet();
        for (int f = 0; f < 2; ++f) {
            // The editor's collector button.
            TfrmEdytujArkusz editor(window, &window);
            editor.load(command.id, command.fullNumber, true, QString(), QString(), QString());
            QFile file(QDir(deviceFolder.path()).filePath(QStringLiteral("odczyty.txt")));
            file.open(QIODevice::WriteOnly);
            file.write(files[f]);
            file.close();
            QElapsedTimer t;
            t.start();
            editor.findChild<QPushButton *>(QStringLiteral("sBitBtn15"))->click();
            imports[f].command.addProgram(t.nsecsElapsed() / 1e6);
            // The logic: parsing, staging, merge, removal.
            t.restart();
            const CollectorReadings readings = CollectorReadings::parse(files[f], CollectorReadings::Format::Whole);
            StockTakingSheets::importReadings(c, logic.id, readings.readings, QStringLiteral("ADMIN"));
            imports[f].logic.addProgram(t.nsecsElapsed() / 1e6);
            const double raw[] = {direct.import(statements.id, readings.readings, session++, programMerge),
                                  direct.import(groupedSheet.id, readings.readings, session++, grouped),
                                  direct.import(perScan.id, readings.readings, session++, programMerge, false)};
            for (int r = 0; r < 3; ++r) {
                imports[f].command.addRaw(r, raw[r]);
                imports[f].logic.addRaw(r, raw[r]);
            }
            const QString sheetRows = sheetContents(c, logic.id);
            if (sheetContents(c, command.id) != sheetRows || sheetContents(c, statements.id) != sheetRows ||
                sheetContents(c, groupedSheet.id) != sheetRows || sheetContents(c, perScan.id) != sheetRows) {
                std::fprintf(stderr, "the sheets differ after \"%s\"\n", importNames[f]);
                sameSheets = false;
            }
        }
        {
            // A counted quantity typed on a line in the middle of the 100,000 lines.
            TfrmEdytujArkusz editor(window, &window);
            editor.load(command.id, command.fullNumber, true, QString(), QString(), QString());
            dm->ADQPozArk->value(50000, QStringLiteral("are_Id"));
            editor.findChild<QTableView *>(QStringLiteral("DBGPozArkusza"))->setCurrentIndex(dm->ADQPozArk->index(50000, 3));
            auto *quantity = editor.findChild<QLineEdit *>(QStringLiteral("DBAdvEdit1"));
            quantity->setText(QString::number(7 + rep));
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QElapsedTimer t;
            t.start();
            QApplication::sendEvent(quantity, &press);
            QApplication::sendEvent(quantity, &release);
            handEntry << t.nsecsElapsed() / 1e6;
        }
        lines = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ArkuszeInwElem WHERE are_arkId = :a"), {{QStringLiteral(":a"), logic.id}})
                    .toInt();
        {
            TfrmInwentarz list(window, &window);
            list.FormShow();
            list.findChild<QTableView *>(QStringLiteral("DBAdvGrid1"))
                ->setCurrentIndex(dm->ADQInw->index(dm->ADQInw->findRow(QStringLiteral("ark_Id"), command.id), 4));
            QElapsedTimer t;
            t.start();
            list.findChild<QPushButton *>(QStringLiteral("btnZamknijArkusz"))->click();
            close.command.addProgram(t.nsecsElapsed() / 1e6);
            t.restart();
            documentLines = StockTakingSheets::closeSheet(c, logic.id, QStringLiteral("ADMIN")).documentLines;
            close.logic.addProgram(t.nsecsElapsed() / 1e6);
            const double raw = direct.close(statements.id);
            close.command.addRaw(0, raw);
            close.logic.addRaw(0, raw);
        }
        // The next repetition starts from the same store.
        removeBenchRows(c);
    }
    std::printf("stock-taking on %d goods, %d repetitions (ms, medians)\n", goods, reps);
    std::printf("%-44s %9s %9s %9s %9s %9s %9s %9s\n", "step", "command", "logic", "statements", "grouped", "per scan",
                "cmd/raw", "logic/raw");
    auto row = [](const QString &name, const Step &step, int forms) {
        std::printf("%-44s %9.0f %9.0f", qPrintable(name), step.command.program(), step.logic.program());
        for (int r = 0; r < 3; ++r)
            if (r < forms)
                std::printf(" %9.0f", step.command.raw(r));
            else
                std::printf(" %9s", "");
        std::printf(" %8.2fx %8.2fx\n", step.command.ratio(), step.logic.ratio());
    };
    for (int f = 0; f < 2; ++f)
        row(QString::fromUtf8(importNames[f]), imports[f], 3);
    std::printf("%-44s %9.0f\n", "hand entry on line 50,001", bench::median(handEntry));
    row(QStringLiteral("close: %1 lines, %2 DRM lines").arg(lines).arg(documentLines), close, 1);
    for (int f = 0; f < 2; ++f)
        std::printf("anchor of \"%s\": %s\n", importNames[f], rawNames[imports[f].command.anchor()]);
    std::printf("sheets: %s\n", sameSheets ? "the command, the logic and every raw form wrote the same lines"
                                           : "THE SHEETS DIFFER (see above)");
    bench::printLoad("end");
    window.setCollectorDevice(nullptr);
    return sameSheets ? 0 : 3;
}
