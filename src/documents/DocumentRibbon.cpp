/*
 * Builds the tool bars of the "Dokumenty" ribbon page, wires their buttons and routes the edit
 * bar's commands to the DocumentSheet that last called layOut. layOut records that sheet and the
 * layout and shows or hides the bars to suit it. Each command handler checks rights, and most also
 * check for a typed cell, before calling the sheet. Back and print act only while that same sheet
 * is the router's current screen. Printing takes the stored print settings, asks the sheet for the
 * key to print and passes it to DocumentPrint with the program connection's logon.
 */
#include "documents/DocumentRibbon.h"

#include "frame/DataModule.h"
#include "frame/Frame.h"
#include "frame/ScreenRouter.h"
#include "common/KeyRelease.h"
#include "common/MessageService.h"
#include "common/MouseMove.h"

#include <QFrame>
#include <QKeyEvent>
#include <QToolButton>

// The ribbon is parented to the frame's widget, so Qt deletes it with that widget; the frame it
// references must outlive it.
DocumentRibbon::DocumentRibbon(Frame &window) : QObject(window.widget()), w(window)
{
    setObjectName(QStringLiteral("DocumentRibbon"));
    QWidget *page = w.ribbonPage(RibbonTab::Documents);
    tbDokOperacje = w.addToolBar(page, QStringLiteral("tbDokOperacje"), QStringLiteral("Operacje"));
    DocNowyDPT = w.addToolButton(tbDokOperacje, QStringLiteral("DocNowyDPT"), QStringLiteral("Zwrot (DPT)"));
    DocNowyDWT = w.addToolButton(tbDokOperacje, QStringLiteral("DocNowyDWT"), QStringLiteral("Wydanie (DWT)"));
    DocNowyDPZ = w.addToolButton(tbDokOperacje, QStringLiteral("DocNowyDPZ"), QStringLiteral("Przyjęcie PZ (DPZ)"));
    DocNowyDRT = w.addToolButton(tbDokOperacje, QStringLiteral("DocNowyDRT"), QStringLiteral("Zużycie RW (DRT)"));
    DocEdit = w.addToolButton(tbDokOperacje, QStringLiteral("DocEdit"), QStringLiteral("Podgląd"));
    DocAnuluj = w.addToolButton(tbDokOperacje, QStringLiteral("DocAnuluj"), QStringLiteral("Anuluj dokument"));
    tbDokDane = w.addToolBar(page, QStringLiteral("tbDokDane"), QStringLiteral("Dane"));
    DocDodajzRW = w.addToolButton(tbDokDane, QStringLiteral("DocDodajzRW"), QStringLiteral("Dodaj z dokumentu PM"));
    tbDokPowrot = w.addToolBar(page, QStringLiteral("tbDokPowrot"), QStringLiteral("Powrót"));
    DocPowrot = w.addToolButton(tbDokPowrot, QStringLiteral("DocPowrot"), QStringLiteral("Powrót"));
    tbDrukuj = w.addToolBar(page, QStringLiteral("tbDrukuj"), QStringLiteral("Drukuj"));
    btnWydrukDok = w.addToolButton(tbDrukuj, QStringLiteral("btnWydrukDok"), QStringLiteral("Wydruk dokumentu"));

    tbDokEdycja = w.addToolBar(page, QStringLiteral("tbDokEdycja"), QStringLiteral("Edycja"));
    DocTwrDodaj = w.addToolButton(tbDokEdycja, QStringLiteral("DocTwrDodaj"), QStringLiteral("Dodaj towar"));
    DocTwrDelete = w.addToolButton(tbDokEdycja, QStringLiteral("DocTwrDelete"), QStringLiteral("Usuń towar"));
    DocPracDodaj = w.addToolButton(tbDokEdycja, QStringLiteral("DocPracDodaj"), QStringLiteral("Dodaj pracownika"));
    DocTwrAnuluj = w.addToolButton(tbDokEdycja, QStringLiteral("DocTwrAnuluj"), QStringLiteral("Anuluj"));
    DocTwrZapisz = w.addToolButton(tbDokEdycja, QStringLiteral("DocTwrZapisz"), QStringLiteral("Zapisz"));
    // The edit bar starts hidden; layOut shows it only for the NewDocument and StoredEdit layouts.
    tbDokEdycja->hide();

    // The page's back and print serve the list and the two document sheets; the new-document
    // buttons, DocEdit and DocDodajzRW are commanded by the screens that they open.
    connect(DocPowrot, &QToolButton::clicked, this, guarded([this] { Image2Click(); }));
    onMouseMove(DocPowrot, [this] { w.showBackHint(); });
    connect(btnWydrukDok, &QToolButton::clicked, this, guarded([this] { btnWydrukDokClick(); }));

    connect(DocTwrDodaj, &QAbstractButton::clicked, this, guarded([this] { DocTwrDodajClick(); }));
    connect(DocTwrDelete, &QAbstractButton::clicked, this, guarded([this] { DocTwrDeleteClick(); }));
    connect(DocPracDodaj, &QAbstractButton::clicked, this, guarded([this] { DocPracDodajClick(); }));
    connect(DocTwrAnuluj, &QAbstractButton::clicked, this, guarded([this] { DocTwrAnulujClick(); }));
    // Zapisz goes through runGuarded and passes its own button as the sender; the key it returns
    // is dropped here.
    connect(DocTwrZapisz, &QAbstractButton::clicked, this, [this] { runGuarded([this] { DocTwrZapiszClick(DocTwrZapisz); }); });

    // Esc released on a button of the edit bar is "Anuluj".
    auto *escape = new KeyRelease(this, [this](QObject *, QKeyEvent *e) {
        if (e->key() != Qt::Key_Escape)
            return false;
        DocTwrAnuluj->click();
        return true;
    });
    escape->watch({DocTwrDodaj, DocTwrDelete, DocPracDodaj, DocTwrAnuluj, DocTwrZapisz});
}

void DocumentRibbon::layOut(Layout layout, DocumentSheet *sheet)
{
    m_sheet = sheet;
    m_layout = layout;
    // List shows the operations bar; the ERP bar needs List and an "XL" session; back shows for
    // List and StoredView; the edit bar for the two editing layouts, and "Dodaj pracownika" only
    // for NewDocument. ErpReceipts hides all of these, and the print bar is left as it is.
    const bool list = layout == List;
    const bool erp = list && w.session().erpKind == QLatin1String("XL");
    for (QWidget *b : std::initializer_list<QWidget *>{tbDokOperacje, DocNowyDPT, DocNowyDWT, DocNowyDPZ, DocNowyDRT,
                                                         DocEdit, DocAnuluj})
        b->setVisible(list);
    for (QWidget *b : std::initializer_list<QWidget *>{tbDokDane, DocDodajzRW})
        b->setVisible(erp);
    tbDokPowrot->setVisible(list || layout == StoredView);
    const bool editing = layout == NewDocument || layout == StoredEdit;
    for (QWidget *b : std::initializer_list<QWidget *>{tbDokEdycja, DocTwrDodaj, DocTwrDelete, DocTwrAnuluj, DocTwrZapisz})
        b->setVisible(editing);
    DocPracDodaj->setVisible(layout == NewDocument);
    // Every layout re-enables the sheet commands, so a disabled state left by the previous screen
    // does not carry over.
    setSheetCommandsEnabled(true);
    // Other layouts keep Anuluj's last text; the edit bar is hidden for them.
    if (layout == NewDocument)
        DocTwrAnuluj->setText(QStringLiteral("Anuluj dodawanie"));
    else if (layout == StoredEdit)
        DocTwrAnuluj->setText(QStringLiteral("Anuluj edycję"));
}

void DocumentRibbon::setSheetCommandsEnabled(bool enabled)
{
    for (QWidget *b : std::initializer_list<QWidget *>{btnWydrukDok, DocTwrDodaj, DocTwrDelete, DocPracDodaj,
                                                         DocTwrZapisz, DocTwrAnuluj})
        b->setEnabled(enabled);
}

bool DocumentRibbon::mayRun() const
{
    // A cell being typed blocks the command before rights are checked; with no sheet only rights
    // decide, and the callers still require a sheet.
    if (m_sheet && m_sheet->linesInEdit())
        return false;
    return w.checkRights();
}

void DocumentRibbon::DocTwrDodajClick()
{
    if (mayRun() && m_sheet)
        m_sheet->addGoods();
}

void DocumentRibbon::DocTwrDeleteClick()
{
    if (mayRun() && m_sheet)
        m_sheet->removeLine();
}

void DocumentRibbon::DocPracDodajClick()
{
    // Dodaj pracownika checks only rights, not a cell being typed.
    if (w.checkRights() && m_sheet)
        m_sheet->addEmployee();
}

void DocumentRibbon::DocTwrAnulujClick()
{
    if (mayRun() && m_sheet)
        m_sheet->cancelEdit();
}

std::optional<DocumentKey> DocumentRibbon::DocTwrZapiszClick(QObject *sender)
{
    if (!mayRun() || !m_sheet)
        return std::nullopt;
    return m_sheet->save(sender);
}

DocumentSheet *DocumentRibbon::shownSheet() const
{
    // The screen up is the one that laid out the page for itself (a pick list over a document
    // screen is none of them).
    auto *shown = dynamic_cast<DocumentSheet *>(w.router().current());
    // The router's current screen counts only when it is the sheet that last laid out the page;
    // any other screen gives null.
    return shown == m_sheet ? shown : nullptr;
}

void DocumentRibbon::Image2Click()
{
    // Back acts only while the list or a document sheet is up; under ErpReceipts it does nothing.
    if (documentScreenShown())
        w.router().back();
}

void DocumentRibbon::btnWydrukDokClick()
{
    DocumentSheet *sheet = shownSheet();
    if (!sheet)
        return;
    const PrintSettings settings = m_printSettings;
    // Negative copies stop here, before the sheet is asked for its document, so a sheet with edits
    // is not saved for nothing.
    if (settings.copies < 0)
        return;
    // Read before the save, which leaves a sheet for the list.
    const bool fromSheet = m_layout != List && m_layout != ErpReceipts;
    const std::optional<DocumentKey> key = sheet->documentToPrint(btnWydrukDok);
    if (!key)
        return;
    if (fromSheet) {
        showMessage(QStringLiteral("wydruk"));
        emit printingFromSheet(*key);
    }
    // The report logs on to the program database with the settings that the program connected with.
    const db::ConnectionParams &logOn = dm->ADConnection1.params();
    const PrintOutcome printed = DocumentPrint::print(
        dm->ADConnection1, {settings.dataSource, logOn.database, logOn.user, logOn.password}, *key,
        {settings.reportFile, settings.copies, settings.exportPdf, settings.choosePrinter});
    // Cancelled means the document has no live line; the warning uses DocumentIdentity's text when
    // it has one, else the generic text with the trimmed number. Declined shows nothing.
    if (printed == PrintOutcome::Cancelled)
        messageBox(DocumentIdentity::lostText(dm->ADConnection1, *key)
                       .value_or(cancelledElsewhereText(key->fullNumber.trimmed())),
                   QStringLiteral("Wydruk dokumentu"), MsgButtons::Ok, MsgIcon::Warning);
}
