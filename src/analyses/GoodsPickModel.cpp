/*
 * Reads every goods item through one list query in name order (ties by id) into three parallel
 * lists, and serves them as a two-column table: the code or the name for display and edit, the
 * goods id under Qt::UserRole.
 */
#include "analyses/GoodsPickModel.h"

#include "database/ListQuery.h"

void GoodsPickModel::refill(db::Connection &connection)
{
    // Read the way the lists read their rows (straight from the embedded engine's statement):
    // a hundred thousand goods cost a fraction of what a row-by-row query with values costs.
    ListQuery goods(QStringLiteral("goodsPick"), connection, nullptr);
    QString failure;
    // A read failure arrives through fetchFailed; its text is kept here and thrown as db::DbError
    // once fetchAll returns. The lambda captures by reference and dies with `goods`, which is
    // local.
    QObject::connect(&goods, &ListQuery::fetchFailed, &goods, [&failure](const QString &text) { failure = text; });
    goods.open(QStringLiteral("SELECT tow_id, tow_kod, tow_nazwa FROM towary ORDER BY tow_nazwa, tow_id"));
    goods.fetchAll();
    if (!failure.isEmpty())
        throw db::DbError(failure);

    const int rows = goods.rowCount();
    QList<int> ids;
    QStringList codes, names;
    ids.reserve(rows);
    codes.reserve(rows);
    names.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        ids << goods.data(goods.index(r, 0), Qt::EditRole).toInt();
        codes << goods.data(goods.index(r, 1), Qt::EditRole).toString();
        names << goods.data(goods.index(r, 2), Qt::EditRole).toString();
    }
    // The new lists replace the old ones only after every row has been read, inside one model
    // reset, so a thrown failure leaves the previous rows showing.
    beginResetModel();
    m_ids = std::move(ids);
    m_codes = std::move(codes);
    m_names = std::move(names);
    endResetModel();
}

// A flat table: any valid parent has no children.
int GoodsPickModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_ids.size()); }

int GoodsPickModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 2; }

QVariant GoodsPickModel::data(const QModelIndex &index, int role) const
{
    // One bound check covers all three lists, because refill fills them in the same loop to the
    // same length. Columns beyond 1 are never offered by columnCount; texts would return the names
    // for them.
    if (!index.isValid() || index.row() >= m_ids.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return texts(index.column()).at(index.row());
    case Qt::UserRole: return m_ids.at(index.row());
    default: return {};
    }
}
