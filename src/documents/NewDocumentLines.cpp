/*
 * Holds the lines of the document being added, each NewDocLine with a goods id, code, name and a
 * quantity kept as typed text; only the quantity column can be edited. append, removeLine and
 * clear send the matching row signals so that attached views stay in step. rowOfGoods and goodsIds
 * compare and convert ids after trimming. NewDocumentLineEditor remembers the editor it created
 * last, so that commitOpenEditor can push that editor's value into the model and close it before
 * the lines are read.
 */
#include "documents/NewDocumentLines.h"

int NewDocumentLines::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_lines.size(); }

int NewDocumentLines::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : columnCount_; }

QVariant NewDocumentLines::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    // The quantity is kept as typed, a text; it is a figure all the same.
    if (role == Qt::TextAlignmentRole)
        return index.column() == colQuantity ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const NewDocLine &line = m_lines.at(index.row());
    switch (index.column()) {
    case colId: return line.goodsId;
    case colCode: return line.code;
    case colName: return line.name;
    case colQuantity: return line.quantity;
    default: return {};
    }
}

bool NewDocumentLines::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != colQuantity || role != Qt::EditRole || index.row() >= m_lines.size())
        return false;
    m_lines[index.row()].quantity = value.toString();
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags NewDocumentLines::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == colQuantity)
        f |= Qt::ItemIsEditable;
    return f;
}

// Vertical headers get an empty text, so the rows show no numbers.
QVariant NewDocumentLines::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QString();
    static const char *headers[] = {"Id", "Towar kod", "Towar nazwa", "Ilość"};
    return section >= 0 && section < columnCount_ ? QString::fromUtf8(headers[section]) : QVariant();
}

void NewDocumentLines::append(const NewDocLine &line)
{
    beginInsertRows({}, m_lines.size(), m_lines.size());
    m_lines.append(line);
    endInsertRows();
}

void NewDocumentLines::removeLine(int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    beginRemoveRows({}, row, row);
    m_lines.removeAt(row);
    endRemoveRows();
}

void NewDocumentLines::clear()
{
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

// Both ids are trimmed, and the first matching line wins; -1 means the goods item is not in the
// document yet.
int NewDocumentLines::rowOfGoods(const QString &goodsId) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines.at(i).goodsId.trimmed() == goodsId.trimmed())
            return i;
    return -1;
}

// An id that is not a number becomes 0.
QList<int> NewDocumentLines::goodsIds() const
{
    QList<int> ids;
    for (const NewDocLine &line : m_lines)
        ids << line.goodsId.trimmed().toInt();
    return ids;
}

QWidget *NewDocumentLineEditor::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                             const QModelIndex &index) const
{
    m_editor = GridDelegate::createEditor(parent, option, index);
    return m_editor;
}

// The editor is forgotten before the signals are sent, so a nested call finds no editor and the
// value is committed only once.
void NewDocumentLineEditor::commitOpenEditor()
{
    if (!m_editor)
        return;
    QWidget *editor = m_editor;
    m_editor.clear();
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}
