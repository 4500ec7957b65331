// The configuration pages and printing a document from the document list, with copies and PDF files.
#include "RecordingPrinter.h"
#include "RowTexts.h"
#include "ScriptedFileDialogs.h"
#include "StoreBuilder.h"
#include "NewDocumentFixture.h"
#include "TestBase.h"

#include "common/Clock.h"
#include "database/OdbcRegistration.h"
#include "documents/StoredDocumentPage.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QLabel>
#include <QSqlQuery>

namespace {

QString pdfText(const QString &pdf, bool layout)
{
    QProcess p;
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (layout)
        args << QStringLiteral("-layout");
    p.start(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool startedAsAdmin(AppFixture &app)
{
    app.writeEmbeddedSettings();
    if (!app.start())
        return false;
    app.signInAdmin();
    return true;
}

} // namespace

class TestPrintSettings : public QObject {
    Q_OBJECT
private slots:
    void init() { Clock::setFixedNow(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))); }
    void cleanup() { Clock::clearFixedNow(); }

    void pageSwitching_data();
    void pageSwitching();
    void reportFileDialog();
    void printFromList_data();
    void printFromList();
    void printFromErpReceiptSheet();
    void typedCopiesAreTakenWholeOrKept_data();
    void typedCopiesAreTakenWholeOrKept();
    void printFromSheet_data();
    void printFromSheet();
    void sheetPrintsNothing_data();
    void sheetPrintsNothing();
    void cancelledTwinIsLeftOut();
    void printerDialog_data();
    void printerDialog();
    void noPrinter_data();
    void noPrinter();
    void pdfCopyOnAFullDisk();
    void cancelledElsewhere();
    void reportTemplates_data();
    void reportTemplates();
    void emptyListPrintsNothing();
    void printEscapesValues();
    void pdfFolderBlockedByFile();
    void odbcSource();
    void odbcEmptyName();
    void odbcSourceForServer();
    void odbcRefusals_data();
    void odbcRefusals();
};

void TestPrintSettings::pageSwitching_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("title");
    QTest::newRow("Ogólne") << "btnKonfOgolne" << int(smGeneralSettings) << "tsKonf" << "Konfiguracja ogólna";
    QTest::newRow("Wydruki") << "AdvGlowButton22" << int(smPrintSettings) << "tsKonfWydruki" << "Konfiguracja wydruków";
    QTest::newRow("Powrót") << "KonfPowrot" << int(smMainWindow) << "TabSheet1" << "Okno główne";
}

void TestPrintSettings::pageSwitching()
{
    QFETCH(QString, button);
    QFETCH(int, mode);
    QFETCH(QString, sheet);
    QFETCH(QString, title);
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    TTMSForm3 &w = app.window();
    w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
    QCOMPARE(w.ScreenMode, int(smGeneralSettings));
    // From the other page, so that each command changes the page.
    if (button == QLatin1String("btnKonfOgolne"))
        QVERIFY(app.click("AdvGlowButton22"));
    QVERIFY(app.click(button));
    QCOMPARE(w.ScreenMode, mode);
    QCOMPARE(w.currentSheet()->objectName(), sheet);
    QCOMPARE(w.title(), title);
    QCOMPARE(w.pgMain->currentWidget(), mode == smMainWindow ? w.pgLogowanie : w.pgKonf);
}

void TestPrintSettings::reportFileDialog()
{
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    ScriptedFileDialogs dialogs;
    TTMSForm3 &w = app.window();
    w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
    QVERIFY(app.click("AdvGlowButton22"));
    auto *edit = app.find<QLineEdit>("AdvEdit1");
    QCOMPARE(edit->text(), app.path("data/raport_dokument.html"));
    QCOMPARE(app.find<QLineEdit>("AdvEdit2")->text(), QStringLiteral("Lomvara_DSN"));
    dialogs.cancelNext();
    QVERIFY(app.click("AdvGlowButton21"));
    QCOMPARE(edit->text(), app.path("data/raport_dokument.html"));
    QCOMPARE(dialogs.asked.last().dir, QDir(app.path(QString())).absolutePath());
    dialogs.setNextFileName(app.path("data/inny.html"));
    QVERIFY(app.click("AdvGlowButton21"));
    QCOMPARE(edit->text(), app.path("data/inny.html"));
}

namespace {
// The printout page set to copies and PDF, then the documents page on its list.
void setPrintout(AppFixture &app, int copies, bool pdf)
{
    TTMSForm3 &w = app.window();
    w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
    app.click("AdvGlowButton22");
    app.find<QSpinBox>("AdvSpinEdit1")->setValue(copies);
    app.find<QCheckBox>("chbExportPDF")->setChecked(pdf);
    w.pgMainTabClick(w.pgMain->indexOf(w.pgDokumenty));
}

void standOnDocument(AppFixture &app, const QString &fullNumber)
{
    const int row = app.data().qDokumenty->findRow(QStringLiteral("Dokument"), fullNumber);
    QVERIFY2(row >= 0, qPrintable(fullNumber));
    app.find<QTableView>("DBAdvGridListaDok")->setCurrentIndex(app.data().qDokumenty->index(row, 1));
}

// A document on the list, current, with the printout page set to copies and PDF.
StoreBuilder::Written listedDocument(AppFixture &app, int copies, bool pdf, const QString &goodsName)
{
    StoreBuilder store(app.database());
    const int employee = store.employee({.code = "P1", .firstName = "Jan", .surname = "Kowalski"});
    const int hammer = store.goods({.code = "MLT-1", .name = goodsName});
    const int drill = store.goods({.code = "WRT-22", .name = "Wiertarka udarowa"});
    StoreBuilder::Written doc =
        store.document({.type = dtDPT, .employeeId = employee, .lines = {{hammer, 5}, {drill, 12}}});
    setPrintout(app, copies, pdf);
    standOnDocument(app, doc.fullNumber);
    return doc;
}
} // namespace

namespace {
// A printer job of one copy per printout, copies + 1 of them; with the PDF box, one file per
// printout, written just before it prints, named by the full number (a list of names with
// "DPT_01_03_2026" standing for it), each line of the document one text line in it, with and
// without the layout of the page.
void verifyPrinted(AppFixture &app, const RecordingPrinter &printer, const QString &fullNumber, int copies, bool pdf,
                   QStringList files)
{
    QCOMPARE(printer.printerJobs().size(), copies + 1);
    // The print queue's name of the job, which a print to a file proposes as the file's name,
    // follows the PDF files: no "/" that would make folders of the number.
    for (const RecordingPrinter::Printed &p : printer.printerJobs())
        QCOMPARE(p.job.title, QString(fullNumber).replace('/', '_'));
    QStringList order;
    for (const RecordingPrinter::Printed &p : printer.jobs) {
        QCOMPARE(p.job.copies, 1);
        order << (p.job.pdfFile.isEmpty() ? QStringLiteral("printer") : QFileInfo(p.job.pdfFile).fileName());
    }
    QStringList expectedOrder;
    for (const QString &file : files)
        expectedOrder << QString(file).replace(QStringLiteral("DPT_01_03_2026"), QString(fullNumber).replace('/', '_'))
                      << QStringLiteral("printer");
    if (!pdf)
        expectedOrder = QStringList(copies + 1, QStringLiteral("printer"));
    QCOMPARE(order, expectedOrder);
    files.replaceInStrings(QStringLiteral("DPT_01_03_2026"), QString(fullNumber).replace('/', '_'));
    files.sort();
    const QStringList written = QDir(app.path("PDF")).entryList(QDir::Files, QDir::Name);
    QCOMPARE(written, files);
    QCOMPARE(QFileInfo::exists(app.path("PDF")), pdf);
    for (const QString &file : written) {
        for (bool layout : {false, true}) {
            const QString text = pdfText(app.path("PDF/" + file), layout);
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("1\\.\\s+MLT-1\\s+Młotek ślusarski\\s+5\\n"))),
                     qPrintable(text));
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("2\\.\\s+WRT-22\\s+Wiertarka udarowa\\s+12\\n"))),
                     qPrintable(text));
            QVERIFY(text.contains(fullNumber));
            QVERIFY(text.contains(QStringLiteral("Jan Kowalski")));
            // Dates in the short date of the screens.
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Data dokumentu:\\s+\\d\\d\\.\\d\\d\\.\\d{4}\\n"))),
                     qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Wydrukowano: 05.03.2026 14:07")), qPrintable(text));
        }
    }
}

// The names of the PDF files for copies 0 and 2, in the form verifyPrinted takes.
void addCopiesAndPdfRows(const QString &prefix)
{
    const QString stamp = QStringLiteral("_20260305140709.pdf");
    for (int copies : {0, 2}) {
        for (bool pdf : {false, true}) {
            QStringList files;
            for (int copy = 0; pdf && copy <= copies; ++copy)
                files << (copy == 0 ? QStringLiteral("dokument_DPT_01_03_2026") + stamp
                                    : QStringLiteral("kopia%1_dokument_DPT_01_03_2026").arg(copy) + stamp);
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 copies, %3").arg(prefix).arg(copies).arg(pdf ? "PDF" : "no PDF")))
                << prefix << copies << pdf << files;
        }
    }
}
} // namespace

void TestPrintSettings::printFromList_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QStringList>("files");
    const QString stamp = QStringLiteral("_20260305140709.pdf");
    QTest::newRow("0 copies, no PDF") << 0 << false << QStringList{};
    QTest::newRow("2 copies, no PDF") << 2 << false << QStringList{};
    QTest::newRow("0 copies, PDF") << 0 << true << QStringList{"dokument_DPT_01_03_2026" + stamp};
    QTest::newRow("2 copies, PDF") << 2 << true
                                   << QStringList{"dokument_DPT_01_03_2026" + stamp, "kopia1_dokument_DPT_01_03_2026" + stamp,
                                                  "kopia2_dokument_DPT_01_03_2026" + stamp};
}

void TestPrintSettings::typedCopiesAreTakenWholeOrKept_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("copies");
    const int keys = int(FigureWay::Keys), keypad = int(FigureWay::Keypad);
    QTest::newRow("with the comma") << "1,5" << keys << 1;
    QTest::newRow("keypad's decimal point") << "1.5" << keypad << 1;
    QTest::newRow("negative") << "-2" << keys << 1;
    QTest::newRow("past the box's range") << "100" << keys << 1;
    QTest::newRow("a whole number") << "2" << keypad << 2;
}

// The copies typed on the printout page, key by key or on the keypad: a number the box cannot hold
// leaves the copies it held, never the digits around a separator or a minus ("1,5" is not 15).
void TestPrintSettings::typedCopiesAreTakenWholeOrKept()
{
    QFETCH(QString, typed);
    QFETCH(int, way);
    QFETCH(int, copies);
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    app.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&app.window()));
    RecordingPrinter printer;
    const StoreBuilder::Written doc = listedDocument(app, 1, false, QStringLiteral("Młotek ślusarski"));
    TTMSForm3 &w = app.window();
    w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
    QVERIFY(app.click("AdvGlowButton22"));
    auto *box = app.find<QSpinBox>("AdvSpinEdit1");
    enterFigure(box, typed, FigureWay(way));
    w.pgMainTabClick(w.pgMain->indexOf(w.pgDokumenty));
    QCOMPARE(box->text(), QString::number(copies));
    standOnDocument(app, doc.fullNumber);
    QVERIFY(app.click("btnWydrukDok"));
    QCOMPARE(printer.printerJobs().size(), copies + 1);
}

void TestPrintSettings::printFromList()
{
    QFETCH(int, copies);
    QFETCH(bool, pdf);
    QFETCH(QStringList, files);
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    RecordingPrinter printer;
    const StoreBuilder::Written doc = listedDocument(app, copies, pdf, QStringLiteral("Młotek ślusarski"));
    const int linesBefore = app.database().scalar("SELECT COUNT(*) FROM dokumenty").toInt();
    QVERIFY(app.click("btnWydrukDok"));

    verifyPrinted(app, printer, doc.fullNumber, copies, pdf, files);
    // Printing from the list writes nothing.
    QCOMPARE(app.database().scalar("SELECT COUNT(*) FROM dokumenty").toInt(), linesBefore);
    QVERIFY(app.messages.records.isEmpty());
}

// The ERP receipts sheet lies over the document list: its "Drukuj" prints the list's document.
void TestPrintSettings::printFromErpReceiptSheet()
{
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    RecordingPrinter printer;
    const StoreBuilder::Written doc = listedDocument(app, 0, false, QStringLiteral("Młotek ślusarski"));
    QVERIFY(app.click("DocDodajzRW"));
    QCOMPARE(app.window().currentSheet()->objectName(), QStringLiteral("TsDodajZDokRW"));
    QVERIFY(app.click("btnWydrukDok"));
    verifyPrinted(app, printer, doc.fullNumber, 0, false, {});
    QVERIFY(app.messages.records.isEmpty());
}

namespace {
// Every column of every document line, in one text: what a print must leave as it was.
QString documentTable(const db::Connection &c)
{
    return rowTexts(c, QStringLiteral("SELECT * FROM dokumenty ORDER BY dok_id")).join(QLatin1Char('\n'));
}

// The documents of the sheet tests: an approved receipt (the list's other row) and, for the
// stored-document sheet, a receipt of the two goods in the buffer or approved.
struct SheetStore {
    int employee = 0, hammer = 0, drill = 0;
    StoreBuilder::Written other, stored;
};

SheetStore sheetStore(AppFixture &app, std::optional<int> storedStatus)
{
    StoreBuilder store(app.database());
    SheetStore s;
    s.employee = store.employee({.code = "P1", .firstName = "Jan", .surname = "Kowalski"});
    s.hammer = store.goods({.code = "MLT-1", .name = "Młotek ślusarski"});
    s.drill = store.goods({.code = "WRT-22", .name = "Wiertarka udarowa"});
    const int other = store.goods({.code = "INNY", .name = "Inny towar"});
    s.other = store.document({.type = dtDPZ, .employeeId = s.employee, .lines = {{other, 3}}});
    if (storedStatus) {
        // A line marked by an edit left unfinished elsewhere: a commit would remove it, a view leaves it.
        s.stored = store.document({.type = dtDPZ,
                                   .status = *storedStatus,
                                   .employeeId = s.employee,
                                   .lines = {{s.hammer, 5}, {s.drill, 12}, {other, 1, lesDeletedInEdit}}});
    }
    return s;
}

// A new receipt of the two goods in the buffer, on a list that hides buffered documents.
void fillNewReceipt(AppFixture &app, const SheetStore &s, bool withEmployee)
{
    app.find<QCheckBox>("chbPokazDokWBuf")->setChecked(false);
    app.click("DocFiltr");
    app.click("DocNowyDPZ");
    QCOMPARE(app.window().ScreenMode, int(smNewDocument));
    if (withEmployee)
        newdocfixture::pickEmployee(app, s.employee);
    newdocfixture::pickGoods(app, s.hammer);
    newdocfixture::pickGoods(app, s.drill);
    newdocfixture::typeQuantity(app, 0, QStringLiteral("5"));
    newdocfixture::typeQuantity(app, 1, QStringLiteral("12"));
    app.find<QCheckBox>("chbDokDodajBufor")->setChecked(true);
}

// The stored receipt opened on its sheet; in the buffer it is edited: its "Bufor" box unticked.
void openStored(AppFixture &app, const SheetStore &s)
{
    standOnDocument(app, s.stored.fullNumber);
    app.click("DocEdit");
    QCOMPARE(app.window().ScreenMode, int(smDocumentView));
    if (app.window().router().screens.storedDocument->openedForEditing())
        app.find<QCheckBox>(QStringLiteral("sCheckBox2"))->setChecked(false);
}
} // namespace

void TestPrintSettings::printFromSheet_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QStringList>("files");
    for (const char *source : {"new document", "commit", "view"})
        addCopiesAndPdfRows(QString::fromLatin1(source));
}

// A sheet's document is saved or committed once, "wydruk" shows once, the document stays open on
// the stored-document sheet and prints copies + 1 times; a view writes nothing.
void TestPrintSettings::printFromSheet()
{
    QFETCH(QString, source);
    QFETCH(int, copies);
    QFETCH(bool, pdf);
    QFETCH(QStringList, files);
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    RecordingPrinter printer;
    const bool isNew = source == QLatin1String("new document");
    const SheetStore s = sheetStore(app, isNew ? std::nullopt : std::optional<int>(source == "commit" ? docBuffer : docApproved));
    setPrintout(app, copies, pdf);
    QStringList expectedMessages{QStringLiteral("wydruk")};
    if (isNew) {
        fillNewReceipt(app, s, true);
    } else {
        openStored(app, s);
        if (source == QLatin1String("commit")) {
            app.messages.answer(IdYes);
            expectedMessages.prepend(QStringLiteral("Czy na pewno chcesz zapisać zmiany wprowadzone w dokumencie ?"));
        }
    }
    const QString before = documentTable(app.database());
    QVERIFY(app.click("btnWydrukDok"));

    QCOMPARE(app.messages.texts(), expectedMessages);
    QString fullNumber = s.stored.fullNumber;
    if (isNew) {
        // Saved once, in the buffer, hidden by the list's filter: printed by its own key all the same.
        auto q = app.database().exec(
            QStringLiteral("SELECT DISTINCT dok_nrpelny, dok_status FROM dokumenty WHERE dok_typ = 3 AND dok_numer = 2"));
        QVERIFY(q.next());
        fullNumber = q.value(0).toString();
        QCOMPARE(q.value(1).toInt(), int(docBuffer));
        QVERIFY(!q.next());
        QCOMPARE(app.database().scalar("SELECT COUNT(*) FROM dokumenty").toInt(), 3);
        QCOMPARE(app.data().qDokumenty->findRow(QStringLiteral("Dokument"), fullNumber), -1);
    } else if (source == QLatin1String("commit")) {
        QCOMPARE(app.database().scalar("SELECT COUNT(*) FROM dokumenty WHERE dok_status = 1").toInt(), 3);
    } else {
        QCOMPARE(documentTable(app.database()), before);
    }
    QCOMPARE(app.window().ScreenMode, int(smDocumentView));
    QCOMPARE(app.find<QLabel>(QStringLiteral("sLabel42"))->text(), fullNumber);
    verifyPrinted(app, printer, fullNumber, copies, pdf, files);
}

void TestPrintSettings::sheetPrintsNothing_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused save of a new document") << true << "Proszę dodać pracownika do dokumentu.";
    QTest::newRow("declined commit") << false << "Czy na pewno chcesz zapisać zmiany wprowadzone w dokumencie ?";
}

void TestPrintSettings::sheetPrintsNothing()
{
    QFETCH(bool, isNew);
    QFETCH(QString, message);
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    RecordingPrinter printer;
    const SheetStore s = sheetStore(app, isNew ? std::nullopt : std::optional<int>(docBuffer));
    setPrintout(app, 1, true);
    if (isNew) {
        fillNewReceipt(app, s, false);
    } else {
        openStored(app, s);
        app.messages.answer(IdNo);
    }
    const QString before = documentTable(app.database());
    QVERIFY(app.click("btnWydrukDok"));
    QCOMPARE(app.messages.texts(), QStringList{message});
    QCOMPARE(documentTable(app.database()), before);
    QVERIFY(printer.jobs.isEmpty());
    QVERIFY(!QFileInfo::exists(app.path("PDF")));
    QCOMPARE(app.window().ScreenMode, int(isNew ? smNewDocument : smDocumentView));
}

// A cancelled document whose number was given again has the same full number: only the live lines print.
void TestPrintSettings::cancelledTwinIsLeftOut()
{
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    RecordingPrinter printer;
    StoreBuilder store(app.database());
    const int employee = store.employee({.code = "P1", .firstName = "Jan", .surname = "Kowalski"});
    const int old = store.goods({.code = "STARY", .name = "Klucz anulowany"});
    const int hammer = store.goods({.code = "MLT-1", .name = "Młotek ślusarski"});
    const StoreBuilder::Written cancelled =
        store.document({.type = dtDPT, .number = 1, .status = docCancelled, .employeeId = employee, .lines = {{old, 4}}});
    const StoreBuilder::Written live =
        store.document({.type = dtDPT, .number = 1, .employeeId = employee, .lines = {{hammer, 5}}});
    QCOMPARE(live.fullNumber, cancelled.fullNumber);
    setPrintout(app, 0, true);
    standOnDocument(app, live.fullNumber);
    QVERIFY(app.click("btnWydrukDok"));
    QCOMPARE(printer.printerJobs().size(), 1);
    const QString printed = printer.printerJobs().first().pages.join('\n');
    QVERIFY2(printed.contains(QStringLiteral("Młotek ślusarski")), qPrintable(printed));
    QVERIFY2(!printed.contains(QStringLiteral("Klucz anulowany")) && !printed.contains(QStringLiteral("STARY")),
             qPrintable(printed));
    const QStringList pdfs = QDir(app.path("PDF")).entryList(QDir::Files);
    QCOMPARE(pdfs.size(), 1);
    QVERIFY(!pdfText(app.path("PDF/" + pdfs.first()), false).contains(QStringLiteral("Klucz anulowany")));
}

void TestPrintSettings::printerDialog_data()
{
    QTest::addColumn<bool>("declined");
    QTest::newRow("printer chosen") << false;
    QTest::newRow("dialog cancelled") << true;
}

// The printer dialog shows once for the document and its copies, before anything is written;
// cancelled, nothing prints and no PDF folder is made.
void TestPrintSettings::printerDialog()
{
    QFETCH(bool, declined);
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    RecordingPrinter printer;
    app.find<QCheckBox>("chbWyborDrukarki")->setChecked(true);
    listedDocument(app, 2, true, QStringLiteral("Młotek"));
    if (declined)
        printer.declineNextDialog();
    QVERIFY(app.click("btnWydrukDok"));
    QVERIFY(app.messages.records.isEmpty());
    QCOMPARE(printer.dialogs, 1);
    QCOMPARE(printer.printerJobs().size(), declined ? 0 : 3);
    for (const RecordingPrinter::Printed &p : printer.printerJobs()) {
        // On the printer chosen in the dialog, which shows no more.
        QVERIFY(p.job.printer);
        QVERIFY(!p.job.showDialog);
    }
    QCOMPARE(QFileInfo::exists(app.path("PDF")), !declined);
    QCOMPARE(QDir(app.path("PDF")).entryList(QDir::Files).size(), declined ? 0 : 3);
}

void TestPrintSettings::noPrinter_data()
{
    QTest::addColumn<bool>("choosePrinter");
    QTest::addColumn<bool>("pdf");
    QTest::newRow("default printer") << false << true;
    QTest::newRow("printer dialog") << true << true;
    QTest::newRow("default printer, no PDF copy") << false << false;
}

// Without any printer the first printout's PDF file is written before its print tells that no
// printer was found, and the message names that file; the copies are not made. Without the PDF
// box nothing is written and the message tells how to get a PDF copy.
void TestPrintSettings::noPrinter()
{
    QFETCH(bool, choosePrinter);
    QFETCH(bool, pdf);
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    RecordingPrinter printer;
    printer.removePrinters();
    app.find<QCheckBox>("chbWyborDrukarki")->setChecked(choosePrinter);
    const StoreBuilder::Written doc = listedDocument(app, 2, pdf, QStringLiteral("Młotek ślusarski"));
    QVERIFY(app.click("btnWydrukDok"));
    const QString file = "dokument_" + QString(doc.fullNumber).replace('/', '_') + "_20260305140709.pdf";
    const QString filePath = QDir::toNativeSeparators(app.path("PDF/" + file));
    QCOMPARE(app.messages.texts(),
             QStringList{pdf ? QStringLiteral("Nie znaleziono żadnej drukarki. Kopię dokumentu zapisano w pliku PDF: ") +
                                   filePath
                             : QStringLiteral("Nie znaleziono żadnej drukarki. Przy zaznaczonym ustawieniu „Eksportuj "
                                              "wydruk do PDF” (Konfiguracja → Wydruki) dokument zapisuje się jako plik "
                                              "PDF w podkatalogu PDF.")});
    QCOMPARE(app.messages.records.first().kind, MsgKind::StandardError);
    QCOMPARE(printer.dialogs, 0);
    QVERIFY(printer.printerJobs().isEmpty());
    QCOMPARE(QDir(app.path("PDF")).entryList(QDir::Files), pdf ? QStringList{file} : QStringList());
    if (!pdf)
        return;
    // The file the message names is the document's copy.
    const QString text = pdfText(filePath, false);
    QVERIFY2(text.contains(doc.fullNumber) && text.contains(QStringLiteral("Młotek ślusarski")), qPrintable(text));
}

// The PDF copy cannot be written whole (its file lies on a full disk, here the system's always-full
// device): the print stops before the printer with a message that says the disk is full, and no
// cut-short file is left as if it were the copy.
void TestPrintSettings::pdfCopyOnAFullDisk()
{
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    RecordingPrinter printer;
    const StoreBuilder::Written doc = listedDocument(app, 0, true, QStringLiteral("Młotek"));
    QVERIFY(QDir().mkpath(app.path("PDF")));
    const QString file = app.path("PDF/dokument_" + QString(doc.fullNumber).replace('/', '_') + "_20260305140709.pdf");
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), file));
    QVERIFY(app.click("btnWydrukDok"));
    QCOMPARE(app.messages.records.size(), 1);
    const MessageRecord &error = app.messages.records.first();
    QCOMPARE(error.kind, MsgKind::StandardError);
    const QStringList lines = error.text.split('\n');
    QCOMPARE(lines.value(0), QStringLiteral("Brak miejsca na dysku. Zwolnij miejsce na dysku i spróbuj ponownie."));
    QCOMPARE(lines.value(1), QStringLiteral("Nie udało się zapisać pliku PDF „%1”.").arg(file));
    QVERIFY2(lines.size() == 3, qPrintable(error.text));
    QVERIFY(printer.printerJobs().isEmpty());
    QVERIFY(!QFileInfo(file).isSymLink() && !QFileInfo::exists(file));
}

// A document cancelled at another workstation since the list was read prints nothing and says so.
void TestPrintSettings::cancelledElsewhere()
{
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    RecordingPrinter printer;
    const StoreBuilder::Written doc = listedDocument(app, 1, true, QStringLiteral("Młotek"));
    db::Connection other(QStringLiteral("otherWorkstation"));
    other.setParams(app.database().params());
    other.open();
    other.exec(QStringLiteral("UPDATE dokumenty SET dok_status = -1 WHERE dok_nrpelny = :nr"),
               {{QStringLiteral(":nr"), doc.fullNumber}});
    QVERIFY(app.click("btnWydrukDok"));
    QCOMPARE(app.messages.texts(),
             QStringList{QStringLiteral("Dokument : %1 został już anulowany na innym stanowisku.").arg(doc.fullNumber)});
    QCOMPARE(app.messages.records.first().caption, QStringLiteral("Wydruk dokumentu"));
    QCOMPARE(app.messages.records.first().icon, MsgIcon::Warning);
    QVERIFY(printer.jobs.isEmpty());
    QVERIFY(!QFileInfo::exists(app.path("PDF")));
}

void TestPrintSettings::reportTemplates_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("error"); // empty: it prints
    const QString stamp = QStringLiteral("<!--Pieczatka firmy--><p>Firma {{dokNumer}}</p><!--/Pieczatka firmy-->");
    const QString lines = QStringLiteral("<!--lines--><p>{{lines.kod}} {{lines.ilosc}}</p><!--/lines-->");
    const QString noStamp = QStringLiteral("Plik raportu „%1” nie zawiera części z pieczątką firmy "
                                           "(<!--Pieczatka firmy--> … <!--/Pieczatka firmy-->).");
    QTest::newRow("stamp part and the parameter dodawanie")
        << "<p>Dodawanie: {{dodawanie}}</p>" + lines + stamp << QString();
    QTest::newRow("no stamp part") << "<p>{{dokNumer}}</p>" + lines << noStamp;
    QTest::newRow("stamp part not closed") << "<!--Pieczatka firmy--><p>Firma</p>" + lines << noStamp;
    QTest::newRow("unknown field") << "<p>{{cena}}</p>" + lines + stamp
                                   << QStringLiteral("Plik raportu „%1” zawiera nieznane pole {{cena}}.");
}

// A template without the company's stamp part or with a field the document does not give is
// refused with a message naming it, and nothing is printed or written.
void TestPrintSettings::reportTemplates()
{
    QFETCH(QString, html);
    QFETCH(QString, error);
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    RecordingPrinter printer;
    const QString file = app.path("data/inny.html");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(html.toUtf8());
    f.close();
    app.find<QLineEdit>("AdvEdit1")->setText(file);
    const StoreBuilder::Written doc = listedDocument(app, 1, true, QStringLiteral("Młotek"));
    QVERIFY(app.click("btnWydrukDok"));
    if (error.isEmpty()) {
        QVERIFY(app.messages.records.isEmpty());
        QCOMPARE(printer.printerJobs().size(), 2);
        const QString printed = printer.printerJobs().first().pages.join('\n');
        QVERIFY2(printed.contains(QStringLiteral("Dodawanie: -1")) && printed.contains("Firma " + doc.fullNumber),
                 qPrintable(printed));
        QCOMPARE(QDir(app.path("PDF")).entryList(QDir::Files).size(), 2);
        return;
    }
    QCOMPARE(app.messages.records.size(), 1);
    QCOMPARE(app.messages.records.first().kind, MsgKind::StandardError);
    QCOMPARE(app.messages.lastText(), error.arg(file));
    QVERIFY(printer.jobs.isEmpty());
    QCOMPARE(QDir(app.path("PDF")).entryList(QDir::Files).size(), 0);
}

void TestPrintSettings::emptyListPrintsNothing()
{
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    RecordingPrinter printer;
    setPrintout(app, 1, true);
    QCOMPARE(app.window().ScreenMode, int(smDocumentList));
    QCOMPARE(app.data().qDokumenty->rowCount(), 0);
    QVERIFY(app.click("btnWydrukDok"));
    QVERIFY(app.messages.records.isEmpty());
    QVERIFY(printer.jobs.isEmpty());
    QVERIFY(!QFileInfo::exists(app.path("PDF")));
}

void TestPrintSettings::printEscapesValues()
{
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    RecordingPrinter printer;
    listedDocument(app, 0, false, QStringLiteral("<b>&\"x"));
    QVERIFY(app.click("btnWydrukDok"));
    QCOMPARE(printer.jobs.size(), 1);
    QVERIFY(printer.jobs.first().pages.join('\n').contains(QStringLiteral("<b>&\"x")));
}

void TestPrintSettings::pdfFolderBlockedByFile()
{
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    RecordingPrinter printer;
    QFile blocker(app.path("PDF"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    listedDocument(app, 1, true, QStringLiteral("Młotek"));
    QVERIFY(app.click("btnWydrukDok"));
    QVERIFY(printer.jobs.isEmpty());
    QCOMPARE(app.messages.lastText(), QStringLiteral("Nie można utworzyć ") + QDir::toNativeSeparators(app.path("PDF")));
}

namespace {
QString odbcinst(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("odbcinst"), args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// unixODBC reads the user's sources from ODBCINI, not from HOME.
struct UserOdbcIni {
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("odbc.ini"));
    UserOdbcIni()
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write("[Inne_DSN]\nDriver=FreeTDS\nServer=serwer\n");
        f.close();
        qputenv("ODBCINI", file.toUtf8());
    }
    ~UserOdbcIni() { qunsetenv("ODBCINI"); }
};

void openPrintoutPage(AppFixture &app)
{
    TTMSForm3 &w = app.window();
    w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
    QVERIFY(app.click("AdvGlowButton22"));
}
} // namespace

void TestPrintSettings::odbcSource()
{
    UserOdbcIni ini;
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    openPrintoutPage(app);
    QVERIFY(app.click("btnutworzODBC"));
    QCOMPARE(app.messages.lastText(), QStringLiteral("Utworzono poprawnie ODBC"));
    const QString listed = odbcinst({"-q", "-s"});
    QVERIFY2(listed.contains("[Lomvara_DSN]") && listed.contains("[Inne_DSN]"), qPrintable(listed));
    const QString shown = odbcinst({"-q", "-s", "-n", "Lomvara_DSN"});
    const QString database = app.data().ADConnection1.database().databaseName();
    QVERIFY2(shown.contains("Driver=SQLite3"), qPrintable(shown));
    QVERIFY2(shown.contains("Database=" + QFileInfo(database).absoluteFilePath()), qPrintable(shown));
    QVERIFY2(shown.contains("Trusted_Connection=No"), qPrintable(shown));
    QVERIFY(odbcinst({"-q", "-s", "-n", "Inne_DSN"}).contains("Server=serwer"));

    // An outside reader, in a process of its own, reaches the program database through the source.
    QProcess reader;
    reader.start(QStringLiteral("isql"), {QStringLiteral("-b"), QStringLiteral("-x0x7c"), QStringLiteral("Lomvara_DSN")});
    QVERIFY(reader.waitForStarted(30000));
    reader.write("SELECT 'liczba' || '=' || COUNT(*) FROM Users\n");
    reader.closeWriteChannel();
    QVERIFY(reader.waitForFinished(30000));
    const QString answer = QString::fromUtf8(reader.readAllStandardOutput() + reader.readAllStandardError());
    const QString expected = QStringLiteral("liczba=%1").arg(app.database().scalar("SELECT COUNT(*) FROM Users").toInt());
    QVERIFY2(answer.contains(expected), qPrintable(answer));
}

void TestPrintSettings::odbcEmptyName()
{
    UserOdbcIni ini;
    AppFixture app;
    QVERIFY(startedAsAdmin(app));
    openPrintoutPage(app);
    app.find<QLineEdit>("AdvEdit2")->setText(QString());
    QVERIFY(app.click("btnutworzODBC"));
    QVERIFY(!app.messages.lastText().isEmpty());
    QVERIFY(app.messages.lastText() != QStringLiteral("Utworzono poprawnie ODBC"));
    QVERIFY(odbcinst({"-q", "-s"}).contains("[Inne_DSN]"));
}

// A program database on a server: the FreeTDS source names the server, port and database as the
// program's own connection does, and logs on with the SQL user even under Windows sign-in.
void TestPrintSettings::odbcSourceForServer()
{
    UserOdbcIni ini;
    db::Connection server(QStringLiteral("serwer"));
    server.setParams({QStringLiteral("Magazyn"), QStringLiteral("sa"), QStringLiteral("tajne"),
                      QStringLiteral("serwer.firma.pl, 1433"), true});
    QCOMPARE(db::registerUserDataSource(db::programDataSource(server, QStringLiteral("Lomvara_DSN"))), QString());
    const QString shown = odbcinst({"-q", "-s", "-n", "Lomvara_DSN"});
    for (const char *line : {"Driver=FreeTDS", "Server=serwer.firma.pl", "Port=1433", "Database=Magazyn",
                             "ClientCharset=UTF-8", "Trusted_Connection=No"})
        QVERIFY2(shown.contains(QLatin1String(line)), qPrintable(shown));
    QVERIFY(!shown.contains(QStringLiteral("tajne")));
    QVERIFY(odbcinst({"-q", "-s"}).contains("[Inne_DSN]"));
}

void TestPrintSettings::odbcRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("message");
    QTest::newRow("driver not installed") << "Nowe_DSN" << "Brak sterownika" << "/tmp/baza.sqlite"
                                          << "Nie zainstalowano sterownika ODBC \"Brak sterownika\".";
    QTest::newRow("line break in a value") << "Nowe_DSN" << "SQLite3" << "/tmp/baza\n[Inne_DSN]\nDriver=X"
                                           << "Wartość Database nie może zawierać znaku końca wiersza.";
    QTest::newRow("line break in the name") << "Nowe_DSN\nDriver=X" << "SQLite3" << "/tmp/baza.sqlite"
                                            << "Nazwa źródła danych ODBC nie może zawierać znaku końca wiersza.";
}

// A refused source is not written, and the other sources stay as they were.
void TestPrintSettings::odbcRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, driver);
    QFETCH(QString, database);
    QFETCH(QString, message);
    UserOdbcIni ini;
    QFile before(ini.file);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray original = before.readAll();
    before.close();
    QCOMPARE(db::registerUserDataSource({name, driver, {{QStringLiteral("Database"), database}}}), message);
    QFile after(ini.file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), original);
}

LOMVARA_TEST_MAIN(TestPrintSettings)
#include "tst_print_settings.moc"
