// The new-document sheet: openers, rights, picks, the EAN entry, removing lines, dropping
// the document and the keys of the line grid.
#include "NewDocumentFixture.h"

#include "ledger/DocumentTypes.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

using namespace newdocfixture;

namespace {
// Database ids that buildStore fills: three active goods, one archived goods item and two
// employees; every field stays 0 until then.
struct Store {
    int a = 0, b = 0, c = 0, archived = 0, e1 = 0, e2 = 0;
};

// Seeds one fresh database for a single test, so the ids in the returned Store belong to that run
// only.
Store buildStore(const db::Connection &db)
{
    Store s;
    s.a = insertGoods(db, QStringLiteral("A-1"), QStringLiteral("Wiertarka"), QStringLiteral("1111"));
    s.b = insertGoods(db, QStringLiteral("B-2"), QStringLiteral("Szlifierka"), QStringLiteral("2222"));
    s.c = insertGoods(db, QStringLiteral("C-3"), QStringLiteral("Poziomica"), QStringLiteral("3333"));
    // The trailing true is what makes this item archived; eanEntry expects a scan of its code to
    // be added all the same.
    s.archived = insertGoods(db, QStringLiteral("X-9"), QStringLiteral("Stara piła"), QStringLiteral("9999"), true);
    s.e1 = insertEmployee(db, QStringLiteral("P001"), QStringLiteral("Jan"), QStringLiteral("Kowalski"));
    s.e2 = insertEmployee(db, QStringLiteral("P002"), QStringLiteral("Anna"), QStringLiteral("Nowak"));
    // Each active item gets a DPZ line of 10, its starting stock; aQuantityStillBeingTypedIsSaved
    // saves 7 more of A and expects 17 available, i.e. 10 + 7.
    for (int g : {s.a, s.b, s.c})
        insertLine(db, dtDPZ, 1, g, 10, 1);
    return s;
}

// Reads the quantity cell of a sheet row as text through the grid's model; rows follow the order
// in which lines were added.
QString quantityAt(AppFixture &app, int row)
{
    return lineGrid(app)->model()->index(row, NewDocumentLines::colQuantity).data().toString();
}

// Reads the id cell of a sheet row, which the tests compare with QString::number of an id from
// Store.
QString goodsIdAt(AppFixture &app, int row)
{
    return lineGrid(app)->model()->index(row, NewDocumentLines::colId).data().toString();
}

// Puts a whole code into the EAN field at once and presses Return; the hand-scanner test types key
// by key instead.
void scanEan(AppFixture &app, const QString &code)
{
    auto *ean = app.find<QLineEdit>(QStringLiteral("sEdit14"));
    ean->setText(code);
    // keyClick sends both press and release, so a handler that acts on either edge of Return sees
    // it.
    QTest::keyClick(ean, Qt::Key_Return);
}
} // namespace

class NewDocumentSheetTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;
    // Replaced by every openNew, because each new AppFixture works on a new database.
    Store s;

    // A fresh program signed in on the document list, with a new document of this type open.
    void openNew(const char *button)
    {
        // A new fixture per test, so no screen mode, lines or picks carry over between tests;
        // cleanup destroys it again.
        app = std::make_unique<AppFixture>();
        app->writeEmbeddedSettings();
        QVERIFY(app->start());
        // Seeds after start, on the database of this very app, so the ids in s match its rows.
        s = buildStore(app->database());
        openDocuments(*app);
        app->click(QString::fromLatin1(button));
        // ScreenMode is a plain int, so the enum is cast before the comparison.
        QCOMPARE(app->window().ScreenMode, int(smNewDocument));
        // Messages raised while signing in and opening are dropped, so later counts see only what
        // the test itself causes.
        app->messages.clear();
    }

private slots:
    // Qt Test calls cleanup after every test function and every data row, so each run builds its
    // own app.
    void cleanup() { app.reset(); }

    // One row per opener button: the radio it must check, the window title, and whether the line
    // grid gets focus; only DRT leaves it elsewhere.
    void openers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("gridFocused");
        QTest::newRow("DPT") << "DocNowyDPT" << "rbtDPT" << "Dodawanie dokumentu przyjęcia towaru" << true;
        QTest::newRow("DWT") << "DocNowyDWT" << "rbtDWT" << "Dodawanie dokumentu wydania towaru" << true;
        QTest::newRow("DPZ") << "DocNowyDPZ" << "rbtDPZ" << "Dodawanie dokumentu zakupu towaru" << true;
        QTest::newRow("DRT") << "DocNowyDRT" << "rbtDRT" << "Dodawanie dokumentu złomowania towaru" << false;
    }

    void openers()
    {
        QFETCH(QString, button);
        QFETCH(QString, radio);
        QFETCH(QString, title);
        QFETCH(bool, gridFocused);
        // The QByteArray from toLatin1 lives until the end of this full expression, and openNew
        // turns the pointer back into a QString before returning, so the pointer is never used
        // after it dies.
        openNew(button.toLatin1().constData());
        TTMSForm3 &w = app->window();
        QCOMPARE(w.title(), title);
        QCOMPARE(w.currentSheet(), w.findChild<QWidget *>(QStringLiteral("TabSheet14")));
        // On a new sheet the type is fixed by the opener: all five radios are disabled and only
        // the one named in the row is checked; rbtDRM has no row, so it is expected unchecked
        // every time.
        for (const char *name : {"rbtDPT", "rbtDWT", "rbtDPZ", "rbtDRT", "rbtDRM"}) {
            auto *r = app->find<QRadioButton>(QString::fromLatin1(name));
            QVERIFY(!r->isEnabled());
            QCOMPARE(r->isChecked(), radio == QLatin1String(name));
        }
        // A new sheet starts with no lines and no employee.
        QCOMPARE(w.router().screens.newDocument->NewDocLineCount, 0);
        QVERIFY(w.router().screens.newDocument->NewDocEmployeeId.isEmpty());
        QCOMPARE(app->find<QToolButton>(QStringLiteral("DocTwrAnuluj"))->text(), QStringLiteral("Anuluj dodawanie"));
        // The editing buttons are shown, while the list toolbar buttons checked below are hidden.
        for (const char *name : {"DocTwrDodaj", "DocTwrDelete", "DocPracDodaj", "DocTwrAnuluj", "DocTwrZapisz"})
            QVERIFY2(app->find<QWidget>(QString::fromLatin1(name))->isVisible(), name);
        for (const char *name : {"tbDokOperacje", "tbDokPowrot", "tbDokDane"})
            QVERIFY2(!app->find<QWidget>(QString::fromLatin1(name))->isVisible(), name);
        // Every ribbon tab but the documents tab is hidden while the sheet is open.
        for (QWidget *page : {w.pgLogowanie, w.pgTowary, w.pgPracownicy, w.pgAnalizy, w.pgKonf})
            QVERIFY(!w.ribbonTabVisible(page));
        QVERIFY(w.ribbonTabVisible(w.pgDokumenty));
        QVERIFY(app->find<QLabel>(QStringLiteral("sLabel47"))->text().startsWith(QStringLiteral("Data dokumentu: ")));
        // Compares whether focus sits on the grid with the expected flag, so the DRT row checks
        // that the grid is not focused.
        QCOMPARE(w.focusWidget() == lineGrid(*app), gridFocused);
    }

    // A user whose user_dostep is 0 reaches the document list but is turned away by the opener
    // with one message, and the screen mode does not change.
    void archivedUserIsRefused()
    {
        app = std::make_unique<AppFixture>();
        app->writeEmbeddedSettings();
        QVERIFY(app->start());
        app->database().exec(QStringLiteral("INSERT INTO Users (user_kod, user_pass, user_dostep) VALUES ('ARCH', 'haslo', 0)"));
        // The user row is inserted straight into the database, so the list is reloaded before
        // signing in.
        app->window().LoadUserList();
        app->signIn(QStringLiteral("ARCH"), QStringLiteral("haslo"));
        QCOMPARE(app->window().AccessLevel, 0);
        // Switches to the documents tab through its click handler, passing the page's index in
        // pgMain.
        app->window().pgMainTabClick(app->window().pgMain->indexOf(app->window().pgDokumenty));
        QCOMPARE(app->window().ScreenMode, int(smDocumentList));
        app->messages.clear();
        app->click(QStringLiteral("DocNowyDWT"));
        QCOMPARE(app->messages.records.size(), 1);
        QCOMPARE(app->messages.records.first().text, QStringLiteral("Brak uprawnień do wykonania tej operacji."));
        QCOMPARE(app->messages.records.first().caption, QStringLiteral("Brak uprawnień."));
        QCOMPARE(app->window().ScreenMode, int(smDocumentList));
    }

    // A second pick of an item already on the sheet is refused with a warning; the lines, their
    // typed quantities and the screen mode stay as they were.
    void goodsPickRefusesAnItemAlreadyOnTheSheet()
    {
        openNew("DocNowyDWT");
        pickGoods(*app, s.a);
        pickGoods(*app, s.b);
        // Quantity 4 on A's line shows that the refused pick leaves an existing quantity untouched
        // rather than resetting it.
        typeQuantity(*app, 0, QStringLiteral("4"));
        pickGoods(*app, s.a);
        TTMSForm3 &w = app->window();
        QCOMPARE(app->messages.records.size(), 1);
        QCOMPARE(app->messages.records.first().text,
                 QStringLiteral("Wybrany towar jest już na dokumencie.\n"
                                "Wpisz nową ilość towaru, jeśli chcesz zmodyfikować pozycję dokumentu."));
        QCOMPARE(app->messages.records.first().caption, QStringLiteral("Dokument"));
        QCOMPARE(app->messages.records.first().icon, MsgIcon::Warning);
        QCOMPARE(w.router().screens.newDocument->NewDocLineCount, 2);
        QCOMPARE(w.ScreenMode, int(smNewDocument));
        // Once a pick returns to the sheet, the title is the short form, not the per-type title
        // that openers checks.
        QCOMPARE(w.title(), QStringLiteral("Dodawanie dokumentu"));
        // After the refusal the cursor lands on the quantity of A's existing line, row 0.
        QCOMPARE(lineGrid(*app)->currentIndex(), lineGrid(*app)->model()->index(0, NewDocumentLines::colQuantity));
        QCOMPARE(quantityAt(*app, 0), QStringLiteral("4"));
        // Only the quantity can be edited.
        QAbstractItemModel *m = lineGrid(*app)->model();
        // Id, code and name come from the goods item; only the quantity carries the editable flag.
        for (int c : {NewDocumentLines::colId, NewDocumentLines::colCode, NewDocumentLines::colName})
            QVERIFY(!(m->flags(m->index(0, c)) & Qt::ItemIsEditable));
        QVERIFY(m->flags(m->index(0, NewDocumentLines::colQuantity)) & Qt::ItemIsEditable);
    }

    // Picking another employee replaces the one on the sheet and leaves the goods lines alone; the
    // pick context carries the sheet's type, goods and employee to the pickers.
    void employeePickReplacesTheEmployeeAndKeepsTheLines()
    {
        openNew("DocNowyDPZ");
        TTMSForm3 &w = app->window();
        // docType stays 0 until a picker has been opened from the sheet.
        QCOMPARE(w.router().pickContext().docType, 0); // nothing asked yet
        pickGoods(*app, s.a);
        QCOMPARE(w.router().pickContext().docType, int(dtDPZ));
        pickEmployee(*app, s.e1);
        // When the employee picker opens, the context lists the goods ids already on the sheet,
        // here only A.
        QCOMPARE(w.router().pickContext().goodsIds, QList<int>{s.a});
        QCOMPARE(w.title(), QStringLiteral("Dodawanie dokumentu"));
        pickEmployee(*app, s.e2);
        QCOMPARE(app->find<QLineEdit>(QStringLiteral("Edit1"))->text(), QStringLiteral("P002"));
        QCOMPARE(app->find<QLineEdit>(QStringLiteral("Edit3"))->text(), QStringLiteral("Nowak"));
        QCOMPARE(w.router().screens.newDocument->NewDocEmployeeId, QString::number(s.e2));
        // Still one line: the employee change did not clear the sheet.
        QCOMPARE(w.router().screens.newDocument->NewDocLineCount, 1);
        pickGoods(*app, s.b);
        // A goods pick made after the change carries the new employee's id and code.
        QCOMPARE(w.router().pickContext().employeeId, s.e2);
        QCOMPARE(w.router().pickContext().employeeCode, QStringLiteral("P002"));
    }

    // On a take-back (DPT) the pickers offer only what is held: with no employee, the goods held
    // by anyone; with a line of A, only the employees who hold A.
    void pickersOfferWhatTheTakeBackMayTake()
    {
        openNew("DocNowyDPT");
        // A DWT line of -2 for e1 makes e1 the holder of A; B has only its stock line, so no one
        // holds it.
        insertLine(app->database(), dtDWT, 1, s.a, -2, s.e1);
        TTMSForm3 &w = app->window();
        // Without an employee: everything that anybody holds.
        app->click(QStringLiteral("DocTwrDodaj"));
        const int row = dm->qTowary->findRow(QStringLiteral("tow_id"), qlonglong(s.a));
        QVERIFY(row >= 0);
        QCOMPARE(dm->qTowary->findRow(QStringLiteral("tow_id"), qlonglong(s.b)), -1);
        // Selects A's row in the picker grid and calls the pick handler directly instead of
        // clicking a button.
        app->find<QTableView>(QStringLiteral("DBAdvGrid1"))->setCurrentIndex(dm->qTowary->index(row, 0));
        w.TowarWybierzClick();
        QCOMPARE(w.router().screens.newDocument->NewDocLineCount, 1);
        // With a line of A, only the employees who hold A.
        app->click(QStringLiteral("DocPracDodaj"));
        QCOMPARE(w.ScreenMode, int(smPickEmployee));
        QVERIFY(dm->ADQPrac->findRow(QStringLiteral("Id"), qlonglong(s.e1)) >= 0);
        QCOMPARE(dm->ADQPrac->findRow(QStringLiteral("Id"), qlonglong(s.e2)), -1);
    }

    // An EAN scan adds a line of quantity 1 for the item with that code; unknown codes add
    // nothing, and no scan here raises a message or changes status panel 1.
    void eanEntry()
    {
        openNew("DocNowyDWT");
        TTMSForm3 &w = app->window();
        const QString before = QStringLiteral(" tekst sprzed skanowania");
        w.setStatusPanel(1, before);
        // The spaces around the code do not stop B from being found.
        scanEan(*app, QStringLiteral("  2222 "));
        QCOMPARE(w.router().screens.newDocument->NewDocLineCount, 1);
        QCOMPARE(goodsIdAt(*app, 0), QString::number(s.b));
        QCOMPARE(quantityAt(*app, 0), QStringLiteral("1"));

        // A code of no goods item adds nothing and says nothing.
        scanEan(*app, QStringLiteral("0000"));
        QCOMPARE(w.router().screens.newDocument->NewDocLineCount, 1);

        // An archived item is not refused.
        scanEan(*app, QStringLiteral("9999"));
        QCOMPARE(w.router().screens.newDocument->NewDocLineCount, 2);
        QCOMPARE(goodsIdAt(*app, 1), QString::number(s.archived));
        QCOMPARE(quantityAt(*app, 1), QStringLiteral("1"));

        // The same item again: a second line of one piece.
        scanEan(*app, QStringLiteral("2222"));
        QCOMPARE(w.router().screens.newDocument->NewDocLineCount, 3);
        QCOMPARE(goodsIdAt(*app, 2), QString::number(s.b));
        QCOMPARE(quantityAt(*app, 2), QStringLiteral("1"));
        QCOMPARE(quantityAt(*app, 0), QStringLiteral("1"));

        // An empty text looks nothing up.
        scanEan(*app, QString());
        QCOMPARE(w.router().screens.newDocument->NewDocLineCount, 3);
        QCOMPARE(w.ScreenMode, int(smNewDocument));
        // Panel 1 still holds the text set before the first scan, so none of the scans wrote to
        // it.
        QCOMPARE(w.statusPanel(1), before);
        QVERIFY(app->messages.records.isEmpty());
        // After a found code the field keeps the code instead of being cleared.
        scanEan(*app, QStringLiteral("3333"));
        QCOMPARE(app->find<QLineEdit>(QStringLiteral("sEdit14"))->text(), QStringLiteral("3333"));
    }

    // A hand scanner types each code and Enter straight on: every scan makes its line, also the
    // scans after a code of no goods item.
    void everyScanOfAHandScannerMakesItsLine()
    {
        openNew("DocNowyDWT");
        const int k1 = insertGoods(app->database(), QStringLiteral("KL-1"), QStringLiteral("Klucz"),
                                   QStringLiteral("5901234123457"));
        const int k2 = insertGoods(app->database(), QStringLiteral("KL-2"), QStringLiteral("Kątownik"),
                                   QStringLiteral("5900000000011"));
        auto *ean = app->find<QLineEdit>(QStringLiteral("sEdit14"));
        // Five scans, of which the fourth matches no item: four lines are expected, in scan order
        // k1, k2, k1, k2.
        for (const char *code : {"5901234123457", "5900000000011", "5901234123457", "5909999999994", "5900000000011"}) {
            QTest::keyClicks(ean, QString::fromLatin1(code));
            QTest::keyClick(ean, Qt::Key_Return);
        }
        QCOMPARE(app->window().router().screens.newDocument->NewDocLineCount, 4);
        QStringList ids;
        for (int row = 0; row < 4; ++row)
            ids << goodsIdAt(*app, row);
        QCOMPARE(ids, (QStringList{QString::number(k1), QString::number(k2), QString::number(k1), QString::number(k2)}));
        // The field ends holding only the last code, so the typed codes did not pile up in it
        // across scans.
        QCOMPARE(ean->text(), QStringLiteral("5900000000011"));
        QVERIFY(app->messages.records.isEmpty());
    }

    // When two items share a code, the scan adds the one with the lower id.
    void eanSharedByTwoItemsAddsTheFirst()
    {
        openNew("DocNowyDPZ");
        const int twin = insertGoods(app->database(), QStringLiteral("B-3"), QStringLiteral("Szlifierka 2"),
                                     QStringLiteral("2222"));
        // Guards the premise: the twin must get the higher id for "first" to mean B.
        QVERIFY(twin > s.b);
        scanEan(*app, QStringLiteral("2222"));
        QCOMPARE(app->window().router().screens.newDocument->NewDocLineCount, 1);
        QCOMPARE(goodsIdAt(*app, 0), QString::number(s.b));
    }

    // Removing lines: the button warns on an empty sheet, removes the current line on a full one
    // without asking, and does nothing with no current line.
    void removingLines()
    {
        openNew("DocNowyDPZ");
        TTMSForm3 &w = app->window();
        app->click(QStringLiteral("DocTwrDelete"));
        QCOMPARE(app->messages.records.size(), 1);
        QCOMPARE(app->messages.records.first().text, QStringLiteral("Na liście nie ma towarów do usunięcia."));
        QCOMPARE(app->messages.records.first().caption, QStringLiteral("Dokument"));
        app->messages.clear();

        pickGoods(*app, s.a);
        pickGoods(*app, s.b);
        pickGoods(*app, s.c);
        QTableView *grid = lineGrid(*app);
        // Row 1 is B; removing it leaves A and C in their order.
        grid->setCurrentIndex(grid->model()->index(1, NewDocumentLines::colQuantity));
        app->click(QStringLiteral("DocTwrDelete"));
        QCOMPARE(w.router().screens.newDocument->NewDocLineCount, 2);
        QCOMPARE(goodsIdAt(*app, 0), QString::number(s.a));
        QCOMPARE(goodsIdAt(*app, 1), QString::number(s.c));
        QCOMPARE(w.statusPanel(1), QStringLiteral("Zakończono usuwanie towaru z dokumentu."));
        QVERIFY(app->messages.records.isEmpty());

        // With the cursor on no line nothing goes.
        grid->setCurrentIndex(QModelIndex());
        app->click(QStringLiteral("DocTwrDelete"));
        QCOMPARE(w.router().screens.newDocument->NewDocLineCount, 2);

        // Delete released in the grid removes the line under the cursor, without a question.
        grid->setCurrentIndex(grid->model()->index(1, NewDocumentLines::colQuantity));
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(w.router().screens.newDocument->NewDocLineCount, 1);
        QCOMPARE(goodsIdAt(*app, 0), QString::number(s.a));
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(w.router().screens.newDocument->NewDocLineCount, 0);
        QVERIFY(app->messages.records.isEmpty());
    }

    // The question is asked only when the sheet has both an employee and a line; answer 0 means no
    // answer is queued, since none is asked for.
    void droppingTheDocument_data()
    {
        QTest::addColumn<bool>("employee");
        QTest::addColumn<bool>("line");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("lines, no employee") << false << true << 0 << false << true;
        QTest::newRow("employee, no lines") << true << false << 0 << false << true;
        QTest::newRow("both, No") << true << true << int(IdNo) << true << false;
        QTest::newRow("both, Yes") << true << true << int(IdYes) << true << true;
    }

    void droppingTheDocument()
    {
        QFETCH(bool, employee);
        QFETCH(bool, line);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, dropped);
        openNew("DocNowyDWT");
        TTMSForm3 &w = app->window();
        if (employee)
            pickEmployee(*app, s.e1);
        if (line)
            pickGoods(*app, s.a);
        app->messages.clear();
        // Queues the answer the message box will return when it is shown.
        if (answer)
            app->messages.answer(answer);
        // Counts rows before cancelling; every row expects the same count afterwards, so dropping
        // writes nothing.
        const int before = rowCount(app->database());
        app->click(QStringLiteral("DocTwrAnuluj"));
        QCOMPARE(app->messages.records.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(app->messages.records.first().text, QStringLiteral("Anulować dodawanie nowego dokumentu ?"));
            QCOMPARE(app->messages.records.first().caption, QStringLiteral("Anulowanie dodawania dokumentu"));
            QCOMPARE(app->messages.records.first().buttons, MsgButtons::YesNo);
        }
        QCOMPARE(rowCount(app->database()), before);
        // A dropped sheet returns to the document list page with all ribbon tabs, its title and
        // the list buttons.
        if (dropped) {
            QCOMPARE(w.ScreenMode, int(smDocumentList));
            QCOMPARE(w.currentSheet(), w.findChild<QWidget *>(QStringLiteral("TabSheet12")));
            QVERIFY(w.allRibbonTabsVisible());
            QCOMPARE(w.title(), QStringLiteral("Lista dokumentów"));
            QVERIFY(!app->find<QWidget>(QStringLiteral("tbDokEdycja"))->isVisible());
            QVERIFY(app->find<QWidget>(QStringLiteral("DocNowyDWT"))->isVisible());
        } else {
            // Answering No keeps the sheet, its line and puts focus back on the employee box.
            QCOMPARE(w.ScreenMode, int(smNewDocument));
            QCOMPARE(w.focusWidget(), app->find<QWidget>(QStringLiteral("Edit1")));
            QCOMPARE(w.router().screens.newDocument->NewDocLineCount, 1);
        }
    }

    // Insert opens the goods picker, Ctrl+Home and Ctrl+End move between the first and last rows
    // keeping the column, and Return released in the grid saves the document.
    void gridKeys()
    {
        openNew("DocNowyDPZ");
        TTMSForm3 &w = app->window();
        pickEmployee(*app, s.e1);
        QTableView *grid = lineGrid(*app);
        // Insert opens the goods picker.
        QTest::keyClick(grid, Qt::Key_Insert);
        QCOMPARE(w.ScreenMode, int(smPickGoodsForNewDocument));
        QVERIFY(w.ribbonTabVisible(w.pgTowary));
        QVERIFY(!w.ribbonTabVisible(w.pgDokumenty));
        // The picker is already open, so this pick is made there and brings the line back to the
        // sheet.
        pickGoods(*app, s.a); // the picker is open: the pick goes on there
        QCOMPARE(w.router().screens.newDocument->NewDocLineCount, 1);
        pickGoods(*app, s.b);
        pickGoods(*app, s.c);
        grid->setCurrentIndex(grid->model()->index(2, NewDocumentLines::colQuantity));
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(grid->currentIndex(), grid->model()->index(0, NewDocumentLines::colQuantity));
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(grid->currentIndex(), grid->model()->index(2, NewDocumentLines::colQuantity));
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(grid->currentIndex(), grid->model()->index(0, NewDocumentLines::colQuantity));
        grid->setCurrentIndex(grid->model()->index(0, NewDocumentLines::colCode));
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        // Ctrl+End keeps the code column and only changes the row.
        QCOMPARE(grid->currentIndex(), grid->model()->index(2, NewDocumentLines::colCode));
        for (int row = 0; row < 2; ++row)
            typeQuantity(*app, row, QStringLiteral("2"));
        // A release whose press went elsewhere (a message box closed by it) does nothing.
        QTest::keyRelease(grid, Qt::Key_Return);
        QCOMPARE(w.ScreenMode, int(smNewDocument));
        // Enter typed into a quantity closes the cell on its press (which reaches the grid); released in the grid it saves.
        grid->setCurrentIndex(grid->model()->index(2, NewDocumentLines::colQuantity));
        // Opens the cell editor directly so the Return press goes to the editor and only the
        // release goes to the grid.
        grid->edit(grid->currentIndex());
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("2"));
        QTest::keyPress(editor, Qt::Key_Return);
        QTest::keyRelease(grid, Qt::Key_Return);
        QVERIFY2(app->messages.records.isEmpty(), qPrintable(app->messages.texts().join('|')));
        QCOMPARE(w.ScreenMode, int(smDocumentList));
        // The save is expected to write three rows with this type and number, as many as the lines
        // on the sheet.
        QCOMPARE(app->database().scalar(QStringLiteral("SELECT COUNT(*) FROM dokumenty WHERE dok_typ = 3 AND dok_numer = 2")).toInt(), 3);
    }

    // A quantity still in an open editor is committed when Save is clicked: the saved 7 plus the
    // seeded 10 make 17 available.
    void aQuantityStillBeingTypedIsSaved()
    {
        openNew("DocNowyDPZ");
        pickEmployee(*app, s.e1);
        pickGoods(*app, s.a);
        QTableView *grid = lineGrid(*app);
        grid->edit(grid->model()->index(0, NewDocumentLines::colQuantity));
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("7"));
        QTest::mouseClick(app->find<QToolButton>(QStringLiteral("DocTwrZapisz")), Qt::LeftButton);
        QVERIFY2(app->messages.records.isEmpty(), qPrintable(app->messages.texts().join('|')));
        QCOMPARE(app->window().ScreenMode, int(smDocumentList));
        QCOMPARE(available(app->database(), s.a), 17);
    }

    void escapeDrops()
    {
        openNew("DocNowyDWT");
        TTMSForm3 &w = app->window();
        // A release whose press came elsewhere does nothing; a full click of Escape on an empty
        // sheet drops it without asking.
        QTest::keyRelease(lineGrid(*app), Qt::Key_Escape); // pressed elsewhere: nothing
        QCOMPARE(w.ScreenMode, int(smNewDocument));
        QTest::keyClick(lineGrid(*app), Qt::Key_Escape);
        QCOMPARE(w.ScreenMode, int(smDocumentList));

        app->click(QStringLiteral("DocNowyDWT"));
        pickEmployee(*app, s.e1);
        pickGoods(*app, s.a);
        // With an employee and a line the drop asks first; Yes is queued, so one message is
        // recorded and the list returns.
        app->messages.answer(IdYes);
        QTest::keyClick(app->find<QLineEdit>(QStringLiteral("sEdit14")), Qt::Key_Escape);
        QCOMPARE(app->messages.records.size(), 1);
        QCOMPARE(w.ScreenMode, int(smDocumentList));

        app->click(QStringLiteral("DocNowyDWT"));
        // Reopening starts with no lines, so the dropped sheet's lines did not carry over.
        QCOMPARE(w.router().screens.newDocument->NewDocLineCount, 0);
        QTest::keyRelease(app->find<QLineEdit>(QStringLiteral("Edit1")), Qt::Key_Escape); // pressed elsewhere
        QCOMPARE(w.ScreenMode, int(smNewDocument));
        QTest::keyClick(app->find<QLineEdit>(QStringLiteral("Edit1")), Qt::Key_Escape);
        QCOMPARE(w.ScreenMode, int(smDocumentList));
    }

    // Return in the employee box opens the employee picker and switches the ribbon to the
    // employees tab.
    void employeeBoxOpensThePicker()
    {
        openNew("DocNowyDWT");
        TTMSForm3 &w = app->window();
        QTest::keyClick(app->find<QLineEdit>(QStringLiteral("Edit1")), Qt::Key_Return);
        QCOMPARE(w.ScreenMode, int(smPickEmployee));
        QVERIFY(w.ribbonTabVisible(w.pgPracownicy));
        QVERIFY(!w.ribbonTabVisible(w.pgDokumenty));
    }
};

LOMVARA_TEST_MAIN(NewDocumentSheetTest)
#include "tst_new_document_sheet.moc"
