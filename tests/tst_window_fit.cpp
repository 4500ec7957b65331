// The window on a 1280×1024 screen: every page fits, no caption or cell text is cut, and the
// window titles are the program's own texts, without the application name added by the platform.
// The dialogs of their own (connections, user accounts, categories) show every text whole.
#include "NewDocumentFixture.h"
#include "StoreBuilder.h"

#include "app/ApplicationSetup.h"
#include "database/ConnectionDialog.h"
#include "users/CategoryDialog.h"
#include "users/UserConfigDialog.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QGroupBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QToolButton>

using namespace newdocfixture;

namespace {
const QSize screen(1280, 1024);

void settle(TTMSForm3 &w)
{
    w.resize(screen);
    // Layouts ask again after each pass (a tool bar shown, a caption changed); let them settle.
    for (int pass = 0; pass < 4; ++pass) {
        if (w.layout())
            w.layout()->activate();
        QApplication::processEvents();
    }
}

// The window's smallest size on the page shown, by the layouts.
void verifyFits(TTMSForm3 &w, const char *page)
{
    settle(w);
    const QSize least = w.minimumSizeHint().expandedTo(w.minimumSize());
    QVERIFY2(least.width() <= screen.width(),
             qPrintable(QStringLiteral("%1: at least %2 px wide").arg(QLatin1String(page)).arg(least.width())));
    QVERIFY2(least.height() <= screen.height(),
             qPrintable(QStringLiteral("%1: at least %2 px high").arg(QLatin1String(page)).arg(least.height())));
    QVERIFY2(w.width() <= screen.width(), page);
    // No button on screen is narrower than its caption.
    for (QAbstractButton *b : w.findChildren<QAbstractButton *>()) {
        if (!b->isVisible() || b->text().isEmpty())
            continue;
        int text = 0;
        for (const QString &line : b->text().split(QLatin1Char('\n')))
            text = qMax(text, b->fontMetrics().horizontalAdvance(line));
        QVERIFY2(b->width() >= text, qPrintable(QStringLiteral("%1: \"%2\" %3 px of %4")
                                                    .arg(QLatin1String(page), b->text())
                                                    .arg(b->width())
                                                    .arg(text)));
    }
}

// Every button on the ribbon page shown is as wide as its caption needs.
void verifyRibbonCaptions(TTMSForm3 &w)
{
    settle(w);
    QWidget *page = w.pgMain->currentWidget();
    int checked = 0;
    for (QToolButton *b : page->findChildren<QToolButton *>()) {
        if (!b->isVisible())
            continue;
        const int needed = b->QToolButton::sizeHint().width();
        QVERIFY2(b->width() >= needed, qPrintable(QStringLiteral("%1 \"%2\": %3 px of %4")
                                                      .arg(b->objectName(), b->text())
                                                      .arg(b->width())
                                                      .arg(needed)));
        ++checked;
    }
    QVERIFY(checked > 0);
}

// Every cell on screen holds its text: no column is narrower than its item needs.
void verifyCellsFit(QTableView *grid)
{
    settle(*TMSForm3);
    QAbstractItemModel *m = grid->model();
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.font = grid->font();
    option.fontMetrics = QFontMetrics(grid->font());
    const int gridLine = grid->showGrid() ? 1 : 0;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        for (int r = 0; r < m->rowCount(); ++r) {
            const QModelIndex index = m->index(r, c);
            const int needed = grid->itemDelegateForIndex(index)->sizeHint(option, index).width() + gridLine;
            QVERIFY2(grid->columnWidth(c) >= needed,
                     qPrintable(QStringLiteral("column %1, \"%2\": %3 px of %4")
                                    .arg(m->headerData(c, Qt::Horizontal).toString(), index.data().toString())
                                    .arg(grid->columnWidth(c))
                                    .arg(needed)));
        }
    }
}

// A caption as drawn: without its mnemonic marks.
QString drawn(const QString &caption) { return QString(caption).remove(QLatin1Char('&')); }

// A dialog as shown on the screen: it fits the screen, its title fits the frame (beside the
// frame's three buttons), and each label, caption, list item and grid header fits its widget;
// a grid shows all its columns.
void verifyDialogFits(QDialog &dialog)
{
    dialog.show();
    for (int pass = 0; pass < 4; ++pass) {
        if (dialog.layout())
            dialog.layout()->activate();
        QApplication::processEvents();
    }
    const QString name = dialog.windowTitle();
    QVERIFY2(dialog.width() <= screen.width() && dialog.height() <= screen.height(), qPrintable(name));
    QFont titleFont = dialog.font();
    titleFont.setBold(true);
    const int title = QFontMetrics(titleFont).horizontalAdvance(name) + 3 * 32;
    QVERIFY2(dialog.width() >= title,
             qPrintable(QStringLiteral("title \"%1\": %2 px of %3").arg(name).arg(dialog.width()).arg(title)));
    auto fits = [&](QWidget *widget, const QString &text, int needed, int room) {
        QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1, %2 \"%3\": %4 px of %5")
                                                .arg(name, widget->objectName(), text)
                                                .arg(room)
                                                .arg(needed)));
    };
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty() || label->wordWrap())
            continue;
        const QString text = drawn(label->text());
        fits(label, text, label->fontMetrics().horizontalAdvance(text), label->contentsRect().width());
    }
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        const QString text = drawn(button->text());
        const int advance = button->fontMetrics().horizontalAdvance(text);
        // The room the style draws the caption in.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox *>(button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton *>(button))
            contents = QStyle::SE_RadioButtonContents;
        if (auto *tool = qobject_cast<QToolButton *>(button)) {
            if (tool->toolButtonStyle() != Qt::ToolButtonIconOnly || tool->icon().isNull())
                fits(button, text, advance, button->width());
            continue;
        }
        fits(button, text, advance, button->style()->subElementRect(contents, &option, button).width());
    }
    for (QComboBox *combo : dialog.findChildren<QComboBox *>()) {
        if (!combo->isVisible())
            continue;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        const int room =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
        for (int i = 0; i < combo->count(); ++i)
            fits(combo, combo->itemText(i), combo->fontMetrics().horizontalAdvance(combo->itemText(i)), room);
    }
    for (QTableView *grid : dialog.findChildren<QTableView *>()) {
        if (!grid->isVisible())
            continue;
        QHeaderView *header = grid->horizontalHeader();
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        int columns = 0;
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            const QString text = grid->model()->headerData(c, Qt::Horizontal).toString();
            fits(header, text, header->fontMetrics().horizontalAdvance(text) + 2 * margin, header->sectionSize(c));
            columns += header->sectionSize(c);
        }
        fits(grid, QStringLiteral("all columns"), columns, grid->viewport()->width());
    }
}
} // namespace

class WindowFitTest : public QObject {
    Q_OBJECT
private slots:
    void everyPageFitsTheScreen()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        StoreBuilder store(app.database());
        const int goods = store.goods({.code = QStringLiteral("M-1"), .name = QStringLiteral("Młotek"),
                                       .ean = QStringLiteral("5901234123457")});
        const int employee = store.employee({.code = QStringLiteral("P1"), .firstName = QStringLiteral("Jan"),
                                             .surname = QStringLiteral("Kowalski")});
        const auto doc = store.document({.type = dtDPZ, .employeeId = employee, .lines = {{.goodsId = goods, .quantity = 5}}});
        TTMSForm3 &w = app.window();
        verifyFits(w, "start");
        app.signInAdmin();
        verifyFits(w, "signed in");
        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        QCOMPARE(w.ScreenMode, int(smGoodsList));
        verifyFits(w, "goods list");
        w.pgMainTabClick(w.pgMain->indexOf(w.pgPracownicy));
        QCOMPARE(w.ScreenMode, int(smEmployeeList));
        verifyFits(w, "employee list");
        w.pgMainTabClick(w.pgMain->indexOf(w.pgDokumenty));
        QCOMPARE(w.ScreenMode, int(smDocumentList));
        verifyFits(w, "document list");
        for (const char *control : {"DocFiltr", "DocFiltrWylacz", "chbDokPracownika", "cbDokListaPrac"}) {
            QWidget *c = app.find<QWidget>(QString::fromLatin1(control));
            QVERIFY2(c->mapTo(&w, QPoint(c->width(), 0)).x() <= w.width(), control);
        }
        app.click(QStringLiteral("DocNowyDWT"));
        QCOMPARE(w.ScreenMode, int(smNewDocument));
        verifyFits(w, "new document");
        app.click(QStringLiteral("DocTwrDodaj"));
        QCOMPARE(w.ScreenMode, int(smPickGoodsForNewDocument));
        verifyFits(w, "goods picker");
        w.router().back();
        app.click(QStringLiteral("DocPracDodaj"));
        QCOMPARE(w.ScreenMode, int(smPickEmployee));
        verifyFits(w, "employee picker");
        w.router().back();
        QCOMPARE(w.ScreenMode, int(smNewDocument));
        app.click(QStringLiteral("DocTwrAnuluj"));
        QCOMPARE(w.ScreenMode, int(smDocumentList));
        const int row = dm->qDokumenty->findRow(QStringLiteral("Dokument"), doc.fullNumber);
        QVERIFY(row >= 0);
        app.find<QTableView>(QStringLiteral("DBAdvGridListaDok"))->setCurrentIndex(dm->qDokumenty->index(row, 1));
        app.click(QStringLiteral("DocEdit"));
        QCOMPARE(w.ScreenMode, int(smDocumentView));
        verifyFits(w, "stored document");
        w.Image2Click();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
        QCOMPARE(w.ScreenMode, int(smGeneralSettings));
        verifyFits(w, "general configuration");
        w.pgMainTabClick(w.pgMain->indexOf(w.pgLogowanie));
        app.click(QStringLiteral("Informacje"));
        verifyFits(w, "information");
    }

    void heightAndConfigurationCaptions()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        TTMSForm3 &w = app.window();
        // The window is never lower than 920 pixels, and that still fits the screen.
        QCOMPARE(w.minimumHeight(), 920);
        w.resize(w.width(), 700);
        QCOMPARE(w.height(), 920);
        app.signInAdmin();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
        QCOMPARE(app.find<QGroupBox>(QStringLiteral("AdvGroupBox1"))->title(), QStringLiteral("BAZA MSSQL"));
        QCOMPARE(app.find<QGroupBox>(QStringLiteral("AdvGroupBox2"))->title(), QStringLiteral("BAZA MSSQL ERP XL"));
        verifyFits(w, "general configuration");
    }

    void ribbonButtonsHoldTheirCaptions()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        for (QWidget *page : {w.pgTowary, w.pgDokumenty, w.pgPracownicy}) {
            w.pgMainTabClick(w.pgMain->indexOf(page));
            verifyRibbonCaptions(w);
        }
        auto *excel = app.find<QToolButton>(QStringLiteral("TowarExcel"));
        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        settle(w);
        QVERIFY(excel->isVisible());
        QVERIFY(excel->width() >= excel->fontMetrics().horizontalAdvance(excel->text()));
        // A caption set later widens its button too.
        w.pgMainTabClick(w.pgMain->indexOf(w.pgDokumenty));
        app.click(QStringLiteral("DocNowyDPZ"));
        verifyRibbonCaptions(w);
    }

    void goodsCellsHoldTheirTexts()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        StoreBuilder store(app.database());
        const int key = store.goods({.code = QStringLiteral("KLUCZ-DYNAMOMETRYCZNY-1"), .name = QStringLiteral("Klucz"),
                                     .ean = QStringLiteral("5901234123457"), .price = 449.0});
        const int drill = store.goods({.code = QStringLiteral("W-2"),
                                       .name = QStringLiteral("Wiertarka udarowa z zestawem wierteł do betonu i stali"),
                                       .ean = QStringLiteral("5909990000015"), .price = 12345.5});
        store.document({.type = dtDPZ, .lines = {{.goodsId = key, .quantity = 1}, {.goodsId = drill, .quantity = 1}}});
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        QCOMPARE(dm->qTowary->rowCount(), 2);
        verifyCellsFit(app.find<QTableView>(QStringLiteral("DBAdvGrid1")));
    }

    void connectionDialogsShowTheirTextsWhole_data()
    {
        QTest::addColumn<bool>("erp");
        QTest::newRow("program database") << false;
        QTest::newRow("ERP database") << true;
    }
    void connectionDialogsShowTheirTextsWhole()
    {
        QFETCH(bool, erp);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
        bool shown = false;
        DialogRunner::pushHandler([&](QDialog &d) {
            verifyDialogFits(d);
            shown = d.windowTitle() == (erp ? QStringLiteral("Konfiguracja połączenia z bazą Comarch ERP XL")
                                            : QStringLiteral("Konfiguracja połączenia z bazą"));
            d.hide();
            return 0;
        });
        app.click(erp ? QStringLiteral("btnKonfSQLERP") : QStringLiteral("btnKonfSQL"));
        QVERIFY(shown);
        QCOMPARE(DialogRunner::pendingHandlers(), 0);
    }

    void userDialogsShowTheirTextsWhole()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        StoreBuilder(app.database())
            .user(QStringLiteral("MAGAZYN"), QStringLiteral("x"), 3, QStringLiteral("Wiśniewska-Konopnicka"),
                  QStringLiteral("Małgorzata"));
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
        QStringList shown;
        auto editor = [&](QDialog &d) {
            verifyDialogFits(d);
            shown << d.windowTitle();
            d.hide();
            return 2;
        };
        DialogRunner::pushHandler([&](QDialog &d) {
            auto &list = static_cast<TfrmUserConfig &>(d);
            verifyDialogFits(list);
            shown << list.windowTitle();
            const int row = app.data().qUsers->findRow(QStringLiteral("Kod"), QStringLiteral("MAGAZYN"));
            list.DBAdvGrid2->setCurrentIndex(app.data().qUsers->index(row, 1));
            list.AdvGlowButton7->click();
            list.AdvGlowButton4->click();
            list.hide();
            return 0;
        });
        DialogRunner::pushHandler(editor);
        DialogRunner::pushHandler(editor);
        app.click(QStringLiteral("btnUserConfig"));
        QCOMPARE(DialogRunner::pendingHandlers(), 0);
        QCOMPARE(shown, QStringList({QStringLiteral("Konfiguracja użytkowników"), QStringLiteral("Edycja uzytkownika MAGAZYN"),
                                     QStringLiteral("Dodawanie nowego uzytkownika")}));
    }

    void categoryDialogShowsItsTextsWhole()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        app.database().exec(QStringLiteral("INSERT INTO Kategorie (kat_Kod, kat_Nazwa, kat_Aktywna) VALUES (:k, :n, 1)"),
                            {{QStringLiteral(":k"), QStringLiteral("ELEKTRONARZĘDZIA")},
                             {QStringLiteral(":n"), QStringLiteral("Elektronarzędzia akumulatorowe")}});
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
        QStringList shown;
        for (const char *button : {"AdvGlowButton3", "AdvGlowButton2"}) {
            DialogRunner::pushHandler([&](QDialog &d) {
                verifyDialogFits(d);
                shown << d.windowTitle();
                d.hide();
                return 2;
            });
            app.find<QTableView>(QStringLiteral("DBAdvGrid4"))->setCurrentIndex(app.data().qKat->index(0, 1));
            app.click(QString::fromLatin1(button));
        }
        QCOMPARE(shown, QStringList({QStringLiteral("Dodawanie kategorii"), QStringLiteral("Edycja kategorii ELEKTRONARZĘDZIA")}));
    }

    void titlesAreTheProgramsOwn()
    {
        const QString name = QApplication::applicationName();
        setUpApplication();
        QCOMPARE(QApplication::applicationName(), QStringLiteral("Lomvara by TLV"));
        // No display name of its own: the platform adds none to the window titles.
        QApplication::setApplicationName(QStringLiteral("inna nazwa"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("inna nazwa"));
        QApplication::setApplicationName(name);

        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        QCOMPARE(app.window().windowTitle(), QStringLiteral("Lomvara by TLV -  wer. 1.6.1.0"));
    }
};

LOMVARA_TEST_MAIN(WindowFitTest)
#include "tst_window_fit.moc"
