#pragma once

#include "stocktaking/CollectorReadingSequence.h"

#include <QAbstractTableModel>
#include <QObject>
#include <QVector>

class QFrame;
class QKeyEvent;
class QPushButton;
class QTableView;
class QWidget;
class ListQuery;
class NewDocumentSheet;
class Frame;

// The readings of one staged session in reading order, each with its tick ("Wybór").
class CollectorTicks : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colFixed, colTick, colEan, colCode, colQuantity, columnCount_ };
    explicit CollectorTicks(ListQuery &query, QObject *parent);

    void reload();
    void setAll(bool ticked);
    bool ticked(int row) const { return row >= 0 && row < m_ticks.size() && m_ticks.at(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ListQuery &m_query;
    QVector<bool> m_ticks;
};

// The collector panel of the new-document sheet: reads the goods scanned on the handheld,
// offers them ticked and takes the ticked ones into the document.
class NewDocumentCollector : public QObject {
    Q_OBJECT
public:
    NewDocumentCollector(Frame &window, NewDocumentSheet &sheet, QWidget *parent);

    bool isOpen() const;
    // "Dodaj towar z kolektora": the reading, then the panel.
    void Button1Click();
    void btnZaznaczAllClick();
    void sBitBtn13Click();
    void sBitBtn10Click();
    void sBitBtn11Click();

    QFrame *pnDodajZKolekt;
    QTableView *DBAdvGrid7;
    QPushButton *sBitBtn10, *btnZaznaczAll, *sBitBtn13, *sBitBtn11;

private:
    void placePanel();
    void closePanel();
    void endSession();
    bool gridKeyReleased(QKeyEvent *event);

    Frame &w;
    NewDocumentSheet &m_sheet;
    CollectorTicks *m_ticks;
    CollectorReadingSequence m_reading;
    int m_session = -1;
};
