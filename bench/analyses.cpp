// The eight analyses on a large store, each on its widest input, run through the page's
// "Uruchom" (checks, statement, result query, column layout) against the same statement
// stepped through the sqlite3 library directly; then the export of each result to .xlsx.
//
//   bench_analyses <folder written by bench_generate_store> [repetitions] [analyses, e.g. 0,2,5]
//
// "first rows": until the grid holds its first batch (direct: the statement stepped for as
// many rows); "all rows": every row fetched (direct: stepped to the end). Best of the repetitions.
#include "analyses/AnalysesPage.h"
#include "analyses/AnalysisGridModel.h"
#include "app/DataModule.h"
#include "app/MainWindow.h"
#include "common/MessageService.h"
#include "common/XlsxExport.h"
#include "database/SqliteSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

#include "BenchSupport.h"

namespace {
using bench::Direct;
using bench::PrintedMessages;
} // namespace

int main(int argc, char **argv)
{
    bench::useOffscreenPlatform();
    QApplication app(argc, argv);
    const QString folder = bench::storeFolder(argc, argv, " [repetitions]");
    const int reps = argc > 2 ? qMax(1, atoi(argv[2])) : 3;
    const QStringList only = argc > 3 ? QString::fromLatin1(argv[3]).split(QLatin1Char(',')) : QStringList();
    PrintedMessages printed;
    setMessageService(&printed);

    Tdm data;
    TTMSForm3 window;
    if (!window.FormCreate() || !dm->ADConnection1.isOpen()) {
        std::fprintf(stderr, "the program did not start on %s\n", qPrintable(folder));
        return 1;
    }
    window.AccessLevel = alAdministrator;
    window.resize(1175, 920);
    window.show();
    QApplication::processEvents();
    AnalysesPage &page = *window.router().screens.analyses;
    const Direct direct(QDir(folder).filePath(QStringLiteral("db/Lomvara.sqlite")));
    window.OpenAnalyses();

    // The widest single inputs: the goods item and the employee with the most lines.
    const int busiestGoods = dm->ADConnection1
                                 .scalar(QStringLiteral("SELECT dok_towid FROM dokumenty WHERE dok_typ = 2 "
                                                        "GROUP BY dok_towid ORDER BY COUNT(*) DESC LIMIT 1"))
                                 .toInt();
    const int busiestEmployee = dm->ADConnection1
                                    .scalar(QStringLiteral("SELECT dok_pracid FROM dokumenty WHERE dok_typ IN (1, 2) "
                                                           "AND dok_pracid > 0 GROUP BY dok_pracid ORDER BY COUNT(*) DESC LIMIT 1"))
                                    .toInt();
    // The last two years of the store's documents.
    const QDate today = db::dateFromDb(dm->ADConnection1.scalar(QStringLiteral("SELECT MAX(dok_datadok) FROM dokumenty")));
    QTemporaryDir out;

    std::printf("%-4s %-44s %8s %10s %10s %7s %10s %10s %7s %10s\n", "no.", "analysis (input)", "rows", "first", "direct",
                "ratio", "all", "direct", "ratio", "export");
    double worstFirst = 0, worstAll = 0;
    const QStringList titles = AnalysisQuery::titles();
    for (int kind = 0; kind < 8; ++kind) {
        if (!only.isEmpty() && !only.contains(QString::number(kind)))
            continue;
        page.cbAnalizy->setCurrentIndex(kind);
        QString input = QStringLiteral("all");
        switch (kind) {
        case akIssuedToEmployee:
        case akReceivedFromEmployee:
            page.sComboBox5->setCurrentIndex(0);
            page.sCheckBox5->setChecked(false);
            page.sCheckBox5Click();
            break;
        case akEmployeeTools:
            page.sComboBox8->setCurrentIndex(0);
            page.sComboBox8Change();
            break;
        case akStockShortage:
            page.CheckBox1->setChecked(true);
            break;
        case akEmployeesWithGoods:
            page.sComboBox91->setCurrentIndex(page.sComboBox91->findData(busiestGoods));
            page.sComboBox91Change();
            input = QStringLiteral("busiest item");
            break;
        case akGoodsTurnover:
            page.dtpDataOd->setDate(today.addYears(-2));
            page.dtpDataDo->setDate(today);
            page.sEdit22->clear();
            page.sEdit23->clear();
            input = QStringLiteral("all goods, two years");
            break;
        case akStockValue:
            page.sComboBox9->setCurrentIndex(-1);
            page.sComboBox91->setCurrentIndex(-1);
            break;
        case akEmployeeOutstanding:
            page.sComboBox8->setCurrentIndex(page.sComboBox8->findData(busiestEmployee));
            page.sComboBox8Change();
            input = QStringLiteral("busiest employee");
            break;
        }
        double first = 1e100, all = 1e100, dFirst = 1e100, dAll = 1e100, exportMs = 1e100;
        int rows = 0, directRows = 0;
        for (int i = 0; i < reps; ++i) {
            QElapsedTimer t;
            t.start();
            page.AnalRunClick();
            first = qMin(first, t.nsecsElapsed() / 1e6);
            dm->ADQuery9->fetchAll();
            all = qMin(all, t.nsecsElapsed() / 1e6);
            rows = dm->ADQuery9->rowCount();
            const int batch = qMin(rows, ListQuery::FirstBatch);
            dFirst = qMin(dFirst, direct.run(dm->ADQuery9->sql(), dm->ADQuery9->binds(), batch));
            dAll = qMin(dAll, direct.run(dm->ADQuery9->sql(), dm->ADQuery9->binds(), -1, &directRows));
            t.start();
            XlsxExport::write(out.filePath(QStringLiteral("a%1.xlsx").arg(kind)), *page.gridModel,
                              XlsxExport::columnsOf(*page.gridModel));
            exportMs = qMin(exportMs, t.nsecsElapsed() / 1e6);
        }
        if (rows != directRows)
            std::fprintf(stderr, "row counts differ: program %d, direct %d\n", rows, directRows);
        worstFirst = qMax(worstFirst, first / dFirst);
        worstAll = qMax(worstAll, all / dAll);
        std::printf("%-4d %-44s %8d %8.1fms %8.1fms %6.2fx %8.1fms %8.1fms %6.2fx %8.1fms\n", kind,
                    qPrintable((titles.at(kind).left(28) + QStringLiteral(" (") + input + QLatin1Char(')')).left(44)), rows,
                    first, dFirst, first / dFirst, all, dAll, all / dAll, exportMs);
    }
    std::printf("\nslowest ratios: first rows %.2fx, all rows %.2fx (targets <= 1.2x)\n", worstFirst, worstAll);
    setMessageService(nullptr);
    return 0;
}
