/*
 * Builds the stock figures in three forms: SQL subqueries that sum one goods item's live lines, a
 * grouped table of totals for all goods, and in-memory sums over StockLine lists that follow the
 * same rules. Available sums every live line, warehouse sums types 3 to 5, and held negates the
 * sum of types 1 and 2, optionally for one employee. WriteGuard reads the figures a write may
 * lower, once before the write under the locking read and again after it. It reports those that
 * went below zero; shortfallReport turns the report into the user's message, and
 * refusableTransaction rolls back a write that returns a refusal.
 */
#include "ledger/StockFigures.h"

#include <QSqlQuery>

namespace StockFigures {

QString available(const QString &g)
{
    // The argument is SQL text inserted as it is (a parameter such as :towId or a column of the
    // outer query). The CAST makes the sum 64-bit, and COALESCE gives 0 for an item with no live
    // lines.
    return QStringLiteral("(SELECT COALESCE(SUM(CAST(dok_ilosc AS BIGINT)),0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = %1)")
        .arg(g);
}

QString warehouse(const QString &g)
{
    return QStringLiteral("(SELECT COALESCE(SUM(CAST(dok_ilosc AS BIGINT)),0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = %1 "
                          "AND dok_typ IN (3, 4, 5))")
        .arg(g);
}

QString held(const QString &g)
{
    // Lending lines are negated. Example: a DWT of 5 is stored as -5 and a DPT of 2 as +2, so held
    // is -(-5 + 2) = 3.
    return QStringLiteral("(SELECT COALESCE(-SUM(CAST(dok_ilosc AS BIGINT)),0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = %1 "
                          "AND dok_typ IN (1, 2))")
        .arg(g);
}

QString heldByEmployee(const QString &g, const QString &e)
{
    return QStringLiteral("(SELECT COALESCE(-SUM(CAST(dok_ilosc AS BIGINT)),0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = %1 "
                          "AND dok_typ IN (1, 2) AND dok_pracid = %2)")
        .arg(g, e);
}

QString availableOutsideDocument(const QString &g, const QString &doc)
{
    // Lines whose full number equals the given expression are left out, so that a stored
    // document's own lines do not count.
    return QStringLiteral("(SELECT COALESCE(SUM(CAST(dok_ilosc AS BIGINT)),0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = %1 "
                          "AND dok_nrpelny <> %2)")
        .arg(g, doc);
}

QString heldByEmployeeOutsideDocument(const QString &g, const QString &e, const QString &doc)
{
    return QStringLiteral("(SELECT COALESCE(-SUM(CAST(dok_ilosc AS BIGINT)),0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = %1 "
                          "AND dok_typ IN (1, 2) AND dok_pracid = %2 AND dok_nrpelny <> %3)")
        .arg(g, e, doc);
}

// Each flag set in totals adds one summed column under its alias; with no flag set, only dok_towid
// is selected. The figures match the per-item subqueries, grouped in one pass over the live lines.
QString totalsByGoods(int totals)
{
    QString columns;
    auto add = [&](int which, const char *sum, const char *name) {
        if (totals & which)
            columns += QStringLiteral(",\n        %1 AS %2").arg(QLatin1String(sum), QLatin1String(name));
    };
    add(TotalsOfAvailable, "SUM(CAST(dok_ilosc AS BIGINT))", TotalAvailable);
    add(TotalsOfWarehouse, "SUM(CASE WHEN dok_typ IN (3, 4, 5) THEN CAST(dok_ilosc AS BIGINT) ELSE 0 END)", TotalWarehouse);
    add(TotalsOfHeld, "-SUM(CASE WHEN dok_typ IN (1, 2) THEN CAST(dok_ilosc AS BIGINT) ELSE 0 END)", TotalHeld);
    // The employee column (never null) read keeps the planner on the narrow goods index of the lines
    // (goods, status, type, employee, quantity) instead of the wider one that holds the date.
    return QStringLiteral("(SELECT dok_towid%1\n   FROM dokumenty WHERE dok_status <> -1 AND dok_pracid IS NOT NULL"
                          " GROUP BY dok_towid)")
        .arg(columns);
}

} // namespace StockFigures

namespace StockFigures {
namespace {
// Sum of the live lines of one goods item that pass the filter.
template <typename Filter>
qint64 sumOf(const QList<StockLine> &lines, int goodsId, Filter keep)
{
    // Cancelled lines (status -1) are skipped, as in the SQL figures.
    qint64 sum = 0;
    for (const StockLine &l : lines)
        if (l.status != -1 && l.goodsId == goodsId && keep(l))
            sum += l.quantity;
    return sum;
}
bool lendingType(const StockLine &l) { return l.type == 1 || l.type == 2; }
} // namespace

qint64 available(const QList<StockLine> &lines, int goodsId)
{
    return sumOf(lines, goodsId, [](const StockLine &) { return true; });
}

qint64 warehouse(const QList<StockLine> &lines, int goodsId)
{
    // Types 3 to 5 make up the warehouse figure, as with IN (3, 4, 5) in the SQL.
    return sumOf(lines, goodsId, [](const StockLine &l) { return l.type >= 3 && l.type <= 5; });
}

qint64 held(const QList<StockLine> &lines, int goodsId) { return -sumOf(lines, goodsId, lendingType); }

qint64 heldByEmployee(const QList<StockLine> &lines, int goodsId, int employeeId)
{
    return -sumOf(lines, goodsId, [employeeId](const StockLine &l) { return lendingType(l) && l.employeeId == employeeId; });
}

} // namespace StockFigures

namespace StockFigures {

namespace {

// Today's figure of one goods item: available, or held by one employee when employeeId is given.
QString figureStatement(bool heldByOne, const QString &lockHint)
{
    // An empty lockHint gives a plain read. With an employee the statement needs :pracId as well
    // as :towId.
    return heldByOne ? QStringLiteral("SELECT COALESCE(-SUM(CAST(dok_ilosc AS BIGINT)),0) FROM dokumenty%1 "
                                      "WHERE dok_status <> -1 AND dok_towid = :towId "
                                      "AND dok_typ IN (1, 2) AND dok_pracid = :pracId")
                           .arg(lockHint)
                     : QStringLiteral("SELECT COALESCE(SUM(CAST(dok_ilosc AS BIGINT)),0) FROM dokumenty%1 "
                                      "WHERE dok_status <> -1 AND dok_towid = :towId")
                           .arg(lockHint);
}

// DWT (2) and DRT (4) are the issuing types.
bool issuing(int type) { return type == 2 || type == 4; }

// Thrown to roll a refused write back; carries the refusal to the caller of the transaction.
class RefusedWrite : public AppError {
public:
    // The refusal's text also serves as the AppError message.
    explicit RefusedWrite(const WriteRefusal &refusal) : AppError(refusal.text), refusal(refusal) {}
    WriteRefusal refusal;
};

} // namespace

// The figures are chosen from the lines that linesCondition selects, with its binds;
// stock-difference lines are left out. Rows are grouped by goods item and by holder: the employee
// for lending types, else 0. Each goods item gets one available figure (employee 0), guarded
// against repeats because an item can come back in several rows, one per holder. Each row with a
// holder adds a held figure for that employee. MIN(dok_typ) is the document's single type.
WriteGuard::WriteGuard(const db::Connection &connection, const QString &linesCondition, const db::Binds &binds)
    : m_connection(connection)
{
    // One document has one type; a stock-difference document is never refused, so it has no figures.
    const QString holder = QStringLiteral("CASE WHEN dok_typ IN (1, 2) THEN dok_pracid ELSE 0 END");
    auto q = connection.exec(QStringLiteral("SELECT MIN(dok_typ), dok_towid, MAX(dok_townazwa), %1 "
                                                 "FROM dokumenty WHERE dok_typ <> 5 AND (%2) "
                                                 "GROUP BY dok_towid, %1 ORDER BY dok_towid")
                                      .arg(holder, linesCondition),
                                  binds);
    while (q.next()) {
        const Figure available{q.value(0).toInt(), q.value(1).toInt(), 0, q.value(2).toString().trimmed(), 0};
        const bool known = std::any_of(m_figures.cbegin(), m_figures.cend(), [&](const Figure &f) {
            return f.goodsId == available.goodsId && f.employeeId == 0;
        });
        if (!known)
            m_figures.append(available);
        // A holder of 0 (a non-lending type) adds no held figure.
        if (const int employee = q.value(3).toInt()) {
            Figure held = available;
            held.employeeId = employee;
            m_figures.append(held);
        }
    }
    // The before values are read under the locking read.
    for (Figure &f : m_figures)
        f.before = read(f, true);
}

qint64 WriteGuard::read(const Figure &figure, bool locking) const
{
    db::Binds binds{{QStringLiteral(":towId"), figure.goodsId}};
    if (figure.employeeId != 0)
        binds.emplace_back(QStringLiteral(":pracId"), figure.employeeId);
    const QString hint = locking ? m_connection.dialect().lockingReadHint() : QString();
    return m_connection.scalar(figureStatement(figure.employeeId != 0, hint), binds).toLongLong();
}

// The after values are read without locking. A figure is reported only when it ends below zero and
// below its before value. Example: before 3, after -1 is reported; before -2, after -2 is skipped;
// before -2, after -4 is reported.
QList<Shortfall> WriteGuard::shortfalls() const
{
    QList<Shortfall> out;
    for (const Figure &f : m_figures) {
        const qint64 after = read(f, false);
        // A figure that was below zero already is not this write's doing unless the write lowers it further.
        if (after >= 0 || after >= f.before)
            continue;
        // An available figure uses the issue wording when the type issues (2 or 4). A held figure
        // uses the take-back wording when the type is 1.
        ShortfallKind kind;
        if (f.employeeId == 0)
            kind = issuing(f.type) ? ShortfallKind::AvailableByIssue : ShortfallKind::AvailableGone;
        else
            kind = f.type == 1 ? ShortfallKind::HeldByTakeBack : ShortfallKind::HeldReturned;
        out.append({kind, f.goodsId, f.goodsName, f.employeeId, after});
    }
    return out;
}

QString itemReport(const QString &heading, const QList<std::pair<QString, qint64>> &items, const QString &itemText,
                   const QString &closing)
{
    // Example line: name + " - o " + "3" + " sztuk.\n"; the closing follows the last item.
    QString report = heading;
    for (const auto &[name, count] : items)
        report += name + itemText + QString::number(count) + QStringLiteral(" sztuk.\n");
    return report + closing;
}

std::optional<WriteRefusal> shortfallReport(const QList<Shortfall> &shortfalls)
{
    struct Wording {
        ShortfallKind kind;
        const char *heading;
        const char *itemText;
        const char *closing;
        const char *caption;
    };
    // The kinds are reported in this array's order.
    static const Wording wordings[] = {
        {ShortfallKind::AvailableByIssue, "Nie ma tylu dostępnych towarów:\n", " - jest mniej o ",
         "Zmniejsz ilość wydanych towarów.", "Brak dostępnych towarów"},
        {ShortfallKind::AvailableGone, "Część tych towarów została już wydana z magazynu:\n", " - zabrakłoby ",
         "Dostępna ilość nie może spaść poniżej zera.", "Brak dostępnych towarów"},
        {ShortfallKind::HeldByTakeBack, "Pracownikowi wydano mniej towarów:\n", " - o ",
         "Zmniejsz ilość przyjętych towarów.", "Pracownikowi wydano mniej towarów"},
        {ShortfallKind::HeldReturned, "Pracownik zwrócił już część tych towarów:\n", " - zabrakłoby ",
         "Ilość u pracownika nie może spaść poniżej zera.", "Pracownikowi wydano mniej towarów"},
    };
    std::optional<WriteRefusal> refusal;
    for (const Wording &w : wordings) {
        QList<std::pair<QString, qint64>> items;
        for (const Shortfall &s : shortfalls)
            if (s.kind == w.kind)
                items.append({s.goodsName, -s.after});
        if (items.isEmpty())
            continue;
        const QString report = itemReport(QString::fromUtf8(w.heading), items, QString::fromUtf8(w.itemText),
                                          QString::fromUtf8(w.closing));
        // The first kind that has items sets the caption and icon; each later kind's report is
        // appended after a blank line. With no shortfalls the result is nullopt.
        if (refusal)
            refusal->text += QStringLiteral("\n\n") + report;
        else
            refusal = WriteRefusal{report, QString::fromUtf8(w.caption), MsgIcon::Warning};
    }
    return refusal;
}

std::optional<WriteRefusal> refusableTransaction(const db::Connection &connection,
                                                 const std::function<std::optional<WriteRefusal>()> &write)
{
    std::optional<WriteRefusal> refusal;
    try {
        connection.transaction([&] {
            refusal = write();
            // Throwing makes transaction() roll the write back; the refusal itself is kept in the
            // local variable.
            if (refusal)
                throw RefusedWrite(*refusal);
        });
    } catch (const RefusedWrite &) {
        // Inside a caller's transaction only the caller's rollback undoes this write.
        if (connection.inTransaction())
            throw;
    }
    // The result is nullopt when write() returns no refusal and the transaction completes;
    // otherwise it is the refusal, after the rollback.
    return refusal;
}

} // namespace StockFigures
