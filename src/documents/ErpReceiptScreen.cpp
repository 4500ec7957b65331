/*
 * Provides the sheet, opened over the document list, that builds DPZ receipts from ERP documents.
 * Pressing Enter in the number edit imports a typed RW or PM number. The collector button reads
 * bar codes from the device and imports one receipt per code, and each receipt is committed
 * together with the record that its code was counted. Every import goes through importDocument,
 * which shows any AppError and writes progress into the memo. m_importing blocks the buttons,
 * Enter, Back and reopening while an import runs.
 */
#include "documents/ErpReceiptScreen.h"

#include "frame/DataModule.h"
#include "frame/Frame.h"
#include "frame/ScreenRouter.h"
#include "common/KeyRelease.h"
#include "common/MessageService.h"
#include "common/Controls.h"
#include "documents/DocumentRibbon.h"
#include "documents/ErpDocumentImport.h"
#include "stocktaking/CollectorNotices.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Marks an import running for as long as the scope lasts.
struct Importing {
    // The destructor also runs when an exception leaves the scope, so the flag is cleared on a
    // failure too.
    bool &flag;
    explicit Importing(bool &f) : flag(f) { flag = true; }
    ~Importing() { flag = false; }
};
} // namespace

ErpReceiptScreen::ErpReceiptScreen(Frame &window, DocumentRibbon &ribbon, DocumentSheet &list)
    : Screen(window, QStringLiteral("ErpReceiptScreen")), m_ribbon(ribbon), m_list(list)
{
    m_reading.setWaitNotice(collectorWaitNotice(w));
    QWidget *sheet = TsDodajZDokRW = w.addSheet(QStringLiteral("TsDodajZDokRW"), QStringLiteral("pcDokumenty"));
    auto *outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(2, 2, 2, 2);
    sPanel30 = named(new QFrame(sheet), "sPanel30");
    outer->addWidget(sPanel30);
    auto *layout = new QVBoxLayout(sPanel30);
    auto *numberRow = new QHBoxLayout;
    sLabel30 = named(new QLabel(QStringLiteral("Numer dokumentu (np. PM-11/10/WB) "), sPanel30), "sLabel30");
    Edit11 = named(new QLineEdit(sPanel30), "Edit11");
    Edit11->setMinimumWidth(220);
    sLabel30->setBuddy(Edit11);
    numberRow->addWidget(sLabel30);
    numberRow->addWidget(Edit11);
    numberRow->addStretch(1);
    layout->addLayout(numberRow);
    Memo3 = named(new QPlainTextEdit(sPanel30), "Memo3");
    Memo3->setReadOnly(true);
    layout->addWidget(Memo3, 1);
    auto *buttons = new QHBoxLayout;
    sBitBtn15 = named(new QPushButton(QStringLiteral("Dodaj z kolektora"), sPanel30), "sBitBtn15");
    btnPowrot = named(new QPushButton(QStringLiteral("Powrót"), sPanel30), "btnPowrot");
    buttons->addWidget(sBitBtn15);
    buttons->addStretch(1);
    buttons->addWidget(btnPowrot);
    layout->addLayout(buttons);

    // The ribbon button (and its small twin on the list, which presses it) opens the sheet.
    connect(m_ribbon.DocDodajzRW, &QToolButton::clicked, this, guarded([this] { DocDodajzRWClick(); }));
    connect(sBitBtn15, &QPushButton::clicked, this, guarded([this] { sBitBtn15Click(); }));
    connect(btnPowrot, &QPushButton::clicked, this, guarded([this] { btnPowrotClick(); }));
    (new KeyRelease(this, [this](QObject *, QKeyEvent *e) {
        bool taken = false;
        runGuarded([&] { taken = Edit11KeyUp(e->key()); });
        return taken;
    }))->watch(Edit11);
}

// With no modes of its own, the same sheet is returned for any mode, and the list's ribbon is
// kept.
QList<int> ErpReceiptScreen::modes() const { return {}; }
QWidget *ErpReceiptScreen::sheet(int) const { return TsDodajZDokRW; }
QWidget *ErpReceiptScreen::ribbonPage(int) const { return w.ribbonPage(RibbonTab::Documents); }
RibbonUse ErpReceiptScreen::ribbonUse(int) const { return RibbonUse::Keep; }
QString ErpReceiptScreen::title(int) const { return QStringLiteral("Dodawanie pozycji z dokumentów PM / RW"); }

// The ribbon is laid out for the ERP receipts, and all six tabs are hidden until leave.
void ErpReceiptScreen::enter(int, Entry)
{
    m_ribbon.layOut(DocumentRibbon::ErpReceipts, this);
    for (QWidget *page : {w.ribbonPage(RibbonTab::SignIn), w.ribbonPage(RibbonTab::Goods), w.ribbonPage(RibbonTab::Documents), w.ribbonPage(RibbonTab::Employees), w.ribbonPage(RibbonTab::Analyses), w.ribbonPage(RibbonTab::Configuration)})
        w.setRibbonTabVisible(page, false);
}

void ErpReceiptScreen::shown(int, Entry)
{
    // Every tab is hidden; the documents page stays on screen without its tab.
    w.showRibbonPageWithoutTab(w.ribbonPage(RibbonTab::Documents));
    w.widget()->repaint();
    // Focus goes to the edit, so a number can be typed at once.
    Edit11->setFocus();
}

void ErpReceiptScreen::leave()
{
    // When the user is not signed in for work, the tabs stay hidden.
    if (w.signedInForWork())
        for (QWidget *page : {w.ribbonPage(RibbonTab::SignIn), w.ribbonPage(RibbonTab::Goods), w.ribbonPage(RibbonTab::Documents), w.ribbonPage(RibbonTab::Employees), w.ribbonPage(RibbonTab::Analyses), w.ribbonPage(RibbonTab::Configuration)})
            w.setRibbonTabVisible(page, true);
}

// Back takes the same path as "Powrót", with the same guards, and always reports the key as
// handled, even when it is ignored during an import.
bool ErpReceiptScreen::back(int)
{
    btnPowrotClick();
    return true;
}

void ErpReceiptScreen::DocDodajzRWClick()
{
    // Only from the document list itself: not while a document sheet is up.
    if (m_importing || router().current() == this || router().current() != router().owner(smDocumentList))
        return;
    // The log and the edit are emptied only after the rights check passes, and openOver keeps the
    // list's mode.
    if (!w.checkRights())
        return;
    Memo3->clear();
    Edit11->clear();
    router().openOver(this);
}

bool ErpReceiptScreen::Edit11KeyUp(int key)
{
    if (!isEnterKey(key))
        return false;
    // Enter is consumed even when it is ignored during an import or while another screen is
    // current.
    if (m_importing || router().current() != this)
        return true;
    const QString reference = Edit11->text();
    // The prefix is matched without regard to case: "rw…" imports a trade document and "PM…" a
    // warehouse document. Any other text is not imported, and the edit is emptied in every case,
    // also after a failed import.
    const QString kind = reference.left(2).toUpper();
    if ((kind == QLatin1String("RW") || kind == QLatin1String("PM")) && w.checkRights())
        ImportErpDocument(reference, kind == QLatin1String("RW") ? erpTradeDocument : erpWarehouseDocument);
    Edit11->clear();
    return true;
}

void ErpReceiptScreen::sBitBtn15Click()
{
    if (m_importing || router().current() != this || !w.checkRights())
        return;
    // The flag stays set across the device read and every import, so the nested importDocument
    // calls leave it alone.
    const Importing running(m_importing);
    const db::Connection &db = dm->ADConnection1;
    const auto reading = m_reading.read(w.collectorDevice(), db, CollectorReadings::Format::Whole);
    showCollectorNotices(reading.notices);
    if (!reading.ready)
        return;
    bool imported = false;
    try {
        // On any exception the device link is closed, not finished, and the exception is passed
        // on.
        imported = importCollectorReadings(db);
    } catch (...) {
        // The link is ended before the failure is told.
        showCollectorNotices(m_reading.close());
        throw;
    }
    // finish is used only when every bar code was recorded; otherwise the link is closed.
    showCollectorNotices(imported ? m_reading.finish() : m_reading.close());
}

bool ErpReceiptScreen::importCollectorReadings(const db::Connection &db)
{
    // A failed archive imports nothing: the readings stay on the device.
    CollectorReadingSequence::prepareArchive();
    const QList<CollectorReading> readings = m_reading.readings().readings;
    for (int i = 0; i < readings.size(); ++i) {
        // importDocument catches AppError, so this flag is the only way to tell "counted
        // elsewhere" apart from other failures. The AppError thrown inside recordThisLine rolls
        // back the receipt of that line.
        bool elsewhere = false;
        const auto recordThisLine = [&] {
            elsewhere = !m_reading.recordCounted(db, i + 1);
            if (elsewhere)
                throw AppError(CollectorReadingSequence::countedElsewhereText);
        };
        // Each receipt lands with the record that its bar code is counted.
        if (importDocument(readings.at(i).ean, erpBarcode, recordThisLine)) {
            m_reading.committed();
            continue;
        }
        if (elsewhere)
            return false;
        // A bar code without a document, or whose import failed and was told, is not read again.
        db.transaction(recordThisLine);
        m_reading.committed();
    }
    // Whatever follows the last bar code (blank or skipped lines).
    db.transaction([&] {
        // Called without a line number, it records whatever lies after the last bar code.
        if (!m_reading.recordCounted(db))
            throw AppError(CollectorReadingSequence::countedElsewhereText);
    });
    m_reading.committed();
    return true;
}

void ErpReceiptScreen::btnPowrotClick()
{
    if (m_importing || router().current() != this)
        return;
    router().open(smDocumentList);
}

void ErpReceiptScreen::ImportErpDocument(const QString &reference, int kind) { importDocument(reference, kind, {}); }

bool ErpReceiptScreen::importDocument(const QString &reference, int kind, const std::function<void()> &alsoInTransaction)
{
    // Only the call that set the flag clears it. On the collector path sBitBtn15Click has already
    // set it, so outer is false and the flag stays set between bar codes.
    const bool outer = !m_importing;
    m_importing = true;
    bool landed = false;
    try {
        landed = ErpDocumentImport(dm->ADConnection2, dm->ADConnection1, w.session().userCode,
                                   [this](const QString &line) { log(line); })
                     .run(reference, kind, alsoInTransaction)
                     .found;
    } catch (const AppError &e) {
        showMessage(e.text());
    }
    if (outer)
        m_importing = false;
    return landed;
}

void ErpReceiptScreen::log(const QString &line)
{
    Memo3->appendPlainText(line);
    // The log is painted as it grows; no events are taken meanwhile, so nothing else can start.
    Memo3->viewport()->repaint();
}
