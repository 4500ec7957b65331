// The goods card: opening for editing, the change test, adding and similar adding, saving
// changes by the button and by a click on the list, driven through the real main window.
#include "GoodsFixture.h"
#include "StoreBuilder.h"
#include "TestBase.h"

#include "common/ScreenMode.h"
#include "goods/GoodsCard.h"
#include "goods/GoodsCardPanel.h"
#include "goods/GoodsListPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

namespace {

// The exact texts of the program's questions and refusals. Tests compare app.messages.texts()
// against these word for word, including blanks and line breaks, so any change to a box's wording
// in the program must be made here too.
const QString cancelEdit = QStringLiteral("Czy na pewno chcesz anulować wprowadzone zmiany?");
const QString cancelAdd = QStringLiteral("Czy na pewno chcesz anulować dodawanie towaru?");
const QString saveEdit = QStringLiteral("Czy na pewno chcesz zapisać wprowadzone zmiany?");
// The question before a new item is stored. In addChecks it is the only box a successful add
// shows, and it comes before the duplicate checks.
const QString addNew = QStringLiteral("Czy na pewno chcesz dodać nowy towar ?");
const QString duplicateCode = QStringLiteral("Towar o podanym kodzie już istnieje.");
const QString duplicateEan = QStringLiteral("Towar o podanym numerze EAN już istnieje.");
// One text covers a negative minimum and a negative maximum. addChecks expects focus on
// TowAddIloscMin in both cases.
const QString negative = QStringLiteral("Ilości minimalna i maksymalna nie mogą być ujemne\nWpisz wartość dodatnią");
const QString minAboveMax = QStringLiteral("Ilość minimalna towaru nie może być większa od maksymalnej\n"
                                           "Zmniejsz wartość minimalną lub zwiększ maksymalną");
// Shown when an item that still has stock is marked archived. editRefusals gives the item stock
// through receive.
const QString onStock = QStringLiteral("Nie można przenieść zaznaczonego towaru do archiwum,\n"
                                       "ponieważ jest jeszcze w zasobach magazynowych.");
// A text holding a quote, a closing parenthesis, a statement separator and a comment marker.
// textsAreStoredVerbatim checks that it comes back unchanged from each text field and from the
// category.
const QString injection = QStringLiteral("'); DROP TABLE towary; --");

// Writes the embedded settings before the program starts, then passes on start's result. Every
// test asserts that result first.
bool started(AppFixture &app)
{
    app.writeEmbeddedSettings();
    return app.start();
}

// Stores one item with code M-1 and name Młotek and returns its id. No stock, rack, minimum or
// price is given, which is why later tests expect those stored columns to read 0.
int hammer(AppFixture &app) { return StoreBuilder(app.database()).goods({.code = "M-1", .name = "Młotek"}); }

// A started program with one item, on the goods list; the item's id, or -1.
int hammerOnList(AppFixture &app)
{
    // Returns -1 before anything is stored. Callers check id > 0, so a failed start stops the test
    // there.
    if (!started(app))
        return -1;
    const int id = hammer(app);
    openGoodsList(app);
    return id;
}

// The goods list page, reached through the window's router. card() below is the panel held by that
// page, and it is the same object across every opening.
GoodsListPage *page(AppFixture &app) { return app.window().router().screens.goodsList; }
GoodsCardPanel *card(AppFixture &app) { return page(app)->card; }

// Row index in dm->qTowary whose tow_id equals goodsId. select and clickRow treat a negative row
// as not found.
int rowOf(int goodsId) { return dm->qTowary->findRow(QStringLiteral("tow_id"), goodsId); }

// Sets the grid's current index directly, so no mouse event reaches the grid. clickRow is the path
// that goes through a real click. If QVERIFY fails here, only this helper returns, but the failure
// is still recorded for the test.
void select(AppFixture &app, int goodsId)
{
    const int row = rowOf(goodsId);
    QVERIFY(row >= 0);
    // Column 1 is used here and in clickRow, so a selection and a click land on the same cell.
    app.find<QTableView>(QStringLiteral("DBAdvGrid1"))->setCurrentIndex(dm->qTowary->index(row, 1));
}

int currentId(AppFixture &app)
{
    // Maps the grid's current row back to tow_id through qTowary. Returns -1 when no row is
    // current.
    const int row = app.find<QTableView>(QStringLiteral("DBAdvGrid1"))->currentIndex().row();
    return row < 0 ? -1 : dm->qTowary->value(row, QStringLiteral("tow_id")).toInt();
}

// A mouse click on the list row of this item.
void clickRow(AppFixture &app, int goodsId)
{
    // Scrolling first brings the cell into the viewport. A cell scrolled out of view would give a
    // rectangle the click cannot hit.
    QTableView *grid = app.find<QTableView>(QStringLiteral("DBAdvGrid1"));
    const int row = rowOf(goodsId);
    QVERIFY(row >= 0);
    grid->scrollTo(dm->qTowary->index(row, 1));
    const QRect rect = grid->visualRect(dm->qTowary->index(row, 1));
    QVERIFY(rect.isValid());
    // Clicks the cell centre with no keyboard modifiers, in viewport coordinates, as a user's
    // click does.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
}

// Opens the card in editing mode on the given item. It fails the test if the edit button did not
// open the card.
void edit(AppFixture &app, int goodsId)
{
    select(app, goodsId);
    app.click(QStringLiteral("TowarEdytuj"));
    QVERIFY(card(app)->isOpen());
}

// "Dodaj towar" with a code typed.
GoodsCardPanel *newCard(AppFixture &app, const QString &code)
{
    // The code is set with setText, so no keys are sent. The card's open state is not checked
    // here, and callers check it themselves.
    app.click(QStringLiteral("TowarDodaj"));
    app.find<QLineEdit>(QStringLiteral("TowAddKod"))->setText(code);
    return card(app);
}

// Reads the stored row back through GoodsCard. The result is empty when the row is gone, which
// anItemChangedOrDeletedMeanwhileIsNotOverwritten relies on.
std::optional<TTowar> stored(AppFixture &app, int goodsId) { return GoodsCard(app.database()).read(goodsId); }

// Counts every row of towary, so it includes items stored by a second connection.
int goodsCount(AppFixture &app) { return app.database().scalar(QStringLiteral("SELECT COUNT(*) FROM towary")).toInt(); }

// Exact match on tow_kod with the code bound as a parameter. Returns -1 when the query gives no
// value, so tests assert id > 0.
int idOfCode(AppFixture &app, const QString &code)
{
    const QVariant id =
        app.database().scalar(QStringLiteral("SELECT tow_id FROM towary WHERE tow_kod = :k"), {{QStringLiteral(":k"), code}});
    return id.isValid() ? id.toInt() : -1;
}

void addCategory(AppFixture &app, const QString &name)
{
    // kat_Kod gets the first 10 characters of the name and kat_Nazwa the whole name. With the
    // 60-letter name, the code holds 10 letters and the name all 60.
    app.database().exec(QStringLiteral("INSERT INTO Kategorie (kat_Kod, kat_Nazwa) VALUES (:k, :n)"),
                        {{QStringLiteral(":k"), name.left(10)}, {QStringLiteral(":n"), name}});
}

// Warehouse stock by a receipt line of the given quantity.
void receive(AppFixture &app, int goodsId, int quantity)
{
    // Stores one document of type dtDPZ with a single line for the item. editRefusals uses 3 of
    // them and addingWhilePickingGoods uses 5.
    StoreBuilder(app.database()).document({.type = dtDPZ, .lines = {{.goodsId = goodsId, .quantity = quantity}}});
}

// The widget holding focus inside the main window. Checks use it to see where a refusal put the
// cursor.
QWidget *focused(AppFixture &app) { return app.window().focusWidget(); }

} // namespace

// Each slot builds its own AppFixture, so no test sees the database or window of another. The
// _data slots feed one row at a time into the slot of the same name.
class GoodsCardTest : public QObject {
    Q_OBJECT
private slots:
    // Checks that opening the card for editing fills every field from the row as stored at that
    // moment, not from the list.
    void editingOpensFromOneReadOfTheRow()
    {
        AppFixture app;
        QVERIFY(started(app));
        StoreBuilder store(app.database());
        // The item gets an EAN, rack 3, minimum 1, maximum 9, price 12.5 and an entry date. The
        // shelf is left unset, which is why sEdit17 is expected blank below.
        const int id = store.goods({.code = "M-1", .name = "Młotek", .ean = "5901234123457", .rack = 3, .minimum = 1,
                                    .maximum = 9, .price = 12.5, .entered = QDate(2020, 3, 4)});
        // The category Stal is never added to Kategorie (only Drewno is). This tests that a stored
        // category missing from that table still shows.
        app.database().exec(QStringLiteral("UPDATE towary SET tow_kategoria = 'Stal', tow_Opis = 'opis',"
                                           " tow_WprUserKod = 'JAN', tow_ModUserKod = 'EWA' WHERE tow_id = :id"),
                            {{QStringLiteral(":id"), id}});
        addCategory(app, QStringLiteral("Drewno"));
        openGoodsList(app);
        // Changed since the list was read: the card shows what is stored now.
        app.database().exec(QStringLiteral("UPDATE towary SET tow_nazwa = 'Młotek duży' WHERE tow_id = :id"),
                            {{QStringLiteral(":id"), id}});
        // The name was changed after the list was read. If the card showed the list's copy,
        // TowAddNazwa would read Młotek instead of Młotek duży.
        edit(app, id);
        TTMSForm3 &w = app.window();
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("TowAddKod"))->text(), QStringLiteral("M-1"));
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->text(), QStringLiteral("Młotek duży"));
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("TowAddIloscMin"))->text(), QStringLiteral("1"));
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("TowAddIloscMax"))->text(), QStringLiteral("9"));
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("sEdit16"))->text(), QStringLiteral("3"));
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("sEdit17"))->text(), QString());
        QCOMPARE(app.find<QDateEdit>(QStringLiteral("TowAddDataWpr"))->date(), QDate(2020, 3, 4));
        // The entry date is shown but locked while editing.
        QVERIFY(!app.find<QDateEdit>(QStringLiteral("TowAddDataWpr"))->isEnabled());
        // A category missing from the category table stays shown.
        QCOMPARE(app.find<QComboBox>(QStringLiteral("towAddKat"))->currentText(), QStringLiteral("Stal"));
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("TowAddOpis"))->text(), QStringLiteral("opis"));
        QCOMPARE(app.find<QDoubleSpinBox>(QStringLiteral("speCena"))->value(), 12.5);
        // Label14 and Label16 show the user codes written into tow_WprUserKod and tow_ModUserKod.
        QCOMPARE(app.find<QLabel>(QStringLiteral("Label14"))->text(), QStringLiteral("JAN"));
        QCOMPARE(app.find<QLabel>(QStringLiteral("Label16"))->text(), QStringLiteral("EWA"));
        QVERIFY(!app.find<QGroupBox>(QStringLiteral("GroupBox1"))->isHidden());
        // In editing mode Image8 (the edit save used throughout) is visible and Image5 (the add
        // save) is hidden. Image4, which generateButtonFollowsCodeAndName shows only for a new
        // card, is hidden too.
        QVERIFY(!app.find<QToolButton>(QStringLiteral("Image8"))->isHidden());
        QVERIFY(app.find<QToolButton>(QStringLiteral("Image5"))->isHidden());
        QCOMPARE(app.find<QToolButton>(QStringLiteral("Image8"))->x(), 176);
        QVERIFY(!app.find<QToolButton>(QStringLiteral("Image14"))->isHidden() && !app.find<QToolButton>(QStringLiteral("Image15"))->isHidden() && app.find<QToolButton>(QStringLiteral("Image4"))->isHidden());
        QCOMPARE(w.title(), QStringLiteral("Edycja towaru"));
        // EditedGoods is the card's snapshot of the item, and it already holds the newer name.
        QCOMPARE(w.router().screens.goodsList->card->EditedGoods.Id, id);
        QCOMPARE(w.router().screens.goodsList->card->EditedGoods.Name, QStringLiteral("Młotek duży"));
        // The card opens on the list page itself, so the screen mode stays smGoodsList.
        QCOMPARE(w.ScreenMode, int(smGoodsList));
        QVERIFY(app.messages.records.isEmpty());
    }

    // Shows that a selected row deleted from the database before the edit click gives one message,
    // and no card.
    void editingAVanishedItemIsReported()
    {
        AppFixture app;
        const int id = hammerOnList(app);
        QVERIFY(id > 0);
        select(app, id);
        // The grid still shows the row, because the list is not read again after the DELETE.
        app.database().exec(QStringLiteral("DELETE FROM towary WHERE tow_id = :id"), {{QStringLiteral(":id"), id}});
        app.click(QStringLiteral("TowarEdytuj"));
        QCOMPARE(app.messages.records.size(), 1);
        QVERIFY(!card(app)->isOpen());
    }

    // Each field edit of a stored item: whether cancel asks and whether the save asks.
    void changeTest_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("cancelAsks");
        QTest::addColumn<bool>("saveAsks");
        // The item opens with an entry date carrying a time of day, a category missing from the list and 12.5.
        QTest::newRow("untouched") << QString() << QString() << false << false;
        QTest::newRow("0 in an empty rack") << "sEdit16" << "0" << false << true;
        QTest::newRow("0 in an empty column") << "sEdit18" << "0" << false << true;
        QTest::newRow("price 12.50") << "speCena" << "12.50" << false << false;
        QTest::newRow("price 12.51") << "speCena" << "12.51" << true << true;
        QTest::newRow("code") << "TowAddKod" << "M-2" << true << true;
        QTest::newRow("code letter case") << "TowAddKod" << "m-1" << true << true;
        QTest::newRow("EAN") << "edtEAN" << "1" << true << true;
        QTest::newRow("minimum") << "TowAddIloscMin" << "2" << true << true;
        QTest::newRow("category") << "towAddKat" << "Drewno" << true << true;
        QTest::newRow("archived") << "TowAddArchiwum" << "1" << true << true;
    }
    // Runs each row twice, once cancelling with Image6 and once saving with Image8. Each pass uses
    // a fresh fixture and a fresh item, so the first pass cannot leave a changed row for the
    // second.
    void changeTest()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, cancelAsks);
        QFETCH(bool, saveAsks);
        for (const bool cancel : {true, false}) {
            AppFixture app;
            QVERIFY(started(app));
            const int id = StoreBuilder(app.database()).goods({.code = "M-1", .name = "Młotek", .price = 12.5});
            // The entry date gets a time of day, 14:35, through the database's own date-time form.
            // This tests that the untouched card ignores the time when it compares.
            app.database().exec(QStringLiteral("UPDATE towary SET tow_kategoria = 'Stal', tow_dataWpr = :d WHERE tow_id = :id"),
                                {{QStringLiteral(":d"), app.database().dateTimeValue(QDateTime(QDate(2021, 5, 6), QTime(14, 35)))},
                                 {QStringLiteral(":id"), id}});
            addCategory(app, QStringLiteral("Drewno"));
            openGoodsList(app);
            edit(app, id);
            GoodsCardPanel *c = card(app);
            // Each field is set through its widget's own setter. The archive box is always checked
            // whatever the value, and an empty field (the untouched row) sets nothing.
            if (field == QLatin1String("speCena"))
                app.find<QDoubleSpinBox>(QStringLiteral("speCena"))->setValue(value.toDouble());
            else if (field == QLatin1String("towAddKat"))
                app.find<QComboBox>(QStringLiteral("towAddKat"))->setCurrentText(value);
            else if (field == QLatin1String("TowAddArchiwum"))
                app.find<QCheckBox>(QStringLiteral("TowAddArchiwum"))->setChecked(true);
            else if (!field.isEmpty())
                app.find<QLineEdit>(field)->setText(value);
            // Answering No is queued before the click, because the question is shown during it. No
            // keeps the card open, so the card being open must equal asks. For example, with price
            // 12.51 the cancel pass expects {cancelEdit} and an open card.
            const bool asks = cancel ? cancelAsks : saveAsks;
            if (asks)
                app.messages.answer(IdNo);
            app.click(cancel ? QStringLiteral("Image6") : QStringLiteral("Image8"));
            QCOMPARE(app.messages.texts(), asks ? QStringList{cancel ? cancelEdit : saveEdit} : QStringList{});
            QCOMPARE(c->isOpen(), asks);
            // When no question is asked, the card closes and the window title goes back to the
            // list's.
            if (!asks)
                QCOMPARE(app.window().title(), QStringLiteral("Lista towarów"));
            // The category is Stal in every case. No to the save writes nothing, a cancel writes
            // nothing, and an untouched save has nothing new to write.
            QCOMPARE(stored(app, id)->Category, QStringLiteral("Stal"));
        }
    }

    // Shows that a similar card copies the selected item, that saving it untouched writes nothing,
    // and that changing only the name still collides on the code.
    void untouchedSimilarCardClosesAndWritesNothing()
    {
        AppFixture app;
        QVERIFY(started(app));
        const int id = StoreBuilder(app.database()).goods({.code = "M-1", .name = "Młotek", .minimum = 2, .price = 3});
        openGoodsList(app);
        select(app, id);
        app.click(QStringLiteral("TowarPodobny"));
        GoodsCardPanel *c = card(app);
        QVERIFY(c->isOpen());
        QCOMPARE(app.window().title(), QStringLiteral("Dodawanie podobnego towaru"));
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("TowAddKod"))->text(), QStringLiteral("M-1"));
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("TowAddIloscMin"))->text(), QStringLiteral("2"));
        QCOMPARE(app.find<QDoubleSpinBox>(QStringLiteral("speCena"))->value(), 3.0);
        // Id -1 marks a snapshot that is not yet a stored item, although every field was copied.
        QCOMPARE(app.window().router().screens.goodsList->card->EditedGoods.Id, -1);
        // Image5 on an untouched similar card closes it with no question and no insert. The count
        // stays at the one original item.
        app.click(QStringLiteral("Image5"));
        QVERIFY(app.messages.records.isEmpty());
        QVERIFY(!c->isOpen());
        QCOMPARE(goodsCount(app), 1);
        // Changing only the name makes a duplicate code.
        app.click(QStringLiteral("TowarPodobny"));
        app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(QStringLiteral("Młotek 2"));
        app.messages.answer(IdYes);
        app.click(QStringLiteral("Image5"));
        // The add question comes first and the duplicate-code check after the Yes. The card stays
        // open so the code can be changed.
        QCOMPARE(app.messages.texts(), (QStringList{addNew, duplicateCode}));
        QCOMPARE(goodsCount(app), 1);
        QVERIFY(c->isOpen());
    }

    void addChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<QString>("ean");
        // For a successful add this holds only addNew. For a failed field check it holds only the
        // refusal, because those checks run before the question.
        QTest::addColumn<QStringList>("texts"); // the boxes shown; the question answered Yes
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("saved");
        const QString empty;
        // A code of two blanks counts as empty. No focus is checked for this row.
        QTest::newRow("empty code") << "  " << "0" << "0" << empty
                                    << QStringList{QStringLiteral("Proszę uzupełnić pole KOD ( pole wymagane ).")}
                                    << empty << false;
        QTest::newRow("minimum -1") << "N-1" << "-1" << "0" << empty << QStringList{negative} << "TowAddIloscMin" << false;
        // A negative maximum also puts the cursor on the minimum.
        QTest::newRow("maximum -1") << "N-1" << "0" << "-1" << empty << QStringList{negative} << "TowAddIloscMin" << false;
        QTest::newRow("5 over 3") << "N-1" << "5" << "3" << empty << QStringList{minAboveMax} << "TowAddIloscMin" << false;
        QTest::newRow("empty minimum") << "N-1" << "" << "3" << empty
                                       << QStringList{QStringLiteral("Pole \"Ilość min.\" musi zawierać liczbę całkowitą.")}
                                       << "TowAddIloscMin" << false;
        // 5 over a maximum of 0 passes, whereas 5 over 3 is refused. A maximum of 0 does not start
        // the min-above-max check.
        QTest::newRow("5 with maximum 0") << "N-1" << "5" << "0" << empty << QStringList{addNew} << empty << true;
        QTest::newRow("duplicate code") << "M-1" << "0" << "0" << empty << QStringList{addNew, duplicateCode}
                                        << "TowAddKod" << false;
        // Duplicate codes are found regardless of letter case and surrounding blanks. M-1, m-1 and
        // " M-1 " all collide with the stored M-1.
        QTest::newRow("duplicate code, other case") << "m-1" << "0" << "0" << empty
                                                    << QStringList{addNew, duplicateCode} << "TowAddKod" << false;
        QTest::newRow("duplicate code with blanks") << " M-1 " << "0" << "0" << empty
                                                    << QStringList{addNew, duplicateCode} << "TowAddKod" << false;
        QTest::newRow("duplicate EAN") << "N-1" << "0" << "0" << " 5901234123457 "
                                       << QStringList{addNew, duplicateEan} << "edtEAN" << false;
        // A blanks-only EAN is stored empty. It does not collide with E-0, which already has no
        // EAN.
        QTest::newRow("second empty EAN") << "N-1" << "0" << "0" << "   " << QStringList{addNew} << empty << true;
    }
    void addChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, minimum);
        QFETCH(QString, maximum);
        QFETCH(QString, ean);
        QFETCH(QStringList, texts);
        QFETCH(QString, focus);
        QFETCH(bool, saved);
        AppFixture app;
        QVERIFY(started(app));
        StoreBuilder store(app.database());
        // M-1 has an EAN and E-0 has none. Together they give the duplicate-EAN and empty-EAN rows
        // something to meet.
        store.goods({.code = "M-1", .name = "Młotek", .ean = "5901234123457"});
        store.goods({.code = "E-0", .name = "Bez EAN"});
        openGoodsList(app);
        app.click(QStringLiteral("TowarDodaj"));
        GoodsCardPanel *c = card(app);
        QVERIFY(c->isOpen());
        QCOMPARE(app.window().title(), QStringLiteral("Dodawanie towaru"));
        // A new card starts with minimum 0 and today's entry date.
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("TowAddIloscMin"))->text(), QStringLiteral("0"));
        QCOMPARE(app.find<QDateEdit>(QStringLiteral("TowAddDataWpr"))->date(), QDate::currentDate());
        app.find<QLineEdit>(QStringLiteral("TowAddKod"))->setText(code);
        app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(QStringLiteral("Nowy"));
        app.find<QLineEdit>(QStringLiteral("TowAddIloscMin"))->setText(minimum);
        app.find<QLineEdit>(QStringLiteral("TowAddIloscMax"))->setText(maximum);
        app.find<QLineEdit>(QStringLiteral("edtEAN"))->setText(ean);
        app.find<QLineEdit>(QStringLiteral("sEdit16"))->setText(QStringLiteral("7"));
        app.find<QDoubleSpinBox>(QStringLiteral("speCena"))->setValue(12.5);
        // Yes is queued only when the add question is expected, so rows refused before the
        // question leave no answer waiting.
        if (texts.contains(addNew))
            app.messages.answer(IdYes);
        app.click(QStringLiteral("Image5"));
        QCOMPARE(app.messages.texts(), texts);
        if (!focus.isEmpty())
            QCOMPARE(focused(app)->objectName(), focus);
        QCOMPARE(c->isOpen(), !saved);
        // Two items were stored beforehand, so a successful add makes 3.
        QCOMPARE(goodsCount(app), saved ? 3 : 2);
        if (!saved)
            return;
        // The stored code and EAN are trimmed. For example, " 5901234123457 " would be stored
        // without its blanks if it did not collide.
        const int id = idOfCode(app, code.trimmed());
        QVERIFY(id > 0);
        const TTowar t = *stored(app, id);
        QCOMPARE(t.Code, code.trimmed());
        QCOMPARE(t.Ean, ean.trimmed());
        QCOMPARE(t.Rack, 7);
        QCOMPARE(t.Price, 12.5);
        QCOMPARE(t.EntryDate.date(), QDate::currentDate());
        // After an add, the list's current row moves to the new item.
        QCOMPARE(currentId(app), id);
        QCOMPARE(app.window().statusPanel(1), QStringLiteral(" Zakończono dodawanie towaru."));
        QCOMPARE(app.window().title(), QStringLiteral("Lista towarów"));
        // A finished add leaves LabelGoodsSaved clear. aStoredLabelItemIsUpdatedNotInsertedAgain
        // shows the case where it is set.
        QVERIFY(!app.window().router().screens.goodsList->card->LabelGoodsSaved);
    }

    void textsAreStoredVerbatim()
    {
        AppFixture app;
        QVERIFY(started(app));
        // addCategory makes the text a listed category, so setCurrentText below selects an
        // existing entry.
        addCategory(app, injection);
        openGoodsList(app);
        app.click(QStringLiteral("TowarDodaj"));
        for (QLineEdit *e : {app.find<QLineEdit>(QStringLiteral("TowAddKod")), app.find<QLineEdit>(QStringLiteral("TowAddNazwa")), app.find<QLineEdit>(QStringLiteral("edtEAN")), app.find<QLineEdit>(QStringLiteral("TowAddOpis"))})
            e->setText(injection);
        app.find<QComboBox>(QStringLiteral("towAddKat"))->setCurrentText(injection);
        app.messages.answer(IdYes);
        app.click(QStringLiteral("Image5"));
        QCOMPARE(app.messages.texts(), QStringList{addNew});
        // idOfCode binds the text, so it finds the row only if the code was stored exactly as
        // typed.
        const int id = idOfCode(app, injection);
        QVERIFY(id > 0);
        TTowar t = *stored(app, id);
        QCOMPARE(t.Name, injection);
        QCOMPARE(t.Ean, injection);
        QCOMPARE(t.Category, injection);
        QCOMPARE(t.Description, injection);
        // And through an edit.
        edit(app, id);
        // A trailing quote is appended so the edit path also writes a changed text. The code field
        // is left as it was.
        app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(injection + QStringLiteral("'"));
        app.messages.answer(IdYes);
        app.click(QStringLiteral("Image8"));
        QCOMPARE(stored(app, id)->Name, injection + QStringLiteral("'"));
        QCOMPARE(stored(app, id)->Code, injection);
    }

    // Tabs and line breaks put into a one-line edit become spaces as they come (those at its ends
    // go), so that pasted cells keep their words apart and none is stored.
    void controlCharactersNeverReachTheCode_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Ctrl+V") << "keys";
        QTest::newRow("the edit menu's paste") << "menu";
        QTest::newRow("input method") << "input method";
    }
    void controlCharactersNeverReachTheCode()
    {
        QFETCH(QString, way);
        AppFixture app;
        QVERIFY(started(app));
        openGoodsList(app);
        QVERIFY(app.click(QStringLiteral("TowarDodaj")));
        // Puts text at the end of an edit in one of three ways: a commit string from an input
        // method event, the Paste key sequence, or QLineEdit::paste. Focus and the cursor are set
        // first so each way inserts at the same place.
        auto put = [&way](QLineEdit *edit, const QString &pasted) {
            edit->setFocus();
            edit->end(false);
            if (way == QLatin1String("input method")) {
                QInputMethodEvent typed;
                typed.setCommitString(pasted);
                QCoreApplication::sendEvent(edit, &typed);
            } else {
                QGuiApplication::clipboard()->setText(pasted);
                if (way == QLatin1String("keys"))
                    QTest::keySequence(edit, QKeySequence::Paste);
                else
                    edit->paste();
            }
        };
        auto *code = app.find<QLineEdit>(QStringLiteral("TowAddKod"));
        code->setText(QStringLiteral("4B"));
        // The tab, the \n and the \r\n each become one space. The line separator at the very end
        // is dropped. So "4B" becomes "4B X Y Z", 8 characters, with the cursor after the last
        // one.
        put(code, QStringLiteral("\tX\nY\r\nZ\u2028"));
        QCOMPARE(code->text(), QStringLiteral("4B X Y Z"));
        QCOMPARE(code->cursorPosition(), 8);
        auto *name = app.find<QLineEdit>(QStringLiteral("TowAddNazwa"));
        // Into an empty name: the tab becomes a space and the trailing \r\n is dropped, giving
        // "Klucz płaski".
        put(name, QStringLiteral("Klucz\tpłaski\r\n"));
        QCOMPARE(name->text(), QStringLiteral("Klucz płaski"));
        app.messages.answer(IdYes);
        QVERIFY(app.click(QStringLiteral("Image5")));
        QCOMPARE(app.messages.texts(), QStringList{addNew});
        // The code is looked up with its spaces, so the stored code holds no tab or line break.
        const int id = idOfCode(app, QStringLiteral("4B X Y Z"));
        QVERIFY(id > 0);
        QCOMPARE(stored(app, id)->Name, QStringLiteral("Klucz płaski"));
    }

    // A block of cells pasted into a whole-number field is refused by its check, never read as its
    // digits joined; one copied cell (a figure and its line end) is that figure.
    void pastedCellsInAWholeNumberField()
    {
        AppFixture app;
        const int id = hammerOnList(app);
        QVERIFY(id > 0);
        edit(app, id);
        auto *minimum = app.find<QLineEdit>(QStringLiteral("TowAddIloscMin"));
        // The tab and line break become spaces, so the field reads "5 6 7" rather than 567.
        pasteOver(minimum, QStringLiteral("5\t6\n7"));
        QCOMPARE(minimum->text(), QStringLiteral("5 6 7"));
        app.messages.answer(IdYes);
        QVERIFY(app.click(QStringLiteral("Image8")));
        // In editing, the save question comes first and the whole-number check after the Yes.
        // MinQty keeps the 0 stored by hammer.
        QCOMPARE(app.messages.texts(),
                 (QStringList{saveEdit, QStringLiteral("Pole \"Ilość min.\" musi zawierać liczbę całkowitą.")}));
        QVERIFY(card(app)->isOpen());
        QCOMPARE(stored(app, id)->MinQty, 0);
        // One copied cell, "4" with its line end, loses the line end and becomes 4.
        pasteOver(minimum, QStringLiteral("4\r\n"));
        QCOMPARE(minimum->text(), QStringLiteral("4"));
        // Cleared so texts() below holds only the second save's boxes.
        app.messages.clear();
        app.messages.answer(IdYes);
        QVERIFY(app.click(QStringLiteral("Image8")));
        QCOMPARE(app.messages.texts(), QStringList{saveEdit});
        QCOMPARE(stored(app, id)->MinQty, 4);
    }

    // Whole numbers as a clerk types them into the card, key by key or on the keypad: a separator or
    // a minus that the field cannot hold stays in it, and the save refuses the whole text with the
    // field's message; the digits around it are never stored as another number.
    void typedWholeNumbersAreStoredWholeOrRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("way");
        // Each row either names the refusal expected after the save question, or is empty when the
        // value is saved.
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::addColumn<qint64>("stored");
        const int keys = int(FigureWay::Keys), keypad = int(FigureWay::Keypad);
        const QString minimum = QStringLiteral("Pole \"Ilość min.\" musi zawierać liczbę całkowitą.");
        const QString maximum = QStringLiteral("Pole \"Ilość max.\" musi zawierać liczbę całkowitą.");
        const QString rack = QStringLiteral("Pole \"Regał\" może zawierać tylko cyfry.");
        const QString shelf = QStringLiteral("Pole \"Półka\" może zawierać tylko cyfry.");
        const QString column = QStringLiteral("Pole \"Kolumna\" może zawierać tylko cyfry.");
        QTest::newRow("minimum with the comma") << "TowAddIloscMin" << "tow_min" << "12,5" << keys << minimum << 0LL;
        QTest::newRow("minimum with a point") << "TowAddIloscMin" << "tow_min" << "12.5" << keys << minimum << 0LL;
        QTest::newRow("minimum, keypad's point") << "TowAddIloscMin" << "tow_min" << "12.5" << keypad << minimum << 0LL;
        QTest::newRow("maximum, keypad's comma") << "TowAddIloscMax" << "tow_max" << "12,5" << keypad << maximum << 0LL;
        QTest::newRow("maximum with a point") << "TowAddIloscMax" << "tow_max" << "12.5" << keys << maximum << 0LL;
        // A negative minimum gives the shared negative text. A negative rack or shelf gives the
        // field's digits-only text instead.
        QTest::newRow("minimum negative") << "TowAddIloscMin" << "tow_min" << "-5" << keys << negative << 0LL;
        QTest::newRow("maximum") << "TowAddIloscMax" << "tow_max" << "7" << keypad << QString() << 7LL;
        QTest::newRow("rack with the comma") << "sEdit16" << "tow_Regal" << "12,5" << keys << rack << 0LL;
        QTest::newRow("rack, keypad's point") << "sEdit16" << "tow_Regal" << "12.5" << keypad << rack << 0LL;
        QTest::newRow("rack negative") << "sEdit16" << "tow_Regal" << "-5" << keys << rack << 0LL;
        QTest::newRow("shelf, keypad's minus") << "sEdit17" << "tow_polka" << "-5" << keypad << shelf << 0LL;
        QTest::newRow("column with a point") << "sEdit18" << "tow_aleja" << "3.5" << keys << column << 0LL;
        QTest::newRow("rack") << "sEdit16" << "tow_Regal" << "12" << keypad << QString() << 12LL;
        // Ten digits, 1234567890, still fit a 32-bit int. The stored column is therefore compared
        // as a 64-bit number so that nothing truncates it.
        QTest::newRow("column of ten digits") << "sEdit18" << "tow_aleja" << "1234567890" << keys << QString()
                                              << 1234567890LL;
    }
    void typedWholeNumbersAreStoredWholeOrRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(int, way);
        QFETCH(QString, refusal);
        QFETCH(qint64, stored);
        AppFixture app;
        const int id = hammerOnList(app);
        QVERIFY(id > 0);
        edit(app, id);
        auto *box = app.find<QLineEdit>(field);
        enterFigure(box, typed, FigureWay(way));
        // The box keeps exactly what was typed, separator or minus included. Any refusal therefore
        // comes from the save's check, not from the box.
        QCOMPARE(box->text(), typed);
        app.messages.answer(IdYes);
        QVERIFY(app.click(QStringLiteral("Image8")));
        QCOMPARE(app.messages.texts(), refusal.isEmpty() ? QStringList{saveEdit} : (QStringList{saveEdit, refusal}));
        // A refusal keeps the card open, and a saved value closes it.
        QCOMPARE(card(app)->isOpen(), !refusal.isEmpty());
        // The column is read directly from towary. The column name comes only from the data rows,
        // and hammer leaves each of them at 0.
        QCOMPARE(app.database()
                     .scalar(QStringLiteral("SELECT %1 FROM towary WHERE tow_id = :id").arg(column),
                             {{QStringLiteral(":id"), id}})
                     .toLongLong(),
                 stored);
    }

    // Prices as a clerk types them, with the comma or with a point (the keypad's decimal key on many
    // keyboards), or pastes them: what the box shows once it is left is what is stored; an amount
    // that cannot be read whole is refused and the box keeps what it held.
    void prices_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("way"); // keys, keypad (its decimal key gives the point), paste
        // The box's text after focus leaves it, in the program's number form: decimal comma and a
        // no-break space between thousands. For example, typed "1234.50" shows as "1 234,50" with
        // that no-break space.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("price");
        QTest::newRow("comma") << "12,5" << "keys" << "12,50" << 12.5;
        QTest::newRow("point") << "12.5" << "keys" << "12,50" << 12.5;
        QTest::newRow("point, thousands") << "1234.50" << "keys" << "1\u00a0234,50" << 1234.5;
        QTest::newRow("keypad point") << "1234.5" << "keypad" << "1\u00a0234,50" << 1234.5;
        QTest::newRow("negative with a point") << "-3.75" << "keys" << "-3,75" << -3.75;
        QTest::newRow("point at the end") << "40." << "keys" << "40,00" << 40.0;
        QTest::newRow("pasted with a point") << "1234.50" << "paste" << "1\u00a0234,50" << 1234.5;
        QTest::newRow("pasted cell") << "0.05\r\n" << "paste" << "0,05" << 0.05;
        QTest::newRow("pasted with the comma") << "99,90" << "paste" << "99,90" << 99.9;
        // Each amount that is refused leaves the box at the 7 set before, so it shows 7,00 and 7
        // is stored.
        QTest::newRow("pasted, point beside a comma") << "1,234.50" << "paste" << "7,00" << 7.0;
        QTest::newRow("pasted, two points") << "1.234.50" << "paste" << "7,00" << 7.0;
        QTest::newRow("pasted, three decimals") << "12.345" << "paste" << "7,00" << 7.0;
        QTest::newRow("pasted cells") << "5\t6" << "paste" << "7,00" << 7.0;
        // Typed key by key, an amount the box cannot take whole is refused whole, never cut short.
        QTest::newRow("point beside a comma") << "1,234.50" << "keys" << "7,00" << 7.0;
        QTest::newRow("comma beside a point") << "1.234,50" << "keys" << "7,00" << 7.0;
        QTest::newRow("two points") << "1.234.50" << "keys" << "7,00" << 7.0;
        QTest::newRow("three decimals") << "12,345" << "keys" << "7,00" << 7.0;
        QTest::newRow("three decimals, keypad") << "12.345" << "keypad" << "7,00" << 7.0;
        // Thousands apart with an ordinary blank, pasted or typed.
        QTest::newRow("pasted with a blank") << "1 234,50" << "paste" << "1\u00a0234,50" << 1234.5;
        QTest::newRow("typed with a blank") << "1 234,50" << "keys" << "1\u00a0234,50" << 1234.5;
        QTest::newRow("pasted, a blank misplaced") << "12 34,50" << "paste" << "7,00" << 7.0;
    }
    void prices()
    {
        QFETCH(QString, input);
        QFETCH(QString, way);
        QFETCH(QString, shown);
        QFETCH(double, price);
        AppFixture app;
        QVERIFY(started(app));
        // Without an active window, moving focus would send no focus-out to the box.
        openGoodsList(app);
        // Active, so that the box is left as a user leaves it.
        app.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        newCard(app, QStringLiteral("C-1"));
        app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(QStringLiteral("Cęgi"));
        auto *box = app.find<QDoubleSpinBox>(QStringLiteral("speCena"));
        // Starts from 7 with everything selected, so typing or pasting replaces it. A refused
        // amount falls back to this 7.
        box->setValue(7);
        auto *edit = box->findChild<QLineEdit *>();
        QVERIFY(edit);
        box->setFocus();
        edit->selectAll();
        if (way == QLatin1String("paste")) {
            pasteOver(edit, input);
        } else {
            // Only the point uses the keypad key in keypad rows. Every other character is typed as
            // an ordinary key.
            for (const QChar c : input) {
                if (c == QLatin1Char('.') && way == QLatin1String("keypad"))
                    QTest::keyClick(box, Qt::Key_Period, Qt::KeypadModifier);
                else
                    QTest::keyClicks(box, QString(c));
            }
        }
        // Leaving the box is what makes it read and reformat its text, so it happens before the
        // comparison.
        app.find<QLineEdit>(QStringLiteral("TowAddOpis"))->setFocus();
        QCOMPARE(box->text(), shown);
        app.messages.answer(IdYes);
        QVERIFY(app.click(QStringLiteral("Image5")));
        QCOMPARE(app.messages.texts(), QStringList{addNew});
        const int id = idOfCode(app, QStringLiteral("C-1"));
        QVERIFY(id > 0);
        // Checked both through GoodsCard::read and from the raw tow_Cena column.
        QCOMPARE(stored(app, id)->Price, price);
        QCOMPARE(app.database().scalar(QStringLiteral("SELECT tow_Cena FROM towary WHERE tow_id = :id"),
                                       {{QStringLiteral(":id"), id}}).toDouble(), price);
    }

    // A price the box cannot take whole, still in the box when the card is saved, stops the save with
    // a message; nothing is stored until it is mended.
    void aPriceThatCannotBeReadWholeStopsTheSave_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::newRow("adding") << true;
        QTest::newRow("editing") << false;
    }
    void aPriceThatCannotBeReadWholeStopsTheSave()
    {
        QFETCH(bool, adding);
        AppFixture app;
        // hammer's stored price is 0. The refusal must leave that 0 untouched in editing, and must
        // insert nothing in adding.
        const int id = hammerOnList(app);
        QVERIFY(id > 0);
        app.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        if (adding)
            newCard(app, QStringLiteral("C-1"));
        else
            edit(app, id);
        auto *box = app.find<QDoubleSpinBox>(QStringLiteral("speCena"));
        // The text is still in the box when the save is clicked, because focus is not moved away
        // first. So the save meets the unread text itself.
        enterFigure(box, QStringLiteral("1,234.50"), FigureWay::Keys);
        QCOMPARE(box->text(), QStringLiteral("1,234.50"));
        QVERIFY(app.click(adding ? QStringLiteral("Image5") : QStringLiteral("Image8")));
        // Only the price message appears, with no save or add question. This check runs before the
        // question in both modes, unlike the whole-number checks in editing.
        QCOMPARE(app.messages.texts(),
                 QStringList{QStringLiteral("Pole \"Cena\" musi zawierać kwotę z najwyżej dwoma miejscami po przecinku, "
                                            "np. 1234,50.")});
        // The refusal puts focus back on the price box.
        QCOMPARE(focused(app), box);
        QVERIFY(card(app)->isOpen());
        QCOMPARE(goodsCount(app), 1);
        QCOMPARE(stored(app, id)->Price, 0.0);
        // Mended, it is stored as typed.
        app.messages.clear();
        // "1234,5" is read whole, so the retry shows the usual question and stores 1234.5.
        enterFigure(box, QStringLiteral("1234,5"), FigureWay::Keys);
        app.messages.answer(IdYes);
        QVERIFY(app.click(adding ? QStringLiteral("Image5") : QStringLiteral("Image8")));
        QCOMPARE(app.messages.texts(), QStringList{adding ? addNew : saveEdit});
        QCOMPARE(stored(app, adding ? idOfCode(app, QStringLiteral("C-1")) : id)->Price, 1234.5);
    }

    // The stored category is the list's entry of that name in any letter case: it is shown, and
    // the list gets no second entry of it.
    void categoryInAnotherLetterCase_data()
    {
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("listed");
        QTest::newRow("first letter") << "młotki" << "Młotki";
        // "ŁOPATY" and "łopaty" differ beyond ASCII. Matching them needs case comparison that
        // covers Polish letters.
        QTest::newRow("Polish capitals") << "ŁOPATY" << "łopaty";
    }
    void categoryInAnotherLetterCase()
    {
        QFETCH(QString, storedName);
        QFETCH(QString, listed);
        AppFixture app;
        QVERIFY(started(app));
        const int id = hammer(app);
        app.database().exec(QStringLiteral("UPDATE towary SET tow_kategoria = :k WHERE tow_id = :id"),
                            {{QStringLiteral(":k"), storedName}, {QStringLiteral(":id"), id}});
        addCategory(app, QStringLiteral("Drewno"));
        // Drewno is added first, so the expected order of the combo entries is Drewno, then the
        // listed name.
        addCategory(app, listed);
        openGoodsList(app);
        edit(app, id);
        auto *category = app.find<QComboBox>(QStringLiteral("towAddKat"));
        QCOMPARE(category->currentText(), listed);
        QStringList entries;
        for (int i = 0; i < category->count(); ++i)
            entries << category->itemText(i);
        // The differently cased stored name adds no entry of its own, so the combo holds exactly
        // the two listed names.
        QCOMPARE(entries, (QStringList{QStringLiteral("Drewno"), listed}));
        // What the card shows is what a save writes.
        app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(QStringLiteral("Młotek duży"));
        app.messages.answer(IdYes);
        QVERIFY(app.click(QStringLiteral("Image8")));
        QCOMPARE(app.messages.texts(), QStringList{saveEdit});
        // The save writes the listed spelling, not the one first stored.
        QCOMPARE(stored(app, id)->Category, listed);
    }

    // A long name put into the card by the program shows its first letters, not its end: when the
    // card opens first, again on another item, and again on the same item.
    void longNamesShowTheirStart()
    {
        AppFixture app;
        QVERIFY(started(app));
        const QString tail = QStringLiteral(" ŻÓŁTA KOLEKCJA ĘĄŚĆŹŃ");
        StoreBuilder store(app.database());
        const int first = store.goods({.code = "K-1", .name = "Zestaw kluczy płaskich i oczkowych 6-32 mm" + tail});
        const int second = store.goods({.code = "K-2", .name = "Wkrętaki izolowane do prac pod napięciem" + tail});
        openGoodsList(app);
        app.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        // second is opened twice. This covers reopening the same item as well as switching to
        // another.
        for (const int id : {first, second, second}) {
            edit(app, id);
            auto *name = app.find<QLineEdit>(QStringLiteral("TowAddNazwa"));
            QVERIFY(name->text().endsWith(tail));
            QVERIFY(showsItsTextFromTheStart(name));
            // Image6 closes the unchanged card with no question, so the next pass opens it afresh.
            QVERIFY(app.click(QStringLiteral("Image6")));
        }
    }

    // A long name typed into the card shows its first letters once the card shows the stored item:
    // after the item is added and its card opened again, and after a save that stays on the item.
    void aTypedLongNameShowsItsStartOnceStored()
    {
        AppFixture app;
        QVERIFY(started(app));
        openGoodsList(app);
        app.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        const QString longName = QStringLiteral("Zestaw kluczy plaskich i oczkowych 6-32 mm w skrzynce, kolekcja zolta");
        QVERIFY(app.click(QStringLiteral("TowarDodaj")));
        QTest::keyClicks(app.find<QLineEdit>(QStringLiteral("TowAddKod")), QStringLiteral("K-1"));
        auto *name = app.find<QLineEdit>(QStringLiteral("TowAddNazwa"));
        name->setFocus();
        QTest::keyClicks(name, longName);
        // Typed key by key, the cursor ends after the last letter, so the edit shows the name's
        // end.
        QVERIFY(!showsItsTextFromTheStart(name));
        app.messages.answer(IdYes);
        // Return in the name saves the adding card, asking the add question.
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(app.messages.texts(), QStringList{addNew});
        const int id = idOfCode(app, QStringLiteral("K-1"));
        QVERIFY(id > 0);
        QCOMPARE(currentId(app), id);
        // The new item is the current row, so the edit button opens it.
        QVERIFY(app.click(QStringLiteral("TowarEdytuj")));
        QCOMPARE(name->text(), longName);
        QVERIFY(showsItsTextFromTheStart(name));
        // Renamed on the card and saved by a click on its own row: the card stays on it.
        name->setFocus();
        name->end(false);
        QTest::keyClicks(name, QStringLiteral(" NOWA"));
        app.messages.clear();
        app.messages.answer(IdYes);
        // Clicking the item's own row with a changed card asks the save question. After Yes the
        // card stays on that item.
        clickRow(app, id);
        QCOMPARE(app.messages.texts(), QStringList{saveEdit});
        QCOMPARE(stored(app, id)->Name, longName + QStringLiteral(" NOWA"));
        QVERIFY(card(app)->isOpen());
        QCOMPARE(name->text(), longName + QStringLiteral(" NOWA"));
        QVERIFY(showsItsTextFromTheStart(name));
    }

    void anotherWorkstationAddsTheCodeWhileTheQuestionIsOpen()
    {
        AppFixture app;
        QVERIFY(started(app));
        openGoodsList(app);
        // A second, separately opened connection to the same database, standing for another
        // workstation.
        db::Connection second(QStringLiteral("secondWorkstation"));
        second.setParams(app.database().params());
        second.open();
        app.click(QStringLiteral("TowarDodaj"));
        app.find<QLineEdit>(QStringLiteral("TowAddKod"))->setText(QStringLiteral("N-1"));
        // Runs while each box is shown. During the add question it stores n-1 through the second
        // connection, after the card has checked nothing yet.
        app.messages.whileShown = [&second](const MessageRecord &m) {
            if (m.text == addNew)
                StoreBuilder(second).goods({.code = "n-1", .name = "Tamten"});
        };
        app.messages.answer(IdYes);
        app.click(QStringLiteral("Image5"));
        // Reset so the hook cannot run for boxes shown after this click. The captured second
        // connection lives only until the end of this test.
        app.messages.whileShown = nullptr;
        // The duplicate check runs after the Yes. It sees the lower-case n-1 stored meanwhile and
        // refuses, and the only item is the other workstation's.
        QCOMPARE(app.messages.texts(), (QStringList{addNew, duplicateCode}));
        QCOMPARE(goodsCount(app), 1);
        QVERIFY(card(app)->isOpen());
    }

    void editSaves_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("ean");
        QTest::addColumn<QString>("storedCode");
        QTest::addColumn<QString>("storedEan");
        // The item may change its own code's letter case without colliding with itself.
        QTest::newRow("letter case of the code") << "m-1" << "5901234123457" << "m-1" << "5901234123457";
        QTest::newRow("trailing blanks of the code") << "M-1  " << "5901234123457" << "M-1" << "5901234123457";
        // A blanks-only EAN is stored empty. An empty EAN does not collide with E-0's empty one.
        QTest::newRow("blanks-only EAN") << "M-1" << "   " << "M-1" << "";
        QTest::newRow("EAN of an item with an empty EAN") << "M-1" << "" << "M-1" << "";
    }
    void editSaves()
    {
        QFETCH(QString, code);
        QFETCH(QString, ean);
        QFETCH(QString, storedCode);
        QFETCH(QString, storedEan);
        AppFixture app;
        QVERIFY(started(app));
        StoreBuilder store(app.database());
        const int id = store.goods({.code = "M-1", .name = "Młotek", .ean = "5901234123457"});
        store.goods({.code = "E-0", .name = "Bez EAN"});
        openGoodsList(app);
        edit(app, id);
        app.find<QLineEdit>(QStringLiteral("TowAddKod"))->setText(code);
        app.find<QLineEdit>(QStringLiteral("edtEAN"))->setText(ean);
        app.messages.answer(IdYes);
        app.click(QStringLiteral("Image8"));
        QCOMPARE(app.messages.texts(), QStringList{saveEdit});
        QCOMPARE(stored(app, id)->Code, storedCode);
        QCOMPARE(stored(app, id)->Ean, storedEan);
        QVERIFY(!card(app)->isOpen());
        QCOMPARE(app.window().statusPanel(1), QStringLiteral(" Zakończono aktualizację towaru."));
        // After an edit save the list's current row stays on the edited item.
        QCOMPARE(currentId(app), id);
    }

    // Refusals of an edit, by the button and by a click on another row answered Yes.
    void editRefusals_data()
    {
        QTest::addColumn<bool>("byListClick");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("text");
        for (const bool click : {false, true}) {
            const char *way = click ? "list click" : "button";
            // Each refusal is run for the save button and for a click on the second item's row.
            QTest::addRow("archiving with stock, %s", way) << click << "archive" << onStock;
            QTest::addRow("minimum -1, %s", way) << click << "minimum" << negative;
            QTest::addRow("duplicate code, %s", way) << click << "code" << duplicateCode;
        }
    }
    void editRefusals()
    {
        QFETCH(bool, byListClick);
        QFETCH(QString, what);
        QFETCH(QString, text);
        AppFixture app;
        QVERIFY(started(app));
        StoreBuilder store(app.database());
        const int first = store.goods({.code = "A-1", .name = "Adapter"});
        const int second = store.goods({.code = "B-1", .name = "Bit"});
        // Stock of 3 on the first item is what makes archiving it refused.
        receive(app, first, 3);
        openGoodsList(app);
        edit(app, first);
        GoodsCardPanel *c = card(app);
        if (what == QLatin1String("archive"))
            app.find<QCheckBox>(QStringLiteral("TowAddArchiwum"))->setChecked(true);
        else if (what == QLatin1String("minimum"))
            app.find<QLineEdit>(QStringLiteral("TowAddIloscMin"))->setText(QStringLiteral("-1"));
        else
            app.find<QLineEdit>(QStringLiteral("TowAddKod"))->setText(QStringLiteral("b-1"));
        const QString typedCode = app.find<QLineEdit>(QStringLiteral("TowAddKod"))->text();
        app.messages.answer(IdYes);
        // Either way the save question comes first, answered Yes, and then the refusal.
        if (byListClick)
            clickRow(app, second);
        else
            app.click(QStringLiteral("Image8"));
        QCOMPARE(app.messages.texts(), (QStringList{saveEdit, text}));
        QVERIFY(c->isOpen());
        // After a refusal the card stays on the first item with its typed text. The list's current
        // row also stays on the first item, even though the click was on the second.
        QCOMPARE(app.window().router().screens.goodsList->card->EditedGoods.Id, first);
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("TowAddKod"))->text(), typedCode);
        QCOMPARE(currentId(app), first);
        // Nothing of the refused save is stored: code A-1, minimum 0, not archived.
        const TTowar t = *stored(app, first);
        QCOMPARE(t.Code, QStringLiteral("A-1"));
        QCOMPARE(t.MinQty, 0);
        QVERIFY(!t.Archived);
    }

    void anItemChangedOrDeletedMeanwhileIsNotOverwritten_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("deleted") << "DELETE FROM towary WHERE tow_id = :id";
        QTest::newRow("changed") << "UPDATE towary SET tow_nazwa = 'Tamten' WHERE tow_id = :id";
    }
    void anItemChangedOrDeletedMeanwhileIsNotOverwritten()
    {
        QFETCH(QString, statement);
        AppFixture app;
        const int id = hammerOnList(app);
        QVERIFY(id > 0);
        edit(app, id);
        app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(QStringLiteral("Mój"));
        db::Connection second(QStringLiteral("secondWorkstation"));
        second.setParams(app.database().params());
        second.open();
        // The second connection deletes or renames the row after the card has opened on it.
        second.exec(statement, {{QStringLiteral(":id"), id}});
        // The status panel is emptied here so that a success message written by the save would
        // show.
        app.window().setStatusPanel(1, QString());
        app.messages.answer(IdYes);
        app.click(QStringLiteral("Image8"));
        // The second box, captioned Towar, follows the save question. The card keeps the typed
        // name and the status panel stays empty.
        QCOMPARE(app.messages.records.size(), 2);
        QCOMPARE(app.messages.records.at(1).caption, QStringLiteral("Towar"));
        QVERIFY(card(app)->isOpen());
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->text(), QStringLiteral("Mój"));
        QCOMPARE(app.window().statusPanel(1), QString());
        const std::optional<TTowar> t = stored(app, id);
        // The row is either gone or holds the other connection's name, never Mój.
        QVERIFY(!t || t->Name == QStringLiteral("Tamten"));
    }

    void listClickFollowsTheList_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes saves") << int(IdYes);
        QTest::newRow("No drops the changes") << int(IdNo);
    }
    void listClickFollowsTheList()
    {
        QFETCH(int, answer);
        AppFixture app;
        QVERIFY(started(app));
        StoreBuilder store(app.database());
        const int first = store.goods({.code = "A-1", .name = "Adapter"});
        const int second = store.goods({.code = "B-1", .name = "Bit", .rack = 4});
        openGoodsList(app);
        edit(app, first);
        GoodsCardPanel *c = card(app);
        app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(QStringLiteral("Adapter 2"));
        // A Yes saves the first item's new name, and a No drops it. In both cases the card moves
        // to the clicked item.
        app.messages.answer(answer);
        clickRow(app, second);
        QCOMPARE(app.messages.texts(), QStringList{saveEdit});
        QCOMPARE(stored(app, first)->Name, answer == IdYes ? QStringLiteral("Adapter 2") : QStringLiteral("Adapter"));
        QVERIFY(c->isOpen());
        QCOMPARE(app.window().router().screens.goodsList->card->EditedGoods.Id, second);
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("TowAddKod"))->text(), QStringLiteral("B-1"));
        // The rack 4 given to the second item shows that its fields were read, not just its id.
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("sEdit16"))->text(), QStringLiteral("4"));
        QCOMPARE(currentId(app), second);
        // An untouched card follows the list without a question.
        app.messages.clear();
        // An unchanged card switches to the clicked item with no question.
        clickRow(app, first);
        QVERIFY(app.messages.records.isEmpty());
        QCOMPARE(app.window().router().screens.goodsList->card->EditedGoods.Id, first);
    }

    void escapeAnsweredNoAsksOnce()
    {
        AppFixture app;
        const int id = hammerOnList(app);
        QVERIFY(id > 0);
        edit(app, id);
        GoodsCardPanel *c = card(app);
        app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(QStringLiteral("Inny"));
        app.messages.answer(IdNo);
        // Esc in the name asks the cancel question, and No keeps the card.
        QTest::keyClick(app.find<QLineEdit>(QStringLiteral("TowAddNazwa")), Qt::Key_Escape);
        // The release of an Esc pressed elsewhere (the one that closed the box) does nothing.
        QTest::keyRelease(app.find<QLineEdit>(QStringLiteral("TowAddNazwa")), Qt::Key_Escape);
        QCOMPARE(app.messages.texts(), QStringList{cancelEdit});
        QVERIFY(c->isOpen());
        // Enter saves.
        app.messages.answer(IdYes);
        // Return saves the edit card. Yes stores the name and closes it.
        QTest::keyClick(app.find<QLineEdit>(QStringLiteral("TowAddNazwa")), Qt::Key_Return);
        QCOMPARE(stored(app, id)->Name, QStringLiteral("Inny"));
        QVERIFY(!c->isOpen());
    }

    void openersOverAChangedCardAskFirst()
    {
        AppFixture app;
        const int id = hammerOnList(app);
        QVERIFY(id > 0);
        GoodsCardPanel *c = newCard(app, QStringLiteral("N-1"));
        // Changing the list selection under an open adding card asks nothing. Only the edit button
        // asks.
        select(app, id);
        app.messages.answer(IdNo);
        app.click(QStringLiteral("TowarEdytuj"));
        QCOMPARE(app.messages.texts(), QStringList{cancelAdd});
        // No keeps the adding card with its typed code.
        QCOMPARE(c->mode(), GoodsCardPanel::Mode::Adding);
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("TowAddKod"))->text(), QStringLiteral("N-1"));
        app.messages.answer(IdYes);
        // Yes drops the adding card and opens the selected item for editing.
        app.click(QStringLiteral("TowarEdytuj"));
        QCOMPARE(c->mode(), GoodsCardPanel::Mode::Editing);
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("TowAddKod"))->text(), QStringLiteral("M-1"));
    }

    void aStoredLabelItemIsUpdatedNotInsertedAgain()
    {
        AppFixture app;
        QVERIFY(started(app));
        openGoodsList(app);
        GoodsCardPanel *c = newCard(app, QStringLiteral("N-1"));
        // As a label print leaves it: the item stored, the snapshot holding it, the flag set.
        const int id = StoreBuilder(app.database()).goods({.code = "N-1", .name = ""});
        TTMSForm3 &w = app.window();
        w.router().screens.goodsList->card->EditedGoods = *stored(app, id);
        w.router().screens.goodsList->card->LabelGoodsSaved = true;
        app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(QStringLiteral("Nowa nazwa"));
        app.messages.answer(IdYes);
        // With the flag set, Image5 asks the edit question and updates the stored row. The count
        // stays 1, and the name is replaced.
        app.click(QStringLiteral("Image5"));
        QCOMPARE(app.messages.texts(), QStringList{saveEdit});
        QCOMPARE(goodsCount(app), 1);
        QCOMPARE(stored(app, id)->Name, QStringLiteral("Nowa nazwa"));
        QVERIFY(!w.router().screens.goodsList->card->LabelGoodsSaved);
        QVERIFY(!c->isOpen());
    }

    // The picker toolbar offers the same card; the mode never changes and the title follows it.
    void addingWhilePickingGoods()
    {
        AppFixture app;
        QVERIFY(started(app));
        StoreBuilder store(app.database());
        const int id = hammer(app);
        // Stock of 5 for the hammer.
        receive(app, id, 5);
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        // Goes to the documents tab, starts a DWT document and opens its goods picker.
        w.pgMainTabClick(w.pgMain->indexOf(w.pgDokumenty));
        app.click(QStringLiteral("DocNowyDWT"));
        app.click(QStringLiteral("DocTwrDodaj"));
        QCOMPARE(w.ScreenMode, int(smPickGoodsForNewDocument));
        // AdvGlowButton27 opens the add card from the picker. The mode stays
        // smPickGoodsForNewDocument throughout.
        app.click(QStringLiteral("AdvGlowButton27"));
        GoodsCardPanel *c = card(app);
        QVERIFY(c->isOpen());
        QCOMPARE(w.title(), QStringLiteral("Dodawanie towaru"));
        app.find<QLineEdit>(QStringLiteral("TowAddKod"))->setText(QStringLiteral("N-1"));
        app.messages.answer(IdYes);
        app.click(QStringLiteral("Image5"));
        QCOMPARE(app.messages.texts(), QStringList{addNew});
        // After the add, the title returns to the picker's, and the item is stored.
        QCOMPARE(w.title(), QStringLiteral("Wybór towaru"));
        QCOMPARE(w.ScreenMode, int(smPickGoodsForNewDocument));
        QVERIFY(idOfCode(app, QStringLiteral("N-1")) > 0);
        // The picker shows its goods in the same DBAdvGrid1, so select works here. AdvGlowButton25
        // then opens editing.
        select(app, id);
        app.click(QStringLiteral("AdvGlowButton25"));
        QCOMPARE(c->mode(), GoodsCardPanel::Mode::Editing);
        QCOMPARE(w.title(), QStringLiteral("Edycja towaru"));
        app.click(QStringLiteral("Image6"));
        QCOMPARE(w.title(), QStringLiteral("Wybór towaru"));
        // Back from the picker with a changed card asks the cancel question first.
        app.click(QStringLiteral("AdvGlowButton26"));
        QCOMPARE(w.title(), QStringLiteral("Dodawanie podobnego towaru"));
        app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(QStringLiteral("Inny"));
        app.messages.clear();
        app.messages.answer(IdNo);
        app.click(QStringLiteral("AdvGlowButton34"));
        QCOMPARE(app.messages.texts(), QStringList{cancelAdd});
        QCOMPARE(w.ScreenMode, int(smPickGoodsForNewDocument));
        app.messages.answer(IdYes);
        app.click(QStringLiteral("AdvGlowButton34"));
        // Leaving the picker closes the card and returns to the new document.
        QCOMPARE(w.ScreenMode, int(smNewDocument));
        QVERIFY(!c->isOpen());
    }

    void escapeInTheListLeavesWithAnOpenCard()
    {
        AppFixture app;
        const int id = hammerOnList(app);
        QVERIFY(id > 0);
        edit(app, id);
        // The unchanged card closes and the page is left, in one press.
        QTest::keyClick(app.find<QTableView>(QStringLiteral("DBAdvGrid1")), Qt::Key_Escape);
        QVERIFY(!card(app)->isOpen());
        QCOMPARE(app.window().ScreenMode, int(smMainWindow));
        QCOMPARE(app.window().title(), QStringLiteral("Okno główne"));
        QVERIFY(app.messages.records.isEmpty());
    }

    void leavingAnAddingCard()
    {
        AppFixture app;
        const int id = hammerOnList(app);
        QVERIFY(id > 0);
        TTMSForm3 &w = app.window();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        select(app, id);
        app.click(QStringLiteral("TowarPodobny"));
        GoodsCardPanel *c = card(app);
        QCOMPARE(w.title(), QStringLiteral("Dodawanie podobnego towaru"));
        // Focus reaches the code field only after events run, so QTRY_COMPARE waits for it.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(app.find<QLineEdit>(QStringLiteral("TowAddKod"))));
        // Nothing typed: the card stays open, the title is the list's.
        app.find<QTableView>(QStringLiteral("DBAdvGrid1"))->setFocus();
        QVERIFY(app.messages.records.isEmpty());
        QVERIFY(c->isOpen());
        QCOMPARE(w.title(), QStringLiteral("Lista towarów"));
        app.find<QLineEdit>(QStringLiteral("TowAddOpis"))->setFocus();
        QCOMPARE(w.title(), QStringLiteral("Dodawanie towaru"));
        // Something typed: the question; No returns to the name.
        app.find<QLineEdit>(QStringLiteral("TowAddOpis"))->setText(QStringLiteral("x"));
        app.messages.answer(IdNo);
        app.find<QTableView>(QStringLiteral("DBAdvGrid1"))->setFocus();
        // This text differs from cancelAdd by a blank before the question mark. The focus path and
        // the opener path therefore expect different strings.
        QCOMPARE(app.messages.texts(), QStringList{QStringLiteral("Czy na pewno chcesz anulować dodawanie towaru ?")});
        QVERIFY(c->isOpen());
        // No puts focus on the name, not on the description that was typed into.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))));
        app.messages.answer(IdYes);
        // Leaving again with Yes queued closes the card and returns the title to the list's.
        app.find<QTableView>(QStringLiteral("DBAdvGrid1"))->setFocus();
        QVERIFY(!c->isOpen());
        QCOMPARE(w.title(), QStringLiteral("Lista towarów"));
    }

    void generateButtonFollowsCodeAndName()
    {
        AppFixture app;
        QVERIFY(started(app));
        openGoodsList(app);
        GoodsCardPanel *c = newCard(app, QStringLiteral("N-1"));
        // TowAddKodExit is called directly, without moving focus.
        c->TowAddKodExit();
        QVERIFY(app.find<QToolButton>(QStringLiteral("Image4"))->isHidden());
        app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(QStringLiteral("Nowy"));
        c->TowAddKodExit();
        // With a code and a name, Image4 shows. Adding an EAN hides it again.
        QVERIFY(!app.find<QToolButton>(QStringLiteral("Image4"))->isHidden());
        app.find<QLineEdit>(QStringLiteral("edtEAN"))->setText(QStringLiteral("1"));
        c->TowAddKodExit();
        QVERIFY(app.find<QToolButton>(QStringLiteral("Image4"))->isHidden());
    }

    void openersRefuseWithoutRights_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Dodaj towar") << "TowarDodaj";
        QTest::newRow("Dodaj podobny") << "TowPodobnyMini";
        QTest::newRow("Edytuj towar") << "TowEdytujMini";
    }
    void openersRefuseWithoutRights()
    {
        QFETCH(QString, button);
        AppFixture app;
        const int id = hammerOnList(app);
        QVERIFY(id > 0);
        select(app, id);
        // Rights are removed after the list is open and the item is selected. Each opener must
        // refuse on its own.
        app.window().AccessLevel = 0;
        app.click(button);
        QCOMPARE(app.messages.texts(), QStringList{QStringLiteral("Brak uprawnień do wykonania tej operacji.")});
        QCOMPARE(app.messages.records.at(0).caption, QStringLiteral("Brak uprawnień."));
        // The refusal opens no card.
        QVERIFY(!card(app)->isOpen());
    }

    void aCategoryLongerThanItsColumnIsRefused()
    {
        AppFixture app;
        QVERIFY(started(app));
        // 60 letters, over the 50-character limit named in the refusal. The category's code keeps
        // only 10 of them.
        const QString longName = QString(60, QLatin1Char('k'));
        addCategory(app, longName);
        openGoodsList(app);
        GoodsCardPanel *c = newCard(app, QStringLiteral("N-1"));
        app.find<QComboBox>(QStringLiteral("towAddKat"))->setCurrentText(longName);
        // The length check comes before the add question, so no answer is queued and none is
        // shown.
        app.click(QStringLiteral("Image5"));
        QCOMPARE(app.messages.texts(), QStringList{QStringLiteral("Pole \"Kategoria\" może mieć najwyżej 50 znaków.")});
        // No item was stored before, so 0 shows that the add inserted nothing.
        QCOMPARE(goodsCount(app), 0);
        QVERIFY(c->isOpen());
    }

    // A failed update is reported (the save button with its own message before the server's text);
    // the card keeps what was typed and its item, and so does the list.
    void aFailedUpdateKeepsTheCard_data()
    {
        QTest::addColumn<bool>("byListClick");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("prefix");
        // The button reports through a Simple box, with its own prefix before the server text. The
        // list click uses a StandardError box with the server text alone.
        QTest::newRow("button") << false << int(MsgKind::Simple) << "Błąd aktualizacji towaru: \n";
        QTest::newRow("list click") << true << int(MsgKind::StandardError) << "";
    }
    void aFailedUpdateKeepsTheCard()
    {
        QFETCH(bool, byListClick);
        QFETCH(int, kind);
        QFETCH(QString, prefix);
        AppFixture app;
        QVERIFY(started(app));
        StoreBuilder store(app.database());
        const int first = store.goods({.code = "A-1", .name = "Adapter"});
        const int second = store.goods({.code = "B-1", .name = "Bit"});
        // Any UPDATE on towary aborts with the text zablokowane, so every edit save fails in the
        // database.
        app.database().exec(QStringLiteral("CREATE TRIGGER towary_locked BEFORE UPDATE ON towary"
                                           " BEGIN SELECT RAISE(ABORT, 'zablokowane'); END"));
        openGoodsList(app);
        edit(app, first);
        app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(QStringLiteral("Mój"));
        app.window().setStatusPanel(1, QString());
        app.messages.answer(IdYes);
        if (byListClick)
            clickRow(app, second);
        else
            app.click(QStringLiteral("Image8"));
        // The save question and the error make two boxes.
        QCOMPARE(app.messages.records.size(), 2);
        QCOMPARE(int(app.messages.records.at(1).kind), kind);
        // On failure the actual text is printed.
        QVERIFY2(app.messages.records.at(1).text.startsWith(prefix + QStringLiteral("zablokowane")),
                 qPrintable(app.messages.records.at(1).text));
        QVERIFY(card(app)->isOpen());
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->text(), QStringLiteral("Mój"));
        QCOMPARE(app.window().router().screens.goodsList->card->EditedGoods.Id, first);
        QCOMPARE(currentId(app), first);
        // The status panel was emptied before the save and stays empty after the failure.
        QCOMPARE(app.window().statusPanel(1), QString());
        // The aborted update leaves the stored name Adapter.
        QCOMPARE(stored(app, first)->Name, QStringLiteral("Adapter"));
    }

    void conversions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("orZero");   // TextOrZero
        QTest::addColumn<int>("number");       // TextToIntOrZero; -999 when it refuses
        QTest::newRow("empty") << "" << "0" << 0;
        QTest::newRow("zero") << "0" << "0" << 0;
        QTest::newRow("number") << "12" << "12" << 12;
        QTest::newRow("negative") << "-3" << "-3" << -3;
        QTest::newRow("letters") << "A1" << "A1" << -999;
        // 3000000000 is above the 32-bit maximum of 2147483647, so the conversion refuses it
        // rather than wrapping.
        QTest::newRow("beyond 32 bits") << "3000000000" << "3000000000" << -999;
    }
    void conversions()
    {
        QFETCH(QString, text);
        QFETCH(QString, orZero);
        QFETCH(int, number);
        // TextOrZero turns only an empty text into "0". Every other text, letters included, comes
        // back as given.
        QCOMPARE(GoodsCard::TextOrZero(text), orZero);
        // -999 marks rows where TextToIntOrZero must throw AppError.
        if (number == -999) {
            QVERIFY_THROWS_EXCEPTION(AppError, GoodsCard::TextToIntOrZero(text));
        } else {
            QCOMPARE(GoodsCard::TextToIntOrZero(text), number);
            // IntToTextOrBlank gives an empty text for 0, so "0" and "" both return blank. For
            // example, "12" gives 12 and back "12", and "-3" gives -3 and back "-3".
            QCOMPARE(GoodsCard::IntToTextOrBlank(number), number == 0 ? QString() : text);
        }
    }
};

LOMVARA_TEST_MAIN(GoodsCardTest)
#include "tst_goods_card.moc"
