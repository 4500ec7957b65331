// Saving a new document through the window: the whole road, the refusals, the scrapping
// document after a take-back, a failure in the middle of the inserts, quotes in texts.
#include "NewDocumentFixture.h"

#include "documents/NewDocumentSheet.h"

#include "ledger/DocumentTypes.h"
#include "goods/GoodsRemoval.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>

using namespace newdocfixture;

namespace {
// Goods A (stock 5, 2 of them lent to employee 1), B (stock 1), employees 1 and 2.
struct Store {
    int a = 0, b = 0, e1 = 0, e2 = 0;
};

// Receives 5 A and 1 B as DPZ number 1; withIssue also issues 2 A to e1 as DWT number 1, which
// leaves 3 A available and 2 held by e1, the figures the refusal rows are worked from.
Store buildStore(const db::Connection &c, bool withIssue)
{
    Store s;
    s.a = insertGoods(c, QStringLiteral("A-1"), QStringLiteral("Wiertarka"), QStringLiteral("5900000000017"));
    s.b = insertGoods(c, QStringLiteral("B-2"), QStringLiteral("Szlifierka"), QStringLiteral("5900000000024"));
    s.e1 = insertEmployee(c, QStringLiteral("P001"), QStringLiteral("Jan"), QStringLiteral("Kowalski"));
    s.e2 = insertEmployee(c, QStringLiteral("P002"), QStringLiteral("Anna"), QStringLiteral("Nowak"));
    insertLine(c, dtDPZ, 1, s.a, 5, 1);
    insertLine(c, dtDPZ, 1, s.b, 1, 1);
    if (withIssue)
        insertLine(c, dtDWT, 1, s.a, -2, s.e1);
    return s;
}
} // namespace

class NewDocumentSaveTest : public QObject {
    Q_OBJECT
private slots:
    // Drives an issue from the list button through to the saved rows, then checks the screen it
    // returns to and that a second issue gets number 2.
    void wholeRoadOfAnIssue()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const Store s = buildStore(app.database(), false);
        openDocuments(app);
        TTMSForm3 &w = app.window();
        QCOMPARE(w.ScreenMode, int(smDocumentList));

        app.click(QStringLiteral("DocNowyDWT"));
        QCOMPARE(w.ScreenMode, int(smNewDocument));
        QCOMPARE(w.title(), QStringLiteral("Dodawanie dokumentu wydania towaru"));
        QVERIFY(app.find<QRadioButton>(QStringLiteral("rbtDWT"))->isChecked());
        // While the sheet is open, only the documents ribbon tab stays visible and the editing
        // toolbar is shown; after the save all tabs come back and the toolbar hides.
        QVERIFY(!w.ribbonTabVisible(w.pgTowary));
        QVERIFY(!w.ribbonTabVisible(w.pgLogowanie));
        QVERIFY(w.ribbonTabVisible(w.pgDokumenty));
        QVERIFY(!app.find<QWidget>(QStringLiteral("tbDokEdycja"))->isHidden());

        pickEmployee(app, s.e1);
        QCOMPARE(w.ScreenMode, int(smNewDocument));
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("Edit1"))->text(), QStringLiteral("P001"));
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("Edit2"))->text(), QStringLiteral("Jan"));
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("Edit3"))->text(), QStringLiteral("Kowalski"));
        // The picked employee's id is held on the new-document screen as text; it resets to "0"
        // once the document is saved.
        QCOMPARE(w.router().screens.newDocument->NewDocEmployeeId, QString::number(s.e1));

        pickGoods(app, s.a);
        pickGoods(app, s.b);
        QCOMPARE(w.router().screens.newDocument->NewDocLineCount, 2);
        QCOMPARE(w.ScreenMode, int(smNewDocument));
        QCOMPARE(w.statusPanel(1), QStringLiteral(" Dodano towar do dokumentu"));
        typeQuantity(app, 0, QStringLiteral("3"));
        typeQuantity(app, 1, QStringLiteral("1"));
        // Bufor is unchecked so the rows get status 1; in takeBackWithScrapping the box stays
        // ticked and the status is 0.
        app.find<QCheckBox>(QStringLiteral("chbDokDodajBufor"))->setChecked(false);

        app.click(QStringLiteral("DocTwrZapisz"));
        // No message of any kind may appear; if one does, its texts are joined into the failure
        // report.
        QVERIFY2(app.messages.records.isEmpty(), qPrintable(app.messages.texts().join('|')));

        const QDate today = QDate::currentDate();
        // The full number is type, two-digit number, zero-padded month and year, so month 3 would
        // give DWT/01/03/ followed by the year.
        const QString full = QStringLiteral("DWT/01/%1/%2").arg(today.month(), 2, 10, QLatin1Char('0')).arg(today.year());
        auto q = app.database().exec(
            QStringLiteral("SELECT dok_typ, dok_typstring, dok_nrpelny, dok_numer, dok_rok, dok_miesiac, dok_dzien,"
                           " dok_datadok, dok_towid, dok_towkod, dok_townazwa, dok_ilosc, dok_pracid, dok_status,"
                           " dok_iloscold, dok_dousuniecia, dok_WprData, dok_WprUserKod, dok_ModData, dok_ModUserKod"
                           " FROM dokumenty WHERE dok_typ = 2 ORDER BY dok_id"));
        // Rows come back in dok_id order, which must follow the order of the sheet's lines; issued
        // quantities are stored as negative numbers.
        const int goods[] = {s.a, s.b};
        const int quantities[] = {-3, -1};
        for (int i = 0; i < 2; ++i) {
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 2);
            QCOMPARE(q.value(1).toString(), QStringLiteral("DWT"));
            QCOMPARE(q.value(2).toString(), full);
            QCOMPARE(q.value(3).toInt(), 1);
            QCOMPARE(q.value(4).toInt(), today.year());
            QCOMPARE(q.value(5).toInt(), today.month());
            QCOMPARE(q.value(6).toInt(), today.day());
            QCOMPARE(db::dateFromDb(q.value(7)), today);
            QCOMPARE(q.value(8).toInt(), goods[i]);
            QCOMPARE(q.value(9).toString(), i == 0 ? QStringLiteral("A-1") : QStringLiteral("B-2"));
            QCOMPARE(q.value(10).toString(), i == 0 ? QStringLiteral("Wiertarka") : QStringLiteral("Szlifierka"));
            QCOMPARE(q.value(11).toInt(), quantities[i]);
            QCOMPARE(q.value(12).toInt(), s.e1);
            // Status 1 because Bufor was unchecked; the old quantity and the deletion flag both
            // start at 0.
            QCOMPARE(q.value(13).toInt(), 1);
            QCOMPARE(q.value(14).toInt(), 0);
            QCOMPARE(q.value(15).toInt(), 0);
            QCOMPARE(db::dateFromDb(q.value(16)), today);
            // User codes are trimmed before the comparison, so any padding in the stored column
            // does not matter.
            QCOMPARE(q.value(17).toString().trimmed(), QStringLiteral("ADMIN"));
            QCOMPARE(db::dateFromDb(q.value(18)), today);
            QCOMPARE(q.value(19).toString().trimmed(), QStringLiteral("ADMIN"));
        }
        // Exactly the two lines of the sheet were written, no more.
        QVERIFY(!q.next());

        // The figures follow the new lines.
        QCOMPARE(available(app.database(), s.a), 2);
        // After 5 - 3 = 2 for A, B's single piece is gone (1 - 1) and e1 now holds the 3 A issued.
        QCOMPARE(available(app.database(), s.b), 0);
        QCOMPARE(heldBy(app.database(), s.a, s.e1), 3);

        // Back on the list, standing on the new document.
        QCOMPARE(w.ScreenMode, int(smDocumentList));
        QCOMPARE(w.statusPanel(1), QStringLiteral("Zakończono dodawanie nowego dokumentu."));
        QVERIFY(w.allRibbonTabsVisible());
        QCOMPARE(w.router().screens.newDocument->NewDocEmployeeId, QStringLiteral("0"));
        QVERIFY(app.find<QLineEdit>(QStringLiteral("Edit1"))->text().isEmpty());
        QVERIFY(app.find<QWidget>(QStringLiteral("tbDokEdycja"))->isHidden());
        QCOMPARE(w.title(), QStringLiteral("Lista dokumentów"));
        auto *list = app.find<QTableView>(QStringLiteral("DBAdvGridListaDok"));
        QVERIFY(list);
        // The list's current row must be the new document, and its Dokument column carries the
        // full number just saved.
        const int row = list->currentIndex().row();
        QVERIFY(row >= 0);
        QCOMPARE(dm->qDokumenty->value(row, QStringLiteral("Dokument")).toString(), full);

        // The next issue takes the next number; the sheet starts empty, "Bufor" as left.
        app.click(QStringLiteral("DocNowyDWT"));
        // The sheet is reset to no lines and no employee code, while the Bufor box keeps the
        // unchecked state left by the first save.
        QCOMPARE(w.router().screens.newDocument->NewDocLineCount, 0);
        QVERIFY(app.find<QLineEdit>(QStringLiteral("Edit1"))->text().isEmpty());
        QVERIFY(!app.find<QCheckBox>(QStringLiteral("chbDokDodajBufor"))->isChecked());
        pickEmployee(app, s.e2);
        pickGoods(app, s.a);
        typeQuantity(app, 0, QStringLiteral("2"));
        app.click(QStringLiteral("DocTwrZapisz"));
        // Number 2 follows the first issue, and A drops from 2 to 0.
        QCOMPARE(app.database().scalar(QStringLiteral("SELECT MAX(dok_numer) FROM dokumenty WHERE dok_typ = 2")).toInt(), 2);
        QCOMPARE(available(app.database(), s.a), 0);
    }

    // Each row sets up one sheet and the single warning its save must give; a focusRow of -1 means
    // the focus is not checked.
    void refusals_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("employee");
        // Lines: goods letter and quantity; "+" before the letter puts the line on the sheet
        // the way the collector does (a second line of an item already on the sheet).
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("focusRow");

        // Issue-type documents (DWT, DRT) and receipt-type ones (DPZ, DPT) use their own wording
        // for a bad quantity, as the rows below show.
        const QString dwtQty = QStringLiteral("Ilość wydanego towaru musi być liczbą dodatnią");
        const QString dptQty = QStringLiteral("Ilość przyjętego towaru musi być liczbą dodatnią");
        const QString bad = QStringLiteral("Błędna ilość towaru");
        // Without an employee the save stops at this message even when lines are present (next
        // row), so the employee is checked before the lines.
        QTest::newRow("no employee, no lines") << int(dtDWT) << false << QStringList{}
                                               << QStringLiteral("Proszę dodać pracownika do dokumentu.")
                                               << QStringLiteral("Nowy dokument") << -1;
        QTest::newRow("no employee, DPZ") << int(dtDPZ) << false << QStringList{QStringLiteral("B:1")}
                                          << QStringLiteral("Proszę dodać pracownika do dokumentu.")
                                          << QStringLiteral("Nowy dokument") << -1;
        QTest::newRow("no lines") << int(dtDWT) << true << QStringList{}
                                  << QStringLiteral("Nie dodano żadnego towaru do dokumentu.")
                                  << QStringLiteral("Nowy dokument") << -1;
        // A bad quantity puts the focus on its row's quantity cell: here the B line, and in the
        // next row the A line, which is the first bad one there.
        QTest::newRow("quantity 0") << int(dtDWT) << true << QStringList{QStringLiteral("A:1"), QStringLiteral("B:0")}
                                    << dwtQty << bad << 1;
        QTest::newRow("quantity -2") << int(dtDRT) << true
                                     << QStringList{QStringLiteral("A:-2"), QStringLiteral("B:0")} << dwtQty << bad << 0;
        QTest::newRow("quantity text") << int(dtDPZ) << true
                                       << QStringList{QStringLiteral("A:5"), QStringLiteral("B:abc")} << dptQty << bad
                                       << 1;
        // 1.5 is refused because a quantity must be a whole positive number.
        QTest::newRow("quantity fraction") << int(dtDPT) << true << QStringList{QStringLiteral("A:1.5")} << dptQty
                                           << bad << 0;
        // With the issue from buildStore, 3 A are available, so asking for 4 leaves the shortfall
        // of 1 named in the text; B's 1 of 1 passes.
        QTest::newRow("more than available")
            << int(dtDWT) << true << QStringList{QStringLiteral("A:4"), QStringLiteral("B:1")}
            << QStringLiteral("Nie ma tylu dostępnych towarów:\nWiertarka - jest mniej o 1 sztuk.\n"
                              "Zmniejsz ilość wydanych towarów.")
            << QStringLiteral("Brak dostępnych towarów") << -1;
        // 2 + 2 of A on two lines makes 4 against 3 available: the lines of one item are added up
        // before the stock is compared.
        QTest::newRow("two lines of one item together more than available")
            << int(dtDRT) << true << QStringList{QStringLiteral("A:2"), QStringLiteral("+A:2")}
            << QStringLiteral("Nie ma tylu dostępnych towarów:\nWiertarka - jest mniej o 1 sztuk.\n"
                              "Zmniejsz ilość wydanych towarów.")
            << QStringLiteral("Brak dostępnych towarów") << -1;
        // e1 holds 2 A, so taking back 3 is 1 too many.
        QTest::newRow("take-back of more than held")
            << int(dtDPT) << true << QStringList{QStringLiteral("A:3")}
            << QStringLiteral("Pracownikowi wydano mniej towarów:\nWiertarka - o 1 sztuk.\n"
                              "Zmniejsz ilość przyjętych towarów.")
            << QStringLiteral("Pracownikowi wydano mniej towarów") << -1;
        // e1 was never given B, so taking back 1 B is 1 over what is held, while the 1 A is within
        // the 2 held.
        QTest::newRow("take-back of an item not held")
            << int(dtDPT) << true << QStringList{QStringLiteral("A:1"), QStringLiteral("+B:1")}
            << QStringLiteral("Pracownikowi wydano mniej towarów:\nSzlifierka - o 1 sztuk.\n"
                              "Zmniejsz ilość przyjętych towarów.")
            << QStringLiteral("Pracownikowi wydano mniej towarów") << -1;
    }

    void refusals()
    {
        QFETCH(int, type);
        QFETCH(bool, employee);
        QFETCH(QStringList, lines);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(int, focusRow);

        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const Store s = buildStore(app.database(), true);
        openDocuments(app);
        TTMSForm3 &w = app.window();
        // Indexed by the document type's value: 1 DPT, 2 DWT, 3 DPZ, 4 DRT, matching the dok_typ
        // values these tests query; slot 0 is unused.
        static const char *buttons[] = {"", "DocNowyDPT", "DocNowyDWT", "DocNowyDPZ", "DocNowyDRT"};
        app.click(QString::fromLatin1(buttons[type]));
        if (employee)
            pickEmployee(app, s.e1);
        for (int i = 0; i < lines.size(); ++i) {
            // "A:5" splits into item A and quantity 5; the quantity keeps everything after the
            // first colon.
            QString item = lines.at(i).section(QLatin1Char(':'), 0, 0);
            const QString quantity = lines.at(i).section(QLatin1Char(':'), 1);
            // A "+" line is appended straight to the screen with its quantity text as given,
            // without going through the picker.
            if (item.startsWith(QLatin1Char('+'))) {
                item = item.mid(1);
                const int id = item == QLatin1String("A") ? s.a : s.b;
                w.router().screens.newDocument->AppendNewDocLine(QString::number(id), QStringLiteral("x"),
                                   item == QLatin1String("A") ? QStringLiteral("Wiertarka") : QStringLiteral("Szlifierka"),
                                   quantity);
            } else {
                pickGoods(app, item == QLatin1String("A") ? s.a : s.b);
                // Each line adds one row, so row i is the line just picked.
                typeQuantity(app, i, quantity);
            }
        }
        // The row count taken before and the cleared message log let the checks below prove that
        // the refusal wrote nothing and said exactly one thing.
        const int before = rowCount(app.database());
        app.messages.clear();
        app.click(QStringLiteral("DocTwrZapisz"));

        QCOMPARE(app.messages.records.size(), 1);
        QCOMPARE(app.messages.records.first().text, text);
        QCOMPARE(app.messages.records.first().caption, caption);
        QCOMPARE(app.messages.records.first().icon, MsgIcon::Warning);
        QCOMPARE(rowCount(app.database()), before);
        QCOMPARE(w.ScreenMode, int(smNewDocument));
        // The sheet stays open with all its lines, so the user can correct it and save again.
        QCOMPARE(w.router().screens.newDocument->NewDocLineCount, lines.size());
        if (focusRow >= 0) {
            QCOMPARE(lineGrid(app)->currentIndex().row(), focusRow);
            // The cursor lands on the quantity column of the offending row.
            QCOMPARE(lineGrid(app)->currentIndex().column(), int(NewDocumentLines::colQuantity));
        }
    }

    // Cells copied from a spreadsheet and pasted into a quantity: a block of cells is refused whole,
    // never read as its digits joined; one copied cell (a figure and its line end) is that figure.
    // Typed key by key or on the keypad, a separator or a minus stays and the save refuses the text.
    void figuresInAQuantityCell_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("stored"); // 0 when refused
        const int paste = int(FigureWay::Paste), keys = int(FigureWay::Keys), keypad = int(FigureWay::Keypad);
        // Tabs and line ends in a pasted block are shown as spaces ("5 6 7"), and the save refuses
        // that text.
        QTest::newRow("a block of cells") << "5\t6\n7" << paste << "5 6 7" << 0;
        QTest::newRow("a block with Windows line ends") << "5\t6\r\n7\r\n" << paste << "5 6 7" << 0;
        // A single cell loses its trailing line end and is stored as 7.
        QTest::newRow("one cell") << "7\r\n" << paste << "7" << 7;
        // Decimal separators and a minus are kept as typed, and the save refuses them because a
        // quantity must be a positive whole number.
        QTest::newRow("typed with the comma") << "12,5" << keys << "12,5" << 0;
        QTest::newRow("keypad's decimal point") << "12.5" << keypad << "12.5" << 0;
        QTest::newRow("typed negative") << "-5" << keys << "-5" << 0;
        QTest::newRow("typed on the keypad") << "12" << keypad << "12" << 12;
    }
    void figuresInAQuantityCell()
    {
        QFETCH(QString, pasted);
        QFETCH(int, way);
        QFETCH(QString, shown);
        QFETCH(int, stored);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const Store s = buildStore(app.database(), false);
        const int before = rowCount(app.database());
        openDocuments(app);
        app.click(QStringLiteral("DocNowyDPZ"));
        pickEmployee(app, s.e1);
        pickGoods(app, s.a);
        // The quantity cell of the only line, kept so its text can be read again after a refused
        // save.
        const QModelIndex quantity = lineGrid(app)->model()->index(0, NewDocumentLines::colQuantity);
        QLineEdit *editor = openCellEditor(lineGrid(app), quantity);
        QVERIFY(editor);
        enterFigure(editor, pasted, FigureWay(way));
        QCOMPARE(editor->text(), shown);
        app.messages.clear();
        app.click(QStringLiteral("DocTwrZapisz"));
        // A refusal must leave the table untouched and the sheet open, with the entered text still
        // in the cell.
        if (stored == 0) {
            QCOMPARE(app.messages.texts(), QStringList{QStringLiteral("Ilość przyjętego towaru musi być liczbą dodatnią")});
            QCOMPARE(rowCount(app.database()), before);
            QCOMPARE(app.window().ScreenMode, int(smNewDocument));
            QCOMPARE(quantity.data().toString(), shown);
        } else {
            QVERIFY2(app.messages.records.isEmpty(), qPrintable(app.messages.texts().join('|')));
            // Number 2 because buildStore already wrote DPZ number 1; dok_typ 3 is the receipt
            // saved here.
            QCOMPARE(app.database()
                         .scalar(QStringLiteral("SELECT dok_ilosc FROM dokumenty WHERE dok_typ = 3 AND dok_towid = :t "
                                                "AND dok_numer = 2"),
                                 {{QStringLiteral(":t"), s.a}})
                         .toInt(),
                     stored);
        }
    }

    void takeBackWithScrapping_data()
    {
        QTest::addColumn<bool>("scrap");
        QTest::newRow("Yes: DPT and DRT lines interleaved") << true;
        QTest::newRow("No: the take-back alone") << false;
    }

    // Takes back from e1 the 2 A issued in buildStore and the 1 B issued here, answering the
    // scrapping question yes or no as the data row says.
    void takeBackWithScrapping()
    {
        QFETCH(bool, scrap);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const Store s = buildStore(app.database(), true);
        // A second issue, DWT number 2, gives e1 the one B piece.
        insertLine(app.database(), dtDWT, 2, s.b, -1, s.e1);
        insertLine(app.database(), dtDRT, 7, s.a, -1, 1); // the scrapping number runs on from here
        openDocuments(app);
        TTMSForm3 &w = app.window();
        app.click(QStringLiteral("DocNowyDPT"));
        QCOMPARE(w.title(), QStringLiteral("Dodawanie dokumentu przyjęcia towaru"));
        pickEmployee(app, s.e1);
        pickGoods(app, s.a);
        pickGoods(app, s.b);
        typeQuantity(app, 0, QStringLiteral("2"));
        typeQuantity(app, 1, QStringLiteral("1"));
        // Availability before the save, to compare with afterwards: scrapping should cancel out
        // the take-back.
        const qint64 availableA = available(app.database(), s.a), availableB = available(app.database(), s.b);
        // The answer is queued before the click because the question is asked during the save.
        app.messages.answer(scrap ? IdYes : IdNo);
        app.click(QStringLiteral("DocTwrZapisz"));

        QCOMPARE(app.messages.records.size(), 1);
        QCOMPARE(app.messages.records.first().text, QStringLiteral("Czy stworzyć dokument złomowania (DRT)?"));
        QCOMPARE(app.messages.records.first().caption, QStringLiteral("Dokument złomowania"));
        QCOMPARE(app.messages.records.first().icon, MsgIcon::Question);
        QCOMPARE(app.messages.records.first().buttons, MsgButtons::YesNo);

        const QDate today = QDate::currentDate();
        const QString suffix = QStringLiteral("/%1/%2").arg(today.month(), 2, 10, QLatin1Char('0')).arg(today.year());
        auto q = app.database().exec(QStringLiteral(
            "SELECT dok_typstring, dok_nrpelny, dok_numer, dok_towid, dok_ilosc, dok_pracid, dok_status, dok_miesiac,"
            " dok_rok FROM dokumenty WHERE dok_rok = :rok ORDER BY dok_id"),
                                          {{QStringLiteral(":rok"), today.year()}});
        struct Expected { const char *letters; int goods; int quantity; };
        QList<Expected> expected;
        if (scrap)
            expected = {{"DPT", s.a, 2}, {"DRT", s.a, -2}, {"DPT", s.b, 1}, {"DRT", s.b, -1}};
        else
            expected = {{"DPT", s.a, 2}, {"DPT", s.b, 1}};
        for (const Expected &e : expected) {
            QVERIFY(q.next());
            const bool drt = QLatin1String(e.letters) == QLatin1String("DRT");
            QCOMPARE(q.value(0).toString(), QLatin1String(e.letters));
            // The take-back is DPT number 1 and the scrapping is DRT number 8, one past the 7
            // inserted above.
            QCOMPARE(q.value(1).toString(), (drt ? QStringLiteral("DRT/08") : QStringLiteral("DPT/01")) + suffix);
            QCOMPARE(q.value(2).toInt(), drt ? 8 : 1);
            QCOMPARE(q.value(3).toInt(), e.goods);
            QCOMPARE(q.value(4).toInt(), e.quantity);
            QCOMPARE(q.value(5).toInt(), s.e1);
            QCOMPARE(q.value(6).toInt(), 0); // "Bufor" ticked at start: both in the buffer
        }
        QVERIFY(!q.next());
        // After the take-back e1 holds nothing: 2 - 2 of A and 1 - 1 of B.
        QCOMPARE(heldBy(app.database(), s.a, s.e1), 0);
        QCOMPARE(heldBy(app.database(), s.b, s.e1), 0);
        if (scrap) {
            // DPT adds and DRT removes the same amount, so availability is unchanged; without the
            // DRT, A gains the 2 taken back.
            QCOMPARE(available(app.database(), s.a), availableA);
            QCOMPARE(available(app.database(), s.b), availableB);
        } else {
            QCOMPARE(available(app.database(), s.a), availableA + 2);
        }
        QCOMPARE(w.ScreenMode, int(smDocumentList));
    }

    void failureAfterTheFirstLineWritesNothing()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const Store s = buildStore(app.database(), false);
        // The second line of a document fails.
        app.database().exec(QStringLiteral(
            "CREATE TRIGGER second_line_fails BEFORE INSERT ON dokumenty "
            "WHEN (SELECT COUNT(*) FROM dokumenty WHERE dok_nrpelny = NEW.dok_nrpelny) >= 1 "
            "BEGIN SELECT RAISE(ABORT, 'awaria zapisu'); END"));
        openDocuments(app);
        TTMSForm3 &w = app.window();
        app.click(QStringLiteral("DocNowyDWT"));
        pickEmployee(app, s.e1);
        pickGoods(app, s.a);
        pickGoods(app, s.b);
        typeQuantity(app, 0, QStringLiteral("2"));
        typeQuantity(app, 1, QStringLiteral("1"));
        const int before = rowCount(app.database());
        app.messages.clear();
        // The trigger lets the first line in and aborts the second, because by then a row with the
        // same full number exists; the checks below show that the first line is undone as well.
        app.click(QStringLiteral("DocTwrZapisz"));

        QCOMPARE(app.messages.records.size(), 1);
        // The database error reaches the user as one standard error message carrying the trigger's
        // text.
        QCOMPARE(app.messages.records.first().kind, MsgKind::StandardError);
        QVERIFY2(app.messages.records.first().text.contains(QStringLiteral("awaria zapisu")),
                 qPrintable(app.messages.records.first().text));
        // The count is the same as before: the first line, already inserted, was rolled back with
        // the rest.
        QCOMPARE(rowCount(app.database()), before);
        QCOMPARE(w.ScreenMode, int(smNewDocument));
        // The sheet keeps its employee, both lines and their quantities, and stays in editing
        // mode, so the same document can be saved again.
        QCOMPARE(w.router().screens.newDocument->NewDocLineCount, 2);
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("Edit1"))->text(), QStringLiteral("P001"));
        QCOMPARE(w.router().screens.newDocument->NewDocEmployeeId, QString::number(s.e1));
        QCOMPARE(lineGrid(app)->model()->index(0, NewDocumentLines::colQuantity).data().toString(), QStringLiteral("2"));
        QVERIFY(app.find<QWidget>(QStringLiteral("tbDokEdycja"))->isVisible());

        // With the fault gone the same sheet saves, and the connection is usable again.
        app.database().exec(QStringLiteral("DROP TRIGGER second_line_fails"));
        // The retry writes exactly the two lines and returns to the list.
        app.click(QStringLiteral("DocTwrZapisz"));
        QCOMPARE(rowCount(app.database()), before + 2);
        QCOMPARE(w.ScreenMode, int(smDocumentList));
    }

    // Each scan of an EAN code is a line of one piece; the save adds up the lines of one item.
    void scannedTwiceIsCheckedAsTwo_data()
    {
        QTest::addColumn<QString>("ean");
        QTest::addColumn<QString>("refusal"); // empty: the document is written
        QTest::newRow("stock 5") << QStringLiteral("5900000000017") << QString();
        QTest::newRow("stock 1") << QStringLiteral("5900000000024")
                                 << QStringLiteral("Nie ma tylu dostępnych towarów:\nSzlifierka - jest mniej o 1 sztuk.\n"
                                                   "Zmniejsz ilość wydanych towarów.");
    }
    void scannedTwiceIsCheckedAsTwo()
    {
        QFETCH(QString, ean);
        QFETCH(QString, refusal);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const Store s = buildStore(app.database(), false);
        openDocuments(app);
        app.click(QStringLiteral("DocNowyDWT"));
        pickEmployee(app, s.e1);
        auto *edit = app.find<QLineEdit>(QStringLiteral("sEdit14"));
        // Two Returns with the same EAN give two lines rather than one line of 2, with no message
        // yet, because stock is only checked on save.
        for (int scan = 0; scan < 2; ++scan) {
            edit->setText(ean);
            QTest::keyClick(edit, Qt::Key_Return);
        }
        TTMSForm3 &w = app.window();
        QCOMPARE(w.router().screens.newDocument->NewDocLineCount, 2);
        QVERIFY(app.messages.records.isEmpty());
        // The EAN ending in 17 belongs to A (stock 5), the other to B (stock 1).
        const int goods = ean.endsWith(QLatin1String("17")) ? s.a : s.b;
        const qint64 before = available(app.database(), goods);
        app.click(QStringLiteral("DocTwrZapisz"));
        // 5 A covers 2, so the issue is written and availability drops by 2; B's 1 is 1 short, so
        // the save is refused, nothing is written and the sheet stays open.
        if (refusal.isEmpty()) {
            QVERIFY2(app.messages.records.isEmpty(), qPrintable(app.messages.texts().join('|')));
            QCOMPARE(available(app.database(), goods), before - 2);
            QCOMPARE(w.ScreenMode, int(smDocumentList));
        } else {
            QCOMPARE(app.messages.lastText(), refusal);
            QCOMPARE(available(app.database(), goods), before);
            QCOMPARE(w.ScreenMode, int(smNewDocument));
        }
    }

    void quotesAreStoredVerbatim()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const db::Connection &c = app.database();
        // Apostrophes and a double quote in the code, name and EAN, and an apostrophe in the
        // employee's data, must pass through lookup and save unchanged.
        const int g = insertGoods(c, QStringLiteral("K'01"), QStringLiteral("Klucz 'płaski' 13\""),
                                  QStringLiteral("59'01"));
        const int e = insertEmployee(c, QStringLiteral("O'B"), QStringLiteral("Seán"), QStringLiteral("O'Brien"));
        // Receives 4 and issues 3 to the employee, who then holds 3.
        insertLine(c, dtDPZ, 1, g, 4, 1);
        insertLine(c, dtDWT, 1, g, -3, e);
        openDocuments(app);
        app.click(QStringLiteral("DocNowyDPT"));
        pickEmployee(app, e);
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("Edit3"))->text(), QStringLiteral("O'Brien"));
        auto *ean = app.find<QLineEdit>(QStringLiteral("sEdit14"));
        // Scanning an EAN that contains an apostrophe must still find the item.
        ean->setText(QStringLiteral("59'01"));
        QTest::keyClick(ean, Qt::Key_Return);
        QCOMPARE(app.window().router().screens.newDocument->NewDocLineCount, 1);
        typeQuantity(app, 0, QStringLiteral("3"));
        // A take-back asks about scrapping; answering No writes the DPT alone.
        app.messages.answer(IdNo);
        app.click(QStringLiteral("DocTwrZapisz"));
        QCOMPARE(app.window().ScreenMode, int(smDocumentList));
        auto q = c.exec(QStringLiteral("SELECT dok_towkod, dok_townazwa, dok_ilosc FROM dokumenty WHERE dok_typ = 1"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("K'01"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("Klucz 'płaski' 13\""));
        QCOMPARE(q.value(2).toInt(), 3);
        // Ends the open query before heldBy queries the same connection.
        q.finish();
        // All 3 were taken back, so nothing is held.
        QCOMPARE(heldBy(c, g, e), 0);
    }

    // Goods of the sheet deleted at another workstation before "Zapisz": the save names them and writes nothing.
    void goodsDeletedElsewhere_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("deleted");
        QTest::addColumn<QString>("text");
        // One deleted item is named in the singular form; two are listed together in the plural
        // form.
        QTest::newRow("receipt, one of two items")
            << int(dtDPZ) << QStringList{"Młotek"}
            << "Towar „Młotek” wybrany na dokumencie został usunięty z bazy.\nDokument nie został zapisany.";
        QTest::newRow("receipt, both items")
            << int(dtDPZ) << QStringList{"Młotek", "Klucz"}
            << "Towary „Młotek”, „Klucz” wybrane na dokumencie zostały usunięte z bazy.\n"
               "Dokument nie został zapisany.";
    }
    void goodsDeletedElsewhere()
    {
        QFETCH(int, type);
        QFETCH(QStringList, deleted);
        QFETCH(QString, text);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const db::Connection &c = app.database();
        const Store s = buildStore(c, false);
        // New items without any document line yet: nothing stops their deletion.
        const int hammer = insertGoods(c, QStringLiteral("M-3"), QStringLiteral("Młotek"), QString());
        const int wrench = insertGoods(c, QStringLiteral("K-4"), QStringLiteral("Klucz"), QString());
        openDocuments(app);
        static const char *buttons[] = {"", "DocNowyDPT", "DocNowyDWT", "DocNowyDPZ", "DocNowyDRT"};
        app.click(QString::fromLatin1(buttons[type]));
        pickEmployee(app, s.e1);
        pickGoods(app, hammer);
        pickGoods(app, wrench);
        typeQuantity(app, 0, QStringLiteral("3"));
        typeQuantity(app, 1, QStringLiteral("2"));

        // A separate connection removes the items after they were picked, as another workstation
        // would; an empty string in return means the removal went through.
        db::Connection other(QStringLiteral("otherWorkstation"));
        other.setParams(c.params());
        other.open();
        for (const QString &name : deleted)
            QCOMPARE(GoodsRemoval::remove(other, name == QStringLiteral("Młotek") ? hammer : wrench), QString());

        const int before = rowCount(c);
        app.messages.clear();
        // The save must notice the missing goods by itself, name them under the Nowy dokument
        // caption, write nothing and keep both lines on the open sheet.
        app.click(QStringLiteral("DocTwrZapisz"));
        QCOMPARE(app.messages.texts(), QStringList{text});
        QCOMPARE(app.messages.records.first().caption, QStringLiteral("Nowy dokument"));
        QCOMPARE(rowCount(c), before);
        QCOMPARE(app.window().ScreenMode, int(smNewDocument));
        QCOMPARE(app.window().router().screens.newDocument->NewDocLineCount, 2);
    }
};

LOMVARA_TEST_MAIN(NewDocumentSaveTest)
#include "tst_new_document_save.moc"
