#pragma once

#include "frame/Screen.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

// What the history shows of its goods item in its header, taken from the goods list's row.
struct GoodsHistoryItem {
    int goodsId = 0;
    QString code, name;
    QString warehouse, minimum, maximum;
};

// The goods history: the live document lines of one goods item over ADQTDok, filtered by
// document type, employee and date range. Opened over the goods list; back returns to it.
class GoodsHistoryPage : public Screen {
    Q_OBJECT
public:
    explicit GoodsHistoryPage(Frame &window);

    QList<int> modes() const override;
    QWidget *sheet(int mode) const override;
    QWidget *ribbonPage(int mode) const override;
    RibbonUse ribbonUse(int mode) const override;
    QString title(int mode) const override;
    void enter(int mode, Entry how) override;
    void shown(int mode, Entry how) override;
    void leave() override;
    void presetDateFilters() override;

    // Opens the history of this item over the current screen.
    void showFor(const GoodsHistoryItem &item);
    // Builds and (unless noOpen) opens the history statement; a wrong date range stops first.
    void LoadGoodsHistory(bool applyFilters, bool noOpen);
    void TowarDokumentyClick();
    void TowHistFiltrWylaczClick();

private:
    QFrame *sPanel27, *sPanel1;
    QLabel *lblKod, *lblNazwa, *lblMagazyn, *lblMin, *lblMax;
    QTableView *DBAdvGrid2;
    QComboBox *sComboBox4, *sComboBox6;
    QCheckBox *sCheckBox12, *sCheckBox7;
    QPushButton *TowHistFiltr, *TowHistFiltrWylacz;
    QWidget *stsTowPodglad;
    QDateEdit *DateTimePicker4, *DateTimePicker5;
    bool filterKeyUp(QObject *control, int key);
    bool gridKeyUp(int key, Qt::KeyboardModifiers modifiers);
    void sortByHeader(int column);
    void goBack();
    void refillEmployees();

    GoodsHistoryItem m_item;
    QSortFilterProxyModel *m_sorted;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

void registerGoodsHistoryScreen(Frame &window);
