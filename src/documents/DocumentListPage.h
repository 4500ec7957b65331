#pragma once

#include "documents/DocumentListQuery.h"
#include "frame/Screen.h"
#include "database/ListStatement.h"
#include "documents/DocumentRibbon.h"

class QCheckBox;
class WholeNumberSpinBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;

// The documents page in its list state (mode 100): the document list with its filter panel
// and header sort, and cancelling a document.
class DocumentListPage : public Screen, public DocumentSheet {
    Q_OBJECT
public:
    DocumentListPage(Frame &window, DocumentRibbon &ribbon);

    QList<int> modes() const override;
    QWidget *sheet(int mode) const override;
    QWidget *ribbonPage(int mode) const override;
    RibbonUse ribbonUse(int mode) const override;
    QString title(int mode) const override;
    void enter(int mode, Entry how) override;
    void shown(int mode, Entry how) override;

    void OpenDocumentList();
    // Builds the list statement (with the filter panel's conditions when applyFilters);
    // unless buildOnly, opens it in the default order and stands on the last row.
    void LoadDocumentList(bool applyFilters, bool buildOnly);
    void DocFiltrClick() { LoadDocumentList(true, false); }
    void DocFiltrWylaczClick() { LoadDocumentList(false, false); }
    // Header click on a column: the server sorts, three states per column.
    void DBAdvGridListaDokCanSort(int column);
    void DocAnulujClick();
    // The list prints its current document as it is stored.
    std::optional<DocumentKey> documentToPrint(QObject *) override;
    // Reloads the list as it stands and puts the current row on the document (type, number).
    void reloadAndStandOn(int type, int number);

    // The row of the list that the grid stands on; -1 without one.
    int currentRow() const;
    // The document of the current row as the row was read; none without a current row.
    std::optional<DocumentKey> currentDocument() const;
    // The current row's document with the date and status the row shows; none without a current
    // row, or (after saying so) when the row cannot be read.
    std::optional<ListedDocument> currentListed() const;

    void presetDateFilters() override;

private:
    QTableView *DBAdvGridListaDok;
    QWidget *sPanel5, *sPanel2;
    QComboBox *cbTypyDok, *cbDokListaPrac;
    QCheckBox *chbPokazDokWBuf, *chbDokDzien, *chbDokMisiac, *chbDokRok, *chbDokPracownika;
    QPushButton *DocFiltr, *DocFiltrWylacz;
    QToolButton *DocNowyDPTMini, *DocNowyDWTMini, *DocNowyDPZMini, *DocNowyDRTMini, *DocEditMini, *DocAnulujMini,
        *DocDodajzRWMini, *DocPowrotMini;
    QWidget *TabSheet12;
    WholeNumberSpinBox *speDokDzien, *speDokMiesiac, *speDokRok;
    void connectRibbon();
    void buildSheet();
    void fillEmployeeFilter();
    void showListState();
    void layOutColumns();
    void standOnRow(int row);
    void lastRow();
    // Opens the list in its date order: on the embedded engine its last screen first, read from the
    // end, else whole.
    void openInDateOrder();
    // Reads the list again over the dates it holds (a list read whole, whole again); returns the
    // rows read before them to fill a screen.
    int reopenList();
    // Puts the rows before the earliest held on top: one page, or all of them.
    void readEarlier(bool all);
    // The grid scrolled up to its first screen reads the page before it, and keeps its rows in view.
    void scrolled(int value);
    int screenRows() const;
    void updateEditCaption();
    void setEditCaption(const QString &caption);
    bool gridKey(int key, Qt::KeyboardModifiers modifiers);
    bool filterKey(QObject *control, int key);

    DocumentRibbon &m_ribbon;
    ListStatement m_statement;
    bool m_hasStatement = false;
    std::optional<DocumentListFilter> m_filter; // of the last statement built, none without filters
    // The list in its date order read from its end: the pages and the earliest date held (null
    // when the list holds every row).
    std::optional<DocumentListQuery::DatePages> m_pages;
    QVariant m_earliestHeld;
    bool m_readingEarlier = false;
    bool m_loading = false; // the list is being read: the grid's moves are not the user's
    int m_lastScroll = 0;
};
