// Goods list on a large store: the program's own commands (main window, grid, query code) against
// the fastest raw form of the same answer: the statements written out below, stepped through the
// sqlite3 library directly, each checked to give the program's rows in the program's order (a hash
// of every cell of the whole list; a form built for the first rows against as many first rows).
//
//   bench_goods_list <folder written by bench_generate_store> [repetitions, default 5]
//
// First screen: the command (please-wait panel, statement, query, column sizing) until the grid
// holds its first rows; raw: each form stepped for as many rows as the grid shows. Whole list:
// Ctrl+End on the open list until the grid stands on the last row; raw: each form stepped from its
// start to its end. Scrolled: the open list scrolled to its bottom again and again until it holds
// every row, against Ctrl+End's time of the same repetition. Raw forms: "per row" (a correlated
// sum per figure and row, the goods walked by the name index), "grouped" (one pass over the lines
// grouped by goods item, joined to the goods), "ranked" (the grouped pass, the goods ranked by name
// once and the rows sorted on the ranks), the last two also with the engine's helper threads for
// sorting (PRAGMA threads), "summed through the goods index, then joined" (the lines summed per
// goods item over their goods index, then the goods read by their key, sorted); for the "Dostępne"
// order "top-N first screen" (the available figure summed once over the narrow index of the lines
// to choose the first screen's rows, the other two figures for those rows only) and "smallest
// figure, name index walked" (the goods walked by name, those whose available figure is 1 alone,
// as many as the screen shows); and the program's own statements stepped directly. Each repetition
// runs the command and every raw form once; each figure is the median of the repetitions, the
// ratio the median of the per-pair ratios of the program to the anchor, the raw form with the
// lowest median.
#include "frame/DataModule.h"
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
using bench::RawForm;

const char *listColumns = R"(SELECT rtrim(tow_kod) AS "Kod towaru", tow_nazwa AS "Nazwa towaru", 0 AS "Ilosc u pracownika",
 %1 AS "Ilosc w magazynie", %2 AS "Dostępne", %3 AS "Ilosc wydana", tow_min AS "Ilosc min.", tow_max AS "Ilosc max.",
 COALESCE(tow_Ean, '') AS "EAN", tow_Regal AS "Regał", tow_polka AS "Półka", tow_aleja AS "Kolumna",
 CASE WHEN tow_archiwum = 0 THEN '' ELSE 'archiwalny' END AS "Status", tow_id, tow_Cena, tow_dataWpr AS "DataWpr",
 rtrim(tow_numer) AS "Numer"
)";

// A correlated sum over the live lines of the goods row.
QString lineSum(const char *types = "", bool negative = false)
{
    return QStringLiteral("(SELECT COALESCE(%1SUM(dok_ilosc), 0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = tow_id%2)")
        .arg(negative ? QStringLiteral("-") : QString(), QString::fromUtf8(types));
}

// The browse list (goods available, not archived) in the given order.
QString perRow(const QString &orderBy)
{
    return QString::fromUtf8(listColumns).arg(lineSum(" AND dok_typ IN (3, 4, 5)"), lineSum(), lineSum(" AND dok_typ IN (1, 2)", true)) +
           QStringLiteral("FROM towary\nWHERE tow_id > -1 AND %1 > 0 AND tow_archiwum = 0\nORDER BY %2").arg(lineSum(), orderBy);
}

// The grouped pass; ranked: the goods ranked by name once (the name index walked), `orderBy` on the ranks (g.rk).
QString grouped(const QString &orderBy, bool ranked = false)
{
    return (ranked ? QStringLiteral("WITH g AS (SELECT tow_id AS id, ROW_NUMBER() OVER (ORDER BY tow_nazwa, tow_id) AS rk FROM towary)\n")
                   : QString()) +
           QString::fromUtf8(listColumns)
               .arg(QStringLiteral("COALESCE(s.magazyn, 0)"), QStringLiteral("COALESCE(s.dostepne, 0)"),
                    QStringLiteral("COALESCE(s.wydane, 0)")) +
           QStringLiteral("FROM towary\n"
                          "LEFT JOIN (SELECT dok_towid, SUM(dok_ilosc) AS dostepne,\n"
                          "  SUM(CASE WHEN dok_typ IN (3, 4, 5) THEN dok_ilosc ELSE 0 END) AS magazyn,\n"
                          "  -SUM(CASE WHEN dok_typ IN (1, 2) THEN dok_ilosc ELSE 0 END) AS wydane\n"
                          "  FROM dokumenty WHERE dok_status <> -1 GROUP BY dok_towid) s ON s.dok_towid = tow_id\n"
                          "%1"
                          "WHERE tow_id > -1 AND COALESCE(s.dostepne, 0) > 0 AND tow_archiwum = 0\nORDER BY %2")
               .arg(ranked ? QStringLiteral("JOIN g ON g.id = tow_id\n") : QString(), orderBy);
}

// The lines summed per goods item through their goods index (goods, status, type, employee, quantity),
// then the goods joined by their key, with the list's restrictions and order.
QString throughGoodsIndex(const QString &orderBy)
{
    return QString::fromUtf8(listColumns)
               .arg(QStringLiteral("s.magazyn"), QStringLiteral("s.dostepne"), QStringLiteral("s.wydane")) +
           QStringLiteral("FROM (SELECT dok_towid, SUM(dok_ilosc) AS dostepne,\n"
                          "  SUM(CASE WHEN dok_typ IN (3, 4, 5) THEN dok_ilosc ELSE 0 END) AS magazyn,\n"
                          "  -SUM(CASE WHEN dok_typ IN (1, 2) THEN dok_ilosc ELSE 0 END) AS wydane\n"
                          "  FROM dokumenty INDEXED BY dokumenty_towar WHERE dok_status <> -1 GROUP BY dok_towid) s\n"
                          "JOIN towary ON tow_id = s.dok_towid\n"
                          "WHERE tow_id > -1 AND s.dostepne > 0 AND tow_archiwum = 0\nORDER BY %1")
               .arg(orderBy);
}

// The first `rows` rows of the list by "Dostępne": the available figure summed once per goods item
// over the narrow index of the lines chooses them; their other two figures are summed for them alone.
QString topAvailable(int rows)
{
    return QString::fromUtf8(listColumns).arg(lineSum(" AND dok_typ IN (3, 4, 5)"), QStringLiteral("k.dostepne"),
                                              lineSum(" AND dok_typ IN (1, 2)", true)) +
           QStringLiteral("FROM (SELECT tow_id AS id, s.dostepne FROM towary\n"
                          "      JOIN (SELECT dok_towid, SUM(dok_ilosc) AS dostepne FROM dokumenty INDEXED BY dokumenty_towar\n"
                          "            WHERE dok_status <> -1 GROUP BY dok_towid) s ON s.dok_towid = tow_id\n"
                          "      WHERE +tow_id > -1 AND s.dostepne > 0 AND tow_archiwum = 0\n"
                          "      ORDER BY s.dostepne, tow_nazwa, tow_id LIMIT %1) k\n"
                          "JOIN towary ON tow_id = k.id\n"
                          "ORDER BY k.dostepne, tow_nazwa, tow_id")
        .arg(rows);
}

// The first `rows` rows of the list by "Dostępne" when at least that many goods hold the smallest
// figure the list can hold (1): the name index walked, a sum per walked item, those with 1 alone.
QString smallestByName(int rows)
{
    return QString::fromUtf8(listColumns).arg(lineSum(" AND dok_typ IN (3, 4, 5)"), QStringLiteral("1"),
                                              lineSum(" AND dok_typ IN (1, 2)", true)) +
           QStringLiteral("FROM towary\nWHERE +tow_id > -1 AND tow_archiwum = 0 AND %1 = 1\n"
                          "ORDER BY tow_nazwa, tow_id LIMIT %2")
               .arg(lineSum())
               .arg(rows);
}

} // namespace

int main(int argc, char **argv)
{
    const bench::Run run(argc, argv);
    const QString &folder = run.folder;
    const int reps = run.reps;

    Tdm data;
    TTMSForm3 window;
    if (!bench::startProgram(window, folder))
        return 1;
    bench::showWindow(window);
    auto *page = window.findChild<GoodsListPage *>(QStringLiteral("GoodsListPage"));
    QTableView *grid = window.findChild<QTableView *>(QStringLiteral("DBAdvGrid1"));
    const Direct direct(QDir(folder).filePath(QStringLiteral("db/Lomvara.sqlite")));
    const int availableColumn = GoodsListQuery::gridFields().indexOf(GoodsListFields::Available) + 1;

    struct Scenario {
        const char *name;
        bool sorted;
        QString orderBy;
        QString rankedOrderBy;
    };
    const Scenario scenarios[] = {
        {"name order", false, QStringLiteral("tow_nazwa ASC, tow_id ASC"), QStringLiteral("g.rk")},
        {"sorted by \"Dostępne\"", true, QStringLiteral("\"Dostępne\" ASC, tow_nazwa ASC, tow_id ASC"),
         QStringLiteral("\"Dostępne\" ASC, g.rk")},
    };

    std::printf("%d repetitions; program helper threads: %d\n", reps, direct.programThreads());
    std::printf("%-22s %-12s %7s %10s %10s %7s  %s\n", "list", "measure", "rows", "program", "raw", "ratio", "anchor");
    bool hashesAgree = true;
    double worstFirst = 0, worstWhole = 0, worstScrolled = 0;
    for (const Scenario &sc : scenarios) {
        // The command until the grid holds its first rows, then Ctrl+End alone until it stands on
        // the last row. The previous list is closed before the clock starts.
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
            ready = t.nsecsElapsed() / 1e6;
            openedSql = dm->qTowary->sql();
            openedBinds = dm->qTowary->binds();
            QApplication::processEvents();
            if (visible <= 0)
                visible = grid->rowAt(grid->viewport()->height() - 1) + 1;
            t.start();
            page->DBAdvGrid1KeyUp(Qt::Key_End, Qt::ControlModifier);
            whole = t.nsecsElapsed() / 1e6;
        };
        // The command again, then the grid scrolled to its end without Ctrl+End, as a clerk scrolls:
        // each scroll to the bottom fetches the next batch.
        auto scrollProgram = [&] {
            dm->qTowary->close();
            QApplication::processEvents();
            if (sc.sorted) {
                SortStates::init();
                page->DBAdvGrid1CanSort(availableColumn);
            } else {
                window.router().reset();
                window.ShowGoodsList();
            }
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            while (dm->qTowary->canFetchMore()) {
                grid->scrollToBottom();
                QApplication::processEvents();
            }
            return t.nsecsElapsed() / 1e6;
        };
        double ready = 0, whole = 0;
        runProgram(ready, whole);
        const bench::RowHash program = bench::hashOf(*dm->qTowary);
        runProgram(ready, whole);
        if (visible <= 0)
            visible = program.rows();
        const RawForm groupedForm{"grouped", grouped(sc.orderBy), {}};
        const RawForm rankedForm{"ranked", grouped(sc.rankedOrderBy, true), {}};
        QList<RawForm> forms = {{"per row", perRow(sc.orderBy), {}},
                                groupedForm,
                                bench::withHelperThreads(groupedForm, "grouped, helper threads"),
                                rankedForm,
                                bench::withHelperThreads(rankedForm, "ranked, helper threads"),
                                {"summed through the goods index, then joined", throughGoodsIndex(sc.orderBy), {}}};
        if (sc.sorted) {
            forms << RawForm{"top-N first screen", topAvailable(visible), {}, false};
            forms << RawForm{"smallest figure, name index walked", smallestByName(visible), {}, false};
        }
        // The program's own statements stepped directly are raw forms too: the one the list opens
        // with and the one Ctrl+End reads the whole list in.
        forms << RawForm{"program's opening statement", openedSql, openedBinds, true, RawForm::programThreads};
        // A first screen from a statement of its own (its first rows only), the rest from the whole statement.
        if (!dm->qTowary->whole().sql.isEmpty()) {
            forms.last().toTheEnd = false;
            forms << RawForm{"program's whole-list statement", dm->qTowary->whole().sql, dm->qTowary->whole().binds, true,
                             RawForm::programThreads};
        } else if (dm->qTowary->sql() != openedSql) {
            forms << RawForm{"program's whole-list statement", dm->qTowary->sql(), dm->qTowary->binds(), true,
                             RawForm::programThreads};
        }
        bench::PairedTimes first(forms.size()), all(forms.size()), scrolled(1);
        // Each repetition runs the command and every form once, so that a busy moment of the
        // machine falls on one pair.
        for (int i = 0; i < reps; ++i) {
            runProgram(ready, whole);
            first.addProgram(ready);
            all.addProgram(whole);
            scrolled.addProgram(scrollProgram());
            scrolled.addRaw(0, whole);
            for (int f = 0; f < forms.size(); ++f) {
                first.addRaw(f, direct.run(forms[f], visible));
                if (forms[f].toTheEnd)
                    all.addRaw(f, direct.run(forms[f], -1));
            }
        }
        for (const RawForm &f : forms) {
            const bench::RowHash h = direct.hash(f.sql, f.binds);
            // A form for the first rows gives the program's first rows, as many as it gives.
            const bench::RowHash expected = f.toTheEnd ? program : bench::hashOf(*dm->qTowary, {}, h.rows());
            if (h.value() != expected.value() || h.rows() != expected.rows() || (!f.toTheEnd && h.rows() < visible)) {
                hashesAgree = false;
                std::fprintf(stderr, "%s, raw form \"%s\": %d rows, hash %016llx; the program: %d rows, hash %016llx\n",
                             sc.name, f.name, h.rows(), h.value(), expected.rows(), expected.value());
            }
        }
        std::printf("%-22s %-12s %7d %8.1fms %8.1fms %6.2fx  %s\n", sc.name, "first screen", visible, first.program(),
                    first.anchorTime(), first.ratio(), forms[first.anchor()].name);
        std::printf("%-22s %-12s %7d %8.1fms %8.1fms %6.2fx  %s\n", sc.name, "whole list", program.rows(), all.program(),
                    all.anchorTime(), all.ratio(), forms[all.anchor()].name);
        // The list scrolled to its end against Ctrl+End's read of the same repetition.
        const bench::RowHash scrolledRows = bench::hashOf(*dm->qTowary);
        if (scrolledRows.value() != program.value() || scrolledRows.rows() != program.rows()) {
            hashesAgree = false;
            std::fprintf(stderr, "%s, scrolled to its end: %d rows, hash %016llx; Ctrl+End: %d rows, hash %016llx\n", sc.name,
                         scrolledRows.rows(), scrolledRows.value(), program.rows(), program.value());
        }
        std::printf("%-22s %-12s %7d %8.1fms %8.1fms %6.2fx  %s\n", sc.name, "scrolled", program.rows(), scrolled.program(),
                    scrolled.raw(0), scrolled.ratio(), "Ctrl+End");
        worstScrolled = qMax(worstScrolled, scrolled.ratio());
        for (int f = 0; f < forms.size(); ++f)
            std::printf("      raw form \"%s\": first screen %.1f ms, whole list %s\n", forms[f].name, first.raw(f),
                        all.timed(f) ? qPrintable(QStringLiteral("%1 ms").arg(all.raw(f), 0, 'f', 1))
                                     : "(a form for the first rows)");
        if (first.program() >= 50)
            worstFirst = qMax(worstFirst, first.ratio());
        if (all.program() >= 30)
            worstWhole = qMax(worstWhole, all.ratio());
    }
    std::printf("\nrows: %s\n", hashesAgree ? "every raw form gives the program's rows in its order (hash of every cell)"
                                            : "SOME RAW FORMS DIFFER FROM THE PROGRAM (see above)");
    std::printf("slowest ratios: first screen of 50 ms or more %.2fx (target <= 1.5x), whole list of 30 ms or more %.2fx "
                "(target <= 1.2x)\n",
                worstFirst, worstWhole);
    std::printf("slowest list scrolled to its end against Ctrl+End: %.2fx (target <= 1.2x)\n", worstScrolled);
    bench::printLoad("end");
    return hashesAgree ? 0 : 3;
}
