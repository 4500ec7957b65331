#pragma once

#include <QCollator>
#include <QSet>
#include <QSortFilterProxyModel>

// The analyses result as the grid shows it: floating-point and decimal columns with two
// places, and the header sort (ascending, descending, back to the statement's order) by
// value, texts in Polish order. Sorting reads every row of the result first.
class AnalysisGridModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit AnalysisGridModel(QObject *parent = nullptr);

    void setDecimalColumns(const QStringList &names);
    // Header click: the next state of the column's sort; returns the state (0 none, 1 up, 2 down).
    int headerClick(int column);
    void clearSort();
    int sortState() const { return m_state; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QStringList m_decimalNames;
    QCollator m_collator;
    int m_column = -1;
    int m_state = 0;
};
