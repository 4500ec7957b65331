#pragma once

#include "documents/DocumentCancel.h"
#include "documents/DocumentPrint.h"

#include <QObject>
#include <optional>

class QFrame;
class QToolButton;
class Frame;

// A screen of the documents page as the ribbon sees it: the edit bar's five commands go to the
// sheet that shows the bar (the list shows none), and the print asks it for its document.
class DocumentSheet {
public:
    virtual ~DocumentSheet() = default;
    // A quantity cell being typed: the bar's commands do nothing until it is done.
    virtual bool linesInEdit() const { return false; }
    virtual void addGoods() {}               // "Dodaj towar"
    virtual void removeLine() {}             // "Usuń towar"
    virtual void addEmployee() {}            // "Dodaj pracownika"
    virtual void cancelEdit() {}             // "Anuluj"
    // "Zapisz"; the key of the document written, none when nothing was.
    virtual std::optional<DocumentKey> save(QObject *) { return std::nullopt; }
    // The document that "Wydruk dokumentu" prints, as it is stored: a sheet with edits saves them
    // first through the ribbon's save; none (no document, a refused or declined save) prints nothing.
    virtual std::optional<DocumentKey> documentToPrint(QObject *sender) = 0;
};

// The tool bars of the ribbon page "Dokumenty", shared by the document list and the two
// document sheets: each screen asks for the layout of its state, and the edit bar's commands
// go to the sheet that asked for it.
class DocumentRibbon : public QObject {
    Q_OBJECT
public:
    // ErpReceipts: the receipts sheet of ERP documents, with none of the page's own tool bars.
    enum Layout { List, NewDocument, StoredEdit, StoredView, ErpReceipts };

    explicit DocumentRibbon(Frame &window);

    void layOut(Layout layout, DocumentSheet *sheet = nullptr);
    // The edit bar's buttons and the print button, which serve the sheet up: disabled while it waits.
    void setSheetCommandsEnabled(bool enabled);
    DocumentSheet *sheet() const { return m_sheet; }

    // The edit bar's commands, as its buttons and the sheets' small twins run them.
    void DocTwrDodajClick();
    void DocTwrDeleteClick();
    void DocPracDodajClick();
    void DocTwrAnulujClick();
    std::optional<DocumentKey> DocTwrZapiszClick(QObject *sender);
    // Prints the list's current document, a sheet's document after saving it.
    void btnWydrukDokClick();
    // Back command of the documents page, by screen mode.
    void Image2Click();
    // The printout settings as the settings page holds them.
    void setPrintSettings(const PrintSettings &settings) { m_printSettings = settings; }

    QFrame *tbDokOperacje, *tbDokDane, *tbDokPowrot, *tbDrukuj, *tbDokEdycja;
    QToolButton *DocNowyDPT, *DocNowyDWT, *DocNowyDPZ, *DocNowyDRT, *DocEdit, *DocAnuluj, *DocDodajzRW, *DocPowrot,
        *btnWydrukDok;
    QToolButton *DocTwrDodaj, *DocTwrDelete, *DocPracDodaj, *DocTwrAnuluj, *DocTwrZapisz;

signals:
    // A sheet's document is about to print, "wydruk" shown: it is to stay open as stored.
    void printingFromSheet(const DocumentKey &key);

private:
    // The list or one of the two document sheets is up: the page's back serves them (the ERP
    // receipts sheet has a back of its own).
    bool documentScreenShown() const { return m_layout != ErpReceipts && shownSheet() != nullptr; }
    DocumentSheet *shownSheet() const;
    // The bar's commands wait for a typed quantity and check the user's rights first.
    bool mayRun() const;

    Frame &w;
    DocumentSheet *m_sheet = nullptr;
    Layout m_layout = List;
    PrintSettings m_printSettings;
};
