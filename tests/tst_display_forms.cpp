// The program speaks Polish also where Qt speaks for it (standard buttons, edit menus, file
// dialogs); its grids show figures right-aligned and dates as dd.MM.yyyy, its date edits too;
// its icon buttons and its logo are real pictures drawn at the size they are shown at.
#include "StoreBuilder.h"
#include "TestBase.h"

#include "analyses/AnalysesPage.h"
#include "analyses/AnalysisQuery.h"
#include "common/DisplayForms.h"
#include "goods/GoodsCardPanel.h"
#include "goods/GoodsHistoryPage.h"
#include "goods/GoodsListPage.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace {

// Returns the first column whose horizontal header text equals `header` exactly, or -1 when none
// does; with headers "Kod", "Cena", asking for "Cena" gives 1. Every check below finds columns by
// their Polish header, not by position.
int columnOf(const QAbstractItemModel &model, const QString &header)
{
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.headerData(c, Qt::Horizontal).toString() == header)
            return c;
    return -1;
}

// What the grid paints a cell with: its text and its alignment.
QStyleOptionViewItem paintedCell(QTableView *grid, int row, const QString &header)
{
    // Both failure paths return this default option, with empty text and left alignment. The
    // caller's QCOMPARE then fails after a logged warning that says why, rather than crashing on a
    // bad index or delegate.
    QStyleOptionViewItem option;
    const int column = columnOf(*grid->model(), header);
    if (column < 0) {
        qWarning("no column %s", qPrintable(header));
        return option;
    }
    const QModelIndex index = grid->model()->index(row, column);
    // Asks the view for the delegate that paints this index. The check accepts only the program's
    // GridDelegate, since the point is to see what that delegate makes of the data.
    auto *delegate = qobject_cast<GridDelegate *>(grid->itemDelegateForIndex(index));
    if (!delegate) {
        qWarning("%s does not paint with the program's cells", qPrintable(grid->objectName()));
        return option;
    }
    // Starts from the grid's palette, font and state. The locale is copied separately so the
    // delegate formats numbers and dates with the grid's locale, as the view's own painting would.
    option.initFrom(grid);
    option.locale = grid->locale();
    // initStyleOption turns the model data into the text and alignment actually painted. The
    // result can differ from the raw display data, for example a date string rewritten as
    // dd.MM.yyyy.
    delegate->initStyleOption(&option, index);
    return option;
}

// A bit test, so any combined flag counts: Qt::AlignRight | Qt::AlignVCenter is right-aligned,
// while AlignLeft or AlignHCenter is not.
bool rightAligned(const QStyleOptionViewItem &option) { return option.displayAlignment & Qt::AlignRight; }

// What a screen reader reads of a cell.
QString accessibleText(QTableView *grid, int row, const QString &header)
{
    // Goes through Qt's accessibility layer as a screen reader would. The placeholder strings make
    // a failed comparison show which step was missing instead of comparing against an empty name.
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
    if (!table || !table->tableInterface())
        return QStringLiteral("(no accessible table)");
    QAccessibleInterface *cell = table->tableInterface()->cellAt(row, columnOf(*grid->model(), header));
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("(no accessible cell)");
}

// Thousands as Polish regional settings separate them: a space that does not break.
QString grouped(QString text) { return text.replace(QLatin1Char(' '), QChar(0x00A0)); }

// The share of a picture's pixels that differ from its top-left pixel: a blank picture has none.
double drawnShare(const QImage &image)
{
    // The top-left pixel is taken as the background. For a 16×16 picture with 40 pixels unlike the
    // corner, the share is 40/256 ≈ 0.156.
    const QRgb corner = image.pixel(0, 0);
    int differ = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            differ += image.pixel(x, y) != corner ? 1 : 0;
    return double(differ) / (image.width() * image.height());
}

} // namespace

// Test slots that start the real application where needed, fill its database through StoreBuilder
// and read what grids, editors and pictures actually show.
class DisplayFormsTest : public QObject {
    Q_OBJECT
private slots:
    // Passes only if Qt's own translations are installed. The button box texts are compared with
    // their mnemonic ampersands, so "&Tak" and not "Tak".
    void qtSpeaksPolish()
    {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                             QDialogButtonBox::No);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Anuluj"));
        QCOMPARE(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Tak"));
        QCOMPARE(box.button(QDialogButtonBox::No)->text(), QStringLiteral("&Nie"));

        QLineEdit edit;
        // createStandardContextMenu hands back a menu the caller owns; the unique_ptr deletes it
        // when the slot ends.
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList actions;
        // Action texts carry their shortcut after a tab, as in "&Cofnij\tCtrl+Z"; section keeps
        // only the part before it. The failure messages list all collected texts joined by '|'.
        for (QAction *a : menu->actions())
            actions << a->text().section(QLatin1Char('\t'), 0, 0);
        QVERIFY2(actions.contains(QStringLiteral("&Cofnij")), qPrintable(actions.join(QLatin1Char('|'))));
        QVERIFY2(actions.contains(QStringLiteral("&Wklej")), qPrintable(actions.join(QLatin1Char('|'))));
        QVERIFY2(actions.contains(QStringLiteral("Zaznacz wszystko")), qPrintable(actions.join(QLatin1Char('|'))));

        // The save dialog the exports open, as Qt draws it without a desktop's own.
        QFileDialog dialog;
        // Without this option the platform's dialog may be used, and then no QDialogButtonBox or
        // QLabel children exist for findChild to inspect.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Anuluj"));
        // Requires at least one label, so the English-text loop below cannot pass by looking at
        // nothing.
        QVERIFY(!dialog.findChildren<QLabel *>().isEmpty());
        for (QLabel *label : dialog.findChildren<QLabel *>())
            QVERIFY2(!label->text().contains(QStringLiteral("File name")), qPrintable(label->text()));
    }

    // Each row gives a stored value, the text the grid must paint and whether it must be
    // right-aligned. Dates and ISO date strings become dd.MM.yyyy, with a midnight time dropped
    // and seconds cut: "2024-12-31 23:59:59" shows "31.12.2024 23:59". An impossible day, a date
    // inside other words or a string of digits stays as typed and on the left. Numbers go right
    // with a comma and no grouping: 1234.5 shows "1234,5".
    void cellTexts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("right");
        QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << "05.03.2024" << false;
        QTest::newRow("date and midnight") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) << "05.03.2024" << false;
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 30))) << "05.03.2024 14:30"
                                       << false;
        QTest::newRow("embedded date") << QVariant(QStringLiteral("2024-03-05")) << "05.03.2024" << false;
        QTest::newRow("embedded date, midnight") << QVariant(QStringLiteral("2024-03-05 00:00:00")) << "05.03.2024"
                                                 << false;
        QTest::newRow("embedded date and time") << QVariant(QStringLiteral("2024-12-31 23:59:59"))
                                                << "31.12.2024 23:59" << false;
        QTest::newRow("no such day") << QVariant(QStringLiteral("2024-02-30")) << "2024-02-30" << false;
        QTest::newRow("date inside a text") << QVariant(QStringLiteral("od 2024-03-05")) << "od 2024-03-05" << false;
        QTest::newRow("digits of a code") << QVariant(QStringLiteral("5901234123457")) << "5901234123457" << false;
        QTest::newRow("whole number") << QVariant(qlonglong(1234567)) << "1234567" << true;
        QTest::newRow("negative number") << QVariant(-25) << "-25" << true;
        QTest::newRow("fraction") << QVariant(1234.5) << "1234,5" << true;
        // A null variant that still has the QString type; it must paint as empty text, not as some
        // formatted zero.
        QTest::newRow("null") << QVariant(QMetaType::fromType<QString>()) << "" << false;
    }
    void cellTexts()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QFETCH(bool, right);
        QStandardItemModel model(1, 1);
        model.setHorizontalHeaderLabels({QStringLiteral("Wartość")});
        model.setData(model.index(0, 0), value);
        // Makes sure the model kept the variant's type, so each row tests the delegate's handling
        // of that type and not a conversion done by the model.
        QCOMPARE(model.index(0, 0).data().metaType(), value.metaType());
        QTableView grid;
        grid.setModel(&model);
        // paintedCell reads cells only through a GridDelegate; if this grid has none, it warns and
        // the comparisons fail on an empty option.
        setUpGridCells(&grid);
        const QStyleOptionViewItem cell = paintedCell(&grid, 0, QStringLiteral("Wartość"));
        QCOMPARE(cell.text, text);
        QCOMPARE(rightAligned(cell), right);
    }

    // Expected texts are written with ordinary spaces; grouped() turns them into non-breaking ones
    // at comparison time. Both forms always show two decimals. Rounding can add a group:
    // 999999.999 rounds to 1000000.00, shown as "1 000 000,00".
    void figureForms_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("withThousands"); // "%.2n"
        QTest::addColumn<QString>("plain");         // "%.2f"
        QTest::newRow("under a thousand") << 849.27 << "849,27" << "849,27";
        QTest::newRow("four digits") << 1234.5 << "1 234,50" << "1234,50";
        QTest::newRow("five digits") << 12345.67 << "12 345,67" << "12345,67";
        QTest::newRow("six digits") << 129089.04 << "129 089,04" << "129089,04";
        QTest::newRow("seven digits") << 1234567.891 << "1 234 567,89" << "1234567,89";
        QTest::newRow("negative") << -1234.5 << "-1 234,50" << "-1234,50";
        QTest::newRow("rounded into a new group") << 999999.999 << "1 000 000,00" << "1000000,00";
        QTest::newRow("zero") << 0.0 << "0,00" << "0,00";
    }
    void figureForms()
    {
        QFETCH(double, value);
        QFETCH(QString, withThousands);
        QFETCH(QString, plain);
        // The process runs in the C locale: the forms are Polish all the same.
        QCOMPARE(DisplayForms::groupedDecimalText(value), grouped(withThousands));
        // The plain form keeps the comma as the decimal sign but has no thousands separator, e.g.,
        // -1234.5 gives "-1234,50".
        QCOMPARE(DisplayForms::decimalText(value), plain);
    }

    // Four goods, each brought in by one DPZ document, are checked three ways. The goods list
    // shows prices grouped, in the painted cell, the display data and the accessible name alike.
    // The card editor shows and accepts the same form. The stock-value analysis shows plain
    // two-decimal price and value.
    void pricesAndAnalysisFiguresReadAsPainted()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        StoreBuilder store(app.database());
        // price2n is the grouped form the goods list uses; price2f and value2f are the plain forms
        // of the analysis. value2f is price times quantity: 12345.67 × 3 = 37037.01 and 129089.04
        // × 10 = 1290890.40. id is filled in once the goods are stored.
        struct Item {
            double price;
            int quantity;
            QString price2n; // the goods list
            QString price2f; // the analysis
            QString value2f;
            int id = 0;
        };
        Item items[] = {{12345.67, 3, "12 345,67", "12345,67", "37037,01"},
                        {849.27, 1, "849,27", "849,27", "849,27"},
                        {129089.04, 10, "129 089,04", "129089,04", "1290890,40"},
                        {1234.5, 2, "1 234,50", "1234,50", "2469,00"}};
        for (int i = 0; i < int(std::size(items)); ++i) {
            Item &item = items[i];
            // The codes T0 to T3 and names "Towar 0" to "Towar 3" follow the array index; the
            // analysis loop later finds its rows by these names.
            item.id = store.goods({.code = QStringLiteral("T%1").arg(i), .name = QStringLiteral("Towar %1").arg(i),
                                   .price = item.price});
            // One DPZ document per item with that item's quantity. This is what gives the analysis
            // a stock value of price × quantity for each item.
            store.document({.type = dtDPZ, .date = QDate(2024, 3, 5), .lines = {{.goodsId = item.id, .quantity = item.quantity}}});
        }
        app.signInAdmin();
        TTMSForm3 &w = app.window();

        // The goods grid DBAdvGrid1 is looked up only after its tab has been shown.
        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        auto *goods = app.find<QTableView>(QStringLiteral("DBAdvGrid1"));
        const int priceColumn = columnOf(*goods->model(), QStringLiteral("Cena"));
        for (const Item &item : items) {
            // standOn makes the goods row current, and the row under test is read back from the
            // grid's current index rather than assumed from insertion order.
            w.router().screens.goodsList->standOn(item.id);
            const int row = goods->currentIndex().row();
            QVERIFY(row >= 0);
            const QString text = grouped(item.price2n);
            QCOMPARE(paintedCell(goods, row, QStringLiteral("Cena")).text, text);
            QVERIFY(rightAligned(paintedCell(goods, row, QStringLiteral("Cena"))));
            // The display data itself is the grouped string, not just the painted text, so
            // anything reading DisplayRole sees the same form.
            QCOMPARE(goods->model()->index(row, priceColumn).data().toString(), text);
            QCOMPARE(accessibleText(goods, row, QStringLiteral("Cena")), text);
            // Sorting and editing see the price itself.
            QCOMPARE(goods->model()->index(row, priceColumn).data(Qt::EditRole).toDouble(), item.price);
        }

        // The card shows the price as the list does, and takes one typed with or without the separators.
        w.router().screens.goodsList->standOn(items[0].id);
        // Opens the card for the first item. Its spin box must show the same grouped price as the
        // list row.
        app.click(QStringLiteral("TowarEdytuj"));
        auto *price = app.find<QDoubleSpinBox>(QStringLiteral("speCena"));
        QCOMPARE(price->text(), grouped(items[0].price2n));
        // Each entry is the typed text, the value it must parse to and the text shown afterwards.
        // The second is typed with non-breaking spaces, the first with no separators at all.
        const std::tuple<QString, double, QString> typings[] = {{QStringLiteral("2345,5"), 2345.5, grouped("2 345,50")},
                                                                {grouped("1 234 567,8"), 1234567.8, grouped("1 234 567,80")}};
        for (const auto &[typed, value, shown] : typings) {
            auto *field = price->findChild<QLineEdit *>();
            // Selecting all makes the typed keys replace the previous price. Return then commits
            // the text, so value() and text() reflect the parse.
            field->selectAll();
            QTest::keyClicks(field, typed);
            QTest::keyClick(price, Qt::Key_Return);
            QCOMPARE(price->value(), value);
            QCOMPARE(price->text(), shown);
        }
        // Image6 carries the hint "Anuluj" (see goodsCardButtonsArePictures). The Yes answer is
        // queued before the click so any question it raises about the edited card is answered.
        app.messages.answer(IdYes);
        app.click(QStringLiteral("Image6"));

        w.pgMainTabClick(w.pgMain->indexOf(w.pgAnalizy));
        // The combo index is set directly from the akStockValue value before AnalRun builds the
        // result grid.
        app.find<QComboBox>(QStringLiteral("cbAnalizy"))->setCurrentIndex(akStockValue);
        app.click(QStringLiteral("AnalRun"));
        auto *analysis = app.find<QTableView>(QStringLiteral("DBAdvGridAnal0"));
        const int nameColumn = columnOf(*analysis->model(), QStringLiteral("Nazwa towaru"));
        for (int i = 0; i < int(std::size(items)); ++i) {
            // The analysis row order is not assumed; each item's row is found by its name, and the
            // last matching row wins.
            int row = -1;
            for (int r = 0; r < analysis->model()->rowCount(); ++r)
                if (analysis->model()->index(r, nameColumn).data().toString() == QStringLiteral("Towar %1").arg(i))
                    row = r;
            QVERIFY(row >= 0);
            // The analysis uses the plain form without thousands separators, yet still
            // right-aligns both columns as figures.
            for (const auto &[header, text] : {std::pair{QStringLiteral("Cena"), items[i].price2f},
                                               std::pair{QStringLiteral("Wartość"), items[i].value2f}}) {
                QCOMPARE(paintedCell(analysis, row, header).text, text);
                QVERIFY(rightAligned(paintedCell(analysis, row, header)));
                QCOMPARE(accessibleText(analysis, row, header), text);
            }
        }
    }

    void gridsShowFiguresRightAndPolishDates()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        StoreBuilder store(app.database());
        const int hammer = store.goods({.code = QStringLiteral("0012"), .name = QStringLiteral("Młotek"), .price = 12.5});
        const int employee = store.employee({.code = QStringLiteral("P1"), .firstName = QStringLiteral("Jan"),
                                             .surname = QStringLiteral("Nowak")});
        store.document({.type = dtDPZ, .date = QDate(2024, 3, 5), .lines = {{.goodsId = hammer, .quantity = 20}}});
        store.document({.type = dtDWT, .date = QDate(2024, 3, 6), .employeeId = employee,
                        .lines = {{.goodsId = hammer, .quantity = 3}}});
        app.signInAdmin();
        TTMSForm3 &w = app.window();

        w.pgMainTabClick(w.pgMain->indexOf(w.pgDokumenty));
        // All filter checkboxes of sPanel5 are cleared before DocFiltr, so the list is not
        // narrowed and both stored documents appear, as the row count of 2 confirms.
        for (QCheckBox *filter : app.find<QWidget>(QStringLiteral("sPanel5"))->findChildren<QCheckBox *>())
            filter->setChecked(false);
        app.click(QStringLiteral("DocFiltr"));
        auto *documents = app.find<QTableView>(QStringLiteral("DBAdvGridListaDok"));
        QCOMPARE(documents->model()->rowCount(), 2);
        // Row 0 is expected to be the 5 March DPZ document, so this relies on the grid's own row
        // order.
        QCOMPARE(paintedCell(documents, 0, QStringLiteral("Data dokumentu")).text, QStringLiteral("05.03.2024"));

        // The analyses show decimals as text with two places; they are figures all the same.
        w.pgMainTabClick(w.pgMain->indexOf(w.pgAnalizy));
        app.find<QComboBox>(QStringLiteral("cbAnalizy"))->setCurrentIndex(akStockValue);
        app.click(QStringLiteral("AnalRun"));
        auto *analysis = app.find<QTableView>(QStringLiteral("DBAdvGridAnal0"));
        QVERIFY(analysis->model()->rowCount() > 0);
        const QStyleOptionViewItem value = paintedCell(analysis, 0, QStringLiteral("Wartość"));
        // 250,00 is 12.5 × 20, the quantity brought in by the DPZ document, shown in the plain
        // two-decimal form.
        QCOMPARE(value.text, QStringLiteral("250,00"));
        QVERIFY(rightAligned(value));
        QVERIFY(!rightAligned(paintedCell(analysis, 0, QStringLiteral("Nazwa towaru"))));

        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        GoodsListPage &goods = *w.router().screens.goodsList;
        goods.standOn(hammer);
        const int goodsRow = app.find<QTableView>(QStringLiteral("DBAdvGrid1"))->currentIndex().row();
        QVERIFY(goodsRow >= 0);
        // Both stock quantity columns and the price must be right-aligned on the hammer's row.
        QVERIFY(rightAligned(paintedCell(app.find<QTableView>(QStringLiteral("DBAdvGrid1")), goodsRow, QStringLiteral("Ilosc w magazynie"))));
        QVERIFY(rightAligned(paintedCell(app.find<QTableView>(QStringLiteral("DBAdvGrid1")), goodsRow, QStringLiteral("Ilosc u pracownika"))));
        QVERIFY(rightAligned(paintedCell(app.find<QTableView>(QStringLiteral("DBAdvGrid1")), goodsRow, QStringLiteral("Cena"))));
        // A code of digits is a text: it stays on the left.
        const QStyleOptionViewItem code = paintedCell(app.find<QTableView>(QStringLiteral("DBAdvGrid1")), goodsRow, QStringLiteral("Kod towaru"));
        // The leading zeros survive, showing the code was not turned into a number.
        QCOMPARE(code.text, QStringLiteral("0012"));
        QVERIFY(!rightAligned(code));

        app.click(QStringLiteral("TowarHistoria"));
        // TowarHistoria must switch the window into the goods history mode before DBAdvGrid2 is
        // read.
        QCOMPARE(w.ScreenMode, int(smGoodsHistory));
        QTableView *history = app.find<QTableView>(QStringLiteral("DBAdvGrid2"));
        QCOMPARE(history->model()->rowCount(), 2);
        QStringList dates;
        for (int row = 0; row < 2; ++row) {
            dates << paintedCell(history, row, QStringLiteral("Data dokumentu")).text;
            QVERIFY(rightAligned(paintedCell(history, row, QStringLiteral("Ilość"))));
            QVERIFY(!rightAligned(paintedCell(history, row, QStringLiteral("Numer pełny"))));
        }
        // Sorting removes any dependence on the history's row order; text order matches date order
        // here because both dates share month and year.
        dates.sort();
        QCOMPARE(dates, QStringList({QStringLiteral("05.03.2024"), QStringLiteral("06.03.2024")}));
    }

    // Checks every QTableView and QDateEdit under the signed-in main window. The minimum of eight
    // each keeps the loops from passing over an empty or nearly empty list.
    void everyGridAndDateEditUsesTheForms()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        const QList<QTableView *> grids = w.findChildren<QTableView *>();
        QVERIFY(grids.size() >= 8);
        for (QTableView *grid : grids)
            QVERIFY2(qobject_cast<GridDelegate *>(grid->itemDelegate()), qPrintable(grid->objectName()));
        const QList<QDateEdit *> dates = w.findChildren<QDateEdit *>();
        QVERIFY(dates.size() >= 8);
        for (QDateEdit *date : dates) {
            QCOMPARE(date->displayFormat(), QStringLiteral("dd.MM.yyyy"));
            // Setting a known date and reading the text checks the format as shown, not only the
            // format string.
            date->setDate(QDate(2024, 3, 5));
            QCOMPARE(date->text(), QStringLiteral("05.03.2024"));
        }
    }

    // Opens a stored good's card and checks six tool buttons: their hints, that they show only an
    // icon, and that each icon is a non-blank picture rendered exactly at the icon size.
    void goodsCardButtonsArePictures()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        StoreBuilder store(app.database());
        const int hammer = store.goods({.code = QStringLiteral("M-1"), .name = QStringLiteral("Młotek"),
                                        .entered = QDate(2024, 3, 5)});
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        // With all goods listed and the filter applied, the hammer is in the grid before standOn
        // looks for it.
        app.find<QCheckBox>(QStringLiteral("chbWszystkieTow"))->setChecked(true);
        app.click(QStringLiteral("TowarFiltr"));
        w.router().screens.goodsList->standOn(hammer);
        app.click(QStringLiteral("TowarEdytuj"));
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("TowAddKod"))->text(), QStringLiteral("M-1"));
        QCOMPARE(app.find<QDateEdit>(QStringLiteral("TowAddDataWpr"))->text(), QStringLiteral("05.03.2024"));
        // The audit label keeps the year first, with the date's separator.
        QCOMPARE(app.find<QLabel>(QStringLiteral("Label15"))->text(), QStringLiteral("2024.03.05"));
        // Each card button is paired with the tooltip it must carry.
        const std::pair<QToolButton *, QString> buttons[] = {
            {app.find<QToolButton>(QStringLiteral("Image15")), QStringLiteral("Zapisz i drukuj nalepkę")},
            {app.find<QToolButton>(QStringLiteral("Image14")), QStringLiteral("Pokaż nalepke z kodem kreskowym")},
            {app.find<QToolButton>(QStringLiteral("Image4")), QStringLiteral("Generuj kod EAN")},
            {app.find<QToolButton>(QStringLiteral("Image5")), QStringLiteral("Zapisz")},
            {app.find<QToolButton>(QStringLiteral("Image8")), QStringLiteral("Zapisz zmiany")},
            {app.find<QToolButton>(QStringLiteral("Image6")), QStringLiteral("Anuluj")},
        };
        for (const auto &[button, hint] : buttons) {
            QCOMPARE(button->toolTip(), hint);
            QVERIFY2(!button->icon().isNull(), qPrintable(button->objectName()));
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            // The icon size must fit inside the button, so the picture is not cut off.
            QVERIFY(button->iconSize().width() <= button->width() && button->iconSize().height() <= button->height());
            // The pixmap is asked for at the shown icon size and must come back at exactly that
            // size. More than 5% of its pixels must differ from the corner, so an empty or
            // single-colour icon fails.
            const QImage picture = button->icon().pixmap(button->iconSize()).toImage();
            QCOMPARE(picture.size(), button->iconSize());
            QVERIFY2(drawnShare(picture) > 0.05, qPrintable(button->objectName()));
        }
        // Both Image6 and Image8 are checked as visible on the card opened with TowarEdytuj.
        QVERIFY(app.find<QToolButton>(QStringLiteral("Image6"))->isVisible() && app.find<QToolButton>(QStringLiteral("Image8"))->isVisible());
    }

    void logoIsDrawnAtItsSize()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        // The Informacje click must bring up the screen holding the Image1 logo, which has to be
        // visible before its picture is checked.
        app.click(QStringLiteral("Informacje"));
        auto *logo = app.find<QLabel>(QStringLiteral("Image1"));
        QVERIFY(logo->isVisible());
        const QPixmap picture = logo->pixmap();
        // As many pixels as it covers on the screen: the stretch over the frame scales nothing.
        QCOMPARE(picture.deviceIndependentSize().toSize(), logo->size());
        // The physical pixel count is the logical size times the device pixel ratio: a 200×100
        // label at ratio 2 needs a 400×200 pixmap.
        QCOMPARE(picture.size(), logo->size() * logo->devicePixelRatio());
        const QImage image = picture.toImage();
        // The yellow ring on the blue ground.
        const QColor ground = image.pixelColor(4, 4);
        QVERIFY(ground.blue() > ground.red());
        // Over 15% of pixels must differ from the corner, so the logo is really drawn and not a
        // flat fill.
        QVERIFY(drawnShare(image) > 0.15);
    }
};

LOMVARA_TEST_MAIN(DisplayFormsTest)
#include "tst_display_forms.moc"
