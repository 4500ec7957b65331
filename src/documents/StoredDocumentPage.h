#pragma once

#include "documents/StoredDocumentEdit.h"

#include <QObject>
#include <QTableView>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TTMSForm3;
class LineSetModel;
class ListQuery;

// The line grid of a stored document: the keys the sheet acts on, and whether a
// quantity cell is being typed (the line set's edit state).
class StoredDocumentGrid : public QTableView {
public:
    using QTableView::QTableView;
    bool editing() const { return state() == QAbstractItemView::EditingState; }
    std::function<void(QKeyEvent *)> keyReleased;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    bool m_escapePressed = false; // Esc that closed a cell editor is not the sheet's Esc
};

// The stored-document sheet stsDokPodglEdycja: a document chosen on the document list,
// opened for editing (buffered, not a stock difference) or for viewing.
class StoredDocumentPage : public QObject {
    Q_OBJECT
public:
    explicit StoredDocumentPage(TTMSForm3 *window);

    // Opens the current row of the document list.
    void DocEditClick();
    void stsDokPodglEdycjaShow();
    // The change test against the snapshot taken at the opening.
    bool DocumentLinesChanged(const TDokument &snapshot) const;
    // Quantity edit: the text typed into a quantity cell, then the end of the typing.
    void DBAdvGrid5EditChange(int row, const QString &text);
    // False when the typed quantity was refused.
    bool DBAdvGrid5EditCellDone(int column, int row);
    // The line set enters its edit state: the kept typed text and line are cleared.
    void DataSource5StateChange();
    // "Dodaj towar" on this sheet: the goods list picks for the document.
    void DocTwrDodajClick();
    // The goods item chosen on the goods list becomes a line of the document.
    void TowarWybierz2Click();
    // "Usuń towar" on this sheet.
    void DocTwrDeleteClick();
    // "Zapisz" on this sheet; true when the sheet was left for the list.
    bool CommitDocumentEdit();
    // "Anuluj edycję" on this sheet; true when the sheet was left for the list.
    bool UndoDocumentEdit();
    // Leaving the sheet other than by its own buttons (back command, ribbon tab): a
    // document opened for editing goes through the undo and its question, so that no
    // pending edit is left behind; true when the caller may go on.
    bool LeaveStoredDocument();
    // Esc released on a button of the document sheets: "Anuluj edycję".
    void DocTwrDeleteKeyUp();

    bool lineSetEditing() const;
    bool openedForEditing() const { return m_editing; }
    const StoredDocumentHeader &header() const { return m_header; }

    // Controls of the sheet.
    QLabel *sLabel42, *sLabel43;
    QLineEdit *sEdit8, *sEdit9, *sEdit10;
    QCheckBox *sCheckBox2;
    QLabel *Label30, *Label31, *Label32, *Label33;
    StoredDocumentGrid *DBAdvGrid5;
    QPushButton *DocTwrDodajMini, *DocTwrDeleteMini, *DocTwrZapiszMini, *DocTwrAnulujMini;
    // Hidden values of the quantity edit: typed text, its line, the last accepted text.
    QLineEdit *sEdit11, *sEdit12, *Edit10;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSheet();
    bool settleTypedQuantity();
    int currentListRow(const QString &gridName, ListQuery *query) const;
    void afterLinesOpened();
    void readLines();
    QList<StoredDocumentEdit::LineValues> lineValues() const;
    int quantityColumn() const;
    int rowOfLine(int lineId) const;
    void setCursor(int row);
    void showNamed(const QStringList &names, bool visible) const;
    void hideListToolBars() const;
    void showEditToolBars() const;
    void returnToListState();
    void pressRibbonButton(const QString &name, const std::function<void()> &sameCommand);
    void onGridKey(QKeyEvent *event);

    TTMSForm3 *w;
    LineSetModel *m_lines;
    bool m_editing = false;
    StoredDocumentHeader m_header;
    int m_lastAcceptedLine = 0; // the line of the last accepted text (Edit10)
};
