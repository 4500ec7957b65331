/*
 * Wraps the analysis result model to format numbers for display and to cycle a clicked header
 * through ascending, descending and the statement's own order. Sorting compares the raw edit-role
 * values: nulls first, numbers by value, texts through a case-insensitive Polish collator.
 * headerClick fetches every row of a ListQuery source before it sorts, so the sort covers the
 * whole result and not just the rows loaded so far. Callers set the decimal column names for each
 * result, and clearSort resets the cycle.
 */
#include "analyses/AnalysisGridModel.h"

#include "common/DisplayText.h"
#include "common/XlsxExport.h"
#include "database/ListQuery.h"

#include <QLocale>

using XlsxExport::isNumber;

AnalysisGridModel::AnalysisGridModel(QObject *parent)
    : QSortFilterProxyModel(parent), m_collator(QLocale(QLocale::Polish, QLocale::Poland))
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    // With numeric mode off, digits inside texts compare character by character, so "a10" sorts
    // before "a2".
    m_collator.setNumericMode(false);
    // Without dynamic sorting the proxy re-sorts only when sort() is called, which headerClick and
    // clearSort do.
    setDynamicSortFilter(false);
    setSortRole(Qt::EditRole);
}

void AnalysisGridModel::setDecimalColumns(const QStringList &names) { m_decimalNames = names; }

void AnalysisGridModel::clearSort()
{
    m_column = -1;
    m_state = 0;
    // Column -1 makes the proxy show the source rows in their own order again.
    sort(-1);
}

int AnalysisGridModel::headerClick(int column)
{
    if (column < 0 || column >= columnCount())
        return m_state;
    // Fetches every row first, because the proxy can only sort the rows the source has already
    // loaded.
    if (auto *query = qobject_cast<ListQuery *>(sourceModel()))
        query->fetchAll();
    // Clicking column 3 gives state 1 (up), then 2 (down), then 0, which clears m_column and
    // restores the source order. A click on any other column starts again at 1.
    m_state = column == m_column ? (m_state + 1) % 3 : 1;
    m_column = m_state == 0 ? -1 : column;
    if (m_state == 0)
        sort(-1);
    else
        sort(column, m_state == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
    return m_state;
}

QVariant AnalysisGridModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole)
        return QSortFilterProxyModel::data(index, role);
    const QVariant v = QSortFilterProxyModel::data(index, Qt::EditRole);
    const QString field = headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString();
    // Doubles are always shown with two places; a listed decimal column is formatted only when its
    // value is a number, so nulls and texts pass through.
    if (v.metaType().id() == QMetaType::Double || (m_decimalNames.contains(field) && isNumber(v)))
        return DisplayForms::cellText(v, DisplayForms::Form::Decimal);
    return QSortFilterProxyModel::data(index, role);
}

bool AnalysisGridModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const QVariant a = sourceModel()->data(left, Qt::EditRole);
    const QVariant b = sourceModel()->data(right, Qt::EditRole);
    // A null sorts before any value, and two nulls compare as equal.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (isNumber(a) && isNumber(b))
        return a.toDouble() < b.toDouble();
    return m_collator.compare(a.toString(), b.toString()) < 0;
}
