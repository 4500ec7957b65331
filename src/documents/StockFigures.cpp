/*
 * Builds the stock figures of goods items in two matching forms: SQL scalar subqueries over the
 * dokumenty table, and the same sums over an in-memory list of StockLine. Both forms leave out
 * lines with status -1. Lending figures are negated so that negative lending lines count as pieces
 * held. The goods, employee and document arguments are pasted into the SQL text as given, so a
 * caller passes a column name or a bound parameter name, not a value.
 */
#include "documents/StockFigures.h"

namespace StockFigures {

QString available(const QString &g)
{
    return QStringLiteral("(SELECT COALESCE(SUM(dok_ilosc),0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = %1)")
        .arg(g);
}

QString warehouse(const QString &g)
{
    return QStringLiteral("(SELECT COALESCE(SUM(dok_ilosc),0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = %1 "
                          "AND dok_typ IN (3, 4, 5))")
        .arg(g);
}

QString held(const QString &g)
{
    // Lending lines of types 1 and 2 are summed, then negated. For example, lines of -5 and +2
    // give a held figure of 3.
    return QStringLiteral("(SELECT COALESCE(-SUM(dok_ilosc),0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = %1 "
                          "AND dok_typ IN (1, 2))")
        .arg(g);
}

QString heldByEmployee(const QString &g, const QString &e)
{
    return QStringLiteral("(SELECT COALESCE(-SUM(dok_ilosc),0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = %1 "
                          "AND dok_typ IN (1, 2) AND dok_pracid = %2)")
        .arg(g, e);
}

QString availableOutsideDocument(const QString &g, const QString &doc)
{
    // The document is matched on its full number only, so every line carrying that full number is
    // left out, whatever its type.
    return QStringLiteral("(SELECT COALESCE(SUM(dok_ilosc),0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = %1 "
                          "AND dok_nrpelny <> %2)")
        .arg(g, doc);
}

QString heldByEmployeeOutsideDocument(const QString &g, const QString &e, const QString &doc)
{
    return QStringLiteral("(SELECT COALESCE(-SUM(dok_ilosc),0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = %1 "
                          "AND dok_typ IN (1, 2) AND dok_pracid = %2 AND dok_nrpelny <> %3)")
        .arg(g, e, doc);
}

QString totalsByGoods()
{
    // CASE inside a single GROUP BY yields all three figures in one scan of the table. A goods
    // item with no live lines gets no row, so a join on this table needs COALESCE to read its
    // figures as 0.
    return QStringLiteral("(SELECT dok_towid,\n"
                          "        SUM(dok_ilosc) AS %1,\n"
                          "        SUM(CASE WHEN dok_typ IN (3, 4, 5) THEN dok_ilosc ELSE 0 END) AS %2,\n"
                          "        -SUM(CASE WHEN dok_typ IN (1, 2) THEN dok_ilosc ELSE 0 END) AS %3\n"
                          "   FROM dokumenty WHERE dok_status <> -1 GROUP BY dok_towid)")
        .arg(QLatin1String(TotalAvailable), QLatin1String(TotalWarehouse), QLatin1String(TotalHeld));
}

} // namespace StockFigures

namespace StockFigures {
namespace {
// Sum of the live lines of one goods item that pass the filter.
template <typename Filter>
int sumOf(const QList<StockLine> &lines, int goodsId, Filter keep)
{
    // editState is never consulted, just as the SQL forms do not filter on dok_dousuniecia. Lines
    // in any pending-edit state therefore count.
    int sum = 0;
    for (const StockLine &l : lines)
        if (l.status != -1 && l.goodsId == goodsId && keep(l))
            sum += l.quantity;
    return sum;
}
// Matches the SQL condition dok_typ IN (1, 2).
bool lendingType(const StockLine &l) { return l.type == 1 || l.type == 2; }
} // namespace

int available(const QList<StockLine> &lines, int goodsId)
{
    return sumOf(lines, goodsId, [](const StockLine &) { return true; });
}

int warehouse(const QList<StockLine> &lines, int goodsId)
{
    // The range 3 to 5 matches dok_typ IN (3, 4, 5) in the SQL forms.
    return sumOf(lines, goodsId, [](const StockLine &l) { return l.type >= 3 && l.type <= 5; });
}

int held(const QList<StockLine> &lines, int goodsId) { return -sumOf(lines, goodsId, lendingType); }

int heldByEmployee(const QList<StockLine> &lines, int goodsId, int employeeId)
{
    return -sumOf(lines, goodsId, [employeeId](const StockLine &l) { return lendingType(l) && l.employeeId == employeeId; });
}

} // namespace StockFigures
