// The goods card's bar codes: the internal code, the bar-code window and the saved label, read
// back by a real decoder (zbarimg).
#include "RecordingPrinter.h"
#include "GoodsFixture.h"
#include "StoreBuilder.h"
#include "TestBase.h"

#include "common/AppWindows.h"
#include "common/ProgramFolder.h"
#include "common/ScreenMode.h"
#include "goods/BarcodeWindow.h"
#include "goods/Ean.h"
#include "goods/GoodsCard.h"
#include "goods/GoodsCardPanel.h"
#include "goods/GoodsLabel.h"
#include "goods/GoodsListPage.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPageSize>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

const QString badLength = QStringLiteral("Kod EAN musi mieć 8 lub 13 cyfr.");
const QString duplicateEan = QStringLiteral("Towar o podanym numerze EAN już istnieje.");

// The codes zbarimg reads in an image file (UPC-A off: a leading 0 stays in the EAN-13).
QString decodeFile(const QString &path)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                                           QStringLiteral("-Supca.disable"), path});
    if (!zbar.waitForFinished(60000))
        return QStringLiteral("<zbarimg did not finish>");
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

QString decode(const QImage &image)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("code.png"));
    if (!image.save(file))
        return QStringLiteral("<not saved>");
    return decodeFile(file);
}

// The label printed to a PDF by the real printer, rendered at dpi and decoded.
QString decodeLabelPdf(const GoodsLabel &label, int dpi)
{
    QTemporaryDir dir;
    PrintJob job;
    job.pdfFile = dir.filePath(QStringLiteral("label.pdf"));
    job.page = QPageLayout(QPageSize(QSizeF(100.0, 74.9), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    job.resolution = 203;
    PrinterService real;
    real.printPainted([&](QPainter &p, const QRectF &page) { paintGoodsLabel(p, page, label); }, job);
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), job.pdfFile, dir.filePath(QStringLiteral("page"))});
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return QStringLiteral("<not rendered>");
    return decodeFile(dir.filePath(QStringLiteral("page.png")));
}

// Light columns left and right of the bars over the digit-bar rows.
std::pair<int, int> quietZones(const QImage &picture)
{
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
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

GoodsListPage *page(AppFixture &app) { return app.window().screens.goodsList; }
GoodsCardPanel *card(AppFixture &app) { return page(app)->card; }

bool started(AppFixture &app)
{
    app.writeEmbeddedSettings();
    if (!app.start())
        return false;
    openGoodsList(app);
    return true;
}

// "Dodaj towar" with code and name typed.
GoodsCardPanel *newCard(AppFixture &app, const QString &code)
{
    app.click(QStringLiteral("TowarDodaj"));
    GoodsCardPanel *c = card(app);
    c->TowAddKod->setText(code);
    c->TowAddNazwa->setText(QStringLiteral("Nowy ") + code);
    c->TowAddKodExit();
    return c;
}

// A new card whose label buttons the generator showed, its code then typed over.
GoodsCardPanel *labelCard(AppFixture &app, const QString &code, const QString &ean)
{
    GoodsCardPanel *c = newCard(app, code);
    app.click(QStringLiteral("Image4"));
    c->edtEAN->setText(ean);
    return c;
}

void edit(AppFixture &app, int goodsId)
{
    app.click(QStringLiteral("TowarFiltr"));
    const int row = dm->qTowary->findRow(QStringLiteral("tow_id"), goodsId);
    QVERIFY(row >= 0);
    page(app)->DBAdvGrid1->setCurrentIndex(dm->qTowary->index(row, 1));
    app.click(QStringLiteral("TowarEdytuj"));
    QVERIFY(card(app)->isOpen());
}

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
    return id.isNull() ? -1 : id.toInt();
}

QString barcodeFile() { return ProgramFolder::file(QStringLiteral("barcode.bmp")); }

} // namespace

class TestGoodsBarcode : public QObject {
    Q_OBJECT
private slots:
    // A new item: internal code, window, label twice, then a name change updates the same row.
    void newItemGeneratedCodeWindowAndLabel()
    {
        AppFixture app;
        QVERIFY(started(app));
        const int existing = StoreBuilder(app.database()).goods({.code = "M-1", .name = "Młotek"});
        RecordingPrinter printer;
        GoodsCardPanel *c = newCard(app, QStringLiteral("N-1"));
        QVERIFY(!c->Image4->isHidden());
        QVERIFY(app.click(QStringLiteral("Image4")));
        const QString code = c->edtEAN->text();
        QCOMPARE(code, Ean::internalCode(existing + 1));
        QCOMPARE(c->Edit5->text(), Ean::itemField(existing + 1));
        QVERIFY(c->Image4->isHidden());
        QVERIFY(!c->Image14->isHidden());
        QVERIFY(!c->Image15->isHidden());
        QVERIFY(Form2 && Form2->isHidden());
        QCOMPARE(goodsCount(app), 1);

        QVERIFY(app.click(QStringLiteral("Image14")));
        QVERIFY(Form2->isVisible());
        QCOMPARE(decode(Form2->picture()), code);
        const auto [left, right] = quietZones(Form2->picture());
        QVERIFY2(left >= 11 && right >= 7, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));

        QVERIFY(app.click(QStringLiteral("Image15")));
        QVERIFY(app.messages.records.isEmpty());
        const int id = idOfCode(app, QStringLiteral("N-1"));
        QVERIFY(id > 0);
        QCOMPARE(storedEan(app, id), code);
        QCOMPARE(app.window().EditedGoods.Id, id);
        QVERIFY(app.window().LabelGoodsSaved);
        QCOMPARE(printer.jobs.size(), 1);
        const RecordingPrinter::Printed &label = printer.jobs.first();
        QVERIFY(label.painted);
        QCOMPARE(label.job.resolution, 203);
        QCOMPARE(label.job.copies, 1);
        QVERIFY(label.job.manualFeed);
        QCOMPARE(label.job.page->pageSize().size(QPageSize::Millimeter), QSizeF(100.0, 74.9));
        QCOMPARE(label.job.page->margins(), QMarginsF());
        QCOMPARE(decode(label.image), code);
        QCOMPARE(decodeFile(barcodeFile()), code);
        QCOMPARE(dm->qTowary->value(page(app)->DBAdvGrid1->currentIndex().row(), QStringLiteral("tow_id")).toInt(), id);

        // Unchanged: nothing more written, the same label.
        QVERIFY(app.click(QStringLiteral("Image15")));
        QCOMPARE(goodsCount(app), 2);
        QCOMPARE(printer.jobs.size(), 2);

        c->TowAddNazwa->setText(QStringLiteral("Nowa nazwa"));
        QVERIFY(app.click(QStringLiteral("Image15")));
        QVERIFY(app.messages.records.isEmpty());
        QCOMPARE(goodsCount(app), 2);
        QCOMPARE(GoodsCard(app.database()).read(id)->Name, QStringLiteral("Nowa nazwa"));
        QCOMPARE(printer.jobs.size(), 3);

        Form2->findChild<QPushButton *>(QStringLiteral("sBitBtn1"))->click();
        QVERIFY(Form2->isHidden());
    }

    // After a label print, a cancelled card and a new one: the new item is inserted, not written over the first.
    void newCardAfterLabelInserts()
    {
        AppFixture app;
        QVERIFY(started(app));
        RecordingPrinter printer;
        labelCard(app, QStringLiteral("A-1"), QStringLiteral("5901234123457"));
        QVERIFY(app.click(QStringLiteral("Image15")));
        const int first = idOfCode(app, QStringLiteral("A-1"));
        QVERIFY(first > 0);
        QVERIFY(app.click(QStringLiteral("Image6")));
        QVERIFY(!app.window().LabelGoodsSaved);
        labelCard(app, QStringLiteral("A-2"), QStringLiteral("12345670"));
        QVERIFY(app.click(QStringLiteral("Image15")));
        QVERIFY(app.messages.records.isEmpty());
        QCOMPARE(goodsCount(app), 2);
        QCOMPARE(storedEan(app, first), QStringLiteral("5901234123457"));
        const int second = idOfCode(app, QStringLiteral("A-2"));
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
        GoodsCardPanel *c = labelCard(app, QStringLiteral("K-1"), typed);
        QVERIFY(app.click(QStringLiteral("Image15")));
        QCOMPARE(c->edtEAN->text(), corrected);
        const int id = idOfCode(app, QStringLiteral("K-1"));
        QCOMPARE(storedEan(app, id), corrected);
        QCOMPARE(printer.jobs.size(), 1);
        QCOMPARE(decode(printer.jobs.first().image), corrected);
        QCOMPARE(decode(Form2->picture()), corrected);
        const auto [left, right] = quietZones(Form2->picture());
        QVERIFY(left >= (corrected.size() == 13 ? 11 : 7) && right >= 7);
    }

    // A code that is not 8 or 13 digits: a message, a blank picture, nothing written or printed.
    void codeOfWrongLength_data()
    {
        QTest::addColumn<QString>("ean");
        QTest::newRow("12 digits") << "590123412345";
        QTest::newRow("letters") << "59012341234AB";
        QTest::newRow("9 digits") << "123456789";
    }
    void codeOfWrongLength()
    {
        QFETCH(QString, ean);
        AppFixture app;
        QVERIFY(started(app));
        const int other = StoreBuilder(app.database()).goods({.code = "M-1", .name = "Młotek", .ean = "5901234123457"});
        RecordingPrinter printer;
        edit(app, other);
        QVERIFY(app.click(QStringLiteral("Image14")));
        QCOMPARE(decode(Form2->picture()), QStringLiteral("5901234123457"));
        QVERIFY(app.click(QStringLiteral("Image6")));

        labelCard(app, QStringLiteral("Z-1"), ean);
        QVERIFY(app.click(QStringLiteral("Image14")));
        QCOMPARE(app.messages.lastText(), badLength);
        QVERIFY(blank(Form2->picture()));
        app.messages.clear();
        QVERIFY(app.click(QStringLiteral("Image15")));
        QCOMPARE(app.messages.lastText(), badLength);
        QVERIFY(blank(Form2->picture()));
        QCOMPARE(goodsCount(app), 1);
        QVERIFY(printer.jobs.isEmpty());
        QVERIFY(!QFile::exists(barcodeFile()));
    }

    // The insert path refuses an EAN in use, before anything is written or printed.
    void duplicateEanRefusedOnInsert()
    {
        AppFixture app;
        QVERIFY(started(app));
        StoreBuilder(app.database()).goods({.code = "M-1", .name = "Młotek", .ean = "5901234123457"});
        RecordingPrinter printer;
        labelCard(app, QStringLiteral("D-1"), QStringLiteral("5901234123457"));
        QVERIFY(app.click(QStringLiteral("Image15")));
        QCOMPARE(app.messages.lastText(), duplicateEan);
        QCOMPARE(goodsCount(app), 1);
        QVERIFY(printer.jobs.isEmpty());
    }

    // Editing: the internal code carries the edited item's id, and the label updates that item.
    void editedItemGetsItsOwnCode()
    {
        AppFixture app;
        QVERIFY(started(app));
        StoreBuilder store(app.database());
        const int first = store.goods({.code = "M-1", .name = "Młotek"});
        store.goods({.code = "M-2", .name = "Obcęgi"});
        RecordingPrinter printer;
        edit(app, first);
        QVERIFY(app.click(QStringLiteral("Image4")));
        QCOMPARE(card(app)->edtEAN->text(), Ean::internalCode(first));
        QVERIFY(app.click(QStringLiteral("Image15")));
        QVERIFY(app.messages.records.isEmpty());
        QCOMPARE(storedEan(app, first), Ean::internalCode(first));
        QCOMPARE(goodsCount(app), 2);
        QCOMPARE(decode(printer.jobs.first().image), Ean::internalCode(first));
    }

    // The label as a PDF, rendered at the resolutions of label printers and above, still scans.
    void labelPdfDecodes_data()
    {
        QTest::addColumn<QString>("ean");
        QTest::addColumn<int>("dpi");
        QTest::newRow("EAN-13 300 dpi") << "2010000000014" << 300;
        QTest::newRow("EAN-13 203 dpi") << "2010000000014" << 203;
        QTest::newRow("EAN-13 600 dpi") << "5901234123457" << 600;
        QTest::newRow("EAN-8 150 dpi") << "12345670" << 150;
    }
    void labelPdfDecodes()
    {
        QFETCH(QString, ean);
        QFETCH(int, dpi);
        GoodsLabel label{.code = QStringLiteral("M-1"), .name = QStringLiteral("Młotek"), .ean = ean,
                         .rack = QStringLiteral("3"), .shelf = QString(), .column = QStringLiteral("12")};
        QCOMPARE(decodeLabelPdf(label, dpi), ean);
    }
};

LOMVARA_TEST_MAIN(TestGoodsBarcode)
#include "tst_goods_barcode.moc"
