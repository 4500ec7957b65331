#pragma once

#include "common/Records.h"
#include "frame/ScreenRouter.h"
#include "documents/DocumentListQuery.h"
#include "documents/DocumentRibbon.h"
#include "documents/StoredDocumentEdit.h"
#include "common/EditedGrid.h"

#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class NewDocumentSheet;
class LineSetModel;
class ListQuery;

// The line grid of a stored document: the keys the sheet acts on, and whether a
// quantity cell is being typed (the line set's edit state).
class StoredDocumentGrid : public EditedGrid {
public:
    using EditedGrid::EditedGrid;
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
class StoredDocumentPage : public Screen, public DocumentSheet {
    Q_OBJECT
public:
    StoredDocumentPage(Frame &window, DocumentRibbon &ribbon, NewDocumentSheet &newDocument);

    QList<int> modes() const override;
    QWidget *sheet(int mode) const override;
    QWidget *ribbonPage(int mode) const override;
    RibbonUse ribbonUse(int mode) const override;
    QString title(int mode) const override;
    void enter(int mode, Entry how) override;
    void shown(int mode, Entry how) override;
    bool back(int mode) override;
    bool mayLeave(int mode) override;

    // The edit bar's commands on this sheet.
    bool linesInEdit() const override { return lineSetEditing(); }
    void addGoods() override { DocTwrDodajClick(); }
    void removeLine() override { DocTwrDeleteClick(); }
    void cancelEdit() override { UndoDocumentEdit(); }
    std::optional<DocumentKey> save(QObject *) override
    {
        return CommitDocumentEdit() ? std::optional(m_header.key) : std::nullopt;
    }
    // Opened for editing, printed after its commit; opened for viewing, as it is stored.
    std::optional<DocumentKey> documentToPrint(QObject *sender) override;
    // The printed document stays open here: opened again where its save left the sheet for the list.
    void showPrinted(const DocumentKey &key);

    // Opens a document as the list's row shows it (nothing without one).
    void DocEditClick(const std::optional<ListedDocument> &listed);
    // Opens a document by its key, whatever row the list stands on (a saved document its filters hide).
    void openDocument(const DocumentKey &key);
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
    void TowarWybierz2Click(const PickedGoods &goods);
    // "Usuń towar" on this sheet.
    void DocTwrDeleteClick();
    // "Zapisz" on this sheet; true when the sheet was left for the list.
    bool CommitDocumentEdit();
    // "Anuluj edycję" on this sheet; true when the sheet was left for the list.
    bool UndoDocumentEdit();
    // Leaving the sheet other than by its own buttons: a document opened for editing goes
    // through the undo and its question, so that no pending edit is left behind; true when
    // the sheet may be left.
    bool LeaveStoredDocument();
    // Esc released on a button of the document sheets: "Anuluj edycję".
    void DocTwrDeleteKeyUp();

    bool lineSetEditing() const;
    bool openedForEditing() const { return m_editing; }
    const StoredDocumentHeader &header() const { return m_header; }

    // The open document: its type and number, and its lines as they were opened.
    QString OpenDocType;
    QString OpenDocNumber;
    TDokument OpenDocument;

signals:
    // The edit of a stored document was committed with changes (its type and number).
    void documentWritten(int type, int number);
    // The open document was cancelled, approved or taken over at another workstation: the list reads it anew.
    void documentChangedElsewhere(int type, int number);

private:
    // Controls of the sheet.
    QLabel *sLabel42, *sLabel43;
    QLineEdit *sEdit8, *sEdit9, *sEdit10;
    QCheckBox *sCheckBox2;
    QLabel *Label30, *Label31, *Label32, *Label33;
    StoredDocumentGrid *DBAdvGrid5;
    QPushButton *DocTwrDodajMini, *DocTwrDeleteMini, *DocTwrZapiszMini, *DocTwrAnulujMini;
    // Hidden values of the quantity edit: typed text, its line, the last accepted text.
    QLineEdit *sEdit11, *sEdit12, *Edit10;
    QWidget *stsDokPodglEdycja = nullptr;
    void buildSheet();
    void openDocument(const DocumentKey &key, const QVariant &listDate, const QString &listStatus);
    bool settleTypedQuantity();
    // The undo of a pending edit, with its question; true when nothing stays pending (lost: the
    // document was cancelled, approved or taken over elsewhere meanwhile).
    bool discardEdit(bool *lost = nullptr);
    void afterLinesOpened();
    void readLines();
    QList<StoredDocumentEdit::LineValues> lineValues() const;
    int quantityColumn() const;
    int rowOfLine(int lineId) const;
    // Puts the cursor on the line's quantity and, unless told otherwise, the focus in the grid.
    void setCursor(int row, bool takeFocus = true);
    void returnToListState();
    // Shows a refused write; a document lost to another workstation sends the sheet back to the
    // list, one changed there since it was read is read again, and then true.
    bool refuse(const WriteRefusal &refusal);
    void pressRibbonButton(QAbstractButton *button, const std::function<void()> &sameCommand);
    void onGridKey(QKeyEvent *event);

    DocumentRibbon &m_ribbon;
    NewDocumentSheet &m_newDocument;
    LineSetModel *m_lines;
    bool m_editing = false;
    StoredDocumentHeader m_header;
    int m_lastAcceptedLine = 0; // the line of the last accepted text (Edit10)
    // This workstation has left a pending edit in the document: a commit or undo that finds none of
    // it there (taken over and settled elsewhere) is refused.
    bool m_ownEditLeft = false;
};
