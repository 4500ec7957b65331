/*
 * Puts the documents page of the main form back into its list state by finding its widgets by
 * object name and showing or hiding them, then switches the screen mode, ribbon pages, sheet,
 * focus and title. A name with no matching child is skipped, so the list grid is only enabled and
 * focused when the form holds it.
 */
#include "documents/DocumentListState.h"

#include "app/MainWindow.h"

#include <QWidget>

namespace {

// findChild looks the name up anywhere below the form; a name that matches nothing changes nothing
// and raises no error.
void setShown(TTMSForm3 &w, std::initializer_list<const char *> names, bool shown)
{
    for (const char *name : names)
        if (auto *c = w.findChild<QWidget *>(QString::fromLatin1(name)))
            c->setVisible(shown);
}

} // namespace

void showDocumentListState(TTMSForm3 &w)
{
    setShown(w, {"tbDokEdycja", "DocTwrDodaj", "DocTwrDelete", "DocTwrZapisz", "DocTwrAnuluj", "DocPracDodaj"}, false);
    setShown(w,
             {"tbDokOperacje", "DocNowyDPT", "DocNowyDWT", "DocNowyDPZ", "DocNowyDRT", "DocEdit", "DocAnuluj",
              "DocNowyDPTMini", "DocNowyDWTMini", "DocNowyDPZMini", "DocNowyDRTMini", "DocEditMini", "DocAnulujMini",
              "DocFiltr", "tbDokPowrot", "DocPowrotMini"},
             true);
    // The ERP data bar and its two buttons show only when ErpKind is exactly "XL"; any other
    // value, an empty one included, hides them.
    setShown(w, {"tbDokDane", "DocDodajzRW", "DocDodajzRWMini"}, w.ErpKind == QLatin1String("XL"));
    w.ScreenMode = smDocumentList;
    for (QWidget *page : {w.pgLogowanie, w.pgDokumenty, w.pgPracownicy, w.pgAnalizy, w.pgKonf, w.pgTowary})
        w.setRibbonTabVisible(page, true);
    w.pgMain->setCurrentWidget(w.pgDokumenty);
    w.showSheet(w.TabSheet12);
    if (auto *list = w.findChild<QWidget *>(QStringLiteral("DBAdvGridListaDok"))) {
        list->setEnabled(true);
        list->setFocus();
    }
    w.setTitle(QStringLiteral("Lista dokumentów"));
}
