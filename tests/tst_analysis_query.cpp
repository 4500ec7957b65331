// Statements of the eight analyses, run on a real store: rows, values, numbering and periods.
#include "StoreBuilder.h"
#include "LogicTest.h"

#include "analyses/AnalysisQuery.h"
#include "ledger/StockFigures.h"

#include <QSqlRecord>

namespace {
using Row = QVariantMap;

// Runs the statement once and turns each result row into a map from field name to value. When
// columns is given, it is cleared and filled from the record before the first row is read, so a
// statement that returns no rows still reports its column names.
QList<Row> rowsOf(const db::Connection &c, const QString &sql, const db::Binds &binds, QStringList *columns = nullptr)
{
    auto q = c.exec(sql, binds);
    QList<Row> rows;
    if (columns) {
        columns->clear();
        for (int i = 0; i < q.record().count(); ++i)
            *columns << q.record().fieldName(i);
    }
    while (q.next()) {
        // Row is a QVariantMap, so keys come back sorted by name rather than in select order, and
        // a name selected twice keeps only the later value; column order can only be checked
        // through columns.
        Row row;
        for (int i = 0; i < q.record().count(); ++i)
            row.insert(q.record().fieldName(i), q.value(i));
        rows << row;
    }
    return rows;
}

// Every cell with its type: two forms agree only on the same values of the same kinds.
QStringList cells(const QList<Row> &rows)
{
    QStringList out;
    // Cells come out row by row in each map's key order; putting the type name first makes an
    // integer 2 and a double 2 compare unequal.
    for (const Row &r : rows)
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            out << QStringLiteral("%1 %2=%3").arg(QString::fromLatin1(it->typeName()), it.key(), it->toString());
    return out;
}

// The rows of the analysis; where a second form reads every row faster, it must give the same
// rows in the same order (a failure is recorded).
QList<Row> run(const db::Connection &c, const AnalysisRequest &r, QStringList *columns = nullptr)
{
    // Both the main statement and wholeSql run with the same binds, so any difference between them
    // comes from the SQL alone.
    const AnalysisStatement st = AnalysisQuery::build(r, c);
    const QList<Row> rows = rowsOf(c, st.sql, st.binds, columns);
    // An empty wholeSql means the analysis has a single form and there is nothing to compare.
    if (!st.wholeSql.isEmpty()) {
        const QStringList first = cells(rows), whole = cells(rowsOf(c, st.wholeSql, st.binds));
        // qFail records the failure without leaving this helper, so the rows of the first form are
        // still returned and the caller's own checks go on.
        if (first != whole)
            QTest::qFail(qPrintable(QStringLiteral("the two forms differ:\n%1\n%2").arg(first.join('|'), whole.join('|'))),
                         __FILE__, __LINE__);
    }
    return rows;
}

// Reads one column as 64-bit integers in row order; a row without that column gives 0, because the
// map returns an empty variant.
QList<qint64> column(const QList<Row> &rows, const QString &name)
{
    QList<qint64> values;
    for (const Row &r : rows)
        values << r.value(name).toLongLong();
    return values;
}

// The expected "Lp" column for n rows, 1, 2, …, n; empty when n is 0 or less.
QList<qint64> lp(int n)
{
    QList<qint64> v;
    for (int i = 1; i <= n; ++i)
        v << i;
    return v;
}

// Each test builds its own Store, so every case starts from a fresh database and no ids carry over
// between tests.
struct Store {
    LogicDatabase app;
    std::unique_ptr<StoreBuilder> b;
    // b is made from app's connection in the constructor body; declared after app, it is destroyed
    // before the database it writes to.
    Store() { b = std::make_unique<StoreBuilder>(app.database()); }
    const db::Connection &db() { return app.database(); }
    // Writes one document with the given lines. The status defaults to docApproved, so only
    // cancelled documents name it; callers pass -1 as the employee for documents without one.
    StoreBuilder::Written doc(int type, int employee, const QDate &date, QList<StoreBuilder::Line> lines,
                              int status = docApproved)
    {
        return b->document({.type = type, .status = status, .date = date, .employeeId = employee, .lines = lines});
    }
};
} // namespace

class AnalysisQueryTest : public QObject {
    Q_OBJECT
private slots:
    void issuesAndTakeBacksPerLineWithoutGaps()
    {
        Store s;
        const int nowak = s.b->employee({.code = "P1", .firstName = "Jan", .surname = "Nowak"});
        const int nowak2 = s.b->employee({.code = "P2", .firstName = "Jan", .surname = "Nowak"});
        const int hammer = s.b->goods({.code = "MLT", .name = "Młotek", .price = 12.5});
        const int saw = s.b->goods({.code = "PIL", .name = "Piła"});
        const int gone = s.b->goods({.code = "DEL", .name = "Usunięty"});
        // The line of gone loses its goods row further down, so only the hammer line of this
        // document should reach the analysis.
        s.doc(dtDWT, nowak, {2026, 3, 1}, {{.goodsId = hammer, .quantity = 2}, {.goodsId = gone, .quantity = 1}});
        s.doc(dtDWT, nowak, {2026, 3, 1}, {{.goodsId = saw, .quantity = 1}});
        s.doc(dtDWT, nowak2, {2026, 3, 2}, {{.goodsId = saw, .quantity = 4}});
        // A cancelled document of 9 hammers; none of its lines may appear.
        s.doc(dtDWT, nowak, {2026, 3, 3}, {{.goodsId = hammer, .quantity = 9}}, docCancelled);
        s.doc(dtDPT, nowak, {2026, 3, 4}, {{.goodsId = hammer, .quantity = 1}});
        s.db().exec(QStringLiteral("DELETE FROM towary WHERE tow_id = :id"), {{QStringLiteral(":id"), gone}});
        // Renamed after the documents are written: the issued rows show the new name "Młot", while
        // the received rows below keep "Młotek" from their line.
        s.db().exec(QStringLiteral("UPDATE towary SET tow_nazwa = 'Młot' WHERE tow_id = :id"), {{QStringLiteral(":id"), hammer}});

        QStringList columns;
        auto all = run(s.db(), {.kind = akIssuedToEmployee}, &columns);
        QCOMPARE(columns, (QStringList{"Lp", "Dokument", "Data dokumentu", "Pracownik", "Kod towaru", "Nazwa towaru",
                                       "Ilość wypożyczona", "Cena", "Wartość"}));
        QCOMPARE(all.size(), 3); // the line of a deleted item and the cancelled line are gone
        QCOMPARE(column(all, "Lp"), lp(3));
        QCOMPARE(all[0].value("Nazwa towaru").toString(), QStringLiteral("Młot"));
        QCOMPARE(all[0].value("Ilość wypożyczona").toDouble(), 2.0);
        // "Wartość" is 2 × 12.5 = 25; the saw has no price, so its "Cena" reads 0.
        QCOMPARE(all[0].value("Wartość").toDouble(), 25.0);
        QCOMPARE(all[1].value("Cena").toDouble(), 0.0);
        // Rows 0 and 1 are nowak's from 1 March and row 2 is nowak2's from 2 March; "Pracownik" is
        // the surname followed by the first name.
        QCOMPARE(all[2].value("Pracownik").toString(), QStringLiteral("Nowak Jan"));
        QCOMPARE(all[2].value("Ilość wypożyczona").toDouble(), 4.0);

        // Namesakes stay apart: the id decides.
        auto one = run(s.db(), {.kind = akIssuedToEmployee, .employeeId = nowak2}, &columns);
        // With one employee chosen, the "Pracownik" column is left out and numbering starts again
        // at 1.
        QVERIFY(!columns.contains("Pracownik"));
        QCOMPARE(one.size(), 1);
        QCOMPARE(one[0].value("Lp").toInt(), 1);

        // Only the dtDPT document of 4 March belongs to nowak here, giving a single row of 1.
        auto back = run(s.db(), {.kind = akReceivedFromEmployee, .employeeId = nowak}, &columns);
        QCOMPARE(columns, (QStringList{"Lp", "Dokument", "Data dokumentu", "Kod towaru", "Nazwa towaru", "Ilość przyjęta"}));
        QCOMPARE(back.size(), 1);
        QCOMPARE(back[0].value("Nazwa towaru").toString(), QStringLiteral("Młotek")); // as on the line
        QCOMPARE(back[0].value("Ilość przyjęta").toDouble(), 1.0);
    }

    void periodCountsTheLastDayWholly()
    {
        Store s;
        const int e = s.b->employee({.code = "P1", .firstName = "Ewa", .surname = "Zając"});
        const int g = s.b->goods({.code = "K", .name = "Klucz"});
        s.doc(dtDWT, e, {2026, 3, 1}, {{.goodsId = g, .quantity = 1}});
        auto w = s.doc(dtDWT, e, {2026, 3, 5}, {{.goodsId = g, .quantity = 2}});
        s.doc(dtDWT, e, {2026, 3, 6}, {{.goodsId = g, .quantity = 3}});
        // Gives the 5 March document a time of day. With to set to 5 March the whole last day must
        // count, so a bound compared at midnight would lose this row.
        s.db().exec(QStringLiteral("UPDATE dokumenty SET dok_datadok = '2026-03-05 10:15:00' WHERE dok_id = :id"),
                    {{QStringLiteral(":id"), w.lineIds.first()}});
        // Only the 5 March issue, quantity 2, lies in the one-day period.
        auto rows = run(s.db(), {.kind = akIssuedToEmployee, .employeeId = e, .from = QDate(2026, 3, 5), .to = QDate(2026, 3, 5)});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("Ilość wypożyczona").toDouble(), 2.0);
        // The wider period takes 1 and 5 March; the 6 March document stays out, so there are 2
        // rows.
        rows = run(s.db(), {.kind = akIssuedToEmployee, .employeeId = e, .from = QDate(2026, 3, 1), .to = QDate(2026, 3, 5)});
        QCOMPARE(rows.size(), 2);
    }

    void shortageMatchesTheStockFigures()
    {
        Store s;
        const int e = s.b->employee({.code = "P1", .firstName = "Ewa", .surname = "Zając"});
        // Stored with trailing spaces, the code is expected back as "A". Stock 4 against minimum 5
        // makes 1 short, and maximum 0 gives 0 short of max.
        const int a = s.b->goods({.code = "A  ", .name = "Aaa", .minimum = 5, .maximum = 0});
        // For b, 6 in store less 4 issued leaves 2 available: below minimum 3 and 10 − 2 = 8 short
        // of maximum.
        const int b = s.b->goods({.code = "B", .name = "Bbb", .minimum = 3, .maximum = 10});
        // For c, the issue is cancelled, so 1 available meets minimum 1 and c is not listed.
        const int c = s.b->goods({.code = "C", .name = "Ccc", .minimum = 1});
        // The archived item has nothing in store, so it is 2 short, but it is listed only when
        // archived goods are asked for, and then as the third row.
        s.b->goods({.code = "D", .name = "Ddd", .minimum = 2, .archived = true});
        s.doc(dtDPZ, -1, {2026, 1, 1}, {{.goodsId = a, .quantity = 4}, {.goodsId = b, .quantity = 6}, {.goodsId = c, .quantity = 1}});
        s.doc(dtDWT, e, {2026, 1, 2}, {{.goodsId = b, .quantity = 4}});
        s.doc(dtDWT, e, {2026, 1, 2}, {{.goodsId = c, .quantity = 1}}, docCancelled);
        auto rows = run(s.db(), {.kind = akStockShortage});
        QCOMPARE(rows.size(), 2);
        QCOMPARE(column(rows, "Lp"), lp(2));
        QCOMPARE(rows[0].value("Kod towaru").toString(), QStringLiteral("A"));
        QCOMPARE(rows[0].value("Ilość brakująca do min.").toInt(), 1);
        QCOMPARE(rows[0].value("Ilość brakująca do max.").toInt(), 0);
        QCOMPARE(rows[1].value("Ilosc w magazynie").toInt(), 6);
        QCOMPARE(rows[1].value("Dostępne").toInt(), 2);
        QCOMPARE(rows[1].value("Ilosc wydana").toInt(), 4);
        QCOMPARE(rows[1].value("Ilość brakująca do max.").toInt(), 8);
        // Each row must equal the StockFigures expressions evaluated for the same goods id, so the
        // analysis and the ledger figures stay in step.
        for (const Row &r : rows) {
            const int id = r.value("Kod towaru").toString() == "A" ? a : b;
            QCOMPARE(r.value("Dostępne").toInt(), s.db().scalar("SELECT " + StockFigures::available(":g"), {{":g", id}}).toInt());
            QCOMPARE(r.value("Ilosc w magazynie").toInt(), s.db().scalar("SELECT " + StockFigures::warehouse(":g"), {{":g", id}}).toInt());
        }
        rows = run(s.db(), {.kind = akStockShortage, .archived = true});
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[2].value("Nazwa towaru").toString(), QStringLiteral("Ddd"));
        QCOMPARE(column(rows, "Lp"), lp(3));
    }

    void holdersCreditTakeBacksToTheOldestIssues_data()
    {
        // Each move writes one line of goods g dated that day in March; moves with the same group
        // share one document. The type is passed as a raw document type.
        QTest::addColumn<QList<QList<int>>>("moves"); // {type, day, quantity, document group}
        QTest::addColumn<QList<qint64>>("held");
        // The take-back of 6 first clears the 5 from day 1, then 1 of the 3 from day 2, leaving
        // one row of 2.
        QTest::newRow("March case") << QList<QList<int>>{{2, 1, 5, 1}, {2, 2, 3, 2}, {1, 10, 6, 3}} << QList<qint64>{2};
        // The take-back of 2 comes before any issue yet is still credited to the oldest issue: 3 −
        // 2 = 1, and the 4 stays whole.
        QTest::newRow("take-back before any issue")
            << QList<QList<int>>{{1, 1, 2, 1}, {2, 5, 3, 2}, {2, 6, 4, 3}} << QList<qint64>{1, 4};
        // Lines of 2 and 3 in one document against a take-back of 4 leave 5 − 4 = 1 in a single
        // row.
        QTest::newRow("two lines of one document") << QList<QList<int>>{{2, 1, 2, 1}, {2, 1, 3, 1}, {1, 4, 4, 2}}
                                                   << QList<qint64>{1};
        QTest::newRow("nothing returned") << QList<QList<int>>{{2, 1, 2, 1}, {2, 1, 3, 1}} << QList<qint64>{2, 3};
        QTest::newRow("all returned") << QList<QList<int>>{{2, 1, 2, 1}, {1, 3, 2, 2}} << QList<qint64>{};
    }
    void holdersCreditTakeBacksToTheOldestIssues()
    {
        QFETCH(QList<QList<int>>, moves);
        QFETCH(QList<qint64>, held);
        Store s;
        const int e = s.b->employee({.code = "P1", .firstName = "Ewa", .surname = "Zając"});
        const int g = s.b->goods({.code = "K", .name = "Klucz"});
        // Same code and name as g. The 7 issued below of this item to the same employee must never
        // show among g's rows.
        const int other = s.b->goods({.code = "K", .name = "Klucz"}); // a namesake never mixes in
        // 100 of each item are received first, so every issue has stock behind it.
        s.doc(dtDPZ, -1, {2026, 1, 1}, {{.goodsId = g, .quantity = 100}, {.goodsId = other, .quantity = 100}});
        s.doc(dtDWT, e, {2026, 2, 1}, {{.goodsId = other, .quantity = 7}});
        QMap<int, StoreBuilder::Written> docs;
        for (const QList<int> &m : moves) {
            const StoreBuilder::Document d{.type = m[0], .date = QDate(2026, 3, m[1]), .employeeId = e};
            // A group already written gets another line on its existing document instead of a new
            // one.
            if (docs.contains(m[3]))
                s.b->line(docs[m[3]], d, {.goodsId = g, .quantity = m[2]});
            else
                docs[m[3]] = s.b->document({.type = m[0], .date = QDate(2026, 3, m[1]), .employeeId = e,
                                            .lines = {{.goodsId = g, .quantity = m[2]}}});
        }
        const auto rows = run(s.db(), {.kind = akEmployeesWithGoods, .goodsId = g});
        QCOMPARE(column(rows, "Ilość u pracownika"), held);
        QCOMPARE(column(rows, "Lp"), lp(held.size()));
        qint64 sum = 0;
        for (qint64 h : held)
            sum += h;
        // The rows must add up to StockFigures::heldByEmployee for g and e; in the March case 5 +
        // 3 − 6 = 2.
        QCOMPARE(sum, s.db().scalar("SELECT " + StockFigures::heldByEmployee(":g", ":e"), {{":g", g}, {":e", e}}).toLongLong());
    }

    void turnoverSplitsThePeriod()
    {
        Store s;
        const int e = s.b->employee({.code = "P1", .firstName = "Ewa", .surname = "Zając"});
        const int a = s.b->goods({.code = "AB-1", .name = "Zszywacz"});
        s.b->goods({.code = "XY-2", .name = "Adapter", .archived = true});
        s.doc(dtDPZ, -1, {2026, 1, 10}, {{.goodsId = a, .quantity = 10}});
        s.doc(dtDWT, e, {2026, 1, 20}, {{.goodsId = a, .quantity = 3}});
        s.doc(dtDWT, e, {2026, 2, 5}, {{.goodsId = a, .quantity = 2}});
        s.doc(dtDPT, e, {2026, 2, 6}, {{.goodsId = a, .quantity = 1}});
        s.doc(dtDRM, -1, {2026, 2, 7}, {{.goodsId = a, .quantity = 2}});
        s.doc(dtDRM, -1, {2026, 2, 8}, {{.goodsId = a, .quantity = -2}});
        s.doc(dtDRT, -1, {2026, 2, 9}, {{.goodsId = a, .quantity = 1}});
        s.doc(dtDWT, e, {2026, 3, 1}, {{.goodsId = a, .quantity = 1}});
        // February is the period: the January lines make up the starting figures, and the 1 March
        // issue falls after the end.
        auto rows = run(s.db(), {.kind = akGoodsTurnover, .from = QDate(2026, 2, 1), .to = QDate(2026, 2, 28)});
        QCOMPARE(rows.size(), 2); // archived goods too, received ones first
        QCOMPARE(rows[0].value("Nazwa towaru").toString(), QStringLiteral("Zszywacz"));
        const Row &r = rows[0];
        // 12 is the 10 received in January plus the +2 dtDRM line.
        QCOMPARE(r.value("Razem zakupiono").toInt(), 12);
        QCOMPARE(r.value("W obiegu na pocz.").toInt(), 10);
        // At the start 10 are in circulation, 3 have been held since 20 January, and 10 − 3 = 7
        // are available.
        QCOMPARE(r.value("Dostępne na pocz.").toInt(), 7);
        QCOMPARE(r.value("U pracownika na pocz.").toInt(), 3);
        QCOMPARE(r.value("Przyjęto w okresie").toInt(), 1);
        QCOMPARE(r.value("Wydano w okresie").toInt(), 2);
        // The +2 dtDRM line counts as bought in the period; the −2 dtDRM line and the dtDRT line
        // of 1 together make the 3 destroyed.
        QCOMPARE(r.value("Zakupiono w okresie").toInt(), 2);
        QCOMPARE(r.value("Zniszczonych w okresie").toInt(), 3);
        // At the end 10 + 2 − 3 = 9 are in circulation, 3 + 2 − 1 = 4 are held and 9 − 4 = 5 are
        // available.
        QCOMPARE(r.value("W obiegu na koniec").toInt(), 9);
        QCOMPARE(r.value("Dostępne na koniec").toInt(), 5);
        QCOMPARE(r.value("U pracownika na koniec").toInt(), 4);
        // "y-" matches only XY-2, so the code filter ignores case and matches inside the code, and
        // the archived item is still found.
        rows = run(s.db(), {.kind = akGoodsTurnover, .from = QDate(2026, 2, 1), .to = QDate(2026, 2, 28), .codeText = "y-"});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("Kod towaru").toString(), QStringLiteral("XY-2"));
    }

    void stockValueListsReceivedGoodsFirst()
    {
        Store s;
        // A's 4 received at 2.5 give a value of 10. B was never received, so it comes second with
        // 0 even though its name "Aaa" sorts before "Zzz".
        const int a = s.b->goods({.code = "A", .name = "Zzz", .price = 2.5});
        s.b->goods({.code = "B", .name = "Aaa", .price = 1});
        s.doc(dtDPZ, -1, {2026, 1, 10}, {{.goodsId = a, .quantity = 4}});
        const auto rows = run(s.db(), {.kind = akStockValue});
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value("Nazwa towaru").toString(), QStringLiteral("Zzz"));
        QCOMPARE(rows[0].value("Wartość").toDouble(), 10.0);
        QCOMPARE(rows[1].value("Ilość w magazynie").toInt(), 0);
        QCOMPARE(column(rows, "Lp"), lp(2));
    }

    void outstandingGroupsByGoodsId()
    {
        Store s;
        const int e = s.b->employee({.code = "P1", .firstName = "Ewa", .surname = "Zając"});
        const int e2 = s.b->employee({.code = "P2", .firstName = "Ewa", .surname = "Zając"});
        const int a = s.b->goods({.code = "A", .name = "Wiertarka"});
        const int b = s.b->goods({.code = "B", .name = "Klucz"});
        s.doc(dtDWT, e, {2026, 1, 10}, {{.goodsId = a, .quantity = 3}, {.goodsId = b, .quantity = 1}});
        // e2 is a namesake of e with 5 of the same item, which must stay out of e's rows.
        s.doc(dtDWT, e2, {2026, 1, 10}, {{.goodsId = a, .quantity = 5}});
        // Renamed after the issue: the outstanding row shows the current name.
        s.db().exec(QStringLiteral("UPDATE towary SET tow_nazwa = 'Wkrętarka' WHERE tow_id = :id"), {{":id", a}});
        // b is given back wholly and drops out; a leaves 3 − 1 = 2.
        s.doc(dtDPT, e, {2026, 1, 11}, {{.goodsId = a, .quantity = 1}, {.goodsId = b, .quantity = 1}});
        QStringList columns;
        const auto rows = run(s.db(), {.kind = akEmployeeOutstanding, .employeeId = e}, &columns);
        QCOMPARE(columns, (QStringList{"Lp", "Nazwisko i imię", "Kod towaru", "Nazwa towaru", "Ilość"}));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("Nazwa towaru").toString(), QStringLiteral("Wkrętarka"));
        QCOMPARE(rows[0].value("Ilość").toInt(), 2);

        // Analysis 2 from the outside files: the same holding, per employee.
        AnalysisRequest tools{.kind = akEmployeeTools};
        // The request is passed through readEmployeeTools with the connection's dialect before it
        // is run.
        AnalysisQuery::readEmployeeTools(tools, s.db().dialect());
        auto all = run(s.db(), tools);
        // e's 2 come before e2's 5: namesakes keep apart and are ordered by id.
        QCOMPARE(column(all, "Ilość"), (QList<qint64>{2, 5}));
        QCOMPARE(column(all, "Lp"), lp(2));
        // Setting employeeId after readEmployeeTools narrows the next run to e2's single row.
        tools.employeeId = e2;
        all = run(s.db(), tools);
        QCOMPARE(column(all, "Ilość"), (QList<qint64>{5}));
    }

    // Analysis 2 lists an employee's goods in Polish alphabetical order (Ć after C, before D);
    // a goods item deleted since shows the code and name on its lines.
    void employeeToolsInPolishOrder()
    {
        Store s;
        const int e = s.b->employee({.code = "P1", .firstName = "Ewa", .surname = "Zając"});
        const int chisel = s.b->goods({.code = "D1", .name = "Dłuto"});
        const int nail = s.b->goods({.code = "C2", .name = "Ćwiek"});
        const int pliers = s.b->goods({.code = "C1", .name = "Cęgi"});
        const int gone = s.b->goods({.code = "U1", .name = "Usunięty"});
        // The quantities 1 to 4 differ, so the row order can also be read from "Ilość".
        s.doc(dtDWT, e, {2026, 1, 10},
              {{.goodsId = chisel, .quantity = 1}, {.goodsId = nail, .quantity = 2}, {.goodsId = pliers, .quantity = 3},
               {.goodsId = gone, .quantity = 4}});
        // The goods row is deleted after the issue; analysis 2 still lists the line, first, with
        // the code and name the line keeps.
        s.db().exec(QStringLiteral("DELETE FROM towary WHERE tow_id = :id"), {{QStringLiteral(":id"), gone}});
        AnalysisRequest tools{.kind = akEmployeeTools};
        AnalysisQuery::readEmployeeTools(tools, s.db().dialect());
        const auto rows = run(s.db(), tools);
        QStringList names;
        for (const Row &r : rows)
            names << r.value("Nazwa towaru").toString();
        QCOMPARE(names.mid(1), (QStringList{"Cęgi", "Ćwiek", "Dłuto"}));
        QCOMPARE(names.first(), QStringLiteral("Usunięty"));
        // Trimmed, so any padding on the code does not affect the comparison.
        QCOMPARE(rows.first().value("Kod towaru").toString().trimmed(), QStringLiteral("U1"));
        // The deleted item 4, then Cęgi 3, Ćwiek 2, Dłuto 1.
        QCOMPARE(column(rows, "Ilość"), (QList<qint64>{4, 3, 2, 1}));
        QCOMPARE(column(rows, "Lp"), lp(4));

        // The outstanding tools of the employee: by name in Polish order, the removed item by the
        // name its lines keep.
        const auto outstanding = run(s.db(), {.kind = akEmployeeOutstanding, .employeeId = e});
        names.clear();
        for (const Row &r : outstanding)
            names << r.value("Nazwa towaru").toString();
        // Here the deleted item is not put first but sorts by its name, "Usunięty", after the
        // others.
        QCOMPARE(names, (QStringList{"Cęgi", "Ćwiek", "Dłuto", "Usunięty"}));
        QCOMPARE(column(outstanding, "Lp"), lp(4));
    }

    // The goods analyses walk the goods by name (those received first) for their first rows and
    // sum every line at once for the whole result: both give these rows in this order.
    void goodsAnalysesInOrderOfBothForms_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("codes"); // "Kod towaru" in row order
        // Goods received by 31 January come first by name (Klucz K1, Klucz K3, Lina, Łom), then K2
        // and Miara with nothing received; the deleted item never appears.
        QTest::newRow("value, all") << int(akStockValue) << "" << "" << QStringList{"K1", "K3", "LI", "L1", "K2", "M1"};
        // The code filter "K" keeps only the three Klucz items; received K1 and K3 still come
        // before K2.
        QTest::newRow("value, namesakes") << int(akStockValue) << "K" << "" << QStringList{"K1", "K3", "K2"};
        QTest::newRow("value, none received") << int(akStockValue) << "K2" << "Klucz" << QStringList{"K2"};
        QTest::newRow("value, nothing") << int(akStockValue) << "" << "zzz" << QStringList{};
        // In turnover, K3, whose only January line is a dtDRM one, falls among the goods not
        // received, after K2, unlike its place in the stock value.
        QTest::newRow("turnover, all") << int(akGoodsTurnover) << "" << "" << QStringList{"K1", "LI", "L1", "K2", "K3", "M1"};
        QTest::newRow("turnover, none received") << int(akGoodsTurnover) << "K3" << "" << QStringList{"K3"};
        QTest::newRow("turnover, nothing") << int(akGoodsTurnover) << "Q" << "" << QStringList{};
    }
    void goodsAnalysesInOrderOfBothForms()
    {
        QFETCH(int, kind);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QStringList, codes);
        Store s;
        const int e = s.b->employee({.code = "P1", .firstName = "Jan", .surname = "Nowak"});
        const int k1 = s.b->goods({.code = "K1", .name = "Klucz", .price = 2.5});
        s.b->goods({.code = "K2", .name = "Klucz"});
        const int k3 = s.b->goods({.code = "K3", .name = "Klucz", .price = 1});
        const int lom = s.b->goods({.code = "L1", .name = "Łom"});
        const int rope = s.b->goods({.code = "LI", .name = "Lina", .archived = true});
        s.b->goods({.code = "M1", .name = "Miara"});
        const int gone = s.b->goods({.code = "U1", .name = "Usunięty"});
        // January receipts for k1, lom, the archived rope and gone; the archived item still takes
        // part in both analyses.
        s.doc(dtDPZ, -1, {2026, 1, 10}, {{.goodsId = k1, .quantity = 5}, {.goodsId = lom, .quantity = 2}, {.goodsId = rope, .quantity = 4},
                                         {.goodsId = gone, .quantity = 1}});
        // k3 arrives only through this dtDRM line, and lom also gets a −1 line here.
        s.doc(dtDRM, -1, {2026, 1, 11}, {{.goodsId = k3, .quantity = 3}, {.goodsId = lom, .quantity = -1}});
        s.doc(dtDWT, e, {2026, 2, 1}, {{.goodsId = k1, .quantity = 2}, {.goodsId = lom, .quantity = 1}});
        // The cancelled issue of k3 changes nothing.
        s.doc(dtDWT, e, {2026, 2, 2}, {{.goodsId = k3, .quantity = 1}}, docCancelled);
        s.db().exec(QStringLiteral("DELETE FROM towary WHERE tow_id = :id"), {{QStringLiteral(":id"), gone}});
        // Both forms run on January with the row's filters; run fails the test if they disagree on
        // any cell or on the order.
        const auto rows = run(s.db(), {.kind = kind, .from = QDate(2026, 1, 1), .to = QDate(2026, 1, 31), .codeText = code,
                                       .nameText = name});
        QStringList got;
        for (const Row &r : rows)
            got << r.value("Kod towaru").toString();
        QCOMPARE(got, codes);
        QCOMPARE(column(rows, "Lp"), lp(codes.size()));
    }

    // Analysis 2 walks the employees by name, namesakes by id, each employee's goods by name
    // (a goods item deleted since first); an item given back wholly and a cancelled line are gone.
    void employeeToolsPerEmployeeByName_data()
    {
        QTest::addColumn<QString>("employee"); // code; empty: all employees
        QTest::addColumn<QStringList>("codes");
        // Adamski (P3, archived) holds LI; then P1 holds U1 (deleted, so first), K1 and L1; then
        // P2 holds K3.
        QTest::newRow("all") << "" << QStringList{"LI", "U1", "K1", "L1", "K3"};
        QTest::newRow("namesake") << "P2" << QStringList{"K3"};
        QTest::newRow("holds nothing") << "P4" << QStringList{};
    }
    void employeeToolsPerEmployeeByName()
    {
        QFETCH(QString, employee);
        QFETCH(QStringList, codes);
        Store s;
        QMap<QString, int> staff;
        staff["P1"] = s.b->employee({.code = "P1", .firstName = "Jan", .surname = "Nowak"});
        staff["P2"] = s.b->employee({.code = "P2", .firstName = "Jan", .surname = "Nowak"});
        // Archived, but still listed, and first by surname.
        staff["P3"] = s.b->employee({.code = "P3", .firstName = "Piotr", .surname = "Adamski", .archived = true});
        staff["P4"] = s.b->employee({.code = "P4", .firstName = "Ola", .surname = "Zieliński"});
        const int k1 = s.b->goods({.code = "K1", .name = "Klucz"});
        const int k3 = s.b->goods({.code = "K3", .name = "Klucz"});
        const int lom = s.b->goods({.code = "L1", .name = "Łom"});
        const int rope = s.b->goods({.code = "LI", .name = "Lina"});
        const int gone = s.b->goods({.code = "U1", .name = "Usunięty"});
        s.doc(dtDPZ, -1, {2026, 1, 10}, {{.goodsId = k1, .quantity = 9}, {.goodsId = k3, .quantity = 9}, {.goodsId = lom, .quantity = 9},
                                         {.goodsId = rope, .quantity = 9}, {.goodsId = gone, .quantity = 9}});
        s.doc(dtDWT, staff["P1"], {2026, 2, 1}, {{.goodsId = lom, .quantity = 1}, {.goodsId = k1, .quantity = 2}, {.goodsId = gone, .quantity = 1}});
        s.doc(dtDWT, staff["P2"], {2026, 2, 1}, {{.goodsId = k1, .quantity = 1}, {.goodsId = k3, .quantity = 1}});
        s.doc(dtDWT, staff["P3"], {2026, 2, 2}, {{.goodsId = rope, .quantity = 2}});
        // P4's only issue is cancelled, so P4 holds nothing.
        s.doc(dtDWT, staff["P4"], {2026, 2, 2}, {{.goodsId = rope, .quantity = 2}}, docCancelled);
        // P2 gives its K1 back wholly, leaving only K3.
        s.doc(dtDPT, staff["P2"], {2026, 2, 3}, {{.goodsId = k1, .quantity = 1}});
        // This second K1 issue adds to the first, so P1 holds 2 + 1 = 3.
        s.doc(dtDWT, staff["P1"], {2026, 2, 4}, {{.goodsId = k1, .quantity = 1}});
        s.db().exec(QStringLiteral("DELETE FROM towary WHERE tow_id = :id"), {{QStringLiteral(":id"), gone}});
        AnalysisRequest tools{.kind = akEmployeeTools};
        if (!employee.isEmpty())
            tools.employeeId = staff[employee];
        AnalysisQuery::readEmployeeTools(tools, s.db().dialect());
        const auto rows = run(s.db(), tools);
        QStringList got;
        for (const Row &r : rows)
            got << r.value("Kod towaru").toString();
        QCOMPARE(got, codes);
        QCOMPARE(column(rows, "Lp"), lp(codes.size()));
        if (employee.isEmpty())
            QCOMPARE(column(rows, "Ilość"), (QList<qint64>{2, 1, 3, 1, 1}));
    }

    void tiesNumberAlikeEveryRun()
    {
        Store s;
        const int e = s.b->employee({.code = "P1", .firstName = "Ewa", .surname = "Zając"});
        const int g = s.b->goods({.code = "K", .name = "Klucz"});
        // Three lines of the same goods in one document tie on document, date and goods; the
        // numbering must break the tie the same way on every run.
        auto d = s.doc(dtDWT, e, {2026, 1, 10}, {{.goodsId = g, .quantity = 1}, {.goodsId = g, .quantity = 2}, {.goodsId = g, .quantity = 3}});
        const auto first = run(s.db(), {.kind = akIssuedToEmployee});
        const auto second = run(s.db(), {.kind = akIssuedToEmployee});
        // Comparing the lists of maps checks every cell, "Lp" included, between the two runs.
        QCOMPARE(first, second);
        // The tied lines come out in the order they were written: quantities 1, then 2, then 3.
        QCOMPARE(first[0].value("Ilość wypożyczona").toInt(), 1);
        QCOMPARE(first[2].value("Ilość wypożyczona").toInt(), 3);
    }
};

LOMVARA_LOGIC_TEST_MAIN(AnalysisQueryTest)
#include "tst_analysis_query.moc"
