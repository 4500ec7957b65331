#pragma once

#include "common/DisplayForms.h"
#include "documents/NewDocumentSave.h"

#include <QAbstractTableModel>
#include <QPointer>

// The lines of the new-document sheet: goods id, code and name as picked, the quantity as typed.
// Only the quantity can be edited.
class NewDocumentLines : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colId = 0, colCode = 1, colName = 2, colQuantity = 3, columnCount_ = 4 };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QList<NewDocLine> &lines() const { return m_lines; }
    void append(const NewDocLine &line);
    void removeLine(int row);
    void clear();
    // Row of the first line of this goods item, or -1.
    int rowOfGoods(const QString &goodsId) const;
    QList<int> goodsIds() const;

private:
    QList<NewDocLine> m_lines;
};

// Editor of the quantity cells that can hand a quantity still being typed to the lines,
// so that a command pressed with the mouse (which leaves the editor open) sees it.
class NewDocumentLineEditor : public GridDelegate {
    Q_OBJECT
public:
    using GridDelegate::GridDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Commits and closes the open editor, if any.
    void commitOpenEditor();

private:
    mutable QPointer<QWidget> m_editor;
};
