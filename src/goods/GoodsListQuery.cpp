#include "goods/GoodsListQuery.h"

#include "common/AppError.h"
#include "common/MessageKinds.h"
#include "common/TypedFigures.h"
#include "ledger/DocumentTypes.h"
#include "ledger/StockFigures.h"

#include <limits>

namespace F = GoodsListFields;

namespace {

// The three figures of the current goods row in the chosen shape; in the grouped shape each
// figure read marks its sum as needed in the pass over the lines.
struct Figures {
    GoodsListQuery::Shape shape;
    int totals = 0;

    QString available() { return figure(StockFigures::TotalsOfAvailable); }
    QString warehouse() { return figure(StockFigures::TotalsOfWarehouse); }
    QString held() { return figure(StockFigures::TotalsOfHeld); }
    // The condition that a figure is above zero. Grouped, on the sum itself: an item without
    // lines fails it as its 0 would, and the planner may then join the sums to the goods as a
    // plain join, walking the sums and reading each goods row by its key.
    QString positive(int which)
    {
        if (shape == GoodsListQuery::Shape::PerRow)
            return figure(which) + QStringLiteral(" > 0");
        totals |= which;
        return QStringLiteral("s.%1 > 0").arg(QLatin1String(column(which)));
    }

private:
    static const char *column(int which)
    {
        return which == StockFigures::TotalsOfAvailable   ? StockFigures::TotalAvailable
               : which == StockFigures::TotalsOfWarehouse ? StockFigures::TotalWarehouse
                                                          : StockFigures::TotalHeld;
    }
    QString figure(int which)
    {
        const QString goods = QStringLiteral("tow_id");
        if (shape == GoodsListQuery::Shape::PerRow) {
            switch (which) {
            case StockFigures::TotalsOfAvailable: return StockFigures::available(goods);
            case StockFigures::TotalsOfWarehouse: return StockFigures::warehouse(goods);
            default: return StockFigures::held(goods);
            }
        }
        totals |= which;
        return QStringLiteral("COALESCE(s.%1, 0)").arg(QLatin1String(column(which)));
    }
};

// What a field sorts by: the column itself where the field only trims or defaults it, so
// that the column's collation (and index) applies; else the field's alias.
QString sortKey(const QString &field)
{
    if (field == F::Code)
        return QStringLiteral("tow_kod");
    if (field == F::Name)
        return QStringLiteral("tow_nazwa");
    if (field == F::Ean)
        return QStringLiteral("tow_Ean");
    return QLatin1Char('"') + field + QLatin1Char('"');
}

// Every field of the statement, in its order.
const QStringList &statementFields()
{
    static const QStringList fields{F::Code, F::Name,   F::HeldByEmployee, F::Warehouse, F::Available, F::Held,
                                    F::Min,  F::Max,    F::Ean,            F::Rack,      F::Shelf,     F::Column,
                                    F::Status, F::Id,   F::Price,          F::EntryDate, F::Number};
    return fields;
}

// The expression of a field in the select list.
QString expression(const QString &field, Figures &fig, const QString &holder)
{
    if (field == F::Code)
        return QStringLiteral("rtrim(tow_kod)");
    if (field == F::Name)
        return QStringLiteral("tow_nazwa");
    if (field == F::HeldByEmployee)
        return holder;
    if (field == F::Warehouse)
        return fig.warehouse();
    if (field == F::Available)
        return fig.available();
    if (field == F::Held)
        return fig.held();
    if (field == F::Min)
        return QStringLiteral("tow_min");
    if (field == F::Max)
        return QStringLiteral("tow_max");
    if (field == F::Ean)
        return QStringLiteral("COALESCE(tow_Ean, '')");
    if (field == F::Rack)
        return QStringLiteral("tow_Regal");
    if (field == F::Shelf)
        return QStringLiteral("tow_polka");
    if (field == F::Column)
        return QStringLiteral("tow_aleja");
    if (field == F::Status)
        return QStringLiteral("CASE WHEN tow_archiwum = 0 THEN '' ELSE 'archiwalny' END");
    if (field == F::EntryDate)
        return QStringLiteral("tow_dataWpr");
    if (field == F::Number)
        return QStringLiteral("rtrim(tow_numer)");
    return field; // tow_id, tow_Cena: the columns themselves
}

QString selected(const QString &field, Figures &fig, const QString &holder)
{
    const QString e = expression(field, fig, holder);
    return e == field ? e : e + QStringLiteral(" AS \"") + field + QLatin1Char('"');
}

// The statement of the list in a shape; with keysOnly, only the goods id and the order's key are
// selected (the choice of the first rows).
ListStatement statement(const db::Dialect &dialect, const GoodsListRequest &r, const GoodsListOrder &order,
                        GoodsListQuery::Shape shape, bool keysOnly)
{
    // Numbers first: a wrong filter changes nothing.
    std::optional<int> rack, shelf, column;
    if (r.applyFilters) {
        rack = GoodsListQuery::filterNumber(r.filters.rack, F::Rack);
        shelf = GoodsListQuery::filterNumber(r.filters.shelf, F::Shelf);
        column = GoodsListQuery::filterNumber(r.filters.column, F::Column);
    }

    Figures fig{shape};
    const bool storedDocument = r.purpose == GoodsListPurpose::PickForStoredDocument;
    db::Binds holderBinds;
    QString holder = QStringLiteral("0");
    const bool holderRead = !keysOnly || order.field == F::HeldByEmployee;
    if (GoodsListQuery::showsEmployeeHolding(r) && holderRead) {
        holderBinds.emplace_back(QStringLiteral(":holderPrc"), r.employeeId);
        if (storedDocument) {
            holder = StockFigures::heldByEmployeeOutsideDocument(QStringLiteral("tow_id"), QStringLiteral(":holderPrc"),
                                                                 QStringLiteral(":holderDok"));
            holderBinds.emplace_back(QStringLiteral(":holderDok"), r.documentNumber);
        } else {
            holder = StockFigures::heldByEmployee(QStringLiteral("tow_id"), QStringLiteral(":holderPrc"));
        }
    }

    ListStatement st;
    for (const auto &[name, value] : holderBinds)
        st.bind(name, value);

    // Restrictions of the purpose.
    const bool issuing = r.docType == dtDWT || r.docType == dtDRT;
    if (r.purpose == GoodsListPurpose::PickForNewDocument) {
        st.where(QStringLiteral("tow_archiwum = 0"));
        if (issuing)
            st.where(fig.positive(StockFigures::TotalsOfAvailable));
        else if (r.docType == dtDPT && r.employeeId != 0)
            st.where(StockFigures::heldByEmployee(QStringLiteral("tow_id"), QStringLiteral(":pickPrc")) +
                         QStringLiteral(" > 0"),
                     {{QStringLiteral(":pickPrc"), r.employeeId}});
        else if (r.docType == dtDPT)
            st.where(fig.positive(StockFigures::TotalsOfHeld));
    } else if (storedDocument) {
        st.where(QStringLiteral("tow_archiwum = 0"));
        if (issuing)
            st.where(StockFigures::availableOutsideDocument(QStringLiteral("tow_id"), QStringLiteral(":pickDok")) +
                         QStringLiteral(" > 0"),
                     {{QStringLiteral(":pickDok"), r.documentNumber}});
        else if (r.docType == dtDPT)
            st.where(StockFigures::heldByEmployeeOutsideDocument(QStringLiteral("tow_id"), QStringLiteral(":pickPrc"),
                                                                 QStringLiteral(":pickDok")) +
                         QStringLiteral(" > 0"),
                     {{QStringLiteral(":pickPrc"), r.employeeId}, {QStringLiteral(":pickDok"), r.documentNumber}});
    } else {
        if (!(r.applyFilters && r.filters.allGoods))
            st.where(fig.positive(StockFigures::TotalsOfAvailable));
        if (!(r.applyFilters && r.filters.archived))
            st.where(QStringLiteral("tow_archiwum = 0"));
    }

    // Filters: parts of code, name and EAN; exact rack, shelf and column.
    if (r.applyFilters) {
        auto contains = [&st](const QString &column, const QString &param, const QString &text) {
            const QString t = text.trimmed();
            if (!t.isEmpty())
                st.where(column + QStringLiteral(" LIKE ") + param, {{param, QLatin1Char('%') + t + QLatin1Char('%')}});
        };
        contains(QStringLiteral("tow_kod"), QStringLiteral(":fKod"), r.filters.code);
        contains(QStringLiteral("tow_nazwa"), QStringLiteral(":fNazwa"), r.filters.name);
        contains(QStringLiteral("tow_Ean"), QStringLiteral(":fEan"), r.filters.ean);
        auto equals = [&st](const QString &column, const QString &param, const std::optional<int> &value) {
            if (value)
                st.where(column + QStringLiteral(" = ") + param, {{param, *value}});
        };
        equals(QStringLiteral("tow_Regal"), QStringLiteral(":fRegal"), rack);
        equals(QStringLiteral("tow_polka"), QStringLiteral(":fPolka"), shelf);
        equals(QStringLiteral("tow_aleja"), QStringLiteral(":fAleja"), column);
    }

    // The select list: every field, or the goods id and the order's key.
    QStringList columns;
    if (!keysOnly) {
        for (const QString &field : statementFields())
            columns << selected(field, fig, holder);
    } else {
        columns << QStringLiteral("tow_id");
        if (sortKey(order.field).startsWith(QLatin1Char('"')))
            columns << selected(order.field, fig, holder);
    }
    // The goods come in the list's order from an index of theirs, not from the range on their key.
    QString base = QStringLiteral("SELECT ") + columns.join(QStringLiteral(",\n       ")) + QStringLiteral("\n  FROM towary\n");
    if (fig.totals != 0)
        base += QStringLiteral("  LEFT JOIN ") + StockFigures::totalsByGoods(fig.totals) +
                QStringLiteral(" s ON s.dok_towid = tow_id\n");
    base += QStringLiteral(" WHERE ") + dialect.withoutIndex(QStringLiteral("tow_id")) + QStringLiteral(" > -1");
    st.setBase(base);

    // Ties fall back to the name, then the id, so that equal rows keep one order.
    const QString direction = order.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    if (order.field.isEmpty() || order.field == F::Name)
        st.setOrderBy(sortKey(F::Name) + direction + QStringLiteral(", tow_id") + direction);
    else
        st.setOrderBy(sortKey(order.field) + direction + QStringLiteral(", tow_nazwa ASC, tow_id ASC"));
    return st;
}

} // namespace

const QStringList &GoodsListQuery::gridFields()
{
    static const QStringList fields{F::Code, F::Name,   F::HeldByEmployee, F::Warehouse, F::Available,
                                    F::Held, F::Min,    F::Max,            F::Ean,       F::Rack,
                                    F::Shelf, F::Column, F::Status,        F::Price};
    return fields;
}

QString GoodsListQuery::header(const QString &field) { return field == F::Price ? QStringLiteral("Cena") : field; }

bool GoodsListQuery::isFigure(const QString &field)
{
    return field == F::HeldByEmployee || field == F::Warehouse || field == F::Available || field == F::Held;
}

GoodsListQuery::Shape GoodsListQuery::shapeFor(const GoodsListOrder &order)
{
    // The name, code and EAN orders walk an index of the goods; any other order needs every row first.
    const QString &f = order.field;
    return f.isEmpty() || f == F::Name || f == F::Code || f == F::Ean ? Shape::PerRow : Shape::Grouped;
}

bool GoodsListQuery::showsEmployeeHolding(const GoodsListRequest &r)
{
    return r.docType == dtDPT && r.employeeId != 0 && r.purpose != GoodsListPurpose::Browse;
}

std::optional<int> GoodsListQuery::filterNumber(const QString &text, const QString &fieldCaption)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const auto value = TypedFigures::wholeNumber(t, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!value)
        throw AppError(QStringLiteral("Filtr \"%1\" musi być liczbą całkowitą (wpisano \"%2\").").arg(fieldCaption, t));
    return int(*value);
}

ListStatement GoodsListQuery::build(const db::Dialect &dialect, const GoodsListRequest &request, const GoodsListOrder &order)
{
    return build(dialect, request, order, shapeFor(order));
}

ListStatement GoodsListQuery::build(const db::Dialect &dialect, const GoodsListRequest &r, const GoodsListOrder &order,
                                    Shape shape)
{
    return statement(dialect, r, order, shape, false);
}

std::optional<ListStatement> GoodsListQuery::firstRows(const db::Dialect &dialect, const GoodsListRequest &r,
                                                       const GoodsListOrder &order, int rows)
{
    if (shapeFor(order) == Shape::PerRow || !dialect.isEmbedded())
        return std::nullopt;
    // The rows' ids in the list's order, cut after `rows` (the order ends on the id: ties stay in it).
    const ListStatement keys = statement(dialect, r, order, Shape::Grouped, true);
    ListStatement st = statement(dialect, r, order, Shape::PerRow, false);
    db::Binds binds = keys.binds();
    binds.emplace_back(QStringLiteral(":firstRows"), rows);
    st.where(QStringLiteral("tow_id IN (SELECT tow_id FROM (") + keys.sql() + QStringLiteral("\n LIMIT :firstRows) k)"), binds);
    return st;
}
