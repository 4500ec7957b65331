// Goods list on a large store: the program's own commands (main window, grid, query code) against
// the fastest raw form of the same answer: the statements written out below, stepped through the
// sqlite3 library directly, each checked to give the program's rows in the program's order (a hash
// of every cell of the whole list).
//
//   bench_goods_list <folder written by bench_generate_store> [repetitions]
//
// First screen: the command (please-wait panel, statement, query, column sizing) until the grid
// holds its first rows; raw: the statement stepped for as many rows as the grid shows. Whole list:
// the command followed by Ctrl+End, until the grid stands on the last row; raw: stepped to the end.
// Raw forms: "per row" (a correlated sum per figure and row, the goods walked by the name index),
// "grouped" (one pass over the lines grouped by goods item, joined to the goods) and the program's
// own statements stepped directly. Each figure is the best of the repetitions; the anchor of each
// measure is the fastest raw form.
#include "app/DataModule.h"
#include "app/MainWindow.h"
#include "common/MessageService.h"
#include "common/SortStates.h"
#include "goods/GoodsListPage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <cstdio>

#include "BenchSupport.h"

namespace {
using bench::Direct;
using bench::PrintedMessages;
using bench::RawForm;

const char *listColumns = R"(SELECT rtrim(tow_kod) AS "Kod towaru", tow_nazwa AS "Nazwa towaru", 0 AS "Ilosc u pracownika",
 %1 AS "Ilosc w magazynie", %2 AS "Dostępne", %3 AS "Ilosc wydana", tow_min AS "Ilosc min.", tow_max AS "Ilosc max.",
 COALESCE(tow_Ean, '') AS "EAN", tow_Regal AS "Regał", tow_polka AS "Półka", tow_aleja AS "Kolumna",
 CASE WHEN tow_archiwum = 0 THEN '' ELSE 'archiwalny' END AS "Status", tow_id, tow_Cena, tow_dataWpr AS "DataWpr",
 rtrim(tow_numer) AS "Numer"
FROM towary
)";

// The browse list (goods available, not archived) in the given order.
QString perRow(const QString &orderBy)
{
    const QString available =
        QStringLiteral("(SELECT COALESCE(SUM(dok_ilosc), 0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = tow_id)");
    return QString::fromUtf8(listColumns)
               .arg(QStringLiteral("(SELECT COALESCE(SUM(dok_ilosc), 0) FROM dokumenty WHERE dok_status <> -1 "
                                   "AND dok_towid = tow_id AND dok_typ IN (3, 4, 5))"),
                    available,
                    QStringLiteral("(SELECT COALESCE(-SUM(dok_ilosc), 0) FROM dokumenty WHERE dok_status <> -1 "
                                   "AND dok_towid = tow_id AND dok_typ IN (1, 2))")) +
           QStringLiteral("WHERE tow_id > -1 AND %1 > 0 AND tow_archiwum = 0\nORDER BY %2").arg(available, orderBy);
}

QString grouped(const QString &orderBy)
{
    return QString::fromUtf8(listColumns)
               .arg(QStringLiteral("COALESCE(s.magazyn, 0)"), QStringLiteral("COALESCE(s.dostepne, 0)"),
                    QStringLiteral("COALESCE(s.wydane, 0)")) +
           QStringLiteral("LEFT JOIN (SELECT dok_towid, SUM(dok_ilosc) AS dostepne,\n"
                          "  SUM(CASE WHEN dok_typ IN (3, 4, 5) THEN dok_ilosc ELSE 0 END) AS magazyn,\n"
                          "  -SUM(CASE WHEN dok_typ IN (1, 2) THEN dok_ilosc ELSE 0 END) AS wydane\n"
                          "  FROM dokumenty WHERE dok_status <> -1 GROUP BY dok_towid) s ON s.dok_towid = tow_id\n"
                          "WHERE tow_id > -1 AND COALESCE(s.dostepne, 0) > 0 AND tow_archiwum = 0\nORDER BY %1")
               .arg(orderBy);
}

} // namespace

int main(int argc, char **argv)
{
    bench::useOffscreenPlatform();
    QApplication app(argc, argv);
    const QString folder = bench::storeFolder(argc, argv, " [repetitions]");
    const int reps = argc > 2 ? qMax(1, atoi(argv[2])) : 5;
    PrintedMessages printed;
    setMessageService(&printed);

    Tdm data;
    TTMSForm3 window;
    if (!window.FormCreate() || !dm->ADConnection1.isOpen()) {
        std::fprintf(stderr, "the program did not start on %s\n", qPrintable(folder));
        return 1;
    }
    // A first start gathers the planner's statistics beside the window: measured with them, as the program leaves the store.
    dm->statistics.wait();
    window.resize(1175, 920);
    window.show();
    QApplication::processEvents();
    auto *page = window.findChild<GoodsListPage *>(QStringLiteral("GoodsListPage"));
    QTableView *grid = window.findChild<QTableView *>(QStringLiteral("DBAdvGrid1"));
    const Direct direct(QDir(folder).filePath(QStringLiteral("db/Lomvara.sqlite")));
    const int availableColumn = GoodsListQuery::gridFields().indexOf(GoodsListFields::Available) + 1;

    struct Scenario {
        const char *name;
        bool sorted;
        QString orderBy;
    };
    const Scenario scenarios[] = {
        {"name order", false, QStringLiteral("tow_nazwa ASC, tow_id ASC")},
        {"sorted by \"Dostępne\"", true, QStringLiteral("\"Dostępne\" ASC, tow_nazwa ASC, tow_id ASC")},
    };

    std::printf("%-22s %-12s %7s %10s %10s %7s  %s\n", "list", "measure", "rows", "program", "raw", "ratio", "anchor");
    bool hashesAgree = true;
    double worstFirst = 0, worstWhole = 0;
    for (const Scenario &sc : scenarios) {
        // The command until the grid holds its first rows, then Ctrl+End until it stands on the
        // last row. The previous list is closed before the clock starts.
        int visible = 0;
        QString openedSql;
        db::Binds openedBinds;
        auto runProgram = [&](double &ready, double &whole) {
            dm->qTowary->close();
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            if (sc.sorted) {
                SortStates::init(); // the click sorts ascending
                page->DBAdvGrid1CanSort(availableColumn);
            } else {
                window.router().reset();
                window.ShowGoodsList();
            }
            ready = qMin(ready, t.nsecsElapsed() / 1e6);
            openedSql = dm->qTowary->sql();
            openedBinds = dm->qTowary->binds();
            QApplication::processEvents();
            if (visible <= 0)
                visible = grid->rowAt(grid->viewport()->height() - 1) + 1;
            t.start();
            page->DBAdvGrid1KeyUp(Qt::Key_End, Qt::ControlModifier);
            whole = qMin(whole, ready + t.nsecsElapsed() / 1e6);
        };
        double ready = 1e100, whole = 1e100, unused[2] = {1e100, 1e100};
        runProgram(unused[0], unused[1]);
        const bench::RowHash program = bench::hashOf(*dm->qTowary);
        runProgram(unused[0], unused[1]);
        if (visible <= 0)
            visible = program.rows();
        // The program's own statements stepped directly are raw forms too: the one the list opens
        // with and the one Ctrl+End reads the whole list in.
        QList<RawForm> forms = {{"per row", perRow(sc.orderBy), {}}, {"grouped", grouped(sc.orderBy), {}},
                                {"program's opening statement", openedSql, openedBinds}};
        // A first screen from a statement of its own (its first rows only), the rest from the whole statement.
        if (!dm->qTowary->whole().sql.isEmpty()) {
            forms.last().toTheEnd = false;
            forms << RawForm{"program's whole-list statement", dm->qTowary->whole().sql, dm->qTowary->whole().binds};
        } else if (dm->qTowary->sql() != openedSql) {
            forms << RawForm{"program's whole-list statement", dm->qTowary->sql(), dm->qTowary->binds()};
        }
        QList<double> rawFirst(forms.size(), 1e100), rawWhole(forms.size(), 1e100);
        // Each repetition runs every variant once, so that a busy moment of the machine does not
        // fall on one of them only.
        for (int i = 0; i < reps; ++i) {
            runProgram(ready, whole);
            for (int f = 0; f < forms.size(); ++f) {
                rawFirst[f] = qMin(rawFirst[f], direct.run(forms[f].sql, forms[f].binds, visible));
                if (forms[f].toTheEnd)
                    rawWhole[f] = qMin(rawWhole[f], direct.run(forms[f].sql, forms[f].binds, -1));
            }
        }
        for (const RawForm &f : forms) {
            const bench::RowHash h = direct.hash(f.sql, f.binds);
            // A form for the first rows gives the program's first rows, as many as it gives.
            const bench::RowHash expected = f.toTheEnd ? program : bench::hashOf(*dm->qTowary, {}, h.rows());
            if (h.value() != expected.value() || h.rows() != expected.rows()) {
                hashesAgree = false;
                std::fprintf(stderr, "%s, raw form \"%s\": %d rows, hash %016llx; the program: %d rows, hash %016llx\n",
                             sc.name, f.name, h.rows(), h.value(), expected.rows(), expected.value());
            }
        }
        const int bestFirst = int(std::min_element(rawFirst.cbegin(), rawFirst.cend()) - rawFirst.cbegin());
        const int bestWhole = int(std::min_element(rawWhole.cbegin(), rawWhole.cend()) - rawWhole.cbegin());
        std::printf("%-22s %-12s %7d %8.1fms %8.1fms %6.2fx  %s\n", sc.name, "first screen", visible, ready,
                    rawFirst[bestFirst], ready / rawFirst[bestFirst], forms[bestFirst].name);
        std::printf("%-22s %-12s %7d %8.1fms %8.1fms %6.2fx  %s\n", sc.name, "whole list", program.rows(), whole,
                    rawWhole[bestWhole], whole / rawWhole[bestWhole], forms[bestWhole].name);
        if (ready >= 50)
            worstFirst = qMax(worstFirst, ready / rawFirst[bestFirst]);
        worstWhole = qMax(worstWhole, whole / rawWhole[bestWhole]);
    }
    std::printf("\nrows: %s\n", hashesAgree ? "every raw form gives the program's rows in its order (hash of every cell)"
                                            : "SOME RAW FORMS DIFFER FROM THE PROGRAM (see above)");
    std::printf("slowest ratios: first screen over 50 ms %.2fx (target <= 3x), whole list %.2fx (target <= 1.3x)\n",
                worstFirst, worstWhole);
    setMessageService(nullptr);
    return hashesAgree ? 0 : 3;
}
