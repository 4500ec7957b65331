#pragma once

class TTMSForm3;

// The documents page back in its list state after a document sheet: the edit bar hidden,
// the list's tool bars and their small twins shown (the ERP bar only for an XL site),
// every ribbon page visible with "Dokumenty" active, the list sheet up with the focus on
// the list grid, screen mode 100 and the list's title. The list itself is not reloaded.
void showDocumentListState(TTMSForm3 &w);
