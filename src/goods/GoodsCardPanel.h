#pragma once

#include "common/Records.h"
#include "goods/GoodsCard.h"

#include <QObject>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QToolButton;
class QWidget;
class AmountSpinBox;
class GoodsListPage;
class Frame;

// The goods card on the goods list sheet: adding, adding a similar item and editing, with
// its change test against the window's snapshot. The rules live in GoodsCard.
class GoodsCardPanel : public QObject {
    Q_OBJECT
public:
    enum class Mode { Adding, Similar, Editing };

    GoodsCardPanel(Frame &window, GoodsListPage &page, QWidget *parent);

    bool isOpen() const;
    Mode mode() const { return m_mode; }

    void TowarDodajClick();
    void TowarPodobnyClick();
    void TowarEdytujClick();
    void LoadCategoryCombo();
    void Image5Click();
    void Image8Click();
    void Image6Click();
    // A click on the goods list while the card is open for editing.
    void DBAdvGrid1Click(const QModelIndex &index);
    // The bar code: an internal code for an item without EAN, the bar-code window, the saved label.
    void Image4Click();
    void Image14Click();
    void Image15Click();
    // Corrects the check digit of the card's EAN and draws it into the bar-code window; a code that is
    // not 8 or 13 digits clears the picture and is refused with a message (false).
    bool EncodeEan();
    void pnTowarEditEnter();
    void pnTowarEditExit();
    void TowAddKodExit();
    bool TowAddKodKeyUp(int key);
    // Leaving the goods screen: asks the cancel question over a changed card; false keeps it.
    bool mayClose();
    void close();

    GoodsCardInput input() const;

    // The card's snapshot of the goods item it shows (Id -1 while adding).
    TTowar EditedGoods;
    // The shown goods item is stored as the card shows it (the label may print it).
    bool LabelGoodsSaved = false;

private:
    // The list page lays its sheet out around the card's panel.
    friend class GoodsListPage;

    QFrame *pnTowarEdit;
    QLineEdit *TowAddKod, *TowAddNazwa, *TowAddIloscMin, *TowAddIloscMax, *edtEAN, *sEdit16, *sEdit17, *sEdit18,
        *TowAddOpis, *Edit4, *Edit5, *Edit6;
    QDateEdit *TowAddDataWpr;
    QComboBox *towAddKat;
    AmountSpinBox *speCena;
    QCheckBox *TowAddArchiwum;
    QGroupBox *GroupBox1;
    QLabel *Label14, *Label15, *Label16, *Label17;
    QFrame *sPanel28;
    QToolButton *Image15, *Image14, *Image4, *Image5, *Image8, *Image6;

    void build(QWidget *parent);
    bool differs(GoodsChange variant) const;
    // The cancel question over an open, changed card; false when the card is to stay.
    bool confirmCancel();
    // Current row's goods id of the list, or -1.
    int currentGoodsId() const;
    void fill(const TTowar &goods);
    void setCategory(const QString &name);
    void showAudit(const GoodsAudit &audit);
    void showEanButtons();
    void openAs(Mode mode, const QString &title);
    void showRefusal(const GoodsRefusal &refusal);
    // The price box holds an amount it can take whole; else says so and puts the focus there.
    bool priceTaken();
    // Loads a stored item into the card for editing; false (after a message) when it is gone.
    bool loadForEditing(int id);
    // The one save of an edited card, for the button and the list click alike; the list then stands on standOnId.
    enum class SaveEnd { Saved, Unchanged, Declined, Refused };
    // How a failed write is shown: the standard error box, or the save button's own message.
    enum class UpdateFailure { StandardError, SaveButtonMessage };
    SaveEnd saveEdits(int standOnId, UpdateFailure failure = UpdateFailure::StandardError);
    void onFocusChanged(QWidget *old, QWidget *now);
    // Saves the card for a label print: an insert while the snapshot has no item yet, else an update.
    // False when the save was refused.
    bool saveForLabel();
    void printLabel();

    Frame &w;
    GoodsListPage &m_page;
    Mode m_mode = Mode::Adding;
};
