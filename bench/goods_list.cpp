// Goods list on a large store: the program's own list (main window, grid, query code)
// against the same SQL run through the sqlite3 library directly, and against the list
// statement with a correlated sum per figure and row as the original program sent it.
//
//   bench_goods_list <folder written by bench_generate_store> [repetitions]
//
// First screen (direct: the statement prepared and stepped for as many rows as the grid
// shows): "query alone" is the list query opened again with its first batch, "query open"
// the same with the column sizing that follows every open, "first rows" the whole command (please-wait panel, statement, query, sizing) until
// the grid holds its first rows, "painted" until it has painted them. Whole list: every row
// fetched. Each time is the best of the repetitions.
#include "app/DataModule.h"
#include "app/MainWindow.h"
#include "common/MessageService.h"
#include "common/SortStates.h"
#include "database/SqliteSupport.h"
#include "goods/GoodsListPage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <cstdio>
#include <sqlite3.h>

#include "BenchSupport.h"

namespace {
using bench::Direct;
using bench::PrintedMessages;


// The browse list as the original program sent it: a correlated sum per figure and row,
// the available quantity summed again for the restriction.
QString correlatedListStatement(const QString &orderBy)
{
    return QStringLiteral(
               " select  \n"
               "   rtrim(tow_kod) as \"Kod towaru\"  \n"
               "   , tow_nazwa as \"Nazwa towaru\"  \n"
               "  ,0 as \"Ilosc u pracownika\"\n"
               "   , (  \n"
               "        (SELECT COALESCE(SUM( dok_ilosc),0) FROM dokumenty WHERE dok_status <> -1 and dok_towid = tow_id "
               "and dok_typ IN(3, 4, 5))  \n"
               "     ) as \"Ilosc w magazynie\"  \n"
               "   , (  \n"
               "        (SELECT COALESCE(SUM( dok_ilosc),0) FROM dokumenty WHERE dok_status <> -1 and dok_towid = tow_id)  \n"
               " \t) as \"Dostępne\"  \n"
               "   , (  \n"
               "        (SELECT COALESCE( -SUM( dok_ilosc),0) FROM dokumenty WHERE dok_status <> -1 and dok_towid = tow_id "
               "and dok_typ IN(1, 2))  \n"
               "     ) as \"Ilosc wydana\"  \n"
               "   , tow_min as \"Ilosc min.\"  \n"
               "   , tow_max as \"Ilosc max.\"  \n"
               "   , coalesce(tow_ean,'') as EAN  \n"
               "   , tow_regal as \"Regał\"  \n"
               "   , tow_polka as \"Półka\"  \n"
               "   , tow_aleja as \"Kolumna\"  \n"
               "   , case when tow_archiwum = 0 then '' else 'archiwalny' end as \"Status\"  \n"
               "   , tow_id  \n"
               "   , tow_Cena  \n"
               "   , tow_dataWpr as \"DataWpr\"  \n"
               "   , rtrim(tow_numer) as \"Numer\"  \n"
               " from   \n"
               "   towary  \n"
               " where   \n"
               " \ttow_id > -1  \n"
               " AND (SELECT COALESCE(SUM( dok_ilosc),0) FROM dokumenty WHERE dok_status <> -1 and dok_towid = tow_id)>0\n"
               " AND tow_archiwum = 0 \n") +
           orderBy;
}

struct Row {
    const char *label;
    const char *measure;
    double program, same, fastest, correlated;
};

void fetchAll()
{
    while (dm->qTowary->canFetchMore())
        dm->qTowary->fetchMore();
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
    window.resize(1175, 920);
    window.show();
    QApplication::processEvents();
    auto *page = window.findChild<GoodsListPage *>(QStringLiteral("GoodsListPage"));
    QTableView *grid = page->DBAdvGrid1;
    const Direct direct(QDir(folder).filePath(QStringLiteral("db/Lomvara.sqlite")));

    // Warm the page cache so that every variant reads from memory.
    direct.run(correlatedListStatement(QStringLiteral(" ORDER BY tow_Nazwa")), {}, -1);

    const int availableColumn = GoodsListQuery::gridFields().indexOf(GoodsListFields::Available) + 1;

    GoodsListRequest browse;
    browse.screenMode = smGoodsList;
    browse.applyFilters = true;

    struct Scenario {
        const char *name;
        GoodsListOrder order;
        QString correlatedOrder;
    };
    const Scenario scenarios[] = {
        {"default order (name)", {}, QStringLiteral(" ORDER BY tow_Nazwa")},
        {"sort by \"Dostępne\"", {GoodsListFields::Available, false}, QStringLiteral(" ORDER BY \"Dostępne\" ASC")},
    };

    QList<Row> rows;
    for (const Scenario &sc : scenarios) {
        const bool sorted = !sc.order.field.isEmpty();
        // Program: the command until the grid holds its first rows, then painted, then the
        // rest of the list. The previous list is closed before the clock starts.
        auto runProgram = [&](double &ready, double &painted, double &whole) {
            dm->qTowary->close();
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            if (sorted) {
                SortStates::init(); // the click sorts ascending
                page->DBAdvGrid1CanSort(availableColumn);
            } else {
                window.router().reset();
                window.ShowGoodsList();
            }
            ready = qMin(ready, t.nsecsElapsed() / 1e6);
            QApplication::processEvents();
            painted = qMin(painted, t.nsecsElapsed() / 1e6);
            fetchAll();
            whole = qMin(whole, t.nsecsElapsed() / 1e6);
        };
        double ready = 1e100, painted = 1e100, whole = 1e100;
        double unused[3] = {1e100, 1e100, 1e100};
        runProgram(unused[0], unused[1], unused[2]); // the statement and the rows on screen
        const int listRows = dm->qTowary->rowCount();
        const QString sql = dm->qTowary->sql();
        const db::Binds binds = dm->qTowary->binds();
        int visible = grid->rowAt(grid->viewport()->height() - 1) + 1;
        if (visible <= 0)
            visible = listRows;
        QList<ListStatement> shapes;
        for (auto shape : {GoodsListQuery::Shape::PerRow, GoodsListQuery::Shape::Grouped})
            shapes << GoodsListQuery::build(browse, sc.order, shape);
        const QString correlated = correlatedListStatement(sc.correlatedOrder);

        // Each repetition runs every variant once, so that a busy moment of the machine
        // does not fall on one of them only.
        double modelOpen = 1e100, queryAlone = 1e100, sameFirst = 1e100, sameWhole = 1e100, fastestFirst = 1e100, corrFirst = 1e100,
               corrWhole = 1e100;
        int n = 0;
        for (int i = 0; i < reps; ++i) {
            runProgram(ready, painted, whole);
            // The query code alone: the list query opened again (first batch, column sizing).
            dm->qTowary->close();
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            dm->qTowary->reopen();
            modelOpen = qMin(modelOpen, t.nsecsElapsed() / 1e6);
            // ... and without the column sizing that follows every open.
            QObject::disconnect(dm->qTowary, &ListQuery::afterOpen, page, nullptr);
            dm->qTowary->close();
            QApplication::processEvents();
            t.start();
            dm->qTowary->reopen();
            queryAlone = qMin(queryAlone, t.nsecsElapsed() / 1e6);
            QObject::connect(dm->qTowary, &ListQuery::afterOpen, page, &GoodsListPage::qTowaryAfterOpen);
            sameFirst = qMin(sameFirst, direct.run(sql, binds, visible));
            sameWhole = qMin(sameWhole, direct.run(sql, binds, -1, &n));
            for (const ListStatement &st : shapes)
                fastestFirst = qMin(fastestFirst, direct.run(st.sql(), st.binds(), visible));
            corrFirst = qMin(corrFirst, direct.run(correlated, {}, visible));
            corrWhole = qMin(corrWhole, direct.run(correlated, {}, -1));
        }
        fastestFirst = qMin(fastestFirst, sameFirst);
        if (n != listRows)
            std::fprintf(stderr, "row counts differ: program %d, direct %d\n", listRows, n);
        std::printf("%s: %d rows in the list, %d on the first screen, statement shape: %s\n", sc.name, listRows, visible,
                    GoodsListQuery::shapeFor(sc.order) == GoodsListQuery::Shape::PerRow ? "per row" : "grouped");
        rows.append({sc.name, "query alone", queryAlone, sameFirst, fastestFirst, corrFirst});
        rows.append({sc.name, "query open", modelOpen, sameFirst, fastestFirst, corrFirst});
        rows.append({sc.name, "first rows", ready, sameFirst, fastestFirst, corrFirst});
        rows.append({sc.name, "...painted", painted, sameFirst, fastestFirst, corrFirst});
        rows.append({sc.name, "whole list", whole, sameWhole, sameWhole, corrWhole});
    }

    std::printf("\n%-22s %-12s %10s %10s %8s %10s %8s %12s %8s\n", "scenario", "measure", "program", "direct", "ratio",
                "fastest", "ratio", "correlated", "ratio");
    for (int i = 0; i < rows.size(); ++i) {
        const Row &r = rows.at(i);
        std::printf("%-22s %-12s %8.1fms %8.1fms %7.2fx %8.1fms %7.2fx %10.1fms %7.2fx\n", r.label,
                    r.measure, r.program, r.same, r.program / r.same, r.fastest,
                    r.program / r.fastest, r.correlated, r.program / r.correlated);
    }
    std::printf("\ndirect: the program's statement through sqlite3; fastest: the faster statement shape for it "
                "(first screen); correlated: the original per-row statement through sqlite3\n"
                "targets: first screen <= 3x fastest, whole list <= 1.2x direct\n");
    setMessageService(nullptr);
    return 0;
}
