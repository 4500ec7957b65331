#include "documents/DocumentScreens.h"

#include "app/MainWindow.h"
#include "documents/DocumentListPage.h"
#include "documents/DocumentRibbon.h"
#include "documents/ErpReceiptScreen.h"
#include "documents/NewDocumentSheet.h"
#include "documents/StoredDocumentPage.h"

void registerDocumentScreens(TTMSForm3 &w)
{
    ScreenSet &s = w.screens;
    s.documentRibbon = new DocumentRibbon(w);
    s.documentList = new DocumentListPage(w, *s.documentRibbon);
    s.newDocument = new NewDocumentSheet(w, *s.documentRibbon, *s.documentList);
    s.storedDocument = new StoredDocumentPage(w, *s.documentRibbon, *s.documentList, *s.newDocument);
    for (Screen *screen : std::initializer_list<Screen *>{s.documentList, s.newDocument, s.storedDocument})
        w.router().add(screen);
    // Opened over the list, without a mode of its own.
    s.erpReceipts = new ErpReceiptScreen(w, *s.documentRibbon);
}

bool documentSave(TTMSForm3 &w, QObject *sender) {
    return w.screens.documentRibbon->DocTwrZapiszClick(sender).has_value();
}
