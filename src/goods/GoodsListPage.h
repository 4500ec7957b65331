#pragma once

#include "frame/Screen.h"
#include "common/Records.h"
#include "goods/GoodsListQuery.h"

#include <QFont>
#include <QHash>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QHBoxLayout;
class GoodsCardPanel;

// The goods list page: the grid over dm->qTowary, its filter panel, the goods ribbon
// tool bars and the header sort. Also the goods picker of the document sheets (mode 102,
// and 105 for an open document), which restricts the list by the pick's context.
class GoodsListPage : public Screen {
    Q_OBJECT
public:
    explicit GoodsListPage(Frame &window);

    QList<int> modes() const override;
    QWidget *sheet(int mode) const override;
    QWidget *ribbonPage(int mode) const override;
    RibbonUse ribbonUse(int mode) const override;
    QString title(int mode) const override;
    void enter(int mode, Entry how) override;
    void shown(int mode, Entry how) override;
    bool mayLeave(int mode) override;
    // The history shows over the list on the same ribbon page: the list's commands go.
    void leave() override;
    void reset() override;

    void ShowGoodsList();
    // The list sheet's title for the mode the list is open in (the card puts it back when it closes).
    QString listTitle() const;
    // Builds the statement (filters when applyFilters) and, unless noOpen, opens it in the
    // default order. With noOpen the query stays closed and the please-wait panel up.
    void LoadGoodsList(bool applyFilters, bool noOpen);
    // Header click on grid column c (the fixed column counted as 0).
    void DBAdvGrid1CanSort(int column);
    // The back action of the goods page, by screen mode: from the browse list to the main
    // window, from a picker back to the document sheet that picks.
    void Image1Click();
    // "Wybierz" in a pick mode: the current row's goods item goes to whoever picks.
    void TowarWybierzClick();
    void TowarFiltrClick();
    void TowarFiltrWylaczClick();
    // "Import z CDN XL": the ERP's goods that the register lacks are added; the list reloads with its filters.
    void TowarImportXLClick();
    // "Analiza": the analyses page for the current row's goods item.
    void TowarAnalizaClick();
    // Sizing rule run each time qTowary opens.
    void qTowaryAfterOpen();
    // The goods card's commands (adding, similar, editing).
    void TowarDodajClick();
    void TowarPodobnyClick();
    void TowarEdytujClick();
    // Archiving and deleting the current row's goods item.
    void TowarArchiwumClick();
    void TowarUsunClick();
    // The key table of the list, by screen mode; true when the key was taken.
    bool DBAdvGrid1KeyUp(int key, Qt::KeyboardModifiers modifiers);
    // Opens the history of the current row (first asking the card's cancel question).
    void TowarHistoriaClick();
    // Writes the list, as shown, to a spreadsheet file.
    void TowarExcelClick();
    // Esc on a command button of the page is the back action.
    bool TowarDodajKeyUp(int key);
    // Reopens the list and makes this goods item the current row, when the list shows it.
    void reloadStandingOn(int goodsId);
    // Makes this goods item the current row, when the list shows it.
    void standOn(int goodsId);
    // The current row of the list (clamped to it), or -1 when the list is empty.
    int currentRow() const;
    // Puts the given row (clamped to the list) current, keeping the column.
    void standOnRow(int row);

    GoodsCardPanel *card;
    // Id of the goods item that the grid stands on.
    std::optional<int> currentGoodsId() const;
    // The goods item that the grid stands on, as a pick hands it over.
    std::optional<PickedGoods> currentPick() const;

private:
    // The card opens over the list and works on its grid.
    friend class GoodsCardPanel;

    QTableView *DBAdvGrid1;
    QLabel *sPanelTowOdswiez;
    QFrame *sPanel4, *sPanel3, *sPanel25;
    QLineEdit *sEdit2, *sEdit3, *sEdit15, *sEdit19, *sEdit20, *sEdit21;
    QCheckBox *chbWszystkieTow, *chbArchiwalneTow;
    QPushButton *TowarFiltr, *TowarFiltrWylacz;
    QFrame *tbTowOperacje, *tbTowAnaliza, *tbTowWybierz, *tbTowPowrot;
    QToolButton *TowarPowrot;
    QPushButton *TowImportMini, *TowPowrotMini, *AdvGlowButton34;
    QPushButton *TowArchiwumMini, *TowUsunMini;
    QPushButton *TowDodajMini, *TowPodobnyMini, *TowEdytujMini, *AdvGlowButton25, *AdvGlowButton26, *AdvGlowButton27;
    QPushButton *TowInwMini, *TowAnalizaMini, *AdvGlowButton31;
    QToolButton *TowarDodaj, *TowarPodobny, *TowarEdytuj, *TowarHistoria, *TowarUsun, *TowarArchiwum,
        *TowarInwent, *TowarAnaliza, *TowarExcel, *TowarWybierz;

    QWidget *stsTowLista;
    QFrame *tbTowDane;
    QToolButton *TowarImportXL;

    bool keyReleased(QObject *control, int key, Qt::KeyboardModifiers modifiers);

    bool picking() const;
    // The row that the grid stands on, -1 for none.
    int standingRow() const;
    void layOutBrowse();
    void layOutPick();
    void buildGrid();
    void buildFilterPanel();
    void buildRibbon();
    // What the list is built for in a mode it is open in (a document sheet's mode: the pick for that sheet).
    static GoodsListPurpose purposeOf(int mode);
    GoodsListRequest currentRequest(bool applyFilters) const;
    // Opens the kept request in the given order; hides the please-wait panel however it ends.
    void openList(const GoodsListOrder &order);
    // Every row of the open list (the last row, the export).
    void fetchWholeList();
    void showWaitPanel();
    void applyColumnLayout();
    int contentsWidth(int column);
    // Narrows the columns set wider than their texts, as far as the grid's width asks.
    void fitColumnsToView();
    void saveColumnWidths();
    void restoreColumnWidths();

    QHBoxLayout *m_gridRow = nullptr;
    GoodsListRequest m_request;
    GoodsListOrder m_order;
    bool m_sizing = false;
    bool m_widthsRestored = false;
    // The columns with a set width above their texts: the set width and the texts' width.
    struct SetWidth {
        int column;
        int set;
        int texts;
    };
    QList<SetWidth> m_setWidths;
    QHash<QString, int> m_textWidths; // text advances in m_textWidthsFont
    QFont m_textWidthsFont;
};

// Registers the screens of the goods page.
void registerGoodsScreens(Frame &window);
