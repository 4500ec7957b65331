#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace db {
class Connection;
}

// The goods offered by the analyses' two goods pick-lists, in name order: the code in column 0,
// the name in column 1, the goods id under Qt::UserRole of either. One model serves both lists,
// each showing its own column, so the goods are read once per filling and held as plain texts.
class GoodsPickModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Reads every goods item anew; throws db::DbError.
    void refill(db::Connection &connection);

    const QStringList &texts(int column) const { return column == 0 ? m_codes : m_names; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<int> m_ids;
    QStringList m_codes;
    QStringList m_names;
};
