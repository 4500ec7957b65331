// The goods card's bar codes: the internal code, the bar-code window and the saved label, read
// back by a real decoder (zbarimg).
#include "RecordingPrinter.h"
#include "ScriptedFileDialogs.h"
#include "GoodsFixture.h"
#include "StoreBuilder.h"
#include "TestBase.h"

#include "common/PagePreview.h"
#include "common/ProgramFolder.h"
#include "common/ScreenMode.h"
#include "goods/BarcodeWindow.h"
#include "goods/Ean.h"
#include "goods/GoodsCard.h"
#include "goods/GoodsCardPanel.h"
#include "goods/GoodsLabel.h"
#include "goods/GoodsListPage.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPageSize>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Message texts are compared verbatim with what the app shows, so any change of wording in the app
// must be copied here; badLength serves both the bar-code window and the label paths, as
// codeOfWrongLength checks.
const QString badLength = QStringLiteral("Kod EAN musi mieć 8 lub 13 cyfr.");
const QString duplicateEan = QStringLiteral("Towar o podanym numerze EAN już istnieje.");

// The codes zbarimg reads in an image file (UPC-A off: a leading 0 stays in the EAN-13).
QString decodeFile(const QString &path)
{
    // zbarimg runs with --quiet and --raw so stdout holds only the decoded data, one line per
    // symbol; -Supca.disable keeps an EAN-13 starting with 0 reported as all 13 digits. If two
    // symbols are found, both lines come back and any comparison with one code fails.
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                                           QStringLiteral("-Supca.disable"), path});
    // A timeout, or a zbarimg that never starts, yields a marker string that can equal no code, so
    // the caller's QCOMPARE fails and shows why; the exit code is not checked, and nothing found
    // gives an empty string.
    if (!zbar.waitForFinished(60000))
        return QStringLiteral("<zbarimg did not finish>");
    // trimmed() drops the trailing newline zbarimg writes after the code.
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

QString decode(const QImage &image)
{
    // The temporary directory is removed when it goes out of scope, which is after decodeFile has
    // returned its result.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("code.png"));
    // A failed save returns a marker instead of decoding a file that is not there.
    if (!image.save(file))
        return QStringLiteral("<not saved>");
    return decodeFile(file);
}

// Renders a PDF file at dpi and decodes it.
QString decodePdf(const QString &pdf, int dpi)
{
    QTemporaryDir dir;
    QProcess render;
    // -singlefile makes pdftoppm write only the first page, named page.png with no page-number
    // suffix, which is the name read below; -r sets the rendering resolution in dpi.
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    // Both a timeout and a nonzero exit code count as not rendered.
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return QStringLiteral("<not rendered>");
    return decodeFile(dir.filePath(QStringLiteral("page.png")));
}

QString pdfText(const QString &pdf)
{
    QProcess text;
    // The output argument "-" makes pdftotext write the text to stdout instead of a file.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!text.waitForFinished(60000))
        return QStringLiteral("<pdftotext did not finish>");
    return QString::fromUtf8(text.readAllStandardOutput());
}

// The label printed to a PDF by the real printer with the label's own job, rendered at dpi and decoded.
QString decodeLabelPdf(const GoodsLabel &label, int dpi)
{
    QTemporaryDir dir;
    // The label's own job keeps its page size and settings; only its pdfFile is set, so the real
    // PrinterService (not the RecordingPrinter) writes the PDF that is rendered next. The PDF is
    // read right after printPainted returns, so it must be written by then.
    PrintJob job = goodsLabelJob(label);
    job.pdfFile = dir.filePath(QStringLiteral("label.pdf"));
    PrinterService real;
    real.printPainted([&](QPainter &p, const QRectF &page) { paintGoodsLabel(p, page, label); }, job);
    return decodePdf(job.pdfFile, dpi);
}

// Answers the next modal dialog, which must be the print preview: act does what the user does
// there, then the preview is closed.
void onPreview(const std::function<void(PagePreviewDialog &)> &act)
{
    // The handler answers the next modal dialog DialogRunner runs, so it must be pushed before the
    // click that opens the preview; act is captured by value and outlives this call.
    DialogRunner::pushHandler([act](QDialog &d) {
        auto *preview = qobject_cast<PagePreviewDialog *>(&d);
        // Any other dialog records a failure and is rejected, so the modal loop still ends instead
        // of waiting for input.
        if (!preview) {
            QTest::qFail("another dialog than the print preview", __FILE__, __LINE__);
            return int(QDialog::Rejected);
        }
        act(*preview);
        // The preview is always closed after act, even when act already printed, and its result is
        // what the modal call sees.
        preview->btnClose->click();
        return preview->result();
    });
}

// The next preview is printed ("Drukuj...").
void printFromPreview()
{
    onPreview([](PagePreviewDialog &preview) { preview.btnPrint->click(); });
}

// Light columns left and right of the bars over the digit-bar rows.
std::pair<int, int> quietZones(const QImage &picture)
{
    // Only dark pixels (grey below 128) on rows 15 to 59 count. With first dark column 11 and last
    // 105 in a 120-pixel picture the result is {11, 14}. A picture with no dark pixel gives
    // {width, width}, so callers decode it first to rule out a blank.
    int first = picture.width(), last = -1;
    for (int y = 15; y < 60; ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 128) {
                first = qMin(first, x);
                last = qMax(last, x);
            }
    return {first, picture.width() - 1 - last};
}

bool blank(const QImage &picture)
{
    // Exact pure white is required; any grey, anti-aliased pixel makes the picture not blank. A
    // 0x0 image counts as blank.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

GoodsListPage *page(AppFixture &app) { return app.window().router().screens.goodsList; }
GoodsCardPanel *card(AppFixture &app) { return page(app)->card; }

bool started(AppFixture &app)
{
    // Settings are written before start; a failed start returns false so the caller's QVERIFY ends
    // the test before any screen is used.
    app.writeEmbeddedSettings();
    if (!app.start())
        return false;
    openGoodsList(app);
    return true;
}

// "Dodaj towar" with code and name typed.
GoodsCardPanel *newCard(AppFixture &app, const QString &code)
{
    // Clicking TowarDodaj opens the card for a new item; the code and name are then set directly
    // on its fields.
    app.click(QStringLiteral("TowarDodaj"));
    GoodsCardPanel *c = card(app);
    app.find<QLineEdit>(QStringLiteral("TowAddKod"))->setText(code);
    app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(QStringLiteral("Nowy ") + code);
    // setText moves no focus, so the code field's TowAddKodExit handler is called directly.
    c->TowAddKodExit();
    return c;
}

// A new card whose label buttons the generator showed, its code then typed over.
GoodsCardPanel *labelCard(AppFixture &app, const QString &code, const QString &ean)
{
    GoodsCardPanel *c = newCard(app, code);
    // Image4 generates the internal code into edtEAN and shows the label buttons (Image14,
    // Image15), as newItemGeneratedCodeWindowAndLabel checks; the given EAN then replaces the
    // generated one.
    app.click(QStringLiteral("Image4"));
    app.find<QLineEdit>(QStringLiteral("edtEAN"))->setText(ean);
    return c;
}

void edit(AppFixture &app, int goodsId)
{
    app.click(QStringLiteral("TowarFiltr"));
    // The row is looked up by tow_id in dm->qTowary after the TowarFiltr click, so a goodsId not
    // in the list fails here.
    const int row = dm->qTowary->findRow(QStringLiteral("tow_id"), goodsId);
    QVERIFY(row >= 0);
    // Column 1 of the row becomes the grid's current index, which TowarEdytuj then opens.
    app.find<QTableView>(QStringLiteral("DBAdvGrid1"))->setCurrentIndex(dm->qTowary->index(row, 1));
    app.click(QStringLiteral("TowarEdytuj"));
    // A failing QVERIFY here returns only from this helper, and the calling test continues with
    // its own checks.
    QVERIFY(card(app)->isOpen());
}

// Counts every row of towary, so each test that seeds items compares against seeded plus inserted.
int goodsCount(AppFixture &app) { return app.database().scalar(QStringLiteral("SELECT COUNT(*) FROM towary")).toInt(); }

QString storedEan(AppFixture &app, int id)
{
    return app.database()
        .scalar(QStringLiteral("SELECT tow_Ean FROM towary WHERE tow_id = :id"), {{QStringLiteral(":id"), id}})
        .toString();
}

int idOfCode(AppFixture &app, const QString &code)
{
    const QVariant id = app.database().scalar(QStringLiteral("SELECT tow_id FROM towary WHERE tow_kod = :k"),
                                              {{QStringLiteral(":k"), code}});
    // No row gives -1, which tests reject with id > 0 or which finds no stored item.
    return id.isNull() ? -1 : id.toInt();
}

// The label save writes barcode.bmp in the program folder; tests decode it, check it is absent
// after a refused label, or block its path.
QString barcodeFile() { return ProgramFolder::file(QStringLiteral("barcode.bmp")); }

} // namespace

// Each slot builds its own AppFixture and RecordingPrinter; preview answers are queued with
// onPreview or printFromPreview before the click on Image15 that opens the preview modally.
class TestGoodsBarcode : public QObject {
    Q_OBJECT
private slots:
    // A long name typed into a new card shows its first letters once a label print has stored it and
    // the card stays on the item.
    void aTypedLongNameShowsItsStartAfterTheLabelSave()
    {
        AppFixture app;
        QVERIFY(started(app));
        // The window must be active so the typed keys reach the name field and its scroll position
        // follows the cursor.
        app.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        RecordingPrinter printer;
        newCard(app, QStringLiteral("N-1"));
        QVERIFY(app.click(QStringLiteral("Image4")));
        auto *name = app.find<QLineEdit>(QStringLiteral("TowAddNazwa"));
        name->setFocus();
        // end(false) moves the cursor to the end without selecting, so the typed words are
        // appended to the name newCard set.
        name->end(false);
        QTest::keyClicks(name, QStringLiteral(" - klucze plaskie i oczkowe 6-32 mm w skrzynce"));
        // After typing the long name, the field shows its end rather than its start, so the later
        // check proves the label save changed that.
        QVERIFY(!showsItsTextFromTheStart(name));
        printFromPreview();
        QVERIFY(app.click(QStringLiteral("Image15")));
        QVERIFY(app.messages.records.isEmpty());
        QCOMPARE(printer.jobs.size(), 1);
        QVERIFY(card(app)->isOpen());
        // The whole typed name is stored, not only the visible part.
        QCOMPARE(GoodsCard(app.database()).read(idOfCode(app, QStringLiteral("N-1")))->Name, name->text());
        QVERIFY(showsItsTextFromTheStart(name));
    }

    // A new item: internal code, window, label twice, then a name change updates the same row.
    void newItemGeneratedCodeWindowAndLabel()
    {
        AppFixture app;
        QVERIFY(started(app));
        // The seeded item takes an id; the new, unsaved card is expected to get the next one,
        // existing + 1, inside its internal code.
        const int existing = StoreBuilder(app.database()).goods({.code = "M-1", .name = "Młotek"});
        RecordingPrinter printer;
        GoodsCardPanel *c = newCard(app, QStringLiteral("N-1"));
        QVERIFY(!app.find<QToolButton>(QStringLiteral("Image4"))->isHidden());
        QVERIFY(app.click(QStringLiteral("Image4")));
        const QString code = app.find<QLineEdit>(QStringLiteral("edtEAN"))->text();
        QCOMPARE(code, Ean::internalCode(existing + 1));
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("Edit5"))->text(), Ean::itemField(existing + 1));
        QVERIFY(app.find<QToolButton>(QStringLiteral("Image4"))->isHidden());
        QVERIFY(!app.find<QToolButton>(QStringLiteral("Image14"))->isHidden());
        QVERIFY(!app.find<QToolButton>(QStringLiteral("Image15"))->isHidden());
        QVERIFY(Form2 && Form2->isHidden());
        // Generating the code writes nothing: only the seeded item is in the table.
        QCOMPARE(goodsCount(app), 1);

        QVERIFY(app.click(QStringLiteral("Image14")));
        QVERIFY(Form2->isVisible());
        QCOMPARE(decode(Form2->picture()), code);
        const auto [left, right] = quietZones(Form2->picture());
        // The quiet zones are at least the EAN-13 minimum of 11 modules left and 7 right, one
        // pixel per module in this picture; VERIFY2 prints both widths on failure.
        QVERIFY2(left >= 11 && right >= 7, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));

        QImage shown;
        // The preview's page image is kept before printing, so the decoded code is what the user
        // saw.
        onPreview([&shown](PagePreviewDialog &preview) {
            shown = preview.page();
            preview.btnPrint->click();
        });
        QVERIFY(app.click(QStringLiteral("Image15")));
        // Zero pending handlers shows the queued answer was used by the preview and not left for a
        // later dialog.
        QCOMPARE(DialogRunner::pendingHandlers(), 0);
        QVERIFY(app.messages.records.isEmpty());
        QCOMPARE(decode(shown), code);
        const int id = idOfCode(app, QStringLiteral("N-1"));
        QVERIFY(id > 0);
        QCOMPARE(storedEan(app, id), code);
        QCOMPARE(app.window().router().screens.goodsList->card->EditedGoods.Id, id);
        QVERIFY(app.window().router().screens.goodsList->card->LabelGoodsSaved);
        QCOMPARE(printer.jobs.size(), 1);
        const RecordingPrinter::Printed &label = printer.jobs.first();
        QVERIFY(label.painted);
        // The label job: 203 dpi, one copy, manual feed, the print dialog shown, no PDF file, a
        // 100 x 74.9 mm page and no margins.
        QCOMPARE(label.job.resolution, 203);
        QCOMPARE(label.job.copies, 1);
        QVERIFY(label.job.manualFeed);
        QVERIFY(label.job.showDialog);
        QVERIFY(label.job.pdfFile.isEmpty());
        QCOMPARE(label.job.page->pageSize().size(QPageSize::Millimeter), QSizeF(100.0, 74.9));
        QCOMPARE(label.job.page->margins(), QMarginsF());
        QCOMPARE(decode(label.image), code);
        QCOMPARE(decodeFile(barcodeFile()), code);
        // The goods list's current row moves to the newly saved item.
        QCOMPARE(dm->qTowary->value(app.find<QTableView>(QStringLiteral("DBAdvGrid1"))->currentIndex().row(), QStringLiteral("tow_id")).toInt(), id);

        // Unchanged: nothing more written, the same label.
        printFromPreview();
        QVERIFY(app.click(QStringLiteral("Image15")));
        // A second label print of an unchanged card inserts nothing: two rows are the seeded item
        // and the new one.
        QCOMPARE(goodsCount(app), 2);
        QCOMPARE(printer.jobs.size(), 2);

        app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(QStringLiteral("Nowa nazwa"));
        printFromPreview();
        QVERIFY(app.click(QStringLiteral("Image15")));
        QVERIFY(app.messages.records.isEmpty());
        QCOMPARE(goodsCount(app), 2);
        // A changed name goes to the same id, still with two rows.
        QCOMPARE(GoodsCard(app.database()).read(id)->Name, QStringLiteral("Nowa nazwa"));
        QCOMPARE(printer.jobs.size(), 3);

        // sBitBtn1 hides Form2.
        Form2->findChild<QPushButton *>(QStringLiteral("sBitBtn1"))->click();
        QVERIFY(Form2->isHidden());
        // The window's own close button only hides it: the next drawing shows in the same window.
        TForm2 *window = Form2;
        QVERIFY(app.click(QStringLiteral("Image14")));
        QVERIFY(window->isVisible());
        // close() returns false, so the window stays alive and hidden and Form2 still points to
        // it.
        QVERIFY(!window->close());
        QVERIFY(window->isHidden());
        QCOMPARE(Form2, window);

        // The card's own add save then updates the stored item, never refusing it as a duplicate of itself.
        app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(QStringLiteral("Trzecia nazwa"));
        // The answer is queued before Image5 so the save confirmation receives Yes.
        app.messages.answer(IdYes);
        QVERIFY(app.click(QStringLiteral("Image5")));
        QCOMPARE(app.messages.texts(), QStringList{QStringLiteral("Czy na pewno chcesz zapisać wprowadzone zmiany?")});
        QVERIFY(!c->isOpen());
        QCOMPARE(goodsCount(app), 2);
        QCOMPARE(GoodsCard(app.database()).read(id)->Name, QStringLiteral("Trzecia nazwa"));
        // After the card's own save closes it, LabelGoodsSaved is cleared.
        QVERIFY(!app.window().router().screens.goodsList->card->LabelGoodsSaved);
    }

    // After a label print, a cancelled card and a new one: the new item is inserted, not written over the first.
    void newCardAfterLabelInserts()
    {
        AppFixture app;
        QVERIFY(started(app));
        RecordingPrinter printer;
        labelCard(app, QStringLiteral("A-1"), QStringLiteral("5901234123457"));
        printFromPreview();
        QVERIFY(app.click(QStringLiteral("Image15")));
        const int first = idOfCode(app, QStringLiteral("A-1"));
        QVERIFY(first > 0);
        // Image6 closes the card without saving, and LabelGoodsSaved is cleared, so the next label
        // print inserts a new row.
        QVERIFY(app.click(QStringLiteral("Image6")));
        QVERIFY(!app.window().router().screens.goodsList->card->LabelGoodsSaved);
        labelCard(app, QStringLiteral("A-2"), QStringLiteral("12345670"));
        printFromPreview();
        QVERIFY(app.click(QStringLiteral("Image15")));
        QVERIFY(app.messages.records.isEmpty());
        QCOMPARE(goodsCount(app), 2);
        QCOMPARE(storedEan(app, first), QStringLiteral("5901234123457"));
        const int second = idOfCode(app, QStringLiteral("A-2"));
        // The second item gets a new, higher id while the first keeps its EAN.
        QVERIFY(second > first);
        QCOMPARE(printer.jobs.size(), 2);
        QCOMPARE(decode(printer.jobs.last().image), QStringLiteral("12345670"));
        // The ordinary save then finds the card stored already.
        QVERIFY(app.click(QStringLiteral("Image5")));
        QVERIFY(app.messages.records.isEmpty());
        QVERIFY(!card(app)->isOpen());
        QCOMPARE(goodsCount(app), 2);
    }

    // A wrong check digit is corrected before the save: the stored EAN is the one the bars carry.
    void wrongCheckDigitIsStoredCorrected_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("corrected");
        // The check digit follows the EAN rule: for 590123412345, digits in odd positions sum to
        // 17, those in even positions to 22 times 3 = 66, total 83, so the check digit is (10 - 3)
        // mod 10 = 7. For the EAN-8 1234567, weights 3,1,3,... give 48 + 12 = 60, check digit 0.
        QTest::newRow("EAN-13") << "5901234123450" << "5901234123457";
        QTest::newRow("EAN-13 leading 0") << "0012345678901" << "0012345678905";
        QTest::newRow("EAN-8") << "12345678" << "12345670";
    }
    void wrongCheckDigitIsStoredCorrected()
    {
        QFETCH(QString, typed);
        QFETCH(QString, corrected);
        AppFixture app;
        QVERIFY(started(app));
        RecordingPrinter printer;
        labelCard(app, QStringLiteral("K-1"), typed);
        printFromPreview();
        QVERIFY(app.click(QStringLiteral("Image15")));
        // The corrected code is also written back into the field.
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("edtEAN"))->text(), corrected);
        const int id = idOfCode(app, QStringLiteral("K-1"));
        QCOMPARE(storedEan(app, id), corrected);
        QCOMPARE(printer.jobs.size(), 1);
        QCOMPARE(decode(printer.jobs.first().image), corrected);
        QCOMPARE(decode(Form2->picture()), corrected);
        const auto [left, right] = quietZones(Form2->picture());
        // The left quiet zone must be 11 modules for EAN-13 and 7 for EAN-8; the right one is 7
        // for both.
        QVERIFY(left >= (corrected.size() == 13 ? 11 : 7) && right >= 7);
    }

    // A code that is not 8 or 13 digits: a message, a blank picture, nothing written or printed.
    void codeOfWrongLength_data()
    {
        QTest::addColumn<QString>("ean");
        // Twelve digits, thirteen characters with letters, nine digits and a blank each get the
        // same length message.
        QTest::newRow("12 digits") << "590123412345";
        QTest::newRow("letters") << "59012341234AB";
        QTest::newRow("9 digits") << "123456789";
        QTest::newRow("blank") << "  ";
    }
    void codeOfWrongLength()
    {
        QFETCH(QString, ean);
        AppFixture app;
        QVERIFY(started(app));
        // The seeded item has a valid EAN, so Form2 first shows real bars; a blank picture later
        // proves the bad code cleared it.
        const int other = StoreBuilder(app.database()).goods({.code = "M-1", .name = "Młotek", .ean = "5901234123457"});
        RecordingPrinter printer;
        edit(app, other);
        QVERIFY(app.click(QStringLiteral("Image14")));
        QCOMPARE(decode(Form2->picture()), QStringLiteral("5901234123457"));
        // Image6 leaves the edited item before the new card is opened.
        QVERIFY(app.click(QStringLiteral("Image6")));

        labelCard(app, QStringLiteral("Z-1"), ean);
        QVERIFY(app.click(QStringLiteral("Image14")));
        // Only a blank code passes Image14 without a message; the picture is not checked in that
        // case.
        if (ean.trimmed().isEmpty()) {
            // A blank code shows nothing and says nothing; the label below refuses it.
            QVERIFY(app.messages.records.isEmpty());
        } else {
            QCOMPARE(app.messages.lastText(), badLength);
            QVERIFY(blank(Form2->picture()));
        }
        app.messages.clear();
        printFromPreview();
        QVERIFY(app.click(QStringLiteral("Image15")));
        QCOMPARE(app.messages.lastText(), badLength);
        QVERIFY(blank(Form2->picture()));
        // Only the seeded item remains, and one pending handler shows the preview never opened.
        QCOMPARE(goodsCount(app), 1);
        QCOMPARE(DialogRunner::pendingHandlers(), 1);
        QVERIFY(printer.jobs.isEmpty());
        // A refused label writes no barcode.bmp.
        QVERIFY(!QFile::exists(barcodeFile()));
    }

    // The insert path checks the card before anything is written or printed; a maximum of 0 means none.
    void labelInsertChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<QString>("message"); // empty: saved and printed
        QTest::newRow("blank code") << "  " << "0" << "0" << "Proszę uzupełnić pole KOD ( pole wymagane ).";
        QTest::newRow("code in use") << "M-1" << "0" << "0" << "Towar o podanym kodzie już istnieje.";
        QTest::newRow("minimum above maximum") << "N-1" << "5" << "3"
                                               << "Ilość minimalna towaru nie może być większa od maksymalnej\n"
                                                  "Zmniejsz wartość minimalną lub zwiększ maksymalną";
        QTest::newRow("negative maximum") << "N-1" << "0" << "-1"
                                          << "Ilości minimalna i maksymalna nie mogą być ujemne\nWpisz wartość dodatnią";
        // A minimum of 5 with a maximum of 0 passes, since 0 means no maximum, and both values are
        // stored as typed.
        QTest::newRow("no maximum") << "N-1" << "5" << "0" << "";
    }
    void labelInsertChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, minimum);
        QFETCH(QString, maximum);
        QFETCH(QString, message);
        AppFixture app;
        QVERIFY(started(app));
        StoreBuilder(app.database()).goods({.code = "M-1", .name = "Młotek"});
        RecordingPrinter printer;
        labelCard(app, QStringLiteral("N-1"), QStringLiteral("5901234123457"));
        // The code typed by labelCard is replaced by the row's code after the EAN was set.
        app.find<QLineEdit>(QStringLiteral("TowAddKod"))->setText(code);
        app.find<QLineEdit>(QStringLiteral("TowAddIloscMin"))->setText(minimum);
        app.find<QLineEdit>(QStringLiteral("TowAddIloscMax"))->setText(maximum);
        printFromPreview();
        QVERIFY(app.click(QStringLiteral("Image15")));
        if (message.isEmpty()) {
            QVERIFY(app.messages.records.isEmpty());
            QCOMPARE(goodsCount(app), 2);
            const std::optional<TTowar> stored = GoodsCard(app.database()).read(idOfCode(app, code));
            QVERIFY(stored);
            QCOMPARE(stored->MinQty, 5);
            QCOMPARE(stored->MaxQty, 0);
            QCOMPARE(printer.jobs.size(), 1);
        } else {
            QCOMPARE(app.messages.texts(), QStringList{message});
            QCOMPARE(goodsCount(app), 1);
            QCOMPARE(DialogRunner::pendingHandlers(), 1);
            QVERIFY(printer.jobs.isEmpty());
            // A refused insert leaves LabelGoodsSaved false, so nothing counts as stored.
            QVERIFY(!app.window().router().screens.goodsList->card->LabelGoodsSaved);
        }
    }

    // The insert path refuses an EAN in use, before anything is written or printed.
    void duplicateEanRefusedOnInsert()
    {
        AppFixture app;
        QVERIFY(started(app));
        StoreBuilder(app.database()).goods({.code = "M-1", .name = "Młotek", .ean = "5901234123457"});
        RecordingPrinter printer;
        labelCard(app, QStringLiteral("D-1"), QStringLiteral("5901234123457"));
        printFromPreview();
        QVERIFY(app.click(QStringLiteral("Image15")));
        // The EAN of the seeded item is refused for the new card before the preview opens.
        QCOMPARE(app.messages.lastText(), duplicateEan);
        QCOMPARE(goodsCount(app), 1);
        QCOMPARE(DialogRunner::pendingHandlers(), 1);
        QVERIFY(printer.jobs.isEmpty());
    }

    // Editing: the internal code carries the edited item's id, and the label updates that item.
    void editedItemGetsItsOwnCode()
    {
        AppFixture app;
        QVERIFY(started(app));
        StoreBuilder store(app.database());
        const int first = store.goods({.code = "M-1", .name = "Młotek"});
        const int second = store.goods({.code = "M-2", .name = "Obcęgi"});
        RecordingPrinter printer;
        edit(app, first);
        // The list's current row is another item than the card's.
        app.find<QTableView>(QStringLiteral("DBAdvGrid1"))->setCurrentIndex(dm->qTowary->index(dm->qTowary->findRow(QStringLiteral("tow_id"), second), 1));
        QVERIFY(app.click(QStringLiteral("Image4")));
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("edtEAN"))->text(), Ean::internalCode(first));
        printFromPreview();
        QVERIFY(app.click(QStringLiteral("Image15")));
        QVERIFY(app.messages.records.isEmpty());
        QCOMPARE(storedEan(app, first), Ean::internalCode(first));
        QCOMPARE(goodsCount(app), 2);
        QCOMPARE(decode(printer.jobs.first().image), Ean::internalCode(first));
    }

    // The preview: "Drukuj..." without a printer says so and leaves the preview open; "Zapisz PDF..."
    // then writes the label, whose bars decode at screen and printer resolutions to the stored EAN.
    void labelPreviewSavesPdfWithoutPrinter()
    {
        AppFixture app;
        QVERIFY(started(app));
        RecordingPrinter printer;
        ScriptedFileDialogs files;
        QTemporaryDir out;
        newCard(app, QStringLiteral("P/1"));
        // Quotes in the name check that it is stored and printed as typed.
        const QString name = QStringLiteral("Klucz 'płaski' 13\"");
        app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(name);
        // sEdit16 and sEdit18 get 3 and 12; the label read back below has column 12 and an empty
        // shelf.
        app.find<QLineEdit>(QStringLiteral("sEdit16"))->setText(QStringLiteral("3"));
        app.find<QLineEdit>(QStringLiteral("sEdit18"))->setText(QStringLiteral("12"));
        QVERIFY(app.click(QStringLiteral("Image4")));
        // The next print fails with this message, while the preview stays open for the PDF button.
        printer.failNext(QStringLiteral("Nie znaleziono żadnej drukarki."));
        // The chosen name has no extension; the file is written as nalepka.pdf, as checked below.
        files.setNextFileName(out.filePath(QStringLiteral("nalepka")));
        onPreview([&](PagePreviewDialog &preview) {
            preview.btnPrint->click();
            QCOMPARE(app.messages.lastText(), QStringLiteral("Nie znaleziono żadnej drukarki."));
            preview.btnPdf->click();
        });
        QVERIFY(app.click(QStringLiteral("Image15")));
        QCOMPARE(DialogRunner::pendingHandlers(), 0);
        QCOMPARE(app.messages.texts(), QStringList{QStringLiteral("Nie znaleziono żadnej drukarki.")});
        QCOMPARE(files.asked.size(), 1);
        // The name offered in the file dialog is built from the code, with its slash written as an
        // underscore: P/1 gives nalepka_P_1.pdf.
        QCOMPARE(QFileInfo(files.asked.first().dir).fileName(), QStringLiteral("nalepka_P_1.pdf"));

        const QString pdf = out.filePath(QStringLiteral("nalepka.pdf"));
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(printer.jobs.size(), 1);
        // The PDF goes through the printer as a job with pdfFile set, which RecordingPrinter
        // records.
        QCOMPARE(printer.jobs.first().job.pdfFile, pdf);
        const QString stored = storedEan(app, idOfCode(app, QStringLiteral("P/1")));
        QCOMPARE(stored, app.find<QLineEdit>(QStringLiteral("edtEAN"))->text());
        // The same PDF decodes both at 96 and at 300 dpi.
        QCOMPARE(decodePdf(pdf, 96), stored);
        QCOMPARE(decodePdf(pdf, 300), stored);
        const QString text = pdfText(pdf);
        QCOMPARE(GoodsCard(app.database()).read(idOfCode(app, QStringLiteral("P/1")))->Name, name);
        // The blank shelf is stored as 0 and printed blank.
        QCOMPARE(GoodsCard(app.database()).read(idOfCode(app, QStringLiteral("P/1")))->Shelf, 0);
        const std::optional<GoodsLabel> label = GoodsCard(app.database()).label(idOfCode(app, QStringLiteral("P/1")));
        QVERIFY(label);
        QCOMPARE(label->shelf, QString());
        QCOMPARE(label->column, QStringLiteral("12"));
        for (const QString &expected : {QStringLiteral("P/1"), name, QStringLiteral("Regał:"),
                                        QStringLiteral("Kolumna:"), QStringLiteral("12")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
    }

    // A preview closed without printing prints nothing; the item stays saved.
    void previewClosedPrintsNothing()
    {
        AppFixture app;
        QVERIFY(started(app));
        RecordingPrinter printer;
        labelCard(app, QStringLiteral("C-1"), QStringLiteral("5901234123457"));
        // act does nothing, so onPreview only closes the preview.
        onPreview([](PagePreviewDialog &) {});
        QVERIFY(app.click(QStringLiteral("Image15")));
        QCOMPARE(DialogRunner::pendingHandlers(), 0);
        QVERIFY(printer.jobs.isEmpty());
        // The item is stored before the preview opens, so closing it without printing still leaves
        // the EAN saved.
        QCOMPARE(storedEan(app, idOfCode(app, QStringLiteral("C-1"))), QStringLiteral("5901234123457"));
    }

    // The label's update path checks as the card's save does; nothing is written or printed.
    void labelUpdateRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("minimum above maximum") << "min 5 max 3"
                                               << "Ilość minimalna towaru nie może być większa od maksymalnej\n"
                                                  "Zmniejsz wartość minimalną lub zwiększ maksymalną";
        QTest::newRow("negative maximum") << "max -1" << "Ilości minimalna i maksymalna nie mogą być ujemne\nWpisz wartość dodatnią";
        QTest::newRow("code in use") << "code" << "Towar o podanym kodzie już istnieje.";
        QTest::newRow("EAN in use") << "ean" << "Towar o podanym numerze EAN już istnieje.";
        QTest::newRow("archived with stock") << "archive"
                                             << "Nie można przenieść zaznaczonego towaru do archiwum,\n"
                                                "ponieważ jest jeszcze w zasobach magazynowych.";
        QTest::newRow("deleted meanwhile") << "delete" << "Towar został usunięty na innym stanowisku.\nZmiany nie zostały zapisane.";
    }
    void labelUpdateRefused()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        AppFixture app;
        QVERIFY(started(app));
        StoreBuilder store(app.database());
        const int id = store.goods({.code = "M-1", .name = "Młotek", .ean = "5901234123457"});
        store.goods({.code = "M-2", .name = "Obcęgi", .ean = "12345670"});
        // A document line of 2 units gives the item stock, which makes the archive row refused.
        store.document({.type = dtDPZ, .lines = {{.goodsId = id, .quantity = 2}}});
        RecordingPrinter printer;
        edit(app, id);
        // The name change must not reach the database or the card's EditedGoods when the save is
        // refused.
        app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(QStringLiteral("Młotek duży"));
        if (change == QLatin1String("min 5 max 3")) {
            app.find<QLineEdit>(QStringLiteral("TowAddIloscMin"))->setText(QStringLiteral("5"));
            app.find<QLineEdit>(QStringLiteral("TowAddIloscMax"))->setText(QStringLiteral("3"));
        } else if (change == QLatin1String("max -1")) {
            app.find<QLineEdit>(QStringLiteral("TowAddIloscMax"))->setText(QStringLiteral("-1"));
        } else if (change == QLatin1String("code")) {
            app.find<QLineEdit>(QStringLiteral("TowAddKod"))->setText(QStringLiteral("M-2"));
        } else if (change == QLatin1String("ean")) {
            app.find<QLineEdit>(QStringLiteral("edtEAN"))->setText(QStringLiteral("12345670"));
        } else if (change == QLatin1String("archive")) {
            app.find<QCheckBox>(QStringLiteral("TowAddArchiwum"))->setChecked(true);
        } else {
            // Deleting the row directly stands for the item removed at another workstation before
            // the label save.
            app.database().exec(QStringLiteral("DELETE FROM towary WHERE tow_id = :id"), {{QStringLiteral(":id"), id}});
        }
        printFromPreview();
        QVERIFY(app.click(QStringLiteral("Image15")));
        QCOMPARE(app.messages.texts(), QStringList{message});
        QCOMPARE(DialogRunner::pendingHandlers(), 1);
        QVERIFY(printer.jobs.isEmpty());
        // After the delete row there is no stored item to read, so only the card's snapshot is
        // compared.
        if (change != QLatin1String("delete"))
            QCOMPARE(GoodsCard(app.database()).read(id)->Name, QStringLiteral("Młotek"));
        QCOMPARE(app.window().router().screens.goodsList->card->EditedGoods.Name, QStringLiteral("Młotek"));
    }

    // barcode.bmp that cannot be written: a message naming it; the item, snapshot, flag and list
    // follow the save, and the label is still shown.
    void barcodeFileNotWritable()
    {
        AppFixture app;
        QVERIFY(started(app));
        RecordingPrinter printer;
        // A directory created at barcode.bmp's path makes writing the file fail.
        QVERIFY(QDir().mkpath(barcodeFile()));
        labelCard(app, QStringLiteral("B-1"), QStringLiteral("5901234123457"));
        printFromPreview();
        QVERIFY(app.click(QStringLiteral("Image15")));
        // The single message names the file's path; the save, snapshot, flag, list row and printed
        // label still follow.
        QCOMPARE(app.messages.records.size(), 1);
        QVERIFY2(app.messages.lastText().contains(barcodeFile()), qPrintable(app.messages.lastText()));
        const int id = idOfCode(app, QStringLiteral("B-1"));
        QVERIFY(id > 0);
        QCOMPARE(app.window().router().screens.goodsList->card->EditedGoods.Id, id);
        QVERIFY(app.window().router().screens.goodsList->card->LabelGoodsSaved);
        QCOMPARE(dm->qTowary->value(app.find<QTableView>(QStringLiteral("DBAdvGrid1"))->currentIndex().row(), QStringLiteral("tow_id")).toInt(), id);
        QCOMPARE(printer.jobs.size(), 1);
        QCOMPARE(decode(printer.jobs.first().image), QStringLiteral("5901234123457"));

        // A changed name then updates the same item.
        app.messages.clear();
        app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(QStringLiteral("Inna nazwa"));
        printFromPreview();
        QVERIFY(app.click(QStringLiteral("Image15")));
        // The later name change updates the same row, with no second insert.
        QCOMPARE(goodsCount(app), 1);
        QCOMPARE(GoodsCard(app.database()).read(id)->Name, QStringLiteral("Inna nazwa"));
    }

    // The digits under the bars: an EAN-13 its first digit left of the bars and six under each half,
    // an EAN-8 four under each half; drawn without background, they never cut the guard bars.
    void digitsUnderTheBars_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("EAN-13") << "5901234123457";
        QTest::newRow("EAN-8") << "12345670";
    }
    void digitsUnderTheBars()
    {
        QFETCH(QString, code);
        // In the pattern each character is one module; the test treats 'x' as a guard bar and '0'
        // as a light module.
        const QString pattern = Ean::pattern(code);
        const QImage picture = PaintEanBars(pattern, code);
        // Module i is drawn at x = 21 + i, one pixel each, and every guard-bar column must be dark
        // on rows 15 to 65, below the data bars.
        for (int i = 0; i < pattern.size(); ++i)
            if (pattern.at(i) == QLatin1Char('x'))
                for (int y = 15; y < 66; ++y)
                    QVERIFY2(qGray(picture.pixel(21 + i, y)) < 128, qPrintable(QStringLiteral("guard bar %1, row %2").arg(i).arg(y)));
        // Ink below the guard bars, in columns: left of the bars, under the left half, under the right half.
        const int centre = 21 + pattern.indexOf(QStringLiteral("0x0x0"));
        // Looks for any dark pixel from row 66 down, in columns from up to to; from is clamped at
        // 0.
        auto inkBetween = [&](int from, int to) {
            for (int y = 66; y < picture.height(); ++y)
                for (int x = qMax(0, from); x < to; ++x)
                    if (qGray(picture.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        const int end = 21 + pattern.size() - 3;
        // Ink left of the bars appears only for EAN-13, whose first digit is printed there; an
        // EAN-8 has none.
        QCOMPARE(inkBetween(0, 21), code.size() == 13);
        QVERIFY(inkBetween(24, centre));
        QVERIFY(inkBetween(centre + 5, end));
        // No ink from 8 columns past the end guard to the picture's right edge.
        QVERIFY(!inkBetween(end + 8, picture.width()));
        // Each group stays between its guard bars (Arial's metrics: Liberation Sans stands in for it).
        QVERIFY(!inkBetween(21, 24));
        QVERIFY(!inkBetween(centre, centre + 5));
        QVERIFY(!inkBetween(end, end + 3));
    }

    // The label as a PDF, drawn to scale, rendered at screen and office-printer resolutions, still scans.
    void labelPdfDecodes_data()
    {
        QTest::addColumn<QString>("ean");
        QTest::addColumn<int>("dpi");
        QTest::newRow("EAN-13 96 dpi") << "2010000000014" << 96;
        QTest::newRow("EAN-13 300 dpi") << "2010000000014" << 300;
        QTest::newRow("EAN-13 600 dpi") << "5901234123457" << 600;
        QTest::newRow("EAN-8 150 dpi") << "12345670" << 150;
        QTest::newRow("EAN-8 96 dpi") << "12345670" << 96;
        QTest::newRow("EAN-13 leading 0, 96 dpi") << "0012345678905" << 96;
    }
    void labelPdfDecodes()
    {
        QFETCH(QString, ean);
        QFETCH(int, dpi);
        GoodsLabel label{.code = QStringLiteral("M-1"), .name = QStringLiteral("Młotek"), .ean = ean,
                         .rack = QStringLiteral("3"), .shelf = QString(), .column = QStringLiteral("12")};
        // Each row is rendered from a PDF at its dpi and must decode to the same EAN.
        QCOMPARE(decodeLabelPdf(label, dpi), ean);
    }

    // On the 203 dpi label printer every module is two whole dots (a module of 2.1 dots would
    // print bars of two and three dots, which do not scan).
    void labelPrinterDotsDecode_data()
    {
        QTest::addColumn<QString>("ean");
        QTest::newRow("first item") << "2010000000014";
        QTest::newRow("second item") << "2010000000021";
        QTest::newRow("six-digit id") << "2010009999999";
        QTest::newRow("EAN-8") << "96385074";
    }
    void labelPrinterDotsDecode()
    {
        QFETCH(QString, ean);
        const GoodsLabel label{.code = QStringLiteral("M-1"), .name = QStringLiteral("Młotek"), .ean = ean};
        // paintedPage paints the label at the resolution of the label's own job.
        const QImage page = paintedPage([&](QPainter &p, const QRectF &r) { paintGoodsLabel(p, r, label); }, goodsLabelJob(label));
        // Dots per metre times 0.0254 gives dpi: 7992 dots per metre gives 203.
        QCOMPARE(qRound(page.dotsPerMeterX() * 0.0254), 203);
        QCOMPARE(decode(page), ean);
        // Along a line through the bars, every bar and space is a whole number of two-dot modules.
        const int y = qRound(page.height() * 10.0 / 74.9);
        QList<int> runs;
        int run = 0;
        bool dark = false;
        // Only the left half of the page is scanned; a run is recorded only when the colour
        // changes.
        for (int x = 0; x < page.width() / 2; ++x) {
            const bool d = qGray(page.pixel(x, y)) < 128;
            if (d != dark) {
                // The run that just ended is stored when the colour flips. For light 40, dark 2,
                // light 2, dark 4 this gives 40, 2, 2; the last dark run is not closed, and
                // removeFirst leaves 2, 2.
                runs << run;
                run = 0;
            }
            dark = d;
            ++run;
        }
        // More than two runs show that bars were found on the line.
        QVERIFY(runs.size() > 2);
        runs.removeFirst(); // the light margin; the light after the bars is never closed into a run
        for (int r : runs)
            QVERIFY2(r % 2 == 0, qPrintable(QStringLiteral("a run of %1 dots").arg(r)));
    }
};

// The class is declared in this .cpp, so its Q_OBJECT meta-code comes from the
// tst_goods_barcode.moc include below.
LOMVARA_TEST_MAIN(TestGoodsBarcode)
#include "tst_goods_barcode.moc"
