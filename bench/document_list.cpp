// Document list on a large store: the program's own commands (main window, grid, query code) against
// the fastest raw form of the same answer, each raw form checked to give the program's rows in the
// program's order (a hash of every cell of the rows the list holds).
//
//   bench_document_list <folder written by bench_generate_store> [repetitions, default 5]
//
// Measures: opening the page (until the grid stands on the last row), the reload after a save (on
// the document of the last row), Ctrl+Home (until the grid stands on the first row, from the open
// list), the employee filter of the busiest employee ("Filtruj"), and the header sort by "Dokument"
// with the third click that returns to the date order. Raw forms: "last rows from a date walk" (the
// list's grouping of the lines dated from the date of the screen-th document from the end, found by
// walking the lines' date index back), "the list's statement" (every document grouped, the form the
// list was read in before) and the program's own statements stepped directly. Each repetition runs
// the command and every raw form once; each figure is the median of the repetitions, the ratio the
// median of the per-pair ratios of the program to the anchor, the raw form with the lowest median.
#include "frame/DataModule.h"
#include "app/MainWindow.h"
#include "frame/ScreenRouter.h"
#include "common/MessageService.h"
#include "common/SortStates.h"
#include "documents/DocumentListPage.h"
#include "documents/DocumentListQuery.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <cstdio>

#include "BenchSupport.h"

namespace {
using bench::Direct;
using bench::RawForm;

const char *listColumns = R"(SELECT d.dok_numer AS NumerDok, d.dok_nrpelny AS Dokument, d.dok_datadok AS "Data dokumentu",
 CASE WHEN d.dok_status = 0 THEN 'B' WHEN d.dok_status = 1 THEN 'Z' END AS Status, d.dok_typ AS typ,
 d.dok_typstring AS TypStr, (p.prc_nazwisko || ' ' || p.prc_imie) COLLATE PL AS Pracownik, MIN(d.dok_id) AS IdPierwszejPozycji
FROM dokumenty d LEFT OUTER JOIN pracownicy p ON d.dok_pracid = p.prc_id
WHERE d.dok_status <> -1 AND d.dok_numer <> 0 AND d.dok_dousuniecia = 0 AND d.dok_status IN (0, 1)%1
)";
const char *grouping = "GROUP BY d.dok_numer, d.dok_nrpelny, d.dok_datadok, d.dok_status, d.dok_typ, d.dok_typstring, "
                       "p.prc_nazwisko, p.prc_imie\n";
const char *dateOrder = "ORDER BY \"Data dokumentu\", typ, NumerDok, IdPierwszejPozycji";

// Every document of the panel's filters (with the employee's condition when given).
QString wholeList(const QString &employee, const QString &order = QString::fromLatin1(dateOrder))
{
    return QString::fromUtf8(listColumns).arg(employee) + QString::fromLatin1(grouping) + order;
}

// The documents dated from the date of the rows-th document from the end, found by walking the
// lines' date index back (unary plus keeps the planner off the other indexes; the lines are read
// first, each line's employee looked up).
QString lastRows(const QString &walkingEmployee, int rows)
{
    QString sql = QString::fromUtf8(listColumns)
               .arg(QStringLiteral("%1\n AND d.dok_datadok >= (SELECT MIN(w.dok_datadok) FROM (SELECT DISTINCT d.dok_datadok, "
                                   "d.dok_typ, d.dok_numer FROM dokumenty d LEFT OUTER JOIN pracownicy p ON d.dok_pracid = p.prc_id "
                                   "WHERE d.dok_status <> -1 AND d.dok_numer <> 0 AND d.dok_dousuniecia = 0 AND +d.dok_status IN (0, 1)%1 "
                                   "AND d.dok_datadok IS NOT NULL ORDER BY d.dok_datadok DESC LIMIT %2) w)")
                        .arg(walkingEmployee)
                        .arg(rows)) +
           QString::fromLatin1(grouping) + QString::fromLatin1(dateOrder);
    return sql.replace(QStringLiteral("ON d.dok_pracid = p.prc_id"), QStringLiteral("ON p.prc_id = +d.dok_pracid"));
}

void keyRelease(QWidget *w, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(w, &release);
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
    auto *page = window.findChild<DocumentListPage *>(QStringLiteral("DocumentListPage"));
    QTableView *grid = window.findChild<QTableView *>(QStringLiteral("DBAdvGridListaDok"));
    auto *byEmployee = window.findChild<QCheckBox *>(QStringLiteral("chbDokPracownika"));
    auto *employees = window.findChild<QComboBox *>(QStringLiteral("cbDokListaPrac"));
    auto *filter = window.findChild<QPushButton *>(QStringLiteral("DocFiltr"));
    const Direct direct(QDir(folder).filePath(QStringLiteral("db/Lomvara.sqlite")));
    ListQuery *q = dm->qDokumenty;
    // The busiest employee: the one of every receipt and stock document.
    const int busiest = 1;

    auto open = [&] {
        q->close();
        window.router().reset();
        window.OpenDocumentList();
    };
    open();
    QApplication::processEvents();
    // As many documents as the list reads for its last screen.
    const int rowHeight = qMax(1, grid->verticalHeader()->defaultSectionSize());
    const int screen = qMax(grid->viewport()->height() / rowHeight + 2, DocumentListQuery::DatePages::leastScreen);
    const QString employeeCondition = QStringLiteral(" AND d.dok_pracid = %1 AND p.prc_Archiwum = 0").arg(busiest);
    const QString walkingEmployeeCondition =
        QStringLiteral(" AND +d.dok_pracid = %1 AND EXISTS (SELECT 1 FROM pracownicy a WHERE a.prc_id = %1 AND a.prc_Archiwum = 0)")
            .arg(busiest);

    struct Measure {
        const char *name;
        std::function<void()> prepare; // not timed
        std::function<void()> command; // timed
        QList<RawForm> forms;          // the program's own statements are added
        bool firstRows = false;        // raw forms timed for a screen of rows, not to their end
        bool ownStatement = true;      // the statement the list was opened with is a raw form of the command
    };
    int lastType = 0, lastNumber = 0;
    const QList<RawForm> endForms = {RawForm{"last rows from a date walk", lastRows(QString(), screen), {}}};
    QList<Measure> measures;
    measures << Measure{"open", [&] { q->close(); }, open,
                        endForms + QList<RawForm>{bench::forEveryRow(
                                       RawForm{"the list's statement", wholeList(QString()), {}})}};
    measures << Measure{"reload after a save",
                        [&] {
                            open();
                            lastType = q->value(q->rowCount() - 1, QStringLiteral("typ")).toInt();
                            lastNumber = q->value(q->rowCount() - 1, QStringLiteral("NumerDok")).toInt();
                        },
                        [&] { page->reloadAndStandOn(lastType, lastNumber); }, endForms};
    measures << Measure{"Ctrl+Home", open, [&] { keyRelease(grid, Qt::Key_Home, Qt::ControlModifier); },
                        {bench::forEveryRow(RawForm{"the list's statement", wholeList(QString()), {}})}, false, false};
    measures << Measure{"employee filter",
                        [&] {
                            open();
                            byEmployee->setChecked(true);
                            employees->setCurrentIndex(employees->findData(busiest));
                        },
                        [&] { filter->click(); },
                        {RawForm{"last rows from a date walk", lastRows(walkingEmployeeCondition, screen), {}},
                         bench::forEveryRow(RawForm{"the list's statement", wholeList(employeeCondition), {}})}};
    const int documentColumn = 2;
    QHeaderView *header = grid->horizontalHeader();
    measures << Measure{"sort by \"Dokument\"",
                        [&] {
                            byEmployee->setChecked(false);
                            open();
                            SortStates::init();
                        },
                        [&] { emit header->sectionClicked(documentColumn - 1); },
                        {bench::forEveryRow(RawForm{"sorted list's statement",
                                                    wholeList(QString(), QStringLiteral("ORDER BY Dokument ASC")),
                                                    {}})},
                        true};
    measures << Measure{"third click: date order",
                        [&] {
                            open();
                            SortStates::init();
                            emit header->sectionClicked(documentColumn - 1);
                            emit header->sectionClicked(documentColumn - 1);
                        },
                        [&] { emit header->sectionClicked(documentColumn - 1); }, endForms};

    std::printf("%d repetitions; a screen of %d rows; program helper threads: %d\n", reps, screen, direct.programThreads());
    std::printf("%-26s %7s %10s %10s %7s  %s\n", "measure", "rows", "program", "raw", "ratio", "anchor");
    bool hashesAgree = true;
    double worst = 0;
    for (Measure &m : measures) {
        m.prepare();
        QApplication::processEvents();
        m.command();
        QApplication::processEvents();
        const int held = m.firstRows ? screen : q->rowCount();
        // The program's rows as it holds them (a sorted list: its first screen).
        const bench::RowHash program = bench::hashOf(*q, {}, held);
        QList<RawForm> forms = m.forms;
        if (m.ownStatement)
            forms << RawForm{"program's statement", q->sql(), q->binds(), true, RawForm::programThreads};
        bench::PairedTimes times(forms.size());
        for (int i = 0; i < reps; ++i) {
            m.prepare();
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            m.command();
            times.addProgram(t.nsecsElapsed() / 1e6);
            QApplication::processEvents();
            for (int f = 0; f < forms.size(); ++f)
                times.addRaw(f, direct.run(forms[f], m.firstRows ? screen : -1));
        }
        for (const RawForm &f : forms) {
            const bench::RowHash h = direct.hash(f.sql, f.binds);
            // The rows the list holds are the last rows of a form of the whole list.
            bench::RowHash expected = program;
            if (m.firstRows) {
                bench::RowHash firstRows;
                sqlite3_stmt *s = direct.prepare(f.sql);
                bench::bindAll(s, f.binds);
                for (int r = 0; r < held && sqlite3_step(s) == SQLITE_ROW; ++r) {
                    for (int c = 0; c < sqlite3_column_count(s); ++c)
                        firstRows.add(bench::columnValue(s, c));
                    firstRows.endRow();
                }
                sqlite3_finalize(s);
                if (firstRows.value() != program.value()) {
                    hashesAgree = false;
                    std::fprintf(stderr, "%s, raw form \"%s\": its first rows differ from the program's\n", m.name, f.name);
                }
                continue;
            }
            if (h.rows() > held) {
                // A form of the whole list: its last rows are the program's.
                bench::RowHash tail;
                sqlite3_stmt *s = direct.prepare(f.sql);
                bench::bindAll(s, f.binds);
                for (int r = 0; sqlite3_step(s) == SQLITE_ROW; ++r) {
                    if (r < h.rows() - held)
                        continue;
                    for (int c = 0; c < sqlite3_column_count(s); ++c)
                        tail.add(bench::columnValue(s, c));
                    tail.endRow();
                }
                sqlite3_finalize(s);
                if (tail.value() != program.value()) {
                    hashesAgree = false;
                    std::fprintf(stderr, "%s, raw form \"%s\": its last %d rows differ from the program's\n", m.name, f.name, held);
                }
            } else if (h.value() != expected.value() || h.rows() != expected.rows()) {
                hashesAgree = false;
                std::fprintf(stderr, "%s, raw form \"%s\": %d rows, hash %016llx; the program: %d rows, hash %016llx\n", m.name,
                             f.name, h.rows(), h.value(), expected.rows(), expected.value());
            }
        }
        std::printf("%-26s %7d %8.1fms %8.1fms %6.2fx  %s\n", m.name, held, times.program(), times.anchorTime(), times.ratio(),
                    forms[times.anchor()].name);
        for (int f = 0; f < forms.size(); ++f)
            std::printf("      raw form \"%s\": %.1f ms (program %.2fx)\n", forms[f].name, times.raw(f), times.ratio(f));
        if (times.program() >= 50)
            worst = qMax(worst, times.ratio());
    }
    std::printf("\nrows: %s\n", hashesAgree ? "every raw form gives the program's rows in its order (hash of every cell)"
                                            : "SOME RAW FORMS DIFFER FROM THE PROGRAM (see above)");
    std::printf("slowest ratio of a command of 50 ms or more: %.2fx\n", worst);
    bench::printLoad("end");
    return hashesAgree ? 0 : 3;
}
