#pragma once

class QObject;
class TTMSForm3;

// Registers the screens of the documents page: the list, the new-document sheet and the
// stored-document sheet, with the page's shared ribbon.
void registerDocumentScreens(TTMSForm3 &window);
// "Zapisz" of the sheet that shows the edit bar; true when the document was written.
bool documentSave(TTMSForm3 &window, QObject *sender);
