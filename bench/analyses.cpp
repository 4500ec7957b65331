// The eight analyses on a large store, each on its widest input, run through the page's
// "Uruchom" (checks, statement, result query, column layout) against the fastest raw form of the
// same answer: statements written out below, stepped through the sqlite3 library directly, each
// checked to give the program's rows in the program's order (a hash of every cell). Then the
// export of each result to .xlsx.
//
//   bench_analyses <folder written by bench_generate_store> [repetitions, default 5] [analyses, e.g. 0,2,5]
//
// "first rows": until the grid holds its first batch (raw: the statement stepped for as many
// rows); "all rows": then every row fetched as Ctrl+End and the header sort fetch them (raw:
// stepped to the end). The program's own statements, stepped directly, are raw forms too; some
// forms sort with the engine's helper threads (PRAGMA threads). Each repetition runs the command
// and every raw form once; each figure is the median of the repetitions, the ratio the median of
// the per-pair ratios of the program to the anchor, the raw form with the lowest median.
#include "analyses/AnalysesPage.h"
#include "analyses/AnalysisGridModel.h"
#include "frame/DataModule.h"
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
using bench::RawForm;

// Issues (2) or take-backs (1) of every employee, one row per line, in the order of date, full
// number, goods code and name on the line. "walk": the date index gives the first key and each
// day is sorted on its own (unary plus keeps the planner off the other indexes); "sorted": the
// planner's own choice, every line sorted at once.
QString lendingLines(bool issued, bool walk)
{
    // In the walk form this unary plus goes before d.dok_pracid in the employee join, before
    // d.dok_typ in the WHERE and before d.dok_towid in the goods join. A column with a plus in
    // front cannot be used for an index lookup, so only the date index is left to drive the scan.
    // In the sorted form it is empty and the planner chooses freely.
    const QString plus = walk ? QStringLiteral("+") : QString();
    // Issue lines take their code, name and price from the goods row and add a value column.
    // Take-backs read the code and name stored on the line itself, so they need no goods join. The
    // quantity is negated, so a line stored as -3 at price 12.5 shows 3 and a value of 37.5,
    // rounded to two places.
    const QString goods = issued ? QStringLiteral("RTRIM(t.tow_kod) AS \"Kod towaru\", RTRIM(t.tow_nazwa) AS \"Nazwa towaru\",\n"
                                                  " ROUND(CAST(-d.dok_ilosc AS REAL), 2) AS \"Ilość wypożyczona\",\n"
                                                  " ROUND(CAST(COALESCE(t.tow_Cena, 0) AS REAL), 2) AS \"Cena\",\n"
                                                  " ROUND(CAST(-d.dok_ilosc * COALESCE(t.tow_Cena, 0) AS REAL), 2) AS \"Wartość\"\n")
                                 : QStringLiteral("RTRIM(d.dok_towkod) AS \"Kod towaru\", RTRIM(d.dok_townazwa) AS \"Nazwa towaru\",\n"
                                                  " ROUND(CAST(d.dok_ilosc AS REAL), 2) AS \"Ilość przyjęta\"\n");
    // The same list feeds both the ROW_NUMBER window and the final ORDER BY, so "Lp" counts the
    // rows in exactly the order they are returned. d.dok_id comes last to break every tie, which
    // fixes the order the row hash is compared in.
    const QString order = QStringLiteral("d.dok_datadok, d.dok_nrpelny, d.dok_towkod, d.dok_townazwa, d.dok_id");
    // The four-argument arg fills %1 to %4, and the goods join fills its own %1 with the plus
    // before it is inserted. The later arg(int) then fills the only placeholder left, %5, with the
    // type. For the issues walk this gives "p.prc_id = +d.dok_pracid" and "+d.dok_typ = 2".
    return QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY %1) AS \"Lp\", d.dok_nrpelny AS \"Dokument\",\n"
                          " d.dok_datadok AS \"Data dokumentu\", p.prc_nazwisko || ' ' || p.prc_Imie AS \"Pracownik\",\n"
                          " %2"
                          "FROM dokumenty d JOIN pracownicy p ON p.prc_id = %3d.dok_pracid\n"
                          "%4"
                          "WHERE d.dok_status <> -1 AND %3d.dok_typ = %5\n"
                          "ORDER BY %1")
        .arg(order, goods, plus,
             issued ? QStringLiteral("JOIN towary t ON t.tow_id = %1d.dok_towid\n").arg(plus) : QString())
        .arg(issued ? 2 : 1);
}

// Issues of every employee in the order of date, full number, goods code and name on the line,
// the texts of the order ranked once (each distinct text of the issue lines sorted by itself) and
// the lines sorted on the date and the ranks.
const char *issuedRanked = R"(WITH l AS (SELECT d.dok_nrpelny, d.dok_towkod, d.dok_townazwa FROM dokumenty d WHERE d.dok_status <> -1 AND d.dok_typ = 2),
 nr AS (SELECT n, ROW_NUMBER() OVER (ORDER BY n) AS rk FROM (SELECT DISTINCT dok_nrpelny AS n FROM l)),
 kd AS (SELECT k, ROW_NUMBER() OVER (ORDER BY k) AS rk FROM (SELECT DISTINCT dok_towkod AS k FROM l WHERE dok_towkod IS NOT NULL)),
 nz AS (SELECT z, ROW_NUMBER() OVER (ORDER BY z) AS rk FROM (SELECT DISTINCT dok_townazwa AS z FROM l WHERE dok_townazwa IS NOT NULL))
SELECT ROW_NUMBER() OVER (ORDER BY d.dok_datadok, nr.rk, kd.rk, nz.rk, d.dok_id) AS "Lp", d.dok_nrpelny AS "Dokument",
 d.dok_datadok AS "Data dokumentu", p.prc_nazwisko || ' ' || p.prc_Imie AS "Pracownik",
 RTRIM(t.tow_kod) AS "Kod towaru", RTRIM(t.tow_nazwa) AS "Nazwa towaru",
 ROUND(CAST(-d.dok_ilosc AS REAL), 2) AS "Ilość wypożyczona",
 ROUND(CAST(COALESCE(t.tow_Cena, 0) AS REAL), 2) AS "Cena",
 ROUND(CAST(-d.dok_ilosc * COALESCE(t.tow_Cena, 0) AS REAL), 2) AS "Wartość"
FROM dokumenty d JOIN pracownicy p ON p.prc_id = d.dok_pracid
JOIN towary t ON t.tow_id = d.dok_towid
JOIN nr ON nr.n = d.dok_nrpelny
LEFT JOIN kd ON kd.k = d.dok_towkod
LEFT JOIN nz ON nz.z = d.dok_townazwa
WHERE d.dok_status <> -1 AND d.dok_typ = 2
ORDER BY d.dok_datadok, nr.rk, kd.rk, nz.rk, d.dok_id)";

// What every employee holds per goods item: the sums from the covering employee index of the lines;
// ranked: the employees and the goods ranked by name once, the rows sorted on the ranks.
QString employeeTools(bool ranked)
{
    // The ranked order uses er.rk and gr.rk, which already stand for name then id, with
    // h.dok_towid as the last tie-breaker. A goods id with no goods row gets a NULL rank from the
    // LEFT JOIN. SQLite sorts NULL first in ascending order, which is where a NULL name falls in
    // the plain order.
    const QString order = ranked ? QStringLiteral("er.rk, gr.rk, h.dok_towid")
                                 : QStringLiteral("e.prc_nazwisko, e.prc_Imie, e.prc_id, t.tow_nazwa, h.dok_towid");
    // h sums each (employee, goods) pair over the issue and take-back lines and keeps only the
    // pairs still below zero. Issues of -5 and -2 with a take-back of +3 sum to -4 and give
    // "Ilość" 4; a take-back of +7 would bring the sum to 0 and drop the pair. When the goods row
    // is missing, the code and name fall back to the largest text on that pair's lines. %1 and %3
    // add the rank tables and are empty in the plain form.
    return QStringLiteral(R"(%1SELECT ROW_NUMBER() OVER (ORDER BY %2) AS "Lp",
 e.prc_nazwisko || ' ' || e.prc_Imie AS "Nazwisko i imię",
 COALESCE(RTRIM(t.tow_kod), (SELECT MAX(x.dok_towkod) FROM dokumenty x WHERE x.dok_towid = h.dok_towid AND x.dok_pracid = h.dok_pracid AND x.dok_status <> -1 AND x.dok_typ IN (1, 2))) AS "Kod towaru",
 COALESCE(t.tow_nazwa, (SELECT MAX(x.dok_townazwa) FROM dokumenty x WHERE x.dok_towid = h.dok_towid AND x.dok_pracid = h.dok_pracid AND x.dok_status <> -1 AND x.dok_typ IN (1, 2))) AS "Nazwa towaru",
 -h.ilosc AS "Ilość"
FROM (SELECT d.dok_pracid, d.dok_towid, SUM(d.dok_ilosc) AS ilosc FROM dokumenty d JOIN pracownicy p ON p.prc_id = d.dok_pracid
      WHERE d.dok_status <> -1 AND d.dok_typ IN (1, 2) GROUP BY d.dok_pracid, d.dok_towid HAVING SUM(d.dok_ilosc) < 0) h
JOIN pracownicy e ON e.prc_id = h.dok_pracid
LEFT JOIN towary t ON t.tow_id = h.dok_towid
%3ORDER BY %2)")
        .arg(ranked ? QStringLiteral("WITH er AS (SELECT prc_id, ROW_NUMBER() OVER (ORDER BY prc_nazwisko, prc_Imie, prc_id) AS rk FROM pracownicy),\n"
                                     " gr AS (SELECT tow_id, ROW_NUMBER() OVER (ORDER BY tow_nazwa, tow_id) AS rk FROM towary)\n")
                    : QString(),
             order,
             ranked ? QStringLiteral("JOIN er ON er.prc_id = h.dok_pracid\nLEFT JOIN gr ON gr.tow_id = h.dok_towid\n") : QString());
}

// What every employee holds per goods item, the employees walked by the name index: each
// (employee, goods) pair from its first line in the employee index, summed from the goods index.
const char *employeeToolsWalk = R"(SELECT ROW_NUMBER() OVER (ORDER BY p.prc_nazwisko, p.prc_Imie, p.prc_id, t.tow_nazwa, d.dok_towid) AS "Lp",
 p.prc_nazwisko || ' ' || p.prc_Imie AS "Nazwisko i imię",
 COALESCE(RTRIM(t.tow_kod), (SELECT MAX(x.dok_towkod) FROM dokumenty x WHERE x.dok_towid = d.dok_towid AND x.dok_pracid = d.dok_pracid AND x.dok_status <> -1 AND x.dok_typ IN (1, 2))) AS "Kod towaru",
 COALESCE(t.tow_nazwa, (SELECT MAX(x.dok_townazwa) FROM dokumenty x WHERE x.dok_towid = d.dok_towid AND x.dok_pracid = d.dok_pracid AND x.dok_status <> -1 AND x.dok_typ IN (1, 2))) AS "Nazwa towaru",
 -(SELECT SUM(x.dok_ilosc) FROM dokumenty x WHERE x.dok_towid = d.dok_towid AND x.dok_pracid = d.dok_pracid AND x.dok_status <> -1 AND x.dok_typ IN (1, 2)) AS "Ilość"
FROM pracownicy p JOIN dokumenty d ON d.dok_pracid = p.prc_id LEFT JOIN towary t ON t.tow_id = d.dok_towid
WHERE d.dok_status <> -1 AND d.dok_typ IN (1, 2)
  AND d.dok_id = (SELECT MIN(x.dok_id) FROM dokumenty x WHERE x.dok_towid = d.dok_towid AND x.dok_pracid = d.dok_pracid AND x.dok_status <> -1 AND x.dok_typ IN (1, 2))
  AND (SELECT SUM(x.dok_ilosc) FROM dokumenty x WHERE x.dok_towid = d.dok_towid AND x.dok_pracid = d.dok_pracid AND x.dok_status <> -1 AND x.dok_typ IN (1, 2)) < 0
ORDER BY p.prc_nazwisko, p.prc_Imie, p.prc_id, t.tow_nazwa, d.dok_towid)";

// Shortages: a sum per goods row, or the totals of every goods item summed first.
const char *shortagePerRow = R"(SELECT ROW_NUMBER() OVER (ORDER BY t.tow_id) AS "Lp", RTRIM(t.tow_kod) AS "Kod towaru", t.tow_nazwa AS "Nazwa towaru",
 (SELECT COALESCE(SUM(dok_ilosc), 0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = t.tow_id AND dok_typ IN (3, 4, 5)) AS "Ilosc w magazynie",
 (SELECT COALESCE(SUM(dok_ilosc), 0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = t.tow_id) AS "Dostępne",
 (SELECT COALESCE(-SUM(dok_ilosc), 0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = t.tow_id AND dok_typ IN (1, 2)) AS "Ilosc wydana",
 t.tow_min AS "Ilosc min.", t.tow_max AS "Ilosc max.",
 t.tow_min - (SELECT COALESCE(SUM(dok_ilosc), 0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = t.tow_id) AS "Ilość brakująca do min.",
 CASE WHEN COALESCE(t.tow_max, 0) <= 0 THEN 0 ELSE t.tow_max - (SELECT COALESCE(SUM(dok_ilosc), 0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = t.tow_id) END AS "Ilość brakująca do max."
FROM towary t
WHERE t.tow_id > -1 AND (SELECT COALESCE(SUM(dok_ilosc), 0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = t.tow_id) < t.tow_min
ORDER BY t.tow_id)";
// One grouped pass over the live lines replaces the four correlated sums of the per-row form.
// COALESCE turns the NULLs of a goods item without lines into 0, as the per-row subqueries do. For
// example, tow_min 10 with lines summing to 4 gives 6 missing to the minimum, and a tow_max of 0
// or NULL gives 0 missing to the maximum.
const char *shortageTotals = R"(SELECT ROW_NUMBER() OVER (ORDER BY t.tow_id) AS "Lp", RTRIM(t.tow_kod) AS "Kod towaru", t.tow_nazwa AS "Nazwa towaru",
 COALESCE(s.magazyn, 0) AS "Ilosc w magazynie", COALESCE(s.dostepne, 0) AS "Dostępne", COALESCE(s.wydane, 0) AS "Ilosc wydana",
 t.tow_min AS "Ilosc min.", t.tow_max AS "Ilosc max.", t.tow_min - COALESCE(s.dostepne, 0) AS "Ilość brakująca do min.",
 CASE WHEN COALESCE(t.tow_max, 0) <= 0 THEN 0 ELSE t.tow_max - COALESCE(s.dostepne, 0) END AS "Ilość brakująca do max."
FROM towary t
LEFT JOIN (SELECT dok_towid, SUM(dok_ilosc) AS dostepne, SUM(CASE WHEN dok_typ IN (3, 4, 5) THEN dok_ilosc ELSE 0 END) AS magazyn,
                  -SUM(CASE WHEN dok_typ IN (1, 2) THEN dok_ilosc ELSE 0 END) AS wydane
           FROM dokumenty WHERE dok_status <> -1 GROUP BY dok_towid) s ON s.dok_towid = t.tow_id
WHERE t.tow_id > -1 AND COALESCE(s.dostepne, 0) < t.tow_min
ORDER BY t.tow_id)";

// Who holds the goods item from which issue: the item's lines from its index, take-backs credited
// to the oldest issues first.
QString holders(bool plus)
{
    // With the plus on the type column, the planner cannot look lines up through an index on the
    // type. That leaves the dok_towid match for the lookup, which is the "goods index" form.
    // holders(false) leaves the choice to the planner.
    const QString type = plus ? QStringLiteral("+d.dok_typ") : QStringLiteral("d.dok_typ");
    // i gives each issue the sum of the same employee's earlier issues of the item, not counting
    // itself because the frame ends one row before it, and b gives the employee's total
    // take-backs. With issues of -3 then -2 and a take-back of +4: the first issue gives 4+0-3 =
    // 1, which is not below zero, so it is fully returned. The second gives 4-3-2 = -1, so it is
    // still held, and the shown amount is -(1-2) = 1.
    return QStringLiteral(R"(WITH i AS (SELECT d.dok_id, d.dok_pracid, d.dok_nrpelny, d.dok_numer, d.dok_datadok, d.dok_ilosc,
  SUM(d.dok_ilosc) OVER (PARTITION BY d.dok_pracid ORDER BY d.dok_datadok, d.dok_numer, d.dok_id ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) AS wczesniej
  FROM dokumenty d WHERE d.dok_status <> -1 AND %1 = 2 AND d.dok_towid = :tow),
b AS (SELECT d.dok_pracid, SUM(d.dok_ilosc) AS zwrocono FROM dokumenty d WHERE d.dok_status <> -1 AND %1 = 1 AND d.dok_towid = :tow GROUP BY d.dok_pracid)
SELECT ROW_NUMBER() OVER (ORDER BY p.prc_nazwisko, p.prc_Imie, p.prc_kod, p.prc_id, i.dok_datadok, i.dok_numer, i.dok_id) AS "Lp",
 p.prc_nazwisko AS "Nazwisko pracownika", p.prc_Imie AS "Imię pracownika", i.dok_nrpelny AS "Dokument", i.dok_datadok AS "Data dokumentu",
 -(CASE WHEN COALESCE(b.zwrocono, 0) + COALESCE(i.wczesniej, 0) > 0 THEN COALESCE(b.zwrocono, 0) + COALESCE(i.wczesniej, 0) ELSE 0 END + i.dok_ilosc) AS "Ilość u pracownika"
FROM i JOIN pracownicy p ON p.prc_id = i.dok_pracid LEFT JOIN b ON b.dok_pracid = i.dok_pracid
WHERE COALESCE(b.zwrocono, 0) + COALESCE(i.wczesniej, 0) + i.dok_ilosc < 0
ORDER BY p.prc_nazwisko, p.prc_Imie, p.prc_kod, p.prc_id, i.dok_datadok, i.dok_numer, i.dok_id)")
        .arg(type);
}

// Holders in one window pass over the item's lines of both types: per employee the take-backs
// sorted before the issues, so that what precedes an issue is every take-back and the older issues.
const char *holdersOneWindow = R"(WITH i AS (SELECT d.dok_id, d.dok_pracid, d.dok_typ, d.dok_nrpelny, d.dok_numer, d.dok_datadok, d.dok_ilosc,
  SUM(d.dok_ilosc) OVER (PARTITION BY d.dok_pracid ORDER BY d.dok_typ, d.dok_datadok, d.dok_numer, d.dok_id ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) AS wczesniej
  FROM dokumenty d WHERE d.dok_status <> -1 AND +d.dok_typ IN (1, 2) AND d.dok_towid = :tow)
SELECT ROW_NUMBER() OVER (ORDER BY p.prc_nazwisko, p.prc_Imie, p.prc_kod, p.prc_id, i.dok_datadok, i.dok_numer, i.dok_id) AS "Lp",
 p.prc_nazwisko AS "Nazwisko pracownika", p.prc_Imie AS "Imię pracownika", i.dok_nrpelny AS "Dokument", i.dok_datadok AS "Data dokumentu",
 -(CASE WHEN COALESCE(i.wczesniej, 0) > 0 THEN COALESCE(i.wczesniej, 0) ELSE 0 END + i.dok_ilosc) AS "Ilość u pracownika"
FROM i JOIN pracownicy p ON p.prc_id = i.dok_pracid
WHERE i.dok_typ = 2 AND COALESCE(i.wczesniej, 0) + i.dok_ilosc < 0
ORDER BY p.prc_nazwisko, p.prc_Imie, p.prc_kod, p.prc_id, i.dok_datadok, i.dok_numer, i.dok_id)";

// The goods walked by the name index twice, those for which `first` holds, then the rest, with
// per-row sums; the second walk numbered after the count of the first.
QString nameWalks(const QString &columns, const QString &first)
{
    // Each half is wrapped as SELECT * FROM (...) so that it keeps its own ORDER BY inside the
    // UNION ALL. %1 is a prefix added to "Lp", %2 the columns and %3 the condition that picks the
    // goods for the walk.
    const QString part = QStringLiteral("SELECT * FROM (SELECT %1ROW_NUMBER() OVER (ORDER BY t.tow_nazwa, t.tow_id) AS \"Lp\", %2\n"
                                        " FROM towary t WHERE t.tow_kod LIKE :kod AND t.tow_nazwa LIKE :nazwa AND %3 ORDER BY t.tow_nazwa, t.tow_id)");
    // The second walk negates the condition and adds to its "Lp" the count of goods in the first
    // walk under the same filters. If 40 goods pass the first walk, the rest are numbered from 41.
    // sumOf always yields a number, so the condition is never NULL and each goods row falls in
    // exactly one walk.
    return part.arg(QString(), columns, first) + QStringLiteral("\nUNION ALL\n") +
           part.arg(QStringLiteral("(SELECT COUNT(*) FROM towary t WHERE t.tow_kod LIKE :kod AND t.tow_nazwa LIKE :nazwa AND %1) + ").arg(first),
                    columns, QStringLiteral("NOT ") + first);
}

// A sum over the live lines of the goods row t.
QString sumOf(const char *condition, bool negative = false)
{
    // The minus sits inside COALESCE, so a goods row without matching lines gives 0 rather than
    // NULL. The condition is put in parentheses so that an OR inside it stays bound to the
    // dok_towid and dok_status tests. For example, "dok_typ = 3 OR (...)" cannot let lines of
    // other goods in.
    return QStringLiteral("(SELECT COALESCE(%1SUM(dok_ilosc), 0) FROM dokumenty WHERE dok_towid = t.tow_id AND dok_status <> -1 AND (%2))")
        .arg(negative ? QStringLiteral("-") : QString(), QString::fromUtf8(condition));
}

// Turnover with one correlated sum per column for each goods row. The first walk takes the goods
// that have any type 3 lines, which is the first key (przyjeto3 > 0) of the grouped turnover
// forms.
QString turnoverWalks()
{
    // Each period column counts dates from :od up to but not including :do. Type 5 lines are split
    // by the sign of dok_ilosc between the purchase columns and the destruction column. The sums
    // for the opening and closing positions differ only in the bound, :od or :do.
    const QString columns = QStringList{
        QStringLiteral("RTRIM(t.tow_kod) AS \"Kod towaru\", t.tow_nazwa AS \"Nazwa towaru\""),
        sumOf("dok_typ = 3 OR (dok_typ = 5 AND dok_ilosc > 0)") + QStringLiteral(" AS \"Razem zakupiono\""),
        sumOf("dok_typ IN (3, 4, 5) AND dok_datadok < :od") + QStringLiteral(" AS \"W obiegu na pocz.\""),
        sumOf("dok_datadok < :od") + QStringLiteral(" AS \"Dostępne na pocz.\""),
        sumOf("dok_typ IN (1, 2) AND dok_datadok < :od", true) + QStringLiteral(" AS \"U pracownika na pocz.\""),
        sumOf("dok_typ = 1 AND dok_datadok >= :od AND dok_datadok < :do") + QStringLiteral(" AS \"Przyjęto w okresie\""),
        sumOf("dok_typ = 2 AND dok_datadok >= :od AND dok_datadok < :do", true) + QStringLiteral(" AS \"Wydano w okresie\""),
        sumOf("(dok_typ = 3 OR (dok_typ = 5 AND dok_ilosc > 0)) AND dok_datadok >= :od AND dok_datadok < :do") +
            QStringLiteral(" AS \"Zakupiono w okresie\""),
        sumOf("(dok_typ = 4 OR (dok_typ = 5 AND dok_ilosc < 0)) AND dok_datadok >= :od AND dok_datadok < :do", true) +
            QStringLiteral(" AS \"Zniszczonych w okresie\""),
        sumOf("dok_typ IN (3, 4, 5) AND dok_datadok < :do") + QStringLiteral(" AS \"W obiegu na koniec\""),
        sumOf("dok_datadok < :do") + QStringLiteral(" AS \"Dostępne na koniec\""),
        sumOf("dok_typ IN (1, 2) AND dok_datadok < :do", true) + QStringLiteral(" AS \"U pracownika na koniec\""),
    }.join(QStringLiteral(",\n "));
    // The type 3 sum coalesces to 0, so "> 0" matches the grouped forms' CASE on
    // COALESCE(s.przyjeto3, 0) > 0.
    return nameWalks(columns, sumOf("dok_typ = 3") + QStringLiteral(" > 0"));
}

// Stock value by name walks. The first walk takes the goods with purchases (type 3 or positive
// type 5), as the grouped form's first key on zakupiono does.
QString stockValueWalks()
{
    // The warehouse sum appears twice in the columns, so its subquery text is written out twice in
    // the statement.
    const QString warehouse = sumOf("dok_typ IN (3, 4, 5)");
    // The value is price times the warehouse quantity, rounded to two places, with a missing price
    // counted as 0, as the grouped form does.
    const QString columns = QStringLiteral("RTRIM(t.tow_kod) AS \"Kod towaru\", t.tow_nazwa AS \"Nazwa towaru\", %1 AS \"Ilość w magazynie\",\n"
                                           " ROUND(CAST(COALESCE(t.tow_Cena, 0) AS REAL), 2) AS \"Cena\",\n"
                                           " ROUND(CAST(COALESCE(t.tow_Cena, 0) * %1 AS REAL), 2) AS \"Wartość\"")
                                .arg(warehouse);
    return nameWalks(columns, sumOf("dok_typ = 3 OR (dok_typ = 5 AND dok_ilosc > 0)") + QStringLiteral(" > 0"));
}

// This is the head of the grouped turnover forms. It ends at an open LEFT JOIN so that a sums
// subquery can be placed between it and turnoverEnd. Both subqueries must give the column names
// used here. The COALESCE calls give 0 for goods without live lines.
const char *turnoverColumns = R"(SELECT ROW_NUMBER() OVER (ORDER BY CASE WHEN COALESCE(s.przyjeto3, 0) > 0 THEN 0 ELSE 1 END, t.tow_nazwa, t.tow_id) AS "Lp",
 RTRIM(t.tow_kod) AS "Kod towaru", t.tow_nazwa AS "Nazwa towaru",
 COALESCE(s.zakupiono, 0) AS "Razem zakupiono", COALESCE(s.obieg_pocz, 0) AS "W obiegu na pocz.",
 COALESCE(s.dostepne_pocz, 0) AS "Dostępne na pocz.", COALESCE(s.prac_pocz, 0) AS "U pracownika na pocz.",
 COALESCE(s.przyjeto, 0) AS "Przyjęto w okresie", COALESCE(s.wydano, 0) AS "Wydano w okresie",
 COALESCE(s.zakupiono_okres, 0) AS "Zakupiono w okresie", COALESCE(s.zniszczono, 0) AS "Zniszczonych w okresie",
 COALESCE(s.obieg_kon, 0) AS "W obiegu na koniec", COALESCE(s.dostepne_kon, 0) AS "Dostępne na koniec",
 COALESCE(s.prac_kon, 0) AS "U pracownika na koniec"
FROM towary t
LEFT JOIN )";
// Closing part: the subquery is named s here. The LIKE filters on code and name are bound to "%%"
// below, which matches any text that is not NULL.
const char *turnoverEnd = R"( s ON s.dok_towid = t.tow_id
WHERE t.tow_kod LIKE :kod AND t.tow_nazwa LIKE :nazwa
ORDER BY CASE WHEN COALESCE(s.przyjeto3, 0) > 0 THEN 0 ELSE 1 END, t.tow_nazwa, t.tow_id)";
// Turnover: sums per goods item, status and type first, then put together per goods item.
const char *turnoverPartial = R"((SELECT dok_towid,
   SUM(CASE WHEN dok_typ = 3 THEN razem ELSE 0 END) AS przyjeto3,
   SUM(CASE dok_typ WHEN 3 THEN razem WHEN 5 THEN razem_plus ELSE 0 END) AS zakupiono,
   SUM(CASE WHEN dok_typ IN (3, 4, 5) THEN przed ELSE 0 END) AS obieg_pocz,
   SUM(przed) AS dostepne_pocz,
   -SUM(CASE WHEN dok_typ IN (1, 2) THEN przed ELSE 0 END) AS prac_pocz,
   SUM(CASE WHEN dok_typ = 1 THEN okres ELSE 0 END) AS przyjeto,
   -SUM(CASE WHEN dok_typ = 2 THEN okres ELSE 0 END) AS wydano,
   SUM(CASE dok_typ WHEN 3 THEN okres WHEN 5 THEN okres_plus ELSE 0 END) AS zakupiono_okres,
   -SUM(CASE dok_typ WHEN 4 THEN okres WHEN 5 THEN okres - okres_plus ELSE 0 END) AS zniszczono,
   SUM(CASE WHEN dok_typ IN (3, 4, 5) THEN przed + okres ELSE 0 END) AS obieg_kon,
   SUM(przed + okres) AS dostepne_kon,
   -SUM(CASE WHEN dok_typ IN (1, 2) THEN przed + okres ELSE 0 END) AS prac_kon
  FROM (SELECT dok_towid, dok_typ, SUM(dok_ilosc) AS razem,
          SUM(CASE WHEN dok_ilosc > 0 THEN dok_ilosc ELSE 0 END) AS razem_plus,
          SUM(CASE WHEN dok_datadok < :od THEN dok_ilosc ELSE 0 END) AS przed,
          SUM(CASE WHEN dok_datadok >= :od AND dok_datadok < :do THEN dok_ilosc ELSE 0 END) AS okres,
          SUM(CASE WHEN dok_datadok >= :od AND dok_datadok < :do AND dok_ilosc > 0 THEN dok_ilosc ELSE 0 END) AS okres_plus
        FROM dokumenty WHERE dok_status <> -1 GROUP BY dok_towid, dok_status, dok_typ) g
  GROUP BY dok_towid))";
// Turnover: every column a condition on every line, in one grouped pass.
const char *turnoverPerLine = R"((SELECT dok_towid,
   SUM(CASE WHEN dok_typ = 3 THEN dok_ilosc ELSE 0 END) AS przyjeto3,
   SUM(CASE WHEN dok_typ = 3 OR (dok_typ = 5 AND dok_ilosc > 0) THEN dok_ilosc ELSE 0 END) AS zakupiono,
   SUM(CASE WHEN dok_datadok < :od AND dok_typ IN (3, 4, 5) THEN dok_ilosc ELSE 0 END) AS obieg_pocz,
   SUM(CASE WHEN dok_datadok < :od THEN dok_ilosc ELSE 0 END) AS dostepne_pocz,
   -SUM(CASE WHEN dok_datadok < :od AND dok_typ IN (1, 2) THEN dok_ilosc ELSE 0 END) AS prac_pocz,
   SUM(CASE WHEN dok_datadok >= :od AND dok_datadok < :do AND dok_typ = 1 THEN dok_ilosc ELSE 0 END) AS przyjeto,
   -SUM(CASE WHEN dok_datadok >= :od AND dok_datadok < :do AND dok_typ = 2 THEN dok_ilosc ELSE 0 END) AS wydano,
   SUM(CASE WHEN dok_datadok >= :od AND dok_datadok < :do AND (dok_typ = 3 OR (dok_typ = 5 AND dok_ilosc > 0)) THEN dok_ilosc ELSE 0 END) AS zakupiono_okres,
   -SUM(CASE WHEN dok_datadok >= :od AND dok_datadok < :do AND (dok_typ = 4 OR (dok_typ = 5 AND dok_ilosc < 0)) THEN dok_ilosc ELSE 0 END) AS zniszczono,
   SUM(CASE WHEN dok_datadok < :do AND dok_typ IN (3, 4, 5) THEN dok_ilosc ELSE 0 END) AS obieg_kon,
   SUM(CASE WHEN dok_datadok < :do THEN dok_ilosc ELSE 0 END) AS dostepne_kon,
   -SUM(CASE WHEN dok_datadok < :do AND dok_typ IN (1, 2) THEN dok_ilosc ELSE 0 END) AS prac_kon
  FROM dokumenty WHERE dok_status <> -1 GROUP BY dok_towid))";

// Grouped stock value: one pass over the live lines per goods id. The goods with purchases come
// first, then the rest, each group by name and id.
const char *stockValue = R"(SELECT ROW_NUMBER() OVER (ORDER BY CASE WHEN COALESCE(s.zakupiono, 0) > 0 THEN 0 ELSE 1 END, t.tow_nazwa, t.tow_id) AS "Lp",
 RTRIM(t.tow_kod) AS "Kod towaru", t.tow_nazwa AS "Nazwa towaru", COALESCE(s.magazyn, 0) AS "Ilość w magazynie",
 ROUND(CAST(COALESCE(t.tow_Cena, 0) AS REAL), 2) AS "Cena", ROUND(CAST(COALESCE(t.tow_Cena, 0) * COALESCE(s.magazyn, 0) AS REAL), 2) AS "Wartość"
FROM towary t
LEFT JOIN (SELECT dok_towid, SUM(CASE WHEN dok_typ IN (3, 4, 5) THEN dok_ilosc ELSE 0 END) AS magazyn,
                  SUM(CASE WHEN dok_typ = 3 OR (dok_typ = 5 AND dok_ilosc > 0) THEN dok_ilosc ELSE 0 END) AS zakupiono
           FROM dokumenty WHERE dok_status <> -1 GROUP BY dok_towid) s ON s.dok_towid = t.tow_id
WHERE t.tow_kod LIKE :kod AND t.tow_nazwa LIKE :nazwa
ORDER BY CASE WHEN COALESCE(s.zakupiono, 0) > 0 THEN 0 ELSE 1 END, t.tow_nazwa, t.tow_id)";

// The held goods of one employee (:prac), grouped per goods item. The largest line text stands in
// for the name and code when the goods row is missing. The PL collation must be known to the
// connection, or bench::prepare cannot prepare the statement and ends the benchmark.
const char *outstanding = R"(SELECT ROW_NUMBER() OVER (ORDER BY COALESCE(t.tow_nazwa, MAX(d.dok_townazwa)) COLLATE PL, p.prc_nazwisko, p.prc_Imie, p.prc_id, d.dok_towid) AS "Lp",
 p.prc_nazwisko || ' ' || p.prc_Imie AS "Nazwisko i imię", COALESCE(RTRIM(t.tow_kod), MAX(d.dok_towkod)) AS "Kod towaru",
 COALESCE(t.tow_nazwa, MAX(d.dok_townazwa)) AS "Nazwa towaru", -SUM(d.dok_ilosc) AS "Ilość"
FROM dokumenty d JOIN pracownicy p ON p.prc_id = d.dok_pracid LEFT JOIN towary t ON t.tow_id = d.dok_towid
WHERE d.dok_status <> -1 AND d.dok_typ IN (1, 2) AND d.dok_pracid = :prac
GROUP BY d.dok_towid, t.tow_kod, t.tow_nazwa, p.prc_id, p.prc_nazwisko, p.prc_Imie
HAVING SUM(d.dok_ilosc) < 0
ORDER BY COALESCE(t.tow_nazwa, MAX(d.dok_townazwa)) COLLATE PL, p.prc_nazwisko, p.prc_Imie, p.prc_id, d.dok_towid)";

} // namespace

// Starts the program on the store, finds the widest inputs, then for each chosen analysis times
// the program against its raw forms and checks every form's rows against the program's. It prints
// one table row per analysis and ends with the slowest ratios.
int main(int argc, char **argv)
{
    // Constructed first: it names the offscreen platform before the QApplication it holds is made,
    // and points the program at the store folder. It is destroyed last, after the data and the
    // window, and only then removes the printed message service.
    const bench::Run run(argc, argv);
    const QString &folder = run.folder;
    const int reps = run.reps;
    // The analysis numbers are compared as text with QString::number(kind), so "2" selects
    // analysis 2 but " 2" or "02" select none.
    const QStringList only = argc > 3 ? QString::fromLatin1(argv[3]).split(QLatin1Char(',')) : QStringList();

    // Declared before the window, so it outlives the window when main returns.
    Tdm data;
    TTMSForm3 window;
    // On failure the reason has already been printed, and the exit code is 1. Exit code 2 is used
    // for a missing folder argument and 3 for rows that differ.
    if (!bench::startProgram(window, folder))
        return 1;
    window.AccessLevel = alAdministrator;
    bench::showWindow(window);
    // The page whose run, fetch and change handlers are called below, and whose grid model is
    // exported.
    AnalysesPage &page = *window.router().screens.analyses;
    // A second, read-only connection on the store's file, used for every raw form and hash; a file
    // that cannot be opened ends the benchmark.
    const Direct direct(QDir(folder).filePath(QStringLiteral("db/Lomvara.sqlite")));
    window.OpenAnalyses();

    // The widest single inputs: the goods item and the employee with the most lines.
    const int busiestGoods = dm->ADConnection1
                                 .scalar(QStringLiteral("SELECT dok_towid FROM dokumenty WHERE dok_typ = 2 "
                                                        "GROUP BY dok_towid ORDER BY COUNT(*) DESC LIMIT 1"))
                                 .toInt();
    // Employees numbered 0 or below are left out. Among equal counts, LIMIT 1 takes whichever row
    // the engine returns first.
    const int busiestEmployee = dm->ADConnection1
                                    .scalar(QStringLiteral("SELECT dok_pracid FROM dokumenty WHERE dok_typ IN (1, 2) "
                                                           "AND dok_pracid > 0 GROUP BY dok_pracid ORDER BY COUNT(*) DESC LIMIT 1"))
                                    .toInt();
    // The last two years of the store's documents.
    const QDate today = db::dateFromDb(dm->ADConnection1.scalar(QStringLiteral("SELECT MAX(dok_datadok) FROM dokumenty")));
    // The exports are written here, one file per analysis that each repetition overwrites, and
    // removed with the folder when main returns.
    QTemporaryDir out;

    // These are the same dates the turnover page is given below. :do is the day after the last
    // document, because the raw forms keep only dates before :do, so the last day is counted.
    const QVariant from = dm->ADConnection1.dateValue(today.addYears(-2));
    const QVariant toNext = dm->ADConnection1.dateValue(today.addDays(1));
    // "%%" as a LIKE pattern matches every text that is not NULL, so every goods row with a code
    // and a name passes.
    const db::Binds anyGoods = {{QStringLiteral(":kod"), QStringLiteral("%%")}, {QStringLiteral(":nazwa"), QStringLiteral("%%")}};
    // Builds a full turnover statement around one of the two sums subqueries.
    auto turnover = [&](const char *sums) { return QString::fromUtf8(turnoverColumns) + QString::fromUtf8(sums) + QString::fromUtf8(turnoverEnd); };
    db::Binds period = anyGoods;
    period.emplace_back(QStringLiteral(":od"), from);
    period.emplace_back(QStringLiteral(":do"), toNext);
    // busiestGoods is an int, so bindAll binds it as an integer.
    const db::Binds goods = {{QStringLiteral(":tow"), busiestGoods}};
    using bench::forEveryRow;
    using bench::withHelperThreads;
    // The fields not given keep their defaults: timed to the end and for the first rows, with no
    // helper threads.
    const RawForm issuesSorted{"sorted", lendingLines(true, false), {}};
    // The ranked form ranks every distinct text before its first row can come out, so it is timed
    // to the end only.
    const RawForm issuesRanked = forEveryRow({"ranked", QString::fromUtf8(issuedRanked), {}});
    const RawForm takeBacksSorted{"sorted", lendingLines(false, false), {}};
    const RawForm toolsGrouped{"covering employee index", employeeTools(false), {}};
    const RawForm toolsRanked = forEveryRow({"ranked", employeeTools(true), {}});
    // This list is read by the analysis number, so its order must follow the numbering of the loop
    // and of cbAnalizy. The walk forms give false as their fourth field, toTheEnd, so they are
    // timed for the first rows only.
    const QList<QList<RawForm>> raw = {
        {{"date walk", lendingLines(true, true), {}}, issuesSorted, withHelperThreads(issuesSorted, "sorted, helper threads"),
         issuesRanked, withHelperThreads(issuesRanked, "ranked, helper threads")},
        {{"date walk", lendingLines(false, true), {}}, takeBacksSorted,
         withHelperThreads(takeBacksSorted, "sorted, helper threads")},
        {{"employees by name", QString::fromUtf8(employeeToolsWalk), {}, false}, toolsGrouped,
         withHelperThreads(toolsGrouped, "covering employee index, helper threads"), toolsRanked,
         withHelperThreads(toolsRanked, "ranked, helper threads")},
        {{"sum per row", QString::fromUtf8(shortagePerRow), {}}, {"totals", QString::fromUtf8(shortageTotals), {}}},
        {{"one window pass", QString::fromUtf8(holdersOneWindow), goods}, {"goods index", holders(true), goods},
         {"planner's index", holders(false), goods}},
        {{"name walks", turnoverWalks(), period, false}, {"per-type sums", turnover(turnoverPartial), period},
         {"per-line sums", turnover(turnoverPerLine), period}},
        {{"name walks", stockValueWalks(), anyGoods, false}, {"grouped", QString::fromUtf8(stockValue), anyGoods}},
        {{"grouped", QString::fromUtf8(outstanding), {{QStringLiteral(":prac"), busiestEmployee}}}},
    };

    std::printf("%d repetitions; program helper threads: %d\n", reps, direct.programThreads());
    std::printf("%-3s %-36s %7s %9s %9s %6s %9s %9s %6s %9s  %s\n", "no.", "analysis (input)", "rows", "first", "raw",
                "ratio", "all", "raw", "ratio", "export", "anchor (first / all)");
    // These stay 0 when no analysis reaches the time limits checked below.
    double worstFirst = 0, worstAll = 0;
    bool hashesAgree = true;
    const QStringList titles = AnalysisQuery::titles();
    // Analyses 0 to 7. The switch below names them by their enumerators, and the combo box index
    // is set to the same number.
    for (int kind = 0; kind < 8; ++kind) {
        if (!only.isEmpty() && !only.contains(QString::number(kind)))
            continue;
        window.findChild<QComboBox *>(QStringLiteral("cbAnalizy"))->setCurrentIndex(kind);
        QString input = QStringLiteral("all");
        switch (kind) {
        case akIssuedToEmployee:
        case akReceivedFromEmployee:
            // Index 0 of the employee combo is selected and the filter check box cleared, so that
            // every employee's lines are listed.
            window.findChild<QComboBox *>(QStringLiteral("sComboBox5"))->setCurrentIndex(0);
            window.findChild<QCheckBox *>(QStringLiteral("sCheckBox5"))->setChecked(false);
            // setChecked does not emit clicked, so the page's click handler is called directly.
            page.sCheckBox5Click();
            break;
        case akEmployeeTools:
            window.findChild<QComboBox *>(QStringLiteral("sComboBox8"))->setCurrentIndex(0);
            // The change handler is called directly so the page takes in the new choice before the
            // run.
            page.sComboBox8Change();
            break;
        case akStockShortage:
            window.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
            break;
        case akEmployeesWithGoods: {
            QComboBox *combo = window.findChild<QComboBox *>(QStringLiteral("sComboBox91"));
            // The combo's items carry goods ids as data. findData gives -1 for an id it does not
            // hold, which leaves no item selected.
            combo->setCurrentIndex(combo->findData(busiestGoods));
            page.sComboBox91Change();
            input = QStringLiteral("busiest item");
            break;
        }
        case akGoodsTurnover:
            window.findChild<QDateEdit *>(QStringLiteral("dtpDataOd"))->setDate(today.addYears(-2));
            // The page is given the last day itself; the raw forms bind the next day as an
            // exclusive bound.
            window.findChild<QDateEdit *>(QStringLiteral("dtpDataDo"))->setDate(today);
            window.findChild<QLineEdit *>(QStringLiteral("sEdit22"))->clear();
            window.findChild<QLineEdit *>(QStringLiteral("sEdit23"))->clear();
            input = QStringLiteral("two years");
            break;
        case akStockValue:
            // Index -1 clears both combos, so the stock value covers all goods, as the anyGoods
            // binds do.
            window.findChild<QComboBox *>(QStringLiteral("sComboBox9"))->setCurrentIndex(-1);
            window.findChild<QComboBox *>(QStringLiteral("sComboBox91"))->setCurrentIndex(-1);
            break;
        case akEmployeeOutstanding: {
            QComboBox *combo = window.findChild<QComboBox *>(QStringLiteral("sComboBox8"));
            combo->setCurrentIndex(combo->findData(busiestEmployee));
            page.sComboBox8Change();
            input = QStringLiteral("busiest employee");
            break;
        }
        }
        // The program's own statements stepped directly are raw forms too: the first-rows form as
        // the grid opens it, the form that the whole result is read in (a run that also warms the cache).
        QList<RawForm> forms = raw.at(kind);
        // An untimed first run. It takes the statement and binds the grid was opened with, and it
        // also warms the cache.
        page.AnalRunClick();
        // The program's statement runs with as many helper threads as the program's connections
        // have.
        forms << RawForm{"program's first-rows statement", dm->ADQuery9->sql(), dm->ADQuery9->binds(), true,
                         RawForm::programThreads};
        page.fetchWholeResult();
        // If the whole result is read with a different statement, the first one is timed for the
        // first rows only. The whole statement is then added as a form for every row; otherwise
        // one form serves both measures.
        if (dm->ADQuery9->sql() != forms.last().sql) {
            forms.last().toTheEnd = false;
            forms << forEveryRow({"program's whole statement", dm->ADQuery9->sql(), dm->ADQuery9->binds(), true,
                                  RawForm::programThreads});
        }
        // Sized after the program's forms are appended, so every index passed to addRaw is in
        // range.
        bench::PairedTimes first(forms.size()), all(forms.size());
        QList<double> exports;
        int rows = 0;
        bench::RowHash program;
        // Each repetition runs the command and every form once, so that a busy moment of the
        // machine falls on one pair.
        for (int i = 0; i < reps; ++i) {
            // One timer runs across both steps, so the "all rows" time includes the "first rows"
            // time.
            QElapsedTimer t;
            t.start();
            page.AnalRunClick();
            first.addProgram(t.nsecsElapsed() / 1e6);
            page.fetchWholeResult();
            all.addProgram(t.nsecsElapsed() / 1e6);
            rows = dm->ADQuery9->rowCount();
            if (i == 0)
                program = bench::hashOf(*dm->ADQuery9);
            // A first-rows form is stepped for as many rows as the grid's first batch, or for
            // every row when the result is smaller. For example, 30 rows with a larger batch step
            // all 30.
            const int batch = qMin(rows, ListQuery::FirstBatch);
            for (int f = 0; f < forms.size(); ++f) {
                if (forms[f].firstRows)
                    first.addRaw(f, direct.run(forms[f], batch));
                if (forms[f].toTheEnd)
                    all.addRaw(f, direct.run(forms[f], -1));
            }
            // The timer is restarted so that only the export is timed.
            t.start();
            XlsxExport::write(out.filePath(QStringLiteral("a%1.xlsx").arg(kind)), *page.gridModel,
                              XlsxExport::columnsOf(*page.gridModel));
            exports << t.nsecsElapsed() / 1e6;
        }
        // This check runs outside the timing. Every form is hashed over all of its rows, even one
        // timed only for its first rows, so each form must give the program's full answer.
        for (const RawForm &f : forms) {
            const bench::RowHash h = direct.hash(f.sql, f.binds);
            if (h.value() != program.value() || h.rows() != program.rows()) {
                hashesAgree = false;
                std::fprintf(stderr, "analysis %d, raw form \"%s\": %d rows, hash %016llx; the program: %d rows, hash %016llx\n",
                             kind, f.name, h.rows(), h.value(), program.rows(), program.value());
            }
        }
        // The first rows meet their target under 50 ms whatever the anchor; all rows under 30 ms.
        if (first.program() >= 50)
            worstFirst = qMax(worstFirst, first.ratio());
        // The ratios use each measure's anchor. The program's own forms are timed in both
        // measures, so an anchor always exists here.
        if (all.program() >= 30)
            worstAll = qMax(worstAll, all.ratio());
        // The title is cut to 18 characters and the input added in parentheses, and the whole cut
        // to 36 to fit the column. The last field names the anchor of each measure.
        std::printf("%-3d %-36s %7d %7.1fms %7.1fms %5.2fx %7.1fms %7.1fms %5.2fx %7.1fms  %s / %s\n", kind,
                    qPrintable((titles.at(kind).left(18) + QStringLiteral(" (") + input + QLatin1Char(')')).left(36)), rows,
                    first.program(), first.anchorTime(), first.ratio(), all.program(), all.anchorTime(), all.ratio(),
                    bench::median(exports), forms[first.anchor()].name, forms[all.anchor()].name);
        // Each form shows only the measures it was timed in. A form timed for its first rows only
        // is marked as such.
        for (int f = 0; forms.size() > 1 && f < forms.size(); ++f) {
            QStringList figures;
            if (first.timed(f))
                figures << QStringLiteral("first rows %1 ms").arg(first.raw(f), 0, 'f', 1);
            if (all.timed(f))
                figures << QStringLiteral("all rows %1 ms").arg(all.raw(f), 0, 'f', 1);
            std::printf("      raw form \"%s\": %s%s\n", forms[f].name, qPrintable(figures.join(QStringLiteral(", "))),
                        all.timed(f) ? "" : " (a form for the first rows)");
        }
        std::fflush(stdout);
    }
    std::printf("\nrows: %s\n", hashesAgree ? "every raw form gives the program's rows in its order (hash of every cell)"
                                            : "SOME RAW FORMS DIFFER FROM THE PROGRAM (see above)");
    // The targets are printed beside the slowest ratios; the exit code depends only on the row
    // hashes.
    std::printf("slowest ratios: first rows of 50 ms or more %.2fx (target <= 1.5x), all rows of 30 ms or more %.2fx "
                "(target <= 1.2x)\n",
                worstFirst, worstAll);
    bench::printLoad("end");
    // The exit code is 0 when every raw form matched the program's rows, and 3 otherwise.
    return hashesAgree ? 0 : 3;
}
