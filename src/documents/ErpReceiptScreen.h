#pragma once

#include "frame/Screen.h"
#include "documents/DocumentRibbon.h"
#include "stocktaking/CollectorReadingSequence.h"

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The sheet that builds receipt documents (DPZ) from ERP documents: a typed RW or PM number,
// or the document bar codes read by the collector, with the log of every import. Opened over
// the document list (the mode stays the list's); "Powrót" opens the list anew.
class ErpReceiptScreen : public Screen, public DocumentSheet {
    Q_OBJECT
public:
    ErpReceiptScreen(Frame &window, DocumentRibbon &ribbon, DocumentSheet &list);

    QList<int> modes() const override;
    QWidget *sheet(int mode) const override;
    QWidget *ribbonPage(int mode) const override;
    RibbonUse ribbonUse(int mode) const override;
    QString title(int mode) const override;
    void enter(int mode, Entry how) override;
    void shown(int mode, Entry how) override;
    void leave() override;
    bool back(int mode) override;
    // "Wydruk dokumentu" over the list prints the list's current document.
    std::optional<DocumentKey> documentToPrint(QObject *sender) override { return m_list.documentToPrint(sender); }

    // "Dodaj z dokumentu PM" of the document list: opens the sheet with an empty log.
    void DocDodajzRWClick();
    // Enter in the number edit: an RW or PM number is imported; the edit is emptied.
    bool Edit11KeyUp(int key);
    // "Dodaj z kolektora": one receipt per bar code read from the collector.
    void sBitBtn15Click();
    // "Powrót": the document list, reloaded.
    void btnPowrotClick();
    // Builds one receipt from one ERP document; a failure is shown and nothing of it stays.
    void ImportErpDocument(const QString &reference, int kind);

    bool isImporting() const { return m_importing; }

private:
    QFrame *sPanel30;
    QLabel *sLabel30;
    QLineEdit *Edit11;
    QPlainTextEdit *Memo3;
    QPushButton *sBitBtn15, *btnPowrot;
    QWidget *TsDodajZDokRW = nullptr;
    void log(const QString &line);
    // The import of one document with what else must land with it; true when its receipt landed.
    bool importDocument(const QString &reference, int kind, const std::function<void()> &alsoInTransaction);
    // The collector's bar codes, one receipt each, every one landing with the record that its
    // bar code is counted; false when another reading counted them meanwhile (told).
    bool importCollectorReadings(const db::Connection &db);

    DocumentRibbon &m_ribbon;
    DocumentSheet &m_list;
    CollectorReadingSequence m_reading;
    bool m_importing = false;
};
