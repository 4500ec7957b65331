/*
 * Builds the SQL text and bound values for each of the eight analyses. build picks one builder by
 * the request's kind, and that builder returns an AnalysisStatement: the statement, its binds, the
 * columns shown with two places and, for some analyses, a second statement in wholeSql. On an
 * embedded dialect the turnover and stock value builders put per-row subquery walks in sql and
 * move the grouped statement to wholeSql, while the issue and take-back builder keeps the
 * index-hinted walk in sql. The employee tools analysis joins script texts that readEmployeeTools
 * must have loaded into the request before build is called.
 */
#include "analyses/AnalysisQuery.h"

#include "common/AppError.h"
#include "common/ProgramFolder.h"
#include "ledger/StockFigures.h"

#include <QFile>
#include <QStringDecoder>
#include <utility>

namespace AnalysisQuery {

namespace {

// A line is live when dok_status is not -1; the live filter of every builder uses this condition.
const QString kLive = QStringLiteral("d.dok_status <> -1");

QString employeeName(const db::Dialect &dialect)
{
    // Surname, a space and the first name, joined with the dialect's own concatenation.
    return dialect.concat({QStringLiteral("p.prc_nazwisko"), QStringLiteral("' '"), QStringLiteral("p.prc_Imie")});
}

// Half-open period on bound days: the last day counts whatever its time of day.
void period(const AnalysisRequest &r, const db::Connection &c, db::Binds &binds)
{
    // Both dates are dereferenced, so the caller must set from and to.
    binds.emplace_back(QStringLiteral(":od"), c.dateValue(*r.from));
    // Binds the day after the last day, so "< :do" takes in every line of the last day whatever
    // its time. A period ending on day D binds D+1.
    binds.emplace_back(QStringLiteral(":do"), c.dateValue(r.to->addDays(1)));
}

// Issues (0) and take-backs (1) of one employee or of all, one row per line.
AnalysisStatement issuedOrReceived(const AnalysisRequest &r, const db::Connection &c, bool issued)
{
    const db::Dialect &dialect = c.dialect();
    AnalysisStatement st;
    // The date index gives the first key of the order: the first rows come from walking it, each
    // day's lines sorted on their own; the hints keep the planner off the type and join indexes,
    // which would read every line of the type before the first row.
    const QString order = QStringLiteral("d.dok_datadok, d.dok_nrpelny, d.dok_towkod, d.dok_townazwa, d.dok_id");
    QStringList columns;
    // Lp is numbered over the same key as ORDER BY, so the numbers run 1, 2, 3 down the shown
    // rows.
    columns << QStringLiteral("ROW_NUMBER() OVER (ORDER BY %1) AS \"Lp\"").arg(order)
            << QStringLiteral("d.dok_nrpelny AS \"Dokument\"") << QStringLiteral("d.dok_datadok AS \"Data dokumentu\"");
    // The employee column appears only when all employees are listed; with one employee it would
    // repeat on every row.
    if (!r.employeeId)
        columns << employeeName(dialect) + QStringLiteral(" AS \"Pracownik\"");
    // The planner's own choice reads every line of the type first and sorts them at once:
    // faster to the last row.
    auto hint = [&](const QString &column, bool walk) { return walk ? dialect.withoutIndex(column) : column; };
    // {pracid}, {towid} and {typ} are placeholders filled by the statement lambda, once hinted and
    // once plain.
    QString from = QStringLiteral("FROM dokumenty d\nJOIN pracownicy p ON p.prc_id = {pracid}\n");
    if (issued) {
        columns << QStringLiteral("RTRIM(t.tow_kod) AS \"Kod towaru\"") << QStringLiteral("RTRIM(t.tow_nazwa) AS \"Nazwa towaru\"")
                << dialect.decimal(QStringLiteral("-d.dok_ilosc"), 8, 2) + QStringLiteral(" AS \"Ilość wypożyczona\"")
                << dialect.decimal(QStringLiteral("COALESCE(t.tow_Cena, 0)"), 15, 2) + QStringLiteral(" AS \"Cena\"")
                << dialect.decimal(QStringLiteral("-d.dok_ilosc * COALESCE(t.tow_Cena, 0)"), 15, 2) +
                       QStringLiteral(" AS \"Wartość\"");
        // The issue rows take the current code, name and price from the goods row. Take-back rows
        // use the code and name stored on the line.
        from += QStringLiteral("JOIN towary t ON t.tow_id = {towid}\n");
        st.decimalColumns = {QStringLiteral("Ilość wypożyczona"), QStringLiteral("Cena"), QStringLiteral("Wartość")};
    } else {
        columns << QStringLiteral("RTRIM(d.dok_towkod) AS \"Kod towaru\"")
                << QStringLiteral("RTRIM(d.dok_townazwa) AS \"Nazwa towaru\"")
                << dialect.decimal(QStringLiteral("d.dok_ilosc"), 8, 2) + QStringLiteral(" AS \"Ilość przyjęta\"");
        st.decimalColumns = {QStringLiteral("Ilość przyjęta")};
    }
    // Type 2 lines are issues and type 1 lines are take-backs.
    QString where = QStringLiteral("WHERE %1 AND {typ} = %2").arg(kLive).arg(issued ? 2 : 1);
    // Without both dates the period filter and its binds are left out and the whole history is
    // listed.
    if (r.from && r.to) {
        where += QStringLiteral("\n  AND d.dok_datadok >= :od AND d.dok_datadok < :do");
        period(r, c, st.binds);
    }
    if (r.employeeId) {
        where += QStringLiteral("\n  AND d.dok_pracid = :prac");
        st.binds.emplace_back(QStringLiteral(":prac"), *r.employeeId);
    }
    const QString text = QStringLiteral("SELECT ") + columns.join(QStringLiteral(",\n       ")) + QLatin1Char('\n') + from +
                         where + QStringLiteral("\nORDER BY ") + order;
    auto statement = [&](bool walk) {
        QString sql = text;
        sql.replace(QLatin1String("{pracid}"), hint(QStringLiteral("d.dok_pracid"), walk))
            .replace(QLatin1String("{towid}"), hint(QStringLiteral("d.dok_towid"), walk))
            .replace(QLatin1String("{typ}"), hint(QStringLiteral("d.dok_typ"), walk));
        return sql;
    };
    // The hinted form is always the shown statement; the plain form becomes wholeSql only on an
    // embedded dialect.
    st.sql = statement(true);
    if (dialect.isEmbedded())
        st.wholeSql = statement(false);
    return st;
}

AnalysisStatement employeeTools(const AnalysisRequest &r)
{
    AnalysisStatement st;
    // The employee condition goes between the script's head and tail, so the head must end where
    // an AND clause can follow. Without an employee only a line break is inserted.
    const QString employee = r.employeeId ? QStringLiteral("\n AND p.prc_id = :prac\n") : QStringLiteral("\n");
    st.sql = r.toolsHead.trimmed() + employee + r.toolsTail.trimmed();
    // The faster whole-result form exists only when both of its script parts have text.
    if (!r.toolsWholeHead.trimmed().isEmpty() && !r.toolsWholeTail.trimmed().isEmpty())
        st.wholeSql = r.toolsWholeHead.trimmed() + employee + r.toolsWholeTail.trimmed();
    if (r.employeeId)
        st.binds.emplace_back(QStringLiteral(":prac"), *r.employeeId);
    return st;
}

// A sum per goods row (the goods index of the lines): the rows come as the goods are walked,
// without first summing the whole document table.
AnalysisStatement stockShortage(const AnalysisRequest &r)
{
    AnalysisStatement st;
    const QString goods = QStringLiteral("t.tow_id");
    const QString available = StockFigures::available(goods);
    // The arguments fill %1 with the available figure, %2 with the warehouse figure and %3 with
    // the held figure, not in the order they appear in the text.
    st.sql = QStringLiteral(
                 "SELECT ROW_NUMBER() OVER (ORDER BY t.tow_id) AS \"Lp\",\n"
                 "       RTRIM(t.tow_kod) AS \"Kod towaru\",\n"
                 "       t.tow_nazwa AS \"Nazwa towaru\",\n"
                 "       %2 AS \"Ilosc w magazynie\",\n"
                 "       %1 AS \"Dostępne\",\n"
                 "       %3 AS \"Ilosc wydana\",\n"
                 "       t.tow_min AS \"Ilosc min.\",\n"
                 "       t.tow_max AS \"Ilosc max.\",\n"
                 "       t.tow_min - %1 AS \"Ilość brakująca do min.\",\n"
                 "       CASE WHEN COALESCE(t.tow_max, 0) <= 0 THEN 0 ELSE t.tow_max - %1 END AS \"Ilość brakująca do max.\"\n"
                 "FROM towary t\n"
                 "WHERE t.tow_id > -1 AND %1 < t.tow_min")
                 .arg(available, StockFigures::warehouse(goods), StockFigures::held(goods));
    // Archived goods are left out unless the request asks for them; a null archive flag counts as
    // not archived.
    if (!r.archived)
        st.sql += QStringLiteral(" AND COALESCE(t.tow_archiwum, 0) = 0");
    st.sql += QStringLiteral("\nORDER BY t.tow_id");
    return st;
}

// Take-backs are credited to the oldest issues first, in (date, number, line) order, so the
// listed quantities of an employee add up to what the employee holds. One window pass over the
// item's lines of both types: per employee the take-backs come first, so what precedes an issue
// is every take-back and the older issues (issues are negative).
AnalysisStatement employeesWithGoods(const AnalysisRequest &r, const db::Dialect &dialect)
{
    AnalysisStatement st;
    // The lines of the one goods item come from its index, whatever the type index promises.
    const QString type = dialect.withoutIndex(QStringLiteral("d.dok_typ"));
    const QString order = QStringLiteral("p.prc_nazwisko, p.prc_Imie, p.prc_kod, p.prc_id, i.dok_datadok, i.dok_numer, i.dok_id");
    // The first line of each employee has no preceding rows, so its null running sum counts as 0.
    const QString credit = QStringLiteral("COALESCE(i.wczesniej, 0)");
    // Per employee the window orders take-backs (type 1, positive) before issues (type 2,
    // negative). Take-backs of 3 and issues of -2 then -4 give a first issue with credit 3, where
    // 3-2 = 1 is not below 0, so it is not listed. The second issue has credit 3-2 = 1, where 1-4
    // = -3 is listed as quantity 3. A negative credit counts as 0, so the whole issue is listed.
    st.sql = QStringLiteral(
                 "WITH i AS (\n"
                 "  SELECT d.dok_id, d.dok_pracid, d.dok_typ, d.dok_nrpelny, d.dok_numer, d.dok_datadok, d.dok_ilosc,\n"
                 "         SUM(d.dok_ilosc) OVER (PARTITION BY d.dok_pracid\n"
                 "                                ORDER BY d.dok_typ, d.dok_datadok, d.dok_numer, d.dok_id\n"
                 "                                ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) AS wczesniej\n"
                 "  FROM dokumenty d\n"
                 "  WHERE %1 AND %4 IN (1, 2) AND d.dok_towid = :tow)\n"
                 "SELECT ROW_NUMBER() OVER (ORDER BY %2) AS \"Lp\",\n"
                 "       p.prc_nazwisko AS \"Nazwisko pracownika\",\n"
                 "       p.prc_Imie AS \"Imię pracownika\",\n"
                 "       i.dok_nrpelny AS \"Dokument\",\n"
                 "       i.dok_datadok AS \"Data dokumentu\",\n"
                 "       -(CASE WHEN %3 > 0 THEN %3 ELSE 0 END + i.dok_ilosc) AS \"Ilość u pracownika\"\n"
                 "FROM i\n"
                 "JOIN pracownicy p ON p.prc_id = i.dok_pracid\n"
                 "WHERE i.dok_typ = 2 AND %3 + i.dok_ilosc < 0\n"
                 "ORDER BY %2")
                 .arg(kLive, order, credit, type);
    // Only the goods id is bound; the statement has no period and no employee filter.
    st.binds.emplace_back(QStringLiteral(":tow"), r.goodsId);
    return st;
}

QString sumWhen(const QString &condition, bool negative = false)
{
    // Negative puts a minus before the whole sum; a line that misses the condition adds 0.
    return QStringLiteral("%1SUM(CASE WHEN %2 THEN dok_ilosc ELSE 0 END)")
        .arg(negative ? QStringLiteral("-") : QString(), condition);
}

void goodsTexts(const AnalysisRequest &r, AnalysisStatement &st)
{
    // The texts are wrapped in % so LIKE matches them anywhere in the code or the name.
    st.binds.emplace_back(QStringLiteral(":kod"), QLatin1Char('%') + r.codeText + QLatin1Char('%'));
    st.binds.emplace_back(QStringLiteral(":nazwa"), QLatin1Char('%') + r.nameText + QLatin1Char('%'));
}

// A sum over the live lines of the goods row t that meet the condition, from the goods index of the lines.
QString lineSum(const QString &condition, bool negative = false)
{
    // A correlated subquery per goods row; COALESCE turns "no matching lines" into 0, so the sum
    // is never null.
    return QStringLiteral("(SELECT COALESCE(%1SUM(dok_ilosc), 0) FROM dokumenty"
                          " WHERE dok_towid = t.tow_id AND dok_status <> -1 AND (%2))")
        .arg(negative ? QStringLiteral("-") : QString(), condition);
}

// The goods rows in the grouped form's order (first the goods for which `first` holds, then the
// rest, each part by name) without summing every line first: the name index walked once for each
// part, the columns summed per row. The second part's numbers follow the count of the first,
// taken only when the walk reaches it.
QString nameWalks(const QStringList &columns, const QString &where, const QString &first)
{
    // lp is put before ROW_NUMBER, so the second part's numbers continue after the first's. With 5
    // goods in the first part, it numbers 1 to 5 and the second part 6, 7 and on.
    auto part = [&](const QString &lp, const QString &which) {
        return QStringLiteral("SELECT * FROM (\n"
                              "  SELECT %1ROW_NUMBER() OVER (ORDER BY t.tow_nazwa, t.tow_id) AS \"Lp\",\n"
                              "         %2\n"
                              "  FROM towary t\n"
                              "  WHERE %3 AND %4\n"
                              "  ORDER BY t.tow_nazwa, t.tow_id)")
            .arg(lp, columns.join(QStringLiteral(",\n         ")), where, which);
    };
    // Counts the first part with the same filter, so the offset matches the rows that part
    // returns.
    const QString firstCount = QStringLiteral("(SELECT COUNT(*) FROM towary t WHERE %1 AND %2) + ").arg(where, first);
    // The two parts split the goods on first and NOT first. The conditions passed here compare a
    // COALESCE'd sum, so they are never null and each goods row lands in exactly one part.
    return part(QString(), first) + QStringLiteral("\nUNION ALL\n") + part(firstCount, QStringLiteral("NOT ") + first);
}

// The same text filter as the grouped statements, for use in nameWalks.
const QString kGoodsTexts = QStringLiteral("t.tow_kod LIKE :kod AND t.tow_nazwa LIKE :nazwa");
// Receipts: type 3, and type 5 with a positive quantity.
const QString kReceipt = QStringLiteral("dok_typ = 3 OR (dok_typ = 5 AND dok_ilosc > 0)");

// The lines are summed once per goods item, status and type (the goods index with the date gives
// them in that order) into what lies before the period, within it and its positive part; the
// columns are put together from those few sums instead of a dozen conditions on every line.
AnalysisStatement goodsTurnover(const AnalysisRequest &r, const db::Connection &c)
{
    AnalysisStatement st;
    const QString before = QStringLiteral("dok_datadok < :od");
    const QString within = QStringLiteral("dok_datadok >= :od AND dok_datadok < :do");
    // Per goods item, status and type: the total, its positive part, the part before the period,
    // the part within it, and the positive part within it.
    const QStringList partial = {
        QStringLiteral("SUM(dok_ilosc) AS razem"),
        sumWhen(QStringLiteral("dok_ilosc > 0")) + QStringLiteral(" AS razem_plus"),
        sumWhen(before) + QStringLiteral(" AS przed"),
        sumWhen(within) + QStringLiteral(" AS okres"),
        sumWhen(within + QStringLiteral(" AND dok_ilosc > 0")) + QStringLiteral(" AS okres_plus"),
    };
    // Sums one partial column over the given types; negative flips the sign of the whole sum.
    auto byType = [](const QString &types, const QString &value, bool negative = false) {
        return QStringLiteral("%1SUM(CASE WHEN dok_typ %2 THEN %3 ELSE 0 END)")
            .arg(negative ? QStringLiteral("-") : QString(), types, value);
    };
    // Receipts: type 3 whole, type 5 its positive lines; scrapping: type 4, type 5 its negative lines.
    const QStringList sums = {
        byType(QStringLiteral("= 3"), QStringLiteral("razem")) + QStringLiteral(" AS przyjeto3"),
        QStringLiteral("SUM(CASE dok_typ WHEN 3 THEN razem WHEN 5 THEN razem_plus ELSE 0 END) AS zakupiono"),
        byType(QStringLiteral("IN (3, 4, 5)"), QStringLiteral("przed")) + QStringLiteral(" AS obieg_pocz"),
        QStringLiteral("SUM(przed) AS dostepne_pocz"),
        byType(QStringLiteral("IN (1, 2)"), QStringLiteral("przed"), true) + QStringLiteral(" AS prac_pocz"),
        byType(QStringLiteral("= 1"), QStringLiteral("okres")) + QStringLiteral(" AS przyjeto"),
        byType(QStringLiteral("= 2"), QStringLiteral("okres"), true) + QStringLiteral(" AS wydano"),
        QStringLiteral("SUM(CASE dok_typ WHEN 3 THEN okres WHEN 5 THEN okres_plus ELSE 0 END) AS zakupiono_okres"),
        QStringLiteral("-SUM(CASE dok_typ WHEN 4 THEN okres WHEN 5 THEN okres - okres_plus ELSE 0 END) AS zniszczono"),
        byType(QStringLiteral("IN (3, 4, 5)"), QStringLiteral("przed + okres")) + QStringLiteral(" AS obieg_kon"),
        QStringLiteral("SUM(przed + okres) AS dostepne_kon"),
        byType(QStringLiteral("IN (1, 2)"), QStringLiteral("przed + okres"), true) + QStringLiteral(" AS prac_kon"),
    };
    // Goods with any type 3 receipt come first, then the rest, each part by name; Lp follows the
    // same key.
    const QString order = QStringLiteral("CASE WHEN COALESCE(s.przyjeto3, 0) > 0 THEN 0 ELSE 1 END, t.tow_nazwa, t.tow_id");
    st.sql = QStringLiteral(
                 "SELECT ROW_NUMBER() OVER (ORDER BY %1) AS \"Lp\",\n"
                 "       RTRIM(t.tow_kod) AS \"Kod towaru\",\n"
                 "       t.tow_nazwa AS \"Nazwa towaru\",\n"
                 "       COALESCE(s.zakupiono, 0) AS \"Razem zakupiono\",\n"
                 "       COALESCE(s.obieg_pocz, 0) AS \"W obiegu na pocz.\",\n"
                 "       COALESCE(s.dostepne_pocz, 0) AS \"Dostępne na pocz.\",\n"
                 "       COALESCE(s.prac_pocz, 0) AS \"U pracownika na pocz.\",\n"
                 "       COALESCE(s.przyjeto, 0) AS \"Przyjęto w okresie\",\n"
                 "       COALESCE(s.wydano, 0) AS \"Wydano w okresie\",\n"
                 "       COALESCE(s.zakupiono_okres, 0) AS \"Zakupiono w okresie\",\n"
                 "       COALESCE(s.zniszczono, 0) AS \"Zniszczonych w okresie\",\n"
                 "       COALESCE(s.obieg_kon, 0) AS \"W obiegu na koniec\",\n"
                 "       COALESCE(s.dostepne_kon, 0) AS \"Dostępne na koniec\",\n"
                 "       COALESCE(s.prac_kon, 0) AS \"U pracownika na koniec\"\n"
                 "FROM towary t\n"
                 "LEFT JOIN (SELECT dok_towid,\n"
                 "                  %2\n"
                 "           FROM (SELECT dok_towid, dok_typ,\n"
                 "                        %3\n"
                 "                 FROM dokumenty\n"
                 "                 WHERE dok_status <> -1\n"
                 "                 GROUP BY dok_towid, dok_status, dok_typ) g\n"
                 "           GROUP BY dok_towid) s ON s.dok_towid = t.tow_id\n"
                 "WHERE t.tow_kod LIKE :kod AND t.tow_nazwa LIKE :nazwa\n"
                 "ORDER BY %1")
                 .arg(order, sums.join(QStringLiteral(",\n                  ")),
                      partial.join(QStringLiteral(",\n                        ")));
    // Period binds need both dates, and the goods text binds are always added.
    period(r, c, st.binds);
    goodsTexts(r, st);
    if (c.dialect().isEmbedded()) {
        const QString before = QStringLiteral("dok_datadok < :od");
        const QString within = QStringLiteral("dok_datadok >= :od AND dok_datadok < :do");
        // "Up to the end" is everything before :do, the same boundary as the grouped statement's
        // before + within.
        const QString upToEnd = QStringLiteral("dok_datadok < :do");
        const QString warehouse = QStringLiteral("dok_typ IN (3, 4, 5)");
        const QString lending = QStringLiteral("dok_typ IN (1, 2)");
        auto both = [](const QString &a, const QString &b) { return QStringLiteral("(%1) AND (%2)").arg(a, b); };
        const QStringList columns = {
            QStringLiteral("RTRIM(t.tow_kod) AS \"Kod towaru\""),
            QStringLiteral("t.tow_nazwa AS \"Nazwa towaru\""),
            lineSum(kReceipt) + QStringLiteral(" AS \"Razem zakupiono\""),
            lineSum(both(warehouse, before)) + QStringLiteral(" AS \"W obiegu na pocz.\""),
            lineSum(before) + QStringLiteral(" AS \"Dostępne na pocz.\""),
            lineSum(both(lending, before), true) + QStringLiteral(" AS \"U pracownika na pocz.\""),
            lineSum(both(QStringLiteral("dok_typ = 1"), within)) + QStringLiteral(" AS \"Przyjęto w okresie\""),
            lineSum(both(QStringLiteral("dok_typ = 2"), within), true) + QStringLiteral(" AS \"Wydano w okresie\""),
            lineSum(both(kReceipt, within)) + QStringLiteral(" AS \"Zakupiono w okresie\""),
            lineSum(both(QStringLiteral("dok_typ = 4 OR (dok_typ = 5 AND dok_ilosc < 0)"), within), true) +
                QStringLiteral(" AS \"Zniszczonych w okresie\""),
            lineSum(both(warehouse, upToEnd)) + QStringLiteral(" AS \"W obiegu na koniec\""),
            lineSum(upToEnd) + QStringLiteral(" AS \"Dostępne na koniec\""),
            lineSum(both(lending, upToEnd), true) + QStringLiteral(" AS \"U pracownika na koniec\""),
        };
        // std::exchange moves the grouped statement to wholeSql and makes the name walks the shown
        // statement. The first-part test, a type 3 sum above 0, is the same split as the grouped
        // statement's order.
        st.wholeSql = std::exchange(st.sql, nameWalks(columns, kGoodsTexts, lineSum(QStringLiteral("dok_typ = 3")) +
                                                                               QStringLiteral(" > 0")));
    }
    return st;
}

AnalysisStatement stockValue(const AnalysisRequest &r, const db::Dialect &dialect)
{
    AnalysisStatement st;
    // zakupiono is used only for this order: goods with receipts first, then by name.
    const QString order = QStringLiteral("CASE WHEN COALESCE(s.zakupiono, 0) > 0 THEN 0 ELSE 1 END, t.tow_nazwa, t.tow_id");
    st.sql = QStringLiteral(
                 "SELECT ROW_NUMBER() OVER (ORDER BY %1) AS \"Lp\",\n"
                 "       RTRIM(t.tow_kod) AS \"Kod towaru\",\n"
                 "       t.tow_nazwa AS \"Nazwa towaru\",\n"
                 "       COALESCE(s.magazyn, 0) AS \"Ilość w magazynie\",\n"
                 "       %2 AS \"Cena\",\n"
                 "       %3 AS \"Wartość\"\n"
                 "FROM towary t\n"
                 "LEFT JOIN (SELECT dok_towid,\n"
                 "                  %4 AS magazyn,\n"
                 "                  %5 AS zakupiono\n"
                 "           FROM dokumenty\n"
                 "           WHERE dok_status <> -1\n"
                 "           GROUP BY dok_towid) s ON s.dok_towid = t.tow_id\n"
                 "WHERE t.tow_kod LIKE :kod AND t.tow_nazwa LIKE :nazwa\n"
                 "ORDER BY %1")
                 .arg(order, dialect.decimal(QStringLiteral("COALESCE(t.tow_Cena, 0)"), 15, 2),
                      dialect.decimal(QStringLiteral("COALESCE(t.tow_Cena, 0) * COALESCE(s.magazyn, 0)"), 15, 2),
                      sumWhen(QStringLiteral("dok_typ IN (3, 4, 5)")),
                      sumWhen(QStringLiteral("(dok_typ = 3 OR (dok_typ = 5 AND dok_ilosc > 0))")));
    st.decimalColumns = {QStringLiteral("Cena"), QStringLiteral("Wartość")};
    goodsTexts(r, st);
    if (dialect.isEmbedded()) {
        // The same warehouse subquery text feeds both the quantity and the value, so the embedded
        // form gets two subqueries per row.
        const QString warehouse = lineSum(QStringLiteral("dok_typ IN (3, 4, 5)"));
        const QStringList columns = {
            QStringLiteral("RTRIM(t.tow_kod) AS \"Kod towaru\""),
            QStringLiteral("t.tow_nazwa AS \"Nazwa towaru\""),
            warehouse + QStringLiteral(" AS \"Ilość w magazynie\""),
            dialect.decimal(QStringLiteral("COALESCE(t.tow_Cena, 0)"), 15, 2) + QStringLiteral(" AS \"Cena\""),
            dialect.decimal(QStringLiteral("COALESCE(t.tow_Cena, 0) * ") + warehouse, 15, 2) + QStringLiteral(" AS \"Wartość\""),
        };
        // As in goodsTurnover, the grouped form becomes wholeSql and the per-row walks become sql;
        // receipts here are kReceipt, as in the grouped zakupiono.
        st.wholeSql = std::exchange(st.sql, nameWalks(columns, kGoodsTexts, lineSum(kReceipt) + QStringLiteral(" > 0")));
    }
    return st;
}

// Grouped by goods id: an item renamed between an issue and its return is one row, named as now.
AnalysisStatement employeeOutstanding(const AnalysisRequest &r, const db::Dialect &dialect)
{
    AnalysisStatement st;
    // The current goods name when the goods row exists; otherwise the largest name stored on the
    // lines, through the LEFT JOIN.
    const QString name = QStringLiteral("COALESCE(t.tow_nazwa, MAX(d.dok_townazwa))");
    const QString order =
        dialect.collated(name) + QStringLiteral(", p.prc_nazwisko, p.prc_Imie, p.prc_id, d.dok_towid");
    // Issues are negative, so an issue of 5 and a return of 3 give SUM -2: the HAVING keeps the
    // row, and it is shown as quantity 2.
    st.sql = QStringLiteral(
                 "SELECT ROW_NUMBER() OVER (ORDER BY %1) AS \"Lp\",\n"
                 "       %2 AS \"Nazwisko i imię\",\n"
                 "       COALESCE(RTRIM(t.tow_kod), MAX(d.dok_towkod)) AS \"Kod towaru\",\n"
                 "       %3 AS \"Nazwa towaru\",\n"
                 "       -SUM(d.dok_ilosc) AS \"Ilość\"\n"
                 "FROM dokumenty d\n"
                 "JOIN pracownicy p ON p.prc_id = d.dok_pracid\n"
                 "LEFT JOIN towary t ON t.tow_id = d.dok_towid\n"
                 "WHERE %4 AND d.dok_typ IN (1, 2) AND d.dok_pracid = :prac\n"
                 "GROUP BY d.dok_towid, t.tow_kod, t.tow_nazwa, p.prc_id, p.prc_nazwisko, p.prc_Imie\n"
                 "HAVING SUM(d.dok_ilosc) < 0\n"
                 "ORDER BY %1")
                 .arg(order, employeeName(dialect), name, kLive);
    // Binds -1 when the request carries no employee.
    st.binds.emplace_back(QStringLiteral(":prac"), r.employeeId.value_or(-1));
    return st;
}

} // namespace

QStringList titles()
{
    // Eight titles in a fixed list order.
    return {
        QStringLiteral("Zestawienie wypożyczonych pracownikowi towarów ( historycznie)"),
        QStringLiteral("Zestawienie przyjętych od pracownika towarów ( historycznie )"),
        QStringLiteral("Pracownik - lista posiadanych narzędzi"),
        QStringLiteral("Braki zasobów magazynowych (na aktualny dzień)"),
        QStringLiteral("Analiza pracowników z danym towarem"),
        QStringLiteral("Towary - zestawienie obrotów za okres"),
        QStringLiteral("Wartość magazynu"),
        QStringLiteral("Pracownik - sumaryczna lista nieoddanych narzędzi"),
    };
}

QString employeeToolsHeadFile(const db::Dialect &dialect)
{
    // Script paths sit under data/ in the dialect's own script folder and are resolved by
    // ProgramFolder.
    return ProgramFolder::file(QStringLiteral("data/%1/AN1800.dat").arg(dialect.scriptFolder()));
}

QString employeeToolsTailFile(const db::Dialect &dialect)
{
    return ProgramFolder::file(QStringLiteral("data/%1/AN1800B.dat").arg(dialect.scriptFolder()));
}

QString employeeToolsWholeHeadFile(const db::Dialect &dialect)
{
    return ProgramFolder::file(QStringLiteral("data/%1/AN1800C.dat").arg(dialect.scriptFolder()));
}

QString employeeToolsWholeTailFile(const db::Dialect &dialect)
{
    return ProgramFolder::file(QStringLiteral("data/%1/AN1800D.dat").arg(dialect.scriptFolder()));
}

void readEmployeeTools(AnalysisRequest &r, const db::Dialect &dialect)
{
    // The head and tail are required: readStatementFile throws when either cannot be read.
    r.toolsHead = readStatementFile(employeeToolsHeadFile(dialect));
    r.toolsTail = readStatementFile(employeeToolsTailFile(dialect));
    // Cleared first so whole parts from an earlier request do not survive when the files are
    // absent.
    r.toolsWholeHead.clear();
    r.toolsWholeTail.clear();
    const QString wholeHead = employeeToolsWholeHeadFile(dialect), wholeTail = employeeToolsWholeTailFile(dialect);
    // The whole-result pair is read only when both files exist; otherwise the tools analysis has
    // no wholeSql.
    if (QFile::exists(wholeHead) && QFile::exists(wholeTail)) {
        r.toolsWholeHead = readStatementFile(wholeHead);
        r.toolsWholeTail = readStatementFile(wholeTail);
    }
}

QString readStatementFile(const QString &path)
{
    QFile file(path);
    // An unopenable file becomes an AppError naming the path.
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Nie można odczytać pliku %1").arg(path));
    const QByteArray bytes = file.readAll();
    // encodingForData detects a byte order mark; without one the text is decoded as UTF-8.
    const auto bom = QStringConverter::encodingForData(bytes);
    QStringDecoder decode(bom.value_or(QStringConverter::Utf8));
    QString text = decode(bytes);
    // A leading U+FEFF left by the decoding is dropped so it cannot end up in front of the SQL.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList kept;
    // Drops only whole lines whose trimmed text starts with "--"; a comment after code on the same
    // line stays.
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("--")))
            kept << line;
    return kept.join(QLatin1Char('\n'));
}

AnalysisStatement build(const AnalysisRequest &r, const db::Connection &connection)
{
    const db::Dialect &dialect = connection.dialect();
    // Dispatches on the kind; an unknown kind throws an AppError asking the user to choose an
    // analysis.
    switch (r.kind) {
    case akIssuedToEmployee:
        return issuedOrReceived(r, connection, true);
    case akReceivedFromEmployee:
        return issuedOrReceived(r, connection, false);
    case akEmployeeTools:
        return employeeTools(r);
    case akStockShortage:
        return stockShortage(r);
    case akEmployeesWithGoods:
        return employeesWithGoods(r, dialect);
    case akGoodsTurnover:
        return goodsTurnover(r, connection);
    case akStockValue:
        return stockValue(r, dialect);
    case akEmployeeOutstanding:
        return employeeOutstanding(r, dialect);
    default:
        throw AppError(QStringLiteral("Proszę wybrać analizę."));
    }
}

} // namespace AnalysisQuery
