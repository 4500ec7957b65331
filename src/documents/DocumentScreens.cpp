#include "documents/DocumentScreens.h"

#include "app/Frame.h"
#include "app/ScreenRouter.h"
#include "documents/DocumentListPage.h"
#include "documents/DocumentRibbon.h"
#include "documents/ErpReceiptScreen.h"
#include "documents/NewDocumentSheet.h"
#include "documents/StoredDocumentPage.h"

void registerDocumentScreens(Frame &w)
{
    ScreenSet &s = w.router().screens;
    s.documentRibbon = new DocumentRibbon(w);
    s.documentList = new DocumentListPage(w, *s.documentRibbon);
    s.newDocument = new NewDocumentSheet(w, *s.documentRibbon, *s.documentList);
    s.storedDocument = new StoredDocumentPage(w, *s.documentRibbon, *s.documentList, *s.newDocument);
    for (Screen *screen : std::initializer_list<Screen *>{s.documentList, s.newDocument, s.storedDocument})
        w.router().add(screen);
    // Opened over the list, without a mode of its own.
    s.erpReceipts = new ErpReceiptScreen(w, *s.documentRibbon);
}
