#pragma once

#include "common/ListStatement.h"
#include "documents/DocumentCancel.h"

#include <QObject>

class TTMSForm3;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QStyledItemDelegate;
class QTableView;
class QToolButton;
class QWidget;

// The documents page in its list state: the document list with its filter panel and
// header sort, the tool bars of the list, cancelling a document and the page's back command.
class DocumentListPage : public QObject {
    Q_OBJECT
public:
    explicit DocumentListPage(TTMSForm3 *window);

    void OpenDocumentList();
    // Builds the list statement (with the filter panel's conditions when applyFilters);
    // unless buildOnly, opens it in the default order and stands on the last row.
    void LoadDocumentList(bool applyFilters, bool buildOnly);
    void DocFiltrClick() { LoadDocumentList(true, false); }
    void DocFiltrWylaczClick() { LoadDocumentList(false, false); }
    // Header click on a column: the server sorts, three states per column.
    void DBAdvGridListaDokCanSort(int column);
    void DocAnulujClick();
    // Back command of the documents page, by screen mode.
    void Image2Click();
    // Reloads the list as it stands and puts the current row on the document (type, number).
    void reloadAndStandOn(int type, int number);

    // The document of the current row; false without a current row.
    bool currentDocument(DocumentKey &key) const;

    QTableView *DBAdvGridListaDok;
    QWidget *sPanel5, *sPanel2;
    QComboBox *cbTypyDok, *cbDokListaPrac;
    QCheckBox *chbPokazDokWBuf, *chbDokDzien, *chbDokMisiac, *chbDokRok, *chbDokPracownika;
    QPushButton *DocFiltr, *DocFiltrWylacz;
    QFrame *tbDokOperacje, *tbDokDane, *tbDokPowrot, *tbDrukuj;
    QToolButton *DocNowyDPT, *DocNowyDWT, *DocNowyDPZ, *DocNowyDRT, *DocEdit, *DocAnuluj, *DocDodajzRW, *DocPowrot,
        *btnWydrukDok;
    QToolButton *DocNowyDPTMini, *DocNowyDWTMini, *DocNowyDPZMini, *DocNowyDRTMini, *DocEditMini, *DocAnulujMini,
        *DocDodajzRWMini, *DocPowrotMini;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBars();
    void buildSheet();
    void fillEmployeeFilter();
    void showListState();
    void layOutColumns();
    void standOnRow(int row);
    void lastRow();
    void updateEditCaption();
    void setEditCaption(const QString &caption);
    bool gridKey(int key, Qt::KeyboardModifiers modifiers);

    TTMSForm3 *w;
    ListStatement m_statement;
    bool m_hasStatement = false;
    QStyledItemDelegate *m_dateDelegate = nullptr;
};

void installDocumentListPage(TTMSForm3 *window);
