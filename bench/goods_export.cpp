// Goods export and goods history on a large store.
//
//   bench_goods_export <folder written by bench_generate_store> [repetitions, default 5]
//
// Export: the goods list's "Eksport do Excel" command on the default list as it opens (its first
// rows read; the visible columns written), against its fastest raw form: one grouped statement
// over the lines, written out below with the grid's 13 visible columns, stepped through sqlite3
// and written cell for cell as the program writes them (texts, numbers, the price with two places)
// by libxlsxwriter in constant-memory mode. Both files are read back by openpyxl and their cells
// compared. The peak resident memory is started anew before each export and read after it: what
// the export adds to the open list's own memory, in the process's first export and in the later ones.
// History: the goods item with the most document lines, its history opened from the open goods
// list until the grid holds its first rows, against its fastest raw form (the item's lines from
// the goods index of the lines, sorted by date, written out below) stepped directly for as many rows as the grid
// shows, checked to give the program's rows in its order; then a header sort on each column.
// Each repetition runs the command and its raw form once; each figure is the median of the
// repetitions, the ratio the median of the per-pair ratios.
#include "frame/DataModule.h"
#include "app/MainWindow.h"
#include "common/FileDialogs.h"
#include "goods/GoodsHistoryPage.h"
#include "goods/GoodsListPage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include "BenchSupport.h"

namespace {
using bench::Direct;

// The save dialog answers with a fixed file.
class FixedFile : public FileDialogService {
public:
    QString path;
    QString getSaveFileName(QWidget *, const QString &, const QString &, const QString &) override { return path; }
};

// The cells of a written workbook's first sheet, hashed by the spreadsheet reader the tests use
// (openpyxl): two files with one hash hold the same cells. Empty when the reader fails.
QString sheetHash(const QString &file)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import hashlib, sys, openpyxl\n"
                                 "ws = openpyxl.load_workbook(sys.argv[1], read_only=True).worksheets[0]\n"
                                 "h = hashlib.sha256()\n"
                                 "n = 0\n"
                                 "for row in ws.iter_rows(values_only=True):\n"
                                 "    h.update(repr(row).encode()); n += 1\n"
                                 "print(n, h.hexdigest())\n"),
                  file});
    python.waitForFinished(600000);
    return python.exitCode() == 0 ? QString::fromUtf8(python.readAllStandardOutput()).trimmed() : QString();
}

// A figure of /proc/self/status (VmHWM: the peak resident set size, VmRSS: the present one), in MB.
double statusMb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}
double peakMb() { return statusMb("VmHWM"); }

// Starts the peak anew from the present size (Linux: 5 written to clear_refs); returns the present size.
double resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
    return statusMb("VmRSS");
}

// The default list with the grid's visible columns, in one grouped pass over the lines.
const char *exportStatement = R"(SELECT rtrim(tow_kod) AS "Kod towaru", tow_nazwa AS "Nazwa towaru",
 COALESCE(s.magazyn, 0) AS "Ilosc w magazynie", COALESCE(s.dostepne, 0) AS "Dostępne", COALESCE(s.wydane, 0) AS "Ilosc wydana",
 tow_min AS "Ilosc min.", tow_max AS "Ilosc max.", COALESCE(tow_Ean, '') AS "EAN", tow_Regal AS "Regał", tow_polka AS "Półka",
 tow_aleja AS "Kolumna", CASE WHEN tow_archiwum = 0 THEN '' ELSE 'archiwalny' END AS "Status", tow_Cena AS "Cena"
FROM towary
LEFT JOIN (SELECT dok_towid, SUM(dok_ilosc) AS dostepne, SUM(CASE WHEN dok_typ IN (3, 4, 5) THEN dok_ilosc ELSE 0 END) AS magazyn,
                  -SUM(CASE WHEN dok_typ IN (1, 2) THEN dok_ilosc ELSE 0 END) AS wydane
           FROM dokumenty WHERE dok_status <> -1 GROUP BY dok_towid) s ON s.dok_towid = tow_id
WHERE tow_id > -1 AND COALESCE(s.dostepne, 0) > 0 AND tow_archiwum = 0
ORDER BY tow_nazwa, tow_id)";

// How the program writes a column: texts always as texts, the price with two places.
enum class Cell { Auto, Text, Decimal };
const Cell exportCells[] = {Cell::Text, Cell::Text, Cell::Auto, Cell::Auto, Cell::Auto, Cell::Auto, Cell::Auto,
                            Cell::Text, Cell::Auto, Cell::Auto, Cell::Auto, Cell::Auto, Cell::Decimal};

// The raw statement stepped through sqlite3 and every cell written by libxlsxwriter in
// constant-memory mode, as the program writes it. Milliseconds.
double directExport(const QString &dbFile, const QString &target)
{
    QElapsedTimer t;
    t.start();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(dbFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    db::configureSqliteConnection(db);
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(db, exportStatement, -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray file = QFile::encodeName(target);
    lxw_workbook *book = workbook_new_opt(file.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *decimal = workbook_add_format(book);
    format_set_num_format(decimal, "0.00");
    const int cols = sqlite3_column_count(s);
    for (int c = 0; c < cols; ++c) {
        const double width = std::clamp<double>(QString::fromUtf8(sqlite3_column_name(s, c)).size() + 2, 10, 60);
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr);
        worksheet_write_string(sheet, 0, lxw_col_t(c), sqlite3_column_name(s, c), bold);
    }
    lxw_row_t row = 1;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c) {
            const int type = sqlite3_column_type(s, c);
            if (type == SQLITE_NULL)
                continue;
            if (exportCells[c] != Cell::Text && (type == SQLITE_INTEGER || type == SQLITE_FLOAT))
                worksheet_write_number(sheet, row, lxw_col_t(c), sqlite3_column_double(s, c),
                                       exportCells[c] == Cell::Decimal ? decimal : nullptr);
            else
                worksheet_write_string(sheet, row, lxw_col_t(c), reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                       nullptr);
        }
        ++row;
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    workbook_close(book);
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    const bench::Run run(argc, argv);
    const QString &folder = run.folder;
    const int reps = run.reps;
    FixedFile files;
    setFileDialogService(&files);
    QTemporaryDir out;

    Tdm data;
    TTMSForm3 window;
    if (!bench::startProgram(window, folder))
        return 1;
    bench::showWindow(window);
    // Signed in as the administrator (the export checks the rights).
    window.AccessLevel = 1;
    const QString dbFile = QDir(folder).filePath(QStringLiteral("db/Lomvara.sqlite"));
    const Direct direct(dbFile);
    GoodsListPage *list = window.router().screens.goodsList;

    // Export of the default list.
    bench::PairedTimes exportTimes(1);
    QList<double> laterGrowth;
    double firstGrowth = 0;
    int listRows = 0;
    for (int i = 0; i < reps; ++i) {
        window.router().reset();
        window.ShowGoodsList();
        QApplication::processEvents();
        files.path = out.filePath(QStringLiteral("program.xlsx"));
        const double before = resetPeak();
        QElapsedTimer t;
        t.start();
        list->TowarExcelClick();
        exportTimes.addProgram(t.nsecsElapsed() / 1e6);
        const double growth = peakMb() - before;
        if (i == 0)
            firstGrowth = growth;
        else
            laterGrowth << growth;
        listRows = dm->qTowary->rowCount();
        exportTimes.addRaw(0, directExport(dbFile, out.filePath(QStringLiteral("direct.xlsx"))));
    }
    const double peakAfterExport = peakMb();
    // The cells of both files as a spreadsheet reader reads them.
    const QString programCells = sheetHash(out.filePath(QStringLiteral("program.xlsx")));
    const QString rawCells = sheetHash(out.filePath(QStringLiteral("direct.xlsx")));
    const bool sameCells = !programCells.isEmpty() && programCells == rawCells;
    const int exportedRows = programCells.section(QLatin1Char(' '), 0, 0).toInt() - 1;
    std::printf("%d repetitions\n", reps);
    std::printf("export: %d rows written, program %.0f ms, raw (grouped statement + libxlsxwriter) %.0f ms, ratio %.2fx "
                "(target <= 1.2x)\n",
                exportedRows, exportTimes.program(), exportTimes.raw(0), exportTimes.ratio());
    std::printf("        cells: %s\n", sameCells ? "the raw form writes the program's cells (every cell read back by openpyxl)"
                                              : "THE RAW FORM WRITES OTHER CELLS THAN THE PROGRAM");
    std::printf("        memory: the process's first export adds %.1f MB to its peak, the later ones %.1f MB (median); "
                "peak %.0f MB (the open list holds %d rows)\n",
                firstGrowth, bench::median(laterGrowth), peakAfterExport, listRows);

    // History of the item with the most lines.
    int goodsId = 0, lines = 0;
    {
        auto q = dm->ADConnection1.exec(
            QStringLiteral("SELECT dok_towid, COUNT(*) AS n FROM dokumenty GROUP BY dok_towid ORDER BY n DESC LIMIT 1"));
        if (q.next()) {
            goodsId = q.value(0).toInt();
            lines = q.value(1).toInt();
        }
    }
    GoodsHistoryPage *history = window.router().screens.goodsHistory;
    QTableView *grid = window.findChild<QTableView *>(QStringLiteral("DBAdvGrid2"));
    GoodsHistoryItem item;
    item.goodsId = goodsId;
    // The item's lines from the goods index of the lines, sorted by date: the history's rows in the
    // history's order (a walk of the date index gives lines of one day in another order).
    const QString historyRaw = QStringLiteral(
        "SELECT dok_id AS id, dok_nrpelny, dok_datadok,\n"
        "       CASE WHEN dok_status = 0 THEN 'B' WHEN dok_status = 1 THEN 'Z' END,\n"
        "       dok_ilosc, prc_Nazwisko || ' ' || prc_imie\n"
        "  FROM dokumenty INDEXED BY dokumenty_towar\n"
        "  LEFT JOIN pracownicy ON dok_pracId = prc_id\n"
        " WHERE dok_status <> -1 AND dok_towid = :towId\n"
        " ORDER BY dok_datadok");
    const db::Binds historyBinds{{QStringLiteral(":towId"), goodsId}};
    bench::PairedTimes opened(1);
    QList<double> sorts;
    int visible = 0, historyRows = 0;
    bool sameHistory = false;
    for (int i = 0; i < reps; ++i) {
        window.router().reset();
        window.ShowGoodsList();
        QApplication::processEvents();
        dm->ADQTDok->close();
        QElapsedTimer t;
        t.start();
        history->showFor(item);
        opened.addProgram(t.nsecsElapsed() / 1e6);
        QApplication::processEvents();
        visible = grid->rowAt(grid->viewport()->height() - 1) + 1;
        if (visible <= 0)
            visible = dm->ADQTDok->rowCount();
        opened.addRaw(0, direct.run(historyRaw, historyBinds, visible));
        if (i == 0) {
            dm->ADQTDok->fetchAll();
            const bench::RowHash program = bench::hashOf(*dm->ADQTDok);
            const bench::RowHash rawRows = direct.hash(historyRaw, historyBinds);
            sameHistory = program.value() == rawRows.value() && program.rows() == rawRows.rows();
        }
        t.start();
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                emit grid->horizontalHeader()->sectionClicked(c);
        sorts << t.nsecsElapsed() / 1e6;
        historyRows = dm->ADQTDok->rowCount();
    }
    std::printf("history: item %d with %d lines (%d in the history), first screen (%d rows) program %.1f ms, raw (goods "
                "index, sorted) %.1f ms, ratio %.2fx (target <= 1.5x or under 50 ms); a sort on each column %.0f ms in all\n",
                goodsId, lines, historyRows, visible, opened.program(), opened.raw(0), opened.ratio(), bench::median(sorts));
    std::printf("        rows: %s\n", sameHistory ? "the raw form gives the program's rows in its order (hash of every cell)"
                                                  : "THE RAW FORM GIVES OTHER ROWS THAN THE PROGRAM");
    bench::printLoad("end");
    setFileDialogService(nullptr);
    return sameCells && sameHistory ? 0 : 3;
}
