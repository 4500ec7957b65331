#pragma once

#include "documents/DocumentCancel.h"

#include <QObject>
#include <optional>

class QFrame;
class QToolButton;
class Frame;

// A document sheet as the edit bar sees it: the bar's five commands go to the sheet that shows it.
class DocumentSheet {
public:
    virtual ~DocumentSheet() = default;
    // A quantity cell being typed: the bar's commands do nothing until it is done.
    virtual bool linesInEdit() const { return false; }
    virtual void addGoods() = 0;             // "Dodaj towar"
    virtual void removeLine() = 0;           // "Usuń towar"
    virtual void addEmployee() {}            // "Dodaj pracownika"
    virtual void cancelEdit() = 0;           // "Anuluj"
    // "Zapisz"; the key of the document written, none when nothing was.
    virtual std::optional<DocumentKey> save(QObject *sender) = 0;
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
    DocumentSheet *sheet() const { return m_sheet; }

    // The edit bar's commands, as its buttons and the sheets' small twins run them.
    void DocTwrDodajClick();
    void DocTwrDeleteClick();
    void DocPracDodajClick();
    void DocTwrAnulujClick();
    std::optional<DocumentKey> DocTwrZapiszClick(QObject *sender);

    QFrame *tbDokOperacje, *tbDokDane, *tbDokPowrot, *tbDrukuj, *tbDokEdycja;
    QToolButton *DocNowyDPT, *DocNowyDWT, *DocNowyDPZ, *DocNowyDRT, *DocEdit, *DocAnuluj, *DocDodajzRW, *DocPowrot,
        *btnWydrukDok;
    QToolButton *DocTwrDodaj, *DocTwrDelete, *DocPracDodaj, *DocTwrAnuluj, *DocTwrZapisz;

private:
    // The bar's commands wait for a typed quantity and check the user's rights first.
    bool mayRun() const;

    Frame &w;
    DocumentSheet *m_sheet = nullptr;
};
