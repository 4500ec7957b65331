#include "goods/GoodsListQuery.h"

#include "common/AppError.h"
#include "common/MessageKinds.h"
#include "documents/DocumentTypes.h"
#include "documents/StockFigures.h"

namespace F = GoodsListFields;

namespace {

// The three figures of the current goods row in the chosen shape.
struct Figures {
    QString available, warehouse, held;
};

Figures figuresFor(GoodsListQuery::Shape shape)
{
    if (shape == GoodsListQuery::Shape::PerRow)
        return {StockFigures::available(QStringLiteral("tow_id")), StockFigures::warehouse(QStringLiteral("tow_id")),
                StockFigures::held(QStringLiteral("tow_id"))};
    auto total = [](const char *column) { return QStringLiteral("COALESCE(s.%1, 0)").arg(QLatin1String(column)); };
    return {total(StockFigures::TotalAvailable), total(StockFigures::TotalWarehouse), total(StockFigures::TotalHeld)};
}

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
    // Only the name order walks an index of the goods; any other order needs every row first.
    return order.field.isEmpty() || order.field == F::Name ? Shape::PerRow : Shape::Grouped;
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
    bool ok = false;
    const int value = t.toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("Filtr \"%1\" musi być liczbą całkowitą (wpisano \"%2\").").arg(fieldCaption, t));
    return value;
}

ListStatement GoodsListQuery::build(const GoodsListRequest &request, const GoodsListOrder &order)
{
    return build(request, order, shapeFor(order));
}

ListStatement GoodsListQuery::build(const GoodsListRequest &r, const GoodsListOrder &order, Shape shape)
{
    // Numbers first: a wrong filter changes nothing.
    std::optional<int> rack, shelf, column;
    if (r.applyFilters) {
        rack = filterNumber(r.filters.rack, F::Rack);
        shelf = filterNumber(r.filters.shelf, F::Shelf);
        column = filterNumber(r.filters.column, F::Column);
    }

    const Figures fig = figuresFor(shape);
    const bool storedDocument = r.purpose == GoodsListPurpose::PickForStoredDocument;
    db::Binds holderBinds;
    QString holder = QStringLiteral("0");
    if (showsEmployeeHolding(r)) {
        holderBinds.emplace_back(QStringLiteral(":holderPrc"), r.employeeId);
        if (storedDocument) {
            holder = StockFigures::heldByEmployeeOutsideDocument(QStringLiteral("tow_id"), QStringLiteral(":holderPrc"),
                                                                 QStringLiteral(":holderDok"));
            holderBinds.emplace_back(QStringLiteral(":holderDok"), r.documentNumber);
        } else {
            holder = StockFigures::heldByEmployee(QStringLiteral("tow_id"), QStringLiteral(":holderPrc"));
        }
    }

    QString base = QStringLiteral("SELECT rtrim(tow_kod) AS \"Kod towaru\",\n"
                                  "       tow_nazwa AS \"Nazwa towaru\",\n"
                                  "       %1 AS \"Ilosc u pracownika\",\n"
                                  "       %2 AS \"Ilosc w magazynie\",\n"
                                  "       %3 AS \"Dostępne\",\n"
                                  "       %4 AS \"Ilosc wydana\",\n"
                                  "       tow_min AS \"Ilosc min.\",\n"
                                  "       tow_max AS \"Ilosc max.\",\n"
                                  "       COALESCE(tow_Ean, '') AS \"EAN\",\n"
                                  "       tow_Regal AS \"Regał\",\n"
                                  "       tow_polka AS \"Półka\",\n"
                                  "       tow_aleja AS \"Kolumna\",\n"
                                  "       CASE WHEN tow_archiwum = 0 THEN '' ELSE 'archiwalny' END AS \"Status\",\n"
                                  "       tow_id,\n"
                                  "       tow_Cena,\n"
                                  "       tow_dataWpr AS \"DataWpr\",\n"
                                  "       rtrim(tow_numer) AS \"Numer\"\n"
                                  "  FROM towary\n")
                       .arg(holder, fig.warehouse, fig.available, fig.held);
    if (shape == Shape::Grouped)
        base += QStringLiteral("  LEFT JOIN ") + StockFigures::totalsByGoods() + QStringLiteral(" s ON s.dok_towid = tow_id\n");
    base += QStringLiteral(" WHERE tow_id > -1");

    ListStatement st(base);
    for (const auto &[name, value] : holderBinds)
        st.bind(name, value);

    // Restrictions of the purpose.
    const bool issuing = r.docType == dtDWT || r.docType == dtDRT;
    if (r.purpose == GoodsListPurpose::PickForNewDocument) {
        st.where(QStringLiteral("tow_archiwum = 0"));
        if (issuing)
            st.where(fig.available + QStringLiteral(" > 0"));
        else if (r.docType == dtDPT && r.employeeId != 0)
            st.where(StockFigures::heldByEmployee(QStringLiteral("tow_id"), QStringLiteral(":pickPrc")) +
                         QStringLiteral(" > 0"),
                     {{QStringLiteral(":pickPrc"), r.employeeId}});
        else if (r.docType == dtDPT)
            st.where(fig.held + QStringLiteral(" > 0"));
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
            st.where(fig.available + QStringLiteral(" > 0"));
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

    // Ties fall back to the name, then the id, so that equal rows keep one order.
    const QString direction = order.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    if (order.field.isEmpty() || order.field == F::Name)
        st.setOrderBy(sortKey(F::Name) + direction + QStringLiteral(", tow_id") + direction);
    else
        st.setOrderBy(sortKey(order.field) + direction + QStringLiteral(", tow_nazwa ASC, tow_id ASC"));
    return st;
}
