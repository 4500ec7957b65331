#include "documents/DocumentScreens.h"

#include "frame/Frame.h"
#include "frame/ScreenRouter.h"
#include "documents/DocumentListPage.h"
#include "documents/DocumentRibbon.h"
#include "documents/ErpReceiptScreen.h"
#include "documents/NewDocumentSheet.h"
#include "documents/StoredDocumentPage.h"
#include "common/MessageService.h"

#include <QToolButton>

void registerDocumentScreens(Frame &w)
{
    ScreenSet &s = w.router().screens;
    s.documentRibbon = new DocumentRibbon(w);
    s.documentList = new DocumentListPage(w, *s.documentRibbon);
    s.newDocument = new NewDocumentSheet(w, *s.documentRibbon);
    s.storedDocument = new StoredDocumentPage(w, *s.documentRibbon, *s.newDocument);
    DocumentListPage *list = s.documentList;
    StoredDocumentPage *stored = s.storedDocument;
    // A written document: the list, reloaded as it was built, stands on it.
    QObject::connect(s.newDocument, &NewDocumentSheet::documentWritten, list, &DocumentListPage::reloadAndStandOn);
    QObject::connect(stored, &StoredDocumentPage::documentWritten, list, &DocumentListPage::reloadAndStandOn);
    QObject::connect(stored, &StoredDocumentPage::documentChangedElsewhere, list, &DocumentListPage::reloadAndStandOn);
    // "Edytuj"/"Podgląd" of the list (its small twin, Enter and a double click press it) opens its current row.
    QObject::connect(s.documentRibbon->DocEdit, &QAbstractButton::clicked, stored,
                     guarded([list, stored] { stored->DocEditClick(list->currentListed()); }));
    QObject::connect(s.documentRibbon, &DocumentRibbon::printingFromSheet, stored, &StoredDocumentPage::showPrinted);
    for (Screen *screen : std::initializer_list<Screen *>{s.documentList, s.newDocument, s.storedDocument})
        w.router().add(screen);
    // Opened over the list, without a mode of its own.
    s.erpReceipts = new ErpReceiptScreen(w, *s.documentRibbon, *s.documentList);
}
