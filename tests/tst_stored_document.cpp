// Viewing and editing a stored document through the main window: the opening from the
// document list, the quantity edit with its rules, adding and removing lines, the change
// test, the commit and the undo, and what a failure inside a commit leaves behind.
#include "TestBase.h"

#include "ledger/DocumentTypes.h"
#include "documents/DocumentCancel.h"
#include "documents/NewDocumentSave.h"
#include "documents/StoredDocumentPage.h"
#include "RecordingPrinter.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <memory>

namespace {

// One row of the dokumenty table, cut down to the five columns the tests compare. The field order
// matches both the SELECT in linesOf and the brace lists in the expectations, so {hammer, 5, 3, 0,
// 0} reads as goods hammer, quantity 5, kept old quantity 3, edit state 0 and status 0.
struct StoredLine {
    int goodsId = 0;
    int quantity = 0;
    // Holds dok_iloscold. In these tests it is nonzero while a quantity change is pending and
    // keeps the quantity the line had when the edit began. A commit or an undo puts it back to 0.
    int oldQuantity = 0;
    // Holds dok_dousuniecia. The tests show 1 on a removed line that is still waiting for the
    // commit, 2 on a line added during the edit, and 0 on a settled line.
    int editState = 0;
    // Holds dok_status, compared against docBuffer and docApproved. An approval writes 1, and the
    // tests compare 1 with docApproved.
    int status = 0;
    // Compares all five fields, so QCOMPARE on whole QList<StoredLine> values fails on any
    // difference in any column.
    bool operator==(const StoredLine &o) const
    {
        return goodsId == o.goodsId && quantity == o.quantity && oldQuantity == o.oldQuantity &&
               editState == o.editState && status == o.status;
    }
};

// QTest finds this overload through the argument's namespace and uses it to print both sides of a
// failed QCOMPARE. QTest frees the returned buffer with delete[], which is why the text is copied
// with qstrdup.
char *toString(const StoredLine &l)
{
    return qstrdup(QStringLiteral("{towar %1, ilość %2, stara %3, stan %4, status %5}")
                       .arg(l.goodsId)
                       .arg(l.quantity)
                       .arg(l.oldQuantity)
                       .arg(l.editState)
                       .arg(l.status)
                       .toUtf8()
                       .constData());
}

// The default document date for addDocument and the date lineOf puts into a QuantityLine. Stock is
// placed before or after it with addDays to test date-bound availability.
const QDate documentDay(2024, 3, 15);

// Each test builds its own fixture, so every test starts from a fresh application and database.
// The constructor writes settings, starts the program, signs in as administrator, then seeds one
// employee and two goods items.
class StoredDocumentFixture : public AppFixture {
public:
    StoredDocumentFixture()
    {
        writeEmbeddedSettings();
        start();
        signInAdmin();
        // The fixture's default employee. addDocument puts it on every line unless another
        // employee is passed.
        employeeId = addEmployee(QStringLiteral("P001"), QStringLiteral("Jan"), QStringLiteral("Kowalski"));
        hammer = addGoods(QStringLiteral("MLT-1"), QStringLiteral("Młotek"));
        drill = addGoods(QStringLiteral("WRT-2"), QStringLiteral("Wiertarka"));
    }

    TTMSForm3 &w() const { return window(); }
    // Looks the page up by object name on each call, so callers get whatever page the window holds
    // now.
    StoredDocumentPage *page() const { return w().findChild<StoredDocumentPage *>(QStringLiteral("StoredDocumentPage")); }
    // The grid that shows the opened document's lines.
    QTableView *lineGrid() const { return find<QTableView>(QStringLiteral("DBAdvGrid5")); }

    // Returns the new id by reading MAX(prc_id), which assumes the inserted row got the highest
    // id. The employee is added as not archived.
    int addEmployee(const QString &code, const QString &firstName, const QString &surname)
    {
        database().exec(QStringLiteral("INSERT INTO pracownicy (prc_kod, prc_Imie, prc_nazwisko, prc_Archiwum) "
                                       "VALUES (:kod, :imie, :nazwisko, 0)"),
                        {{":kod", code}, {":imie", firstName}, {":nazwisko", surname}});
        return database().scalar(QStringLiteral("SELECT MAX(prc_id) FROM pracownicy")).toInt();
    }

    // Like addEmployee: the goods item is inserted as not archived and its id is read back as the
    // highest tow_id.
    int addGoods(const QString &code, const QString &name)
    {
        database().exec(QStringLiteral("INSERT INTO towary (tow_kod, tow_nazwa, tow_archiwum) VALUES (:kod, :nazwa, 0)"),
                        {{":kod", code}, {":nazwa", name}});
        return database().scalar(QStringLiteral("SELECT MAX(tow_id) FROM towary")).toInt();
    }

    // Writes a document as the new-document save does: one row per line, number next of its type.
    QString addDocument(int type, int status, const QList<std::pair<int, int>> &lines, const QDate &date = documentDay,
                        int employee = 0)
    {
        // The next number of this type is the highest dok_numer among rows whose status is not -1,
        // plus one. COALESCE gives 1 when there are none, so the first issue in opensForEditing
        // gets number 1. Rows at -1 do not hold a number, and replaceElsewhere relies on this.
        const int number =
            database()
                .scalar(QStringLiteral("SELECT COALESCE(MAX(dok_numer) + 1, 1) FROM dokumenty WHERE dok_typ = :t "
                                       "AND dok_status <> -1"),
                        {{":t", type}})
                .toInt();
        // The full number is derived from type, number, month and year. Two documents of one type
        // and number therefore share it only when they fall in the same month.
        const QString full = DocumentTypes::fullNumber(type, number, date.month(), date.year());
        // Each pair writes one row, and every row repeats the same header columns. An empty list
        // writes nothing, but the full number is still computed and returned.
        for (const auto &[goodsId, quantity] : lines)
            database().exec(
                QStringLiteral("INSERT INTO dokumenty (dok_typ, dok_typstring, dok_nrpelny, dok_numer, dok_rok, "
                               "dok_miesiac, dok_dzien, dok_datadok, dok_towid, dok_towkod, dok_townazwa, dok_ilosc, "
                               "dok_pracid, dok_status, dok_iloscold, dok_dousuniecia, dok_WprData, dok_WprUserKod, "
                               "dok_ModData, dok_ModUserKod) "
                               "VALUES (:typ, :ts, :nr, :numer, :rok, :mies, :dzien, :data, :tow, "
                               "(SELECT tow_kod FROM towary WHERE tow_id = :tow2), "
                               "(SELECT tow_nazwa FROM towary WHERE tow_id = :tow3), :ilosc, :prac, :status, 0, 0, "
                               ":data2, 'JANEK', :data3, 'JANEK')"),
                {{":typ", type},
                 {":ts", DocumentTypes::letters(type)},
                 {":nr", full},
                 {":numer", number},
                 {":rok", date.year()},
                 {":mies", date.month()},
                 {":dzien", date.day()},
                 {":data", database().dateValue(date)},
                 {":tow", goodsId},
                 {":tow2", goodsId},
                 {":tow3", goodsId},
                 {":ilosc", quantity},
                 {":prac", employee ? employee : employeeId},
                 {":status", status},
                 {":data2", database().dateValue(date)},
                 {":data3", database().dateValue(date)}});
        // The full number is the key every other helper uses to find the document's rows.
        return full;
    }

    // Chooses the document on the list and presses "Edytuj"/"Podgląd".
    void open(const QString &fullNumber)
    {
        // Selects the row on a freshly opened list, then presses the list's edit button.
        chooseOnList(fullNumber);
        click(QStringLiteral("DocEdit"));
    }

    void chooseOnList(const QString &fullNumber)
    {
        // Opening the list first re-reads qDokumenty, so rows written directly into the database
        // are present before the search.
        w().OpenDocumentList();
        auto *list = find<QTableView>(QStringLiteral("DBAdvGridListaDok"));
        const int row = data().qDokumenty->findRow(QStringLiteral("Dokument"), fullNumber);
        // QVERIFY2 returns from this helper only, so the calling test keeps running after a miss;
        // the failure is still recorded.
        QVERIFY2(row >= 0, qPrintable(fullNumber));
        // Column 1 is used because setCurrentIndex needs a real cell to select the row.
        list->setCurrentIndex(data().qDokumenty->index(row, 1));
    }

    // Finds the column by its name, "Ilość", in the query's record, so the index follows the query
    // whatever its column order.
    int quantityColumn() const { return data().ADQuery6->record().indexOf(QStringLiteral("Ilość")); }
    int gridRows() const { return lineGrid()->model()->rowCount(); }
    // Reads the value shown in the grid, not the stored row. The tests compare the two to check
    // that the grid and the table agree.
    int gridQuantity(int row) const { return lineGrid()->model()->index(row, quantityColumn()).data().toInt(); }

    // Types a text into the quantity cell of a grid row and ends the typing with Enter.
    void typeQuantity(int row, const QString &text)
    {
        // Goes through the real grid editor, so the page's own handling of the end of an edit runs
        // as it does for a user.
        QTableView *grid = lineGrid();
        const QModelIndex cell = grid->model()->index(row, quantityColumn());
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        QVERIFY2(editor, "the quantity cell takes no typing");
        // Selecting all first makes the typed text replace the old quantity instead of being added
        // to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The end of the edit is handled through events. settle lets that handling run before the
        // checks below.
        settle();
        // After Enter the page must no longer count itself as editing a cell; otherwise later
        // commands would be ignored, as commandsWaitForTheCellBeingTyped shows.
        QVERIFY(!page()->lineSetEditing());
    }

    // Five rounds of processEvents, so events posted while handling earlier events are also
    // delivered before the test goes on.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // Chooses a goods item on the goods list opened by "Dodaj towar" and presses "Wybierz".
    void pickGoods(int goodsId)
    {
        // Pressing "Dodaj towar" must switch to the goods list sheet. The two checks stop the
        // helper if it does not.
        click(QStringLiteral("DocTwrDodajMini"));
        QCOMPARE(w().ScreenMode, 105);
        QCOMPARE(w().currentSheet(), w().findChild<QWidget *>(QStringLiteral("stsTowLista")));
        auto *goodsGrid = find<QTableView>(QStringLiteral("DBAdvGrid1"));
        // Finds the goods row by tow_id in qTowary. A goods item the list does not offer fails the
        // helper before "Wybierz" is pressed.
        const int row = data().qTowary->findRow(QStringLiteral("tow_id"), goodsId);
        QVERIFY2(row >= 0, "the goods item is not offered");
        goodsGrid->setCurrentIndex(data().qTowary->index(row, 1));
        click(QStringLiteral("TowarWybierz"));
    }

    // Reads every row with this full number, whatever its status, in dok_id order, which is the
    // order of insertion. Cancelled rows and rows of a later document with the same full number
    // are included.
    QList<StoredLine> linesOf(const QString &fullNumber) const
    {
        QList<StoredLine> out;
        auto q = database().exec(QStringLiteral("SELECT dok_towid, dok_ilosc, dok_iloscold, dok_dousuniecia, "
                                                     "dok_status FROM dokumenty WHERE dok_nrpelny = :n ORDER BY dok_id"),
                                      {{":n", fullNumber}});
        while (q.next())
            out << StoredLine{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                              q.value(4).toInt()};
        return out;
    }

    // A buffered receipt with these lines (goods id, quantity), opened for editing.
    QString openReceipt(const QList<std::pair<int, int>> &lines)
    {
        const QString doc = addDocument(dtDPZ, docBuffer, lines);
        open(doc);
        return doc;
    }

    // A buffered receipt of 3 hammers and 4 drills, opened for editing, and a wrench that is not on it.
    struct OpenedReceipt {
        QString doc;
        DocumentKey key;
        int wrench = 0;
    };
    // The wrench is created before the receipt, so it exists in the goods list but not on the
    // document. The document key is taken from the opened page's header.
    OpenedReceipt openHammersAndDrills()
    {
        OpenedReceipt r;
        r.wrench = addGoods(QStringLiteral("KL-3"), QStringLiteral("Klucz"));
        r.doc = openReceipt({{hammer, 3}, {drill, 4}});
        r.key = page()->header().key;
        return r;
    }

    // Answers the next question and presses a button of the sheet.
    void press(const QString &button, int answer)
    {
        messages.answer(answer);
        click(button);
    }

    // A line of the document as the other workstation's sheet would change it.
    QuantityLine lineOf(const QString &fullNumber, int goodsId) const
    {
        // Only the live row of that goods item is taken; rows at status -1 are skipped.
        const int lineId = database()
                               .scalar(QStringLiteral("SELECT dok_id FROM dokumenty WHERE dok_nrpelny = :n "
                                                      "AND dok_towid = :t AND dok_status <> -1"),
                                       {{":n", fullNumber}, {":t", goodsId}})
                               .toInt();
        // The employee, date and type letters are fixed to the fixture employee, documentDay and
        // "DPZ". It therefore describes only receipts written with these defaults.
        return {lineId, goodsId, employeeId, database().dateValue(documentDay), QStringLiteral("DPZ")};
    }

    // Every row of a full number, cancelled ones too, with all its columns as they stand.
    QList<QVariantList> rowsOf(const QString &fullNumber) const
    {
        QList<QVariantList> out;
        auto q = database().exec(QStringLiteral("SELECT * FROM dokumenty WHERE dok_nrpelny = :n ORDER BY dok_id"),
                                 {{":n", fullNumber}});
        while (q.next()) {
            QVariantList row;
            for (int c = 0; c < q.record().count(); ++c)
                row << q.value(c);
            out << row;
        }
        return out;
    }

    // The dok_id of the list row that shows the document, as the list was last read.
    int listedFirstLine(const QString &fullNumber) const
    {
        const int row = data().qDokumenty->findRow(QStringLiteral("Dokument"), fullNumber);
        return row < 0 ? 0 : data().qDokumenty->value(row, QStringLiteral("IdPierwszejPozycji")).toInt();
    }

    // Another workstation cancels the document (the highest of its type) and saves a new issue of
    // the goods item to another employee, which takes the same number and full number.
    void replaceElsewhere(const db::Connection &other, const QString &fullNumber, int goodsId)
    {
        // Takes the highest number under this full number, which is the number of the document
        // being replaced.
        const int number = database()
                               .scalar(QStringLiteral("SELECT MAX(dok_numer) FROM dokumenty WHERE dok_nrpelny = :n"),
                                       {{":n", fullNumber}})
                               .toInt();
        // The type comes from the first three letters of the full number, the same letters
        // DocumentTypes::letters writes into it.
        const int type = DocumentTypes::fromLetters(fullNumber.left(3));
        // The cancellation must succeed without a refusal. Once it does, the document's rows leave
        // the numbering, so the next save of this type reuses the number.
        QCOMPARE(cancelDocument(other, {type, number, fullNumber}, QStringLiteral("EWA"),
                                QDateTime::currentDateTime())
                     .refusal.has_value(),
                 false);
        // A second employee receives the new issue, so the new rows differ from the cancelled ones
        // in dok_pracid.
        const int ewa = addEmployee(QStringLiteral("P002"), QStringLiteral("Ewa"), QStringLiteral("Nowak"));
        NewDocumentData next;
        next.type = type;
        next.employeeId = QString::number(ewa);
        next.employeeCode = QStringLiteral("P002");
        // One line of one hammer, given as text fields the way the new-document sheet passes them.
        next.lines = {{QString::number(goodsId), QStringLiteral("MLT-1"), QStringLiteral("Młotek"), QStringLiteral("1")}};
        next.buffer = true;
        next.documentDate = QDate::currentDate();
        next.userCode = QStringLiteral("EWA");
        const NewDocumentOutcome saved = NewDocumentSave::save(other, next);
        QVERIFY2(saved.written, qPrintable(saved.refusal));
        // Proves that the new document really took over the full number before the test acts on
        // the old one.
        QCOMPARE(saved.fullNumber, fullNumber);
    }

    int employeeId = 0;
    int hammer = 0, drill = 0; // two goods items of the store
};

} // namespace

// Each slot is one test; a slot ending in _data supplies the rows for the slot of the same name
// without the suffix.
class TestStoredDocument : public QObject {
    Q_OBJECT
private slots:
    void opensForEditing();
    void viewingOnly_data();
    void viewingOnly();
    void missingLinesFileKeepsTheList();
    void failedLinesStatementKeepsTheList();
    void documentGoneMeanwhileIsNotOpened();
    void documentApprovedMeanwhileOpensForViewing();
    void archivedUserIsRefused();
    void quantityEdits_data();
    void quantityEdits();
    void changeTwiceThenUndoRestoresTheOriginal();
    void changeTwiceThenCommitKeepsTheLastValue();
    void typingOnTheGridReplacesTheQuantity();
    void sameQuantityOnTwoLinesIsStoredOnBoth();
    void sameQuantityAfterReopeningIsStored();
    void addThenUndoRemovesTheLine();
    void addedLineTakesTheDocumentStatus();
    void duplicateGoodsAreRefused();
    void removeThenCommitDeletesTheLine();
    void removeThenUndoBringsTheLineBack();
    void removingAnAddedLineLeavesNothingForTheUndo();
    void undoSettlesMarksThatLookUnchanged();
    void untickingBufferAloneApprovesEveryLine();
    void commitWithoutChangeAsksNothing();
    void commandsWaitForTheCellBeingTyped();
    void failureInsideCommitLeavesTheDocumentAsItWas();
    void leavingByBackCommandSettlesThePendingEdit();
    void escapeOnAButtonIsAnulujEdycje_data();
    void escapeOnAButtonIsAnulujEdycje();
    void documentLostElsewhereIsNeverWritten_data();
    void documentLostElsewhereIsNeverWritten();
    void approvalCoversOnlyTheLinesRead_data();
    void approvalCoversOnlyTheLinesRead();
    void pendingEditsBelongToTheirWorkstation();
    void documentEditedElsewhereIsNotOpened_data();
    void documentEditedElsewhereIsNotOpened();
    void editLeftByAProgramThatEndedCanBeTakenOver();
    void documentReplacedElsewhereIsNeverTouched_data();
    void documentReplacedElsewhereIsNeverTouched();
    void commitDeletingTheFirstLineKeepsItsDocument();
    void editTakenOverAndSettledElsewhereIsNotSaved_data();
    void editTakenOverAndSettledElsewhereIsNotSaved();
    void figuresInTheQuantityCell_data();
    void figuresInTheQuantityCell();
};

// Opens a buffered issue for editing and checks everything the sheet shows and the state the page
// keeps.
void TestStoredDocument::opensForEditing()
{
    StoredDocumentFixture app;
    TTMSForm3 &w = app.w();
    const int hammer = app.hammer, drill = app.drill;
    // A receipt five days earlier gives 10 of each item in stock, so the issue's lines are valid.
    app.addDocument(dtDPZ, docApproved, {{hammer, 10}, {drill, 10}}, documentDay.addDays(-5));
    const QString doc = app.addDocument(dtDWT, docBuffer, {{hammer, -2}, {drill, -1}});
    app.open(doc);

    StoredDocumentPage *page = app.page();
    QCOMPARE(w.ScreenMode, 105);
    QCOMPARE(w.currentSheet(), w.findChild<QWidget *>(QStringLiteral("stsDokPodglEdycja")));
    QCOMPARE(w.title(), QStringLiteral("Edycja dokumentu"));
    QVERIFY(page->openedForEditing());
    // The page keeps the opened document's type and number as text; the first issue written gets
    // number "1".
    QCOMPARE(w.router().screens.storedDocument->OpenDocType, QStringLiteral("2"));
    QCOMPARE(w.router().screens.storedDocument->OpenDocNumber, QStringLiteral("1"));
    QCOMPARE(app.find<QLabel>(QStringLiteral("sLabel42"))->text(), doc);
    // Year first, as the sheet shows it, with the separator of the Polish date.
    QCOMPARE(app.find<QLabel>(QStringLiteral("sLabel43"))->text(), QStringLiteral("2024.03.15"));
    QCOMPARE(app.find<QLineEdit>(QStringLiteral("sEdit8"))->text(), QStringLiteral("P001"));
    QCOMPARE(app.find<QLineEdit>(QStringLiteral("sEdit9"))->text(), QStringLiteral("Jan"));
    QCOMPARE(app.find<QLineEdit>(QStringLiteral("sEdit10"))->text(), QStringLiteral("Kowalski"));
    QVERIFY(app.find<QCheckBox>(QStringLiteral("sCheckBox2"))->isChecked());
    QVERIFY(app.find<QCheckBox>(QStringLiteral("sCheckBox2"))->isEnabled());
    QCOMPARE(app.find<QLabel>(QStringLiteral("Label30"))->text(), QStringLiteral("JANEK"));
    QCOMPARE(app.find<QLabel>(QStringLiteral("Label31"))->text(), QStringLiteral("2024.03.15"));
    QVERIFY(app.find<QWidget>(QStringLiteral("rbtDWT")) &&
            app.find<QAbstractButton>(QStringLiteral("rbtDWT"))->isChecked());
    // The lines in their order, only code, name and quantity shown.
    QCOMPARE(app.gridRows(), 2);
    QCOMPARE(app.gridQuantity(0), -2);
    QCOMPARE(app.gridQuantity(1), -1);
    // Counts the columns not hidden in the line grid. Only three are expected: code, name and
    // quantity.
    int shown = 0;
    for (int c = 0; c < app.lineGrid()->model()->columnCount(); ++c)
        shown += app.lineGrid()->isColumnHidden(c) ? 0 : 1;
    QCOMPARE(shown, 3);
    // After opening, the cursor stands on the first line's quantity cell.
    // typingOnTheGridReplacesTheQuantity relies on this.
    QCOMPARE(app.lineGrid()->currentIndex().row(), 0);
    QCOMPARE(app.lineGrid()->currentIndex().column(), app.quantityColumn());
    // Ctrl+End and Ctrl+Home move the cursor to the last and first line.
    QTest::keyClick(app.lineGrid(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(app.lineGrid()->currentIndex().row(), 1);
    QTest::keyClick(app.lineGrid(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(app.lineGrid()->currentIndex().row(), 0);
    // Snapshot: placeholder, then each line.
    QCOMPARE(w.router().screens.storedDocument->OpenDocument.InBuffer, true);
    // The snapshot vectors start with one placeholder entry, so entry i+1 belongs to grid row i.
    QCOMPARE(w.router().screens.storedDocument->OpenDocument.GoodsIds, (QVector<int>{-1, hammer, drill}));
    QCOMPARE(w.router().screens.storedDocument->OpenDocument.Quantities, (QVector<int>{-1000000, -2, -1}));
    // Only the documents page, with the edit bar; the list's bars are gone.
    for (QWidget *p : {w.pgLogowanie, w.pgTowary, w.pgPracownicy, w.pgAnalizy, w.pgKonf})
        QVERIFY(!w.ribbonTabVisible(p));
    QVERIFY(app.find<QWidget>(QStringLiteral("tbDokEdycja"))->isVisibleTo(&w));
    QVERIFY(!app.find<QWidget>(QStringLiteral("tbDokOperacje"))->isVisibleTo(&w));
    QVERIFY(!app.find<QWidget>(QStringLiteral("tbDokPowrot"))->isVisibleTo(&w));
    QVERIFY(!app.find<QWidget>(QStringLiteral("DocPracDodaj"))->isVisibleTo(&w));
    QCOMPARE(app.find<QAbstractButton>(QStringLiteral("DocTwrAnuluj"))->text(), QStringLiteral("Anuluj edycję"));
    for (const char *mini : {"DocTwrDodajMini", "DocTwrDeleteMini", "DocTwrZapiszMini", "DocTwrAnulujMini"})
        QVERIFY(app.find<QWidget>(QString::fromLatin1(mini))->isVisibleTo(&w));
    // Opening a valid document asks nothing.
    QVERIFY(app.messages.records.isEmpty());
}

// The type/status pairs that open only for viewing, and whether a kept old quantity is present.
void TestStoredDocument::viewingOnly_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("pendingMark"); // a kept quantity left on the line by an edit elsewhere
    QTest::newRow("approved issue") << int(dtDWT) << int(docApproved) << false;
    QTest::newRow("stock difference in the buffer") << int(dtDRM) << int(docBuffer) << false;
    QTest::newRow("approved issue with a pending mark") << int(dtDWT) << int(docApproved) << true;
}

// A document that may not be edited opens read-only. Leaving it, by button or Esc, returns to the
// list and writes nothing.
void TestStoredDocument::viewingOnly()
{
    QFETCH(int, type);
    QFETCH(int, status);
    QFETCH(bool, pendingMark);
    StoredDocumentFixture app;
    TTMSForm3 &w = app.w();
    const int hammer = app.hammer;
    app.addDocument(dtDPZ, docApproved, {{hammer, 10}}, documentDay.addDays(-5));
    const QString doc = app.addDocument(type, status, {{hammer, -2}});
    // The mark sets every row's kept quantity to -3. With it present, the viewed document must
    // still come back unchanged.
    if (pendingMark)
        app.database().exec(QStringLiteral("UPDATE dokumenty SET dok_iloscold = -3 WHERE dok_nrpelny = :n"),
                            {{":n", doc}});
    // Snapshot taken before opening. Leaving must leave exactly these rows.
    const QList<StoredLine> before = app.linesOf(doc);
    app.open(doc);

    StoredDocumentPage *page = app.page();
    QCOMPARE(w.ScreenMode, 105);
    QCOMPARE(w.title(), QStringLiteral("Podgląd dokumentu"));
    QVERIFY(!page->openedForEditing());
    QVERIFY(!app.find<QCheckBox>(QStringLiteral("sCheckBox2"))->isEnabled());
    QCOMPARE(app.find<QCheckBox>(QStringLiteral("sCheckBox2"))->isChecked(), status == docBuffer);
    QCOMPARE(w.router().screens.storedDocument->OpenDocument.InBuffer, status == docBuffer);
    const QModelIndex cell = app.lineGrid()->model()->index(0, app.quantityColumn());
    // The quantity cell is not editable, and asking the grid to edit it opens no editor.
    QVERIFY(!(app.lineGrid()->model()->flags(cell) & Qt::ItemIsEditable));
    app.lineGrid()->edit(cell);
    QVERIFY(!app.lineGrid()->viewport()->findChild<QLineEdit *>());
    QVERIFY(!app.find<QWidget>(QStringLiteral("tbDokEdycja"))->isVisibleTo(&w));
    QVERIFY(app.find<QWidget>(QStringLiteral("tbDokPowrot"))->isVisibleTo(&w));
    for (const char *mini : {"DocTwrDodajMini", "DocTwrDeleteMini", "DocTwrZapiszMini"})
        QVERIFY(!app.find<QWidget>(QString::fromLatin1(mini))->isVisibleTo(&w));
    QVERIFY(app.find<QWidget>(QStringLiteral("DocTwrAnulujMini"))->isVisibleTo(&w));

    // "Anuluj edycję" returns to the list without a question and writes nothing.
    app.click(QStringLiteral("DocTwrAnulujMini"));
    QCOMPARE(w.ScreenMode, 100);
    QCOMPARE(w.title(), QStringLiteral("Lista dokumentów"));
    QVERIFY(app.messages.records.isEmpty());
    QCOMPARE(app.linesOf(doc), before);
    // Leaving the sheet shows all ribbon tabs again; opensForEditing shows they are hidden while a
    // document is open.
    QVERIFY(w.allRibbonTabsVisible());

    // Esc on the grid of a viewed document goes back to the list as well.
    app.open(doc);
    QCOMPARE(w.ScreenMode, 105);
    QTest::keyClick(app.lineGrid(), Qt::Key_Escape);
    QCOMPARE(w.ScreenMode, 100);
    // So does Esc released on the sheet's "Anuluj edycję".
    app.open(doc);
    QTest::keyClick(app.find<QWidget>(QStringLiteral("DocTwrAnulujMini")), Qt::Key_Escape);
    QCOMPARE(w.ScreenMode, 100);
    QVERIFY(app.messages.records.isEmpty());
}

// Removing the file that holds the lines statement makes the opening fail before the sheet
// changes. The failure shows only in the status panel, with no message box.
void TestStoredDocument::missingLinesFileKeepsTheList()
{
    StoredDocumentFixture app;
    TTMSForm3 &w = app.w();
    const int hammer = app.hammer;
    const QString doc = app.addDocument(dtDPZ, docBuffer, {{hammer, 3}});
    // The file lives under the application's data path. QFile::remove must succeed or the test
    // would check nothing.
    QVERIFY(QFile::remove(app.path(QStringLiteral("data/sqlite/TO726W8.dat"))));
    app.open(doc);
    QCOMPARE(w.ScreenMode, 100);
    QCOMPARE(w.currentSheet(), w.findChild<QWidget *>(QStringLiteral("TabSheet12")));
    QCOMPARE(w.statusPanel(1), QStringLiteral(" Nie można wykonać operacji ! [ Error:TO726W8 ]"));
    QVERIFY(app.messages.records.isEmpty());
}

// The file exists but holds a statement naming a column that does not exist. The failure is
// reported once as a simple message with the error appended, and the list stays.
void TestStoredDocument::failedLinesStatementKeepsTheList()
{
    StoredDocumentFixture app;
    const QString doc = app.addDocument(dtDPZ, docBuffer, {{app.hammer, 3}});
    QFile file(app.path(QStringLiteral("data/sqlite/TO726W8.dat")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Truncating first makes the file hold only this statement.
    file.write("SELECT nie_ma_takiej_kolumny FROM dokumenty WHERE 1 = 1");
    file.close();
    app.open(doc);
    QCOMPARE(app.messages.records.size(), 1);
    QCOMPARE(app.messages.records.first().kind, MsgKind::Simple);
    QVERIFY(app.messages.lastText().startsWith(QStringLiteral("Błąd pokazania dokumentu: ")));
    QCOMPARE(app.w().ScreenMode, 100);
    QCOMPARE(app.w().currentSheet(), app.w().findChild<QWidget *>(QStringLiteral("TabSheet12")));
}

// The list still shows the document when it is cancelled behind it. Pressing edit reports the
// cancellation and re-reads the list.
void TestStoredDocument::documentGoneMeanwhileIsNotOpened()
{
    StoredDocumentFixture app;
    const QString doc = app.addDocument(dtDPZ, docBuffer, {{app.hammer, 3}});
    app.chooseOnList(doc);
    // Cancelled at another workstation while this list still shows it.
    app.database().exec(QStringLiteral("UPDATE dokumenty SET dok_status = -1"));
    app.click(QStringLiteral("DocEdit"));
    QCOMPARE(app.messages.texts(),
             QStringList{QStringLiteral("Dokument : %1 został już anulowany na innym stanowisku.").arg(doc)});
    QCOMPARE(app.w().ScreenMode, 100);
    // The list shows what there is now.
    QCOMPARE(app.data().qDokumenty->findRow(QStringLiteral("Dokument"), doc), -1);
}

// A document approved after the list was read opens read-only. Leaving it keeps the approval.
void TestStoredDocument::documentApprovedMeanwhileOpensForViewing()
{
    StoredDocumentFixture app;
    TTMSForm3 &w = app.w();
    const QString doc = app.addDocument(dtDPZ, docBuffer, {{app.hammer, 3}});
    app.chooseOnList(doc);
    // Approved at another workstation while this list still shows it in the buffer.
    app.database().exec(QStringLiteral("UPDATE dokumenty SET dok_status = 1"));
    app.click(QStringLiteral("DocEdit"));
    QCOMPARE(w.ScreenMode, 105);
    QVERIFY(!app.page()->openedForEditing());
    QCOMPARE(w.title(), QStringLiteral("Podgląd dokumentu"));
    QVERIFY(!app.find<QCheckBox>(QStringLiteral("sCheckBox2"))->isChecked());
    QVERIFY(!app.find<QCheckBox>(QStringLiteral("sCheckBox2"))->isEnabled());
    QVERIFY(!app.find<QWidget>(QStringLiteral("DocTwrZapiszMini"))->isVisibleTo(&w));
    // Leaving it writes nothing: the approval stays.
    app.click(QStringLiteral("DocTwrAnulujMini"));
    QCOMPARE(w.ScreenMode, 100);
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{app.hammer, 3, 0, 0, docApproved}}));
    QVERIFY(app.messages.records.isEmpty());
}

// An archived access level refuses opening. It also refuses every command of an already open
// sheet, and none of them writes.
void TestStoredDocument::archivedUserIsRefused()
{
    StoredDocumentFixture app;
    TTMSForm3 &w = app.w();
    const int hammer = app.hammer;
    const QString doc = app.addDocument(dtDPZ, docBuffer, {{hammer, 3}});
    w.OpenDocumentList();
    // Set after the list is open, so only the edit command meets the archived level.
    w.AccessLevel = alArchived;
    app.open(doc);
    QCOMPARE(w.ScreenMode, 100);
    QCOMPARE(app.messages.texts(), QStringList{QStringLiteral("Brak uprawnień do wykonania tej operacji.")});
    QCOMPARE(app.messages.records.first().caption, QStringLiteral("Brak uprawnień."));

    // Opened by a user with rights, then refused every change once archived.
    w.AccessLevel = alAdministrator;
    app.open(doc);
    QCOMPARE(w.ScreenMode, 105);
    w.AccessLevel = alArchived;
    app.messages.clear();
    // Each of the four buttons gives exactly one refusal, and none of them leaves the sheet.
    for (const char *b : {"DocTwrDodajMini", "DocTwrDeleteMini", "DocTwrZapiszMini", "DocTwrAnulujMini"})
        app.click(QString::fromLatin1(b));
    QCOMPARE(app.messages.records.size(), 4);
    for (const MessageRecord &m : app.messages.records)
        QCOMPARE(m.text, QStringLiteral("Brak uprawnień do wykonania tej operacji."));
    QCOMPARE(w.ScreenMode, 105);
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 0, 0}}));
}

// Rules for a typed quantity by document type: sign, zero, the stock available on the document
// date, what the employee holds, and an upper bound for receipts.
void TestStoredDocument::quantityEdits_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stock");      // received before the document date
    QTest::addColumn<int>("laterStock"); // received after the document date
    QTest::addColumn<int>("held");       // issued to the document's employee before the document date
    QTest::addColumn<int>("stored");     // the line's quantity afterwards
    QTest::addColumn<QString>("text");   // the refusal, empty when accepted
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");

    const QString wrong = QStringLiteral("Błędna ilość towaru");
    const int none = int(MsgIcon::None), warning = int(MsgIcon::Warning);
    // A positive figure typed on an issue is stored negative, and a negative one stays negative;
    // both rows store -5.
    QTest::newRow("DWT 5 stores -5") << int(dtDWT) << "5" << 10 << 0 << 0 << -5 << "" << "" << 0;
    QTest::newRow("DWT -5 stores -5") << int(dtDWT) << "-5" << 10 << 0 << 0 << -5 << "" << "" << 0;
    QTest::newRow("DWT exactly the available") << int(dtDWT) << "10" << 10 << 0 << 0 << -10 << "" << "" << 0;
    // Stock 10 and 11 typed: refused. The text asks for a reduction of 11 - 10 = 1, and the line
    // keeps its initial -1.
    QTest::newRow("DWT one more than available")
        << int(dtDWT) << "11" << 10 << 0 << 0 << -1
        << "Możesz wydać maksymalnie 10 sztuk narzędzia.\nZmniejsz ilość przynajmniej o 1."
        << "Brak dostępnych towarów" << warning;
    // The 10 received three days after the document date do not count, so 0 is available; typing 5
    // asks for a reduction of 5.
    QTest::newRow("DWT stock received later does not count")
        << int(dtDWT) << "5" << 0 << 10 << 0 << -1
        << "Możesz wydać maksymalnie 0 sztuk narzędzia.\nZmniejsz ilość przynajmniej o 5."
        << "Brak dostępnych towarów" << warning;
    QTest::newRow("DWT zero") << int(dtDWT) << "0" << 10 << 0 << 0 << -1
                              << "Nie można wydać zerowej ilości towaru\nWpisz odpowiednią ilość" << wrong << none;
    QTest::newRow("DRT 2 of 2") << int(dtDRT) << "2" << 2 << 0 << 0 << -2 << "" << "" << 0;
    QTest::newRow("DRT 3 of 2") << int(dtDRT) << "3" << 2 << 0 << 0 << -1
                                << "Możesz wydać maksymalnie 2 sztuk narzędzia.\nZmniejsz ilość przynajmniej o 1."
                                << "Brak dostępnych towarów" << warning;
    QTest::newRow("DRT zero") << int(dtDRT) << "0" << 2 << 0 << 0 << -1
                              << "Nie można wydać zerowej ilości towaru\nWpisz odpowiednią ilość" << wrong << none;
    QTest::newRow("DPT what the employee holds") << int(dtDPT) << "4" << 10 << 0 << 4 << 4 << "" << "" << 0;
    // The employee holds 4, so 5 is refused with a reduction of 1. The take-back keeps its initial
    // +1.
    QTest::newRow("DPT more than the employee holds")
        << int(dtDPT) << "5" << 10 << 0 << 4 << 1
        << "Możesz przyjąć maksymalnie 4 sztuk narzędzia.\nZmniejsz ilość przynajmniej o 1."
        << "Pracownikowi wydano mniej towarów" << warning;
    QTest::newRow("DPT zero") << int(dtDPT) << "0" << 10 << 0 << 4 << 1
                              << "Nie można przyjąć ujemnej ilości towaru\nWpisz dodatnią ilość" << wrong << none;
    QTest::newRow("DPT negative") << int(dtDPT) << "-2" << 10 << 0 << 4 << 1
                                  << "Nie można przyjąć ujemnej ilości towaru\nWpisz dodatnią ilość" << wrong << none;
    // 1000000 is accepted on a receipt and 1000001 is refused.
    QTest::newRow("DPZ one million") << int(dtDPZ) << "1000000" << 0 << 0 << 0 << 1000000 << "" << "" << 0;
    QTest::newRow("DPZ above one million")
        << int(dtDPZ) << "1000001" << 0 << 0 << 0 << 1
        << "Magazyn może pomieścić maksymalnie 1000000 sztuk narzędzia." << "Za dużo zakupionego towaru!" << warning;
    QTest::newRow("DPZ zero") << int(dtDPZ) << "0" << 0 << 0 << 0 << 1
                              << "Nie można wydać ujemnej ilości towaru\nWpisz dodatnią ilość" << wrong << none;
}

// Builds the stock situation of one row, opens a buffered document of that type and types one
// quantity. It checks both the table and the grid.
void TestStoredDocument::quantityEdits()
{
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(int, stock);
    QFETCH(int, laterStock);
    QFETCH(int, held);
    QFETCH(int, stored);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(int, icon);

    StoredDocumentFixture app;
    const int hammer = app.hammer;
    // Receipts are given to a second employee, so they add stock without counting as held by the
    // document's employee.
    const int other = app.addEmployee(QStringLiteral("P002"), QStringLiteral("Anna"), QStringLiteral("Nowak"));
    if (stock)
        app.addDocument(dtDPZ, docApproved, {{hammer, stock}}, documentDay.addDays(-10), other);
    if (laterStock)
        app.addDocument(dtDPZ, docApproved, {{hammer, laterStock}}, documentDay.addDays(3), other);
    if (held)
        app.addDocument(dtDWT, docApproved, {{hammer, -held}}, documentDay.addDays(-5));
    // What another employee holds does not count for this employee's take-back.
    if (type == dtDPT)
        app.addDocument(dtDWT, docApproved, {{hammer, -1}}, documentDay.addDays(-5), other);
    // The line starts at 1 with the type's sign, so the initial value is -1 or 1. That is the
    // stored value of every refused row.
    const int initial = DocumentTypes::sign(type);
    const QString doc = app.addDocument(type, docBuffer, {{hammer, initial}});
    app.open(doc);
    // Cleared so that only messages from the typed quantity are counted.
    app.messages.clear();

    app.typeQuantity(0, typed);
    if (text.isEmpty()) {
        QVERIFY2(app.messages.records.isEmpty(), qPrintable(app.messages.lastText()));
        // Accepted: the quantity is written at once, and the initial value is kept as the old
        // quantity for a possible undo.
        QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, stored, initial, 0, 0}}));
    } else {
        QCOMPARE(app.messages.records.size(), 1);
        const MessageRecord &box = app.messages.records.first();
        QCOMPARE(box.text, text);
        QCOMPARE(box.caption, caption);
        QCOMPARE(int(box.icon), icon);
        QCOMPARE(box.buttons, MsgButtons::Ok);
        // Refused: the table keeps the line as it was, with no old quantity, and the cursor stays
        // on the line.
        QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, initial, 0, 0, 0}}));
        QCOMPARE(app.lineGrid()->currentIndex().row(), 0);
    }
    QCOMPARE(app.gridQuantity(0), stored);
}

// The kept old quantity is the value at opening: two changes of the same line keep -2, not the
// first typed value, so the undo brings back -2.
void TestStoredDocument::changeTwiceThenUndoRestoresTheOriginal()
{
    StoredDocumentFixture app;
    const int hammer = app.hammer, drill = app.drill;
    app.addDocument(dtDPZ, docApproved, {{hammer, 10}, {drill, 10}}, documentDay.addDays(-5));
    const QString doc = app.addDocument(dtDWT, docBuffer, {{hammer, -2}, {drill, -1}});
    app.open(doc);
    app.typeQuantity(0, QStringLiteral("3"));
    app.typeQuantity(0, QStringLiteral("4"));
    QCOMPARE(app.gridQuantity(0), -4);
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, -4, -2, 0, 0}, {drill, -1, 0, 0, 0}}));
    // A non-number reaches the standard error box and writes nothing.
    app.typeQuantity(1, QStringLiteral("dwa"));
    QCOMPARE(app.messages.records.size(), 1);
    QCOMPARE(app.messages.records.first().kind, MsgKind::StandardError);
    QCOMPARE(app.linesOf(doc).at(1), (StoredLine{drill, -1, 0, 0, 0}));

    app.messages.clear();
    // The undo asks first; Yes restores every line and returns to the list.
    app.press(QStringLiteral("DocTwrAnulujMini"), IdYes);
    QCOMPARE(app.messages.texts(), QStringList{QStringLiteral("Anulować wprowadzone zmiany?")});
    QCOMPARE(app.messages.records.first().caption, QStringLiteral("Edycja dokumentu"));
    QCOMPARE(app.messages.records.first().icon, MsgIcon::Question);
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, -2, 0, 0, 0}, {drill, -1, 0, 0, 0}}));
    QCOMPARE(app.w().ScreenMode, 100);
    QCOMPARE(app.w().title(), QStringLiteral("Lista dokumentów"));
}

// Answering No to the save question keeps the pending edit and the sheet. Yes commits the last
// typed value and clears the kept quantity.
void TestStoredDocument::changeTwiceThenCommitKeepsTheLastValue()
{
    StoredDocumentFixture app;
    const int hammer = app.hammer;
    app.addDocument(dtDPZ, docApproved, {{hammer, 10}}, documentDay.addDays(-5));
    const QString doc = app.addDocument(dtDWT, docBuffer, {{hammer, -2}});
    app.open(doc);
    app.typeQuantity(0, QStringLiteral("3"));
    app.typeQuantity(0, QStringLiteral("4"));
    // Answered No: the edit goes on.
    app.press(QStringLiteral("DocTwrZapiszMini"), IdNo);
    QCOMPARE(app.w().ScreenMode, 105);
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, -4, -2, 0, 0}}));
    app.messages.clear();
    app.press(QStringLiteral("DocTwrZapiszMini"), IdYes);
    QCOMPARE(app.messages.texts(),
             QStringList{QStringLiteral("Czy na pewno chcesz zapisać zmiany wprowadzone w dokumencie ?")});
    QCOMPARE(app.messages.records.first().caption, QStringLiteral("Dokument"));
    QCOMPARE(app.messages.records.first().icon, MsgIcon::Information);
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, -4, 0, 0, 0}}));
    QCOMPARE(app.w().ScreenMode, 100);
    QCOMPARE(app.w().statusPanel(1), QStringLiteral("Dokument został zaktualizowany."));
    // The commit stamps the signed-in user's code on the row. trimmed allows for padding of the
    // stored text.
    QCOMPARE(app.database()
                 .scalar(QStringLiteral("SELECT dok_ModUserKod FROM dokumenty WHERE dok_nrpelny = :n"), {{":n", doc}})
                 .toString()
                 .trimmed(),
             QStringLiteral("ADMIN"));
}

// Typing a digit on the grid opens the quantity editor with that digit in it, so 1 then 2 gives
// 12.
void TestStoredDocument::typingOnTheGridReplacesTheQuantity()
{
    StoredDocumentFixture app;
    const int hammer = app.hammer;
    const QString doc = app.openReceipt({{hammer, 3}});
    // The cursor stands on the quantity after the opening: typing starts the cell's editor.
    QTest::keyClick(app.lineGrid(), Qt::Key_1);
    auto *editor = app.lineGrid()->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    // The second key goes to the editor, because opening it moved the focus there.
    QTest::keyClick(editor, Qt::Key_2); // the editor has the focus now
    QCOMPARE(editor->text(), QStringLiteral("12"));
    QTest::keyClick(editor, Qt::Key_Return);
    StoredDocumentFixture::settle();
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 12, 3, 0, 0}}));
    // Esc in the editor drops the typing without leaving the sheet.
    QTest::keyClick(app.lineGrid(), Qt::Key_7);
    editor = app.lineGrid()->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Escape);
    StoredDocumentFixture::settle();
    QTest::keyRelease(app.lineGrid(), Qt::Key_Escape);
    QCOMPARE(app.w().ScreenMode, 105);
    QVERIFY(app.messages.records.isEmpty());
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 12, 3, 0, 0}}));
}

// Typing on the second line the same figure just stored on the first line is still stored on the
// second line; both lines keep -1 as their old quantity.
void TestStoredDocument::sameQuantityOnTwoLinesIsStoredOnBoth()
{
    StoredDocumentFixture app;
    const int hammer = app.hammer, drill = app.drill;
    app.addDocument(dtDPZ, docApproved, {{hammer, 10}, {drill, 10}}, documentDay.addDays(-5));
    const QString doc = app.addDocument(dtDWT, docBuffer, {{hammer, -1}, {drill, -1}});
    app.open(doc);
    app.typeQuantity(0, QStringLiteral("5"));
    app.typeQuantity(1, QStringLiteral("5"));
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, -5, -1, 0, 0}, {drill, -5, -1, 0, 0}}));
    QCOMPARE(app.gridQuantity(1), -5);
    QVERIFY(app.messages.records.isEmpty());
}

// After an undo and a fresh opening, typing the same 5 as in the undone edit is stored again and
// marked with the kept -1.
void TestStoredDocument::sameQuantityAfterReopeningIsStored()
{
    StoredDocumentFixture app;
    const int hammer = app.hammer;
    app.addDocument(dtDPZ, docApproved, {{hammer, 10}}, documentDay.addDays(-5));
    const QString doc = app.addDocument(dtDWT, docBuffer, {{hammer, -1}});
    app.open(doc);
    app.typeQuantity(0, QStringLiteral("5"));
    app.press(QStringLiteral("DocTwrAnulujMini"), IdYes);
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, -1, 0, 0, 0}}));
    app.open(doc);
    app.typeQuantity(0, QStringLiteral("5"));
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, -5, -1, 0, 0}}));
}

// Adding a goods item writes a row at once, with quantity 0 and edit state 2, and puts the cursor
// on it. The undo deletes that row.
void TestStoredDocument::addThenUndoRemovesTheLine()
{
    StoredDocumentFixture app;
    TTMSForm3 &w = app.w();
    const int hammer = app.hammer, drill = app.drill;
    const QString doc = app.openReceipt({{hammer, 3}});
    app.pickGoods(drill);
    QCOMPARE(w.ScreenMode, 105);
    QCOMPARE(w.currentSheet(), w.findChild<QWidget *>(QStringLiteral("stsDokPodglEdycja")));
    QCOMPARE(w.title(), QStringLiteral("Edycja dokumentu"));
    QCOMPARE(w.statusPanel(1), QStringLiteral(" Dodano towar do dokumentu [ ") + doc + QStringLiteral(" ]"));
    QVERIFY(w.ribbonTabVisible(w.pgDokumenty));
    QVERIFY(!w.ribbonTabVisible(w.pgTowary));
    QCOMPARE(app.gridRows(), 2);
    QCOMPARE(app.gridQuantity(1), 0);
    QCOMPARE(app.lineGrid()->currentIndex().row(), 1);
    // Only the pending rows are written; no kept quantity is recorded for the new line.
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 0, 0}, {drill, 0, 0, 2, 0}}));
    // The added line repeats the document's header.
    auto q = app.database().exec(
        QStringLiteral("SELECT COUNT(DISTINCT dok_typ || dok_typstring || dok_numer || dok_rok || dok_miesiac || "
                       "dok_dzien || dok_datadok || dok_pracid) FROM dokumenty WHERE dok_nrpelny = :n"),
        {{":n", doc}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    // Ends the read before the next statements use the database.
    q.finish();
    app.typeQuantity(1, QStringLiteral("7"));
    // Typing on an added line changes its quantity but records no old quantity, because the line
    // did not exist at opening.
    QCOMPARE(app.linesOf(doc).at(1), (StoredLine{drill, 7, 0, 2, 0}));

    app.press(QStringLiteral("DocTwrAnulujMini"), IdYes);
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 0, 0}}));
    QCOMPARE(w.ScreenMode, 100);
}

// The added line's status comes from this document's "Bufor" box, not from the box of the
// new-document sheet, which is unticked here on purpose.
void TestStoredDocument::addedLineTakesTheDocumentStatus()
{
    StoredDocumentFixture app;
    const int hammer = app.hammer, drill = app.drill;
    const QString doc = app.addDocument(dtDPZ, docBuffer, {{hammer, 3}});
    // The new-document sheet's box says "approved": it is not this document's box.
    auto *newDocBuffer = app.find<QCheckBox>(QStringLiteral("chbDokDodajBufor"));
    QVERIFY(newDocBuffer);
    newDocBuffer->setChecked(false);
    app.open(doc);
    app.pickGoods(drill);
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 0, 0}, {drill, 0, 0, 2, 0}}));
    app.typeQuantity(1, QStringLiteral("2"));
    // The commit turns the added line into an ordinary one (edit state 0) with the buffer status
    // 0, like the line already there.
    app.press(QStringLiteral("DocTwrZapiszMini"), IdYes);
    // The commit keeps the line as an ordinary line with the status of the "Bufor" box.
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 0, 0}, {drill, 2, 0, 0, 0}}));
}

// Picking a goods item already on the document is refused with a warning. The sheet stays open
// with the cursor on the existing line, and nothing is written.
void TestStoredDocument::duplicateGoodsAreRefused()
{
    StoredDocumentFixture app;
    TTMSForm3 &w = app.w();
    const int hammer = app.hammer, drill = app.drill;
    const QString doc = app.openReceipt({{hammer, 3}, {drill, 4}});
    app.pickGoods(drill);
    QCOMPARE(app.messages.texts(),
             QStringList{QStringLiteral("Wybrany towar jest już na dokumencie.\nWpisz nową ilość towaru, jeśli chcesz "
                                        "zmodyfikować pozycję dokumentu.")});
    QCOMPARE(app.messages.records.first().caption, QStringLiteral("Dokument"));
    QCOMPARE(app.messages.records.first().icon, MsgIcon::Warning);
    QCOMPARE(w.ScreenMode, 105);
    QCOMPARE(w.currentSheet(), w.findChild<QWidget *>(QStringLiteral("stsDokPodglEdycja")));
    QCOMPARE(w.title(), QStringLiteral("Edycja dokumentu"));
    QCOMPARE(app.lineGrid()->currentIndex().row(), 1);
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 0, 0}, {drill, 4, 0, 0, 0}}));
}

// A removed line leaves the grid at once but stays in the table with edit state 1 until the commit
// deletes it.
void TestStoredDocument::removeThenCommitDeletesTheLine()
{
    StoredDocumentFixture app;
    TTMSForm3 &w = app.w();
    const int hammer = app.hammer, drill = app.drill;
    const QString doc = app.openReceipt({{hammer, 3}, {drill, 4}});
    // Row 1 (the drill) is made current, because the removal acts on the current line.
    app.lineGrid()->setCurrentIndex(app.lineGrid()->model()->index(1, app.quantityColumn()));
    app.press(QStringLiteral("DocTwrDeleteMini"), IdYes);
    QCOMPARE(app.messages.texts(),
             QStringList{QStringLiteral("Czy na pewno chcesz usunąć zaznaczoną pozycję ?\nPozycja zostanie trwale "
                                        "usunięta z dokumentu.")});
    QCOMPARE(app.messages.records.first().caption, QStringLiteral("Usuwanie towaru"));
    QCOMPARE(app.gridRows(), 1);
    QCOMPARE(w.statusPanel(1), QStringLiteral("Zakończono usuwanie towaru z dokumentu."));
    // Still in the table, and in the stock figures, until the commit.
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 0, 0}, {drill, 4, 0, 1, 0}}));
    app.press(QStringLiteral("DocTwrZapiszMini"), IdYes);
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 0, 0}}));
    QCOMPARE(w.ScreenMode, 100);
}

// Del on the grid asks the removal question. No keeps both rows; Yes removes the current line,
// here row 0 (the hammer), and Esc then offers the undo that brings it back.
void TestStoredDocument::removeThenUndoBringsTheLineBack()
{
    StoredDocumentFixture app;
    const int hammer = app.hammer, drill = app.drill;
    const QString doc = app.openReceipt({{hammer, 3}, {drill, 4}});
    // Del on the grid presses "Usuń towar"; answered No nothing changes.
    app.messages.answer(IdNo);
    QTest::keyClick(app.lineGrid(), Qt::Key_Delete);
    QCOMPARE(app.messages.records.size(), 1);
    QCOMPARE(app.gridRows(), 2);
    app.messages.answer(IdYes);
    QTest::keyClick(app.lineGrid(), Qt::Key_Delete);
    QCOMPARE(app.gridRows(), 1);
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 1, 0}, {drill, 4, 0, 0, 0}}));
    app.messages.answer(IdYes);
    QTest::keyClick(app.lineGrid(), Qt::Key_Escape);
    QCOMPARE(app.messages.lastText(), QStringLiteral("Anulować wprowadzone zmiany?"));
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 0, 0}, {drill, 4, 0, 0, 0}}));
    QCOMPARE(app.w().ScreenMode, 100);
}

// Removing a line added in this edit deletes its row at once, so nothing of it is left in the
// table for the undo.
void TestStoredDocument::removingAnAddedLineLeavesNothingForTheUndo()
{
    StoredDocumentFixture app;
    const int hammer = app.hammer, drill = app.drill;
    const QString doc = app.openReceipt({{hammer, 3}});
    app.pickGoods(drill);
    app.press(QStringLiteral("DocTwrDeleteMini"), IdYes);
    QCOMPARE(app.gridRows(), 1);
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 0, 0}}));
    app.press(QStringLiteral("DocTwrAnulujMini"), IdYes);
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 0, 0}}));
}

// Two marks can look like no change: a removed line plus the same goods added back with its old
// quantity. The undo still asks and settles them. A fresh undo also settles marks left in the
// table without a running edit.
void TestStoredDocument::undoSettlesMarksThatLookUnchanged()
{
    StoredDocumentFixture app;
    const int hammer = app.hammer;
    const QString doc = app.openReceipt({{hammer, 3}});
    // Removed, then added again with the quantity it had: the grid shows the document as opened.
    app.press(QStringLiteral("DocTwrDeleteMini"), IdYes);
    // Allowed although the hammer is on the document, because its line is marked removed.
    app.pickGoods(hammer);
    // Row 0 is the added hammer: the removed line is no longer shown in the grid.
    app.typeQuantity(0, QStringLiteral("3"));
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 1, 0}, {hammer, 3, 0, 2, 0}}));
    app.messages.clear();
    app.press(QStringLiteral("DocTwrAnulujMini"), IdYes);
    QCOMPARE(app.messages.texts(), QStringList{QStringLiteral("Anulować wprowadzone zmiany?")});
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 0, 0}}));
    // Marks left by an edit that never ended are settled by the next undo of the document.
    app.database().exec(QStringLiteral("UPDATE dokumenty SET dok_ilosc = 9, dok_iloscold = 3"));
    app.open(doc);
    app.press(QStringLiteral("DocTwrAnulujMini"), IdYes);
    // The undo restores the kept 3 and clears the mark, and the document stays on the list.
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 0, 0}}));
    QVERIFY(app.data().qDokumenty->findRow(QStringLiteral("Dokument"), doc) >= 0);
}

// Unticking "Bufor" is a change by itself: the commit asks and writes status 1 on every line. The
// list shows status "Z" and keeps the cursor on the document.
void TestStoredDocument::untickingBufferAloneApprovesEveryLine()
{
    StoredDocumentFixture app;
    const int hammer = app.hammer, drill = app.drill;
    const QString doc = app.openReceipt({{hammer, 3}, {drill, 4}});
    app.find<QCheckBox>(QStringLiteral("sCheckBox2"))->setChecked(false);
    app.press(QStringLiteral("DocTwrZapiszMini"), IdYes);
    QCOMPARE(app.messages.texts(),
             QStringList{QStringLiteral("Czy na pewno chcesz zapisać zmiany wprowadzone w dokumencie ?")});
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 0, 1}, {drill, 4, 0, 0, 1}}));
    const int row = app.data().qDokumenty->findRow(QStringLiteral("Dokument"), doc);
    QVERIFY(row >= 0);
    QCOMPARE(app.data().qDokumenty->value(row, QStringLiteral("Status")).toString(), QStringLiteral("Z"));
    auto *list = app.find<QTableView>(QStringLiteral("DBAdvGridListaDok"));
    QCOMPARE(list->currentIndex().row(), row);
}

// With nothing changed, "Zapisz" returns to the list without a question. The ribbon's "Zapisz"
// takes the same path.
void TestStoredDocument::commitWithoutChangeAsksNothing()
{
    StoredDocumentFixture app;
    const int hammer = app.hammer;
    const QString doc = app.openReceipt({{hammer, 3}});
    app.click(QStringLiteral("DocTwrZapiszMini"));
    QVERIFY(app.messages.records.isEmpty());
    QCOMPARE(app.w().ScreenMode, 100);
    QCOMPARE(app.w().currentSheet(), app.w().findChild<QWidget *>(QStringLiteral("TabSheet12")));
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 0, 0}}));
    // The ribbon's "Zapisz" runs the same commit.
    app.open(doc);
    app.click(QStringLiteral("DocTwrZapisz"));
    QCOMPARE(app.w().ScreenMode, 100);
    QVERIFY(app.messages.records.isEmpty());
}

// While the quantity editor is open every command is ignored. Once the editor has closed, the next
// command first stores the typed value and only then does its own work.
void TestStoredDocument::commandsWaitForTheCellBeingTyped()
{
    StoredDocumentFixture app;
    const int hammer = app.hammer;
    const QString doc = app.openReceipt({{hammer, 3}});
    QTableView *grid = app.lineGrid();
    const QModelIndex cell = grid->model()->index(0, app.quantityColumn());
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    // The typed 9 is still only in the editor, so the table keeps 3 throughout the button presses
    // below.
    QTest::keyClicks(editor, QStringLiteral("9"));
    // While the cell is typed every command of the sheet does nothing.
    for (const char *b : {"DocTwrZapiszMini", "DocTwrAnulujMini", "DocTwrDeleteMini", "DocTwrDodajMini"})
        app.click(QString::fromLatin1(b));
    app.click(QStringLiteral("DocTwrZapisz"));
    QVERIFY(app.messages.records.isEmpty());
    QCOMPARE(app.w().ScreenMode, 105);
    QVERIFY(app.page()->lineSetEditing());
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 0, 0}}));
    // A typing that ended but was not handled yet is handled first by the next command.
    emit grid->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    QVERIFY(!app.page()->lineSetEditing());
    app.press(QStringLiteral("DocTwrZapiszMini"), IdYes);
    QCOMPARE(app.messages.texts(),
             QStringList{QStringLiteral("Czy na pewno chcesz zapisać zmiany wprowadzone w dokumencie ?")});
    // The commit question comes after the pending 9 was stored, and the commit then settles it
    // with no kept quantity.
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 9, 0, 0, 0}}));
    // Later events do not change the committed row.
    StoredDocumentFixture::settle();
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 9, 0, 0, 0}}));
}

// A commit of a quantity change, a removal and an approval is made to fail at its last statement.
// Nothing of it stays, and the same commit succeeds once the failure is gone.
void TestStoredDocument::failureInsideCommitLeavesTheDocumentAsItWas()
{
    StoredDocumentFixture app;
    TTMSForm3 &w = app.w();
    const int hammer = app.hammer, drill = app.drill;
    const QString doc = app.openReceipt({{hammer, 3}, {drill, 4}});
    app.typeQuantity(0, QStringLiteral("5"));
    app.lineGrid()->setCurrentIndex(app.lineGrid()->model()->index(1, app.quantityColumn()));
    app.press(QStringLiteral("DocTwrDeleteMini"), IdYes);
    app.find<QCheckBox>(QStringLiteral("sCheckBox2"))->setChecked(false);
    // Before the commit: hammer 5 kept 3, drill marked removed. The unticked box writes nothing
    // until the commit.
    const QList<StoredLine> pending{{hammer, 5, 3, 0, 0}, {drill, 4, 0, 1, 0}};
    QCOMPARE(app.linesOf(doc), pending);

    // The last statement of the commit fails, after the status was written and the removed line deleted.
    app.database().exec(QStringLiteral("CREATE TRIGGER commit_fails BEFORE UPDATE OF dok_ModUserKod ON dokumenty "
                                       "BEGIN SELECT RAISE(ABORT, 'awaria zapisu'); END"));
    app.messages.clear();
    app.press(QStringLiteral("DocTwrZapiszMini"), IdYes);
    // Two messages: the save question and the standard error box with the database's error text.
    QCOMPARE(app.messages.records.size(), 2);
    QCOMPARE(app.messages.records.last().kind, MsgKind::StandardError);
    QVERIFY(app.messages.records.last().text.contains(QStringLiteral("awaria zapisu")));
    // Everything the commit did before the failing statement was rolled back: the rows are as they
    // were before the commit, and the sheet stays open.
    QCOMPARE(app.linesOf(doc), pending);
    QCOMPARE(w.ScreenMode, 105);

    // Once the fault is gone the same commit lands whole.
    app.database().exec(QStringLiteral("DROP TRIGGER commit_fails"));
    app.press(QStringLiteral("DocTwrZapiszMini"), IdYes);
    // The retry commits all three changes: hammer 5 approved with no kept value, drill deleted.
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 5, 0, 0, 1}}));
}

// The back command and a ribbon tab ask the same undo question as "Anuluj edycję". No keeps the
// sheet and the edit; Yes undoes before the other page opens.
void TestStoredDocument::leavingByBackCommandSettlesThePendingEdit()
{
    StoredDocumentFixture app;
    TTMSForm3 &w = app.w();
    const int hammer = app.hammer;
    const QString doc = app.openReceipt({{hammer, 3}});
    app.typeQuantity(0, QStringLiteral("8"));
    // The back command (Esc) asks as "Anuluj edycję" does; No keeps the sheet and the edit.
    app.messages.answer(IdNo);
    // Image2Click is called directly as the back command.
    w.Image2Click();
    QCOMPARE(app.messages.texts(), QStringList{QStringLiteral("Anulować wprowadzone zmiany?")});
    QCOMPARE(w.ScreenMode, 105);
    QCOMPARE(w.currentSheet(), w.findChild<QWidget *>(QStringLiteral("stsDokPodglEdycja")));
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 8, 3, 0, 0}}));
    // A ribbon tab asks the same; Yes undoes the edit before the other page opens.
    for (QWidget *p : {w.pgLogowanie, w.pgTowary, w.pgPracownicy, w.pgAnalizy, w.pgKonf})
        w.setRibbonTabVisible(p, true);
    app.messages.answer(IdYes);
    w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 0, 0}}));
    QCOMPARE(w.ScreenMode, 36);
    // One question for the back command and one for the tab click.
    QCOMPARE(app.messages.records.size(), 2);
}

// Buttons of the stored-document sheet and buttons of the new-document sheet; for each, Esc must
// act as "Anuluj edycję".
void TestStoredDocument::escapeOnAButtonIsAnulujEdycje_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("newDocument");
    for (const char *name : {"DocTwrDodaj", "DocTwrZapisz", "DocTwrDelete", "DocTwrAnuluj", "DocTwrZapiszMini"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
    for (const char *name : {"AdvGlowButton14", "AdvGlowButton17", "DocPracDodaj"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
}

// Esc pressed on any listed button asks the undo question on a changed stored document. On an
// empty new document it leaves with no question.
void TestStoredDocument::escapeOnAButtonIsAnulujEdycje()
{
    QFETCH(QString, button);
    QFETCH(bool, newDocument);
    StoredDocumentFixture app;
    TTMSForm3 &w = app.w();
    const int hammer = app.hammer;
    // The new-document rows end here, after checking that the empty document is dropped silently.
    if (newDocument) {
        // An empty new document is dropped without a question.
        w.OpenDocumentList();
        app.click(QStringLiteral("DocNowyDPZ"));
        QCOMPARE(w.ScreenMode, 101);
        QTest::keyClick(app.find<QWidget>(button), Qt::Key_Escape);
        QCOMPARE(w.ScreenMode, 100);
        QVERIFY(app.messages.records.isEmpty());
        return;
    }
    const QString doc = app.openReceipt({{hammer, 3}});
    app.typeQuantity(0, QStringLiteral("8"));
    app.messages.answer(IdYes);
    QTest::keyClick(app.find<QWidget>(button), Qt::Key_Escape);
    QCOMPARE(app.messages.texts(), QStringList{QStringLiteral("Anulować wprowadzone zmiany?")});
    QCOMPARE(w.ScreenMode, 100);
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 0, 0}}));
}

// Every pairing of what the other workstation did (cancel or approve) with what this one does
// next: ten rows.
void TestStoredDocument::documentLostElsewhereIsNeverWritten_data()
{
    QTest::addColumn<QString>("action");    // what this workstation does after the other one
    QTest::addColumn<QString>("elsewhere"); // what the other workstation did
    for (const char *elsewhere : {"cancelled", "approved"})
        for (const char *action : {"quantity", "add", "remove", "commit", "undo"})
            QTest::newRow(qPrintable(QStringLiteral("%1, then %2").arg(QLatin1String(elsewhere), QLatin1String(action))))
                << QString::fromLatin1(action) << QString::fromLatin1(elsewhere);
}

// After the other workstation cancels or approves the document, each action here is refused with
// the matching text. The table stays as the other workstation left it, and the sheet returns to
// the re-read list.
void TestStoredDocument::documentLostElsewhereIsNeverWritten()
{
    QFETCH(QString, action);
    QFETCH(QString, elsewhere);
    StoredDocumentFixture app;
    TTMSForm3 &w = app.w();
    const auto [doc, key, wrench] = app.openHammersAndDrills();
    // Commit and undo need something pending to act on, so those rows first make a change here.
    const bool settles = action == QLatin1String("commit") || action == QLatin1String("undo");
    // A change of this workstation's own before the other one acts (an approval elsewhere is only
    // possible while this one has nothing pending in the table).
    if (settles && elsewhere == QLatin1String("cancelled"))
        app.typeQuantity(0, QStringLiteral("5"));
    else if (settles)
        app.find<QCheckBox>(QStringLiteral("sCheckBox2"))->setChecked(false);

    const auto other = app.otherWorkstation();
    if (elsewhere == QLatin1String("cancelled")) {
        // The cancellation reports 2 changed lines, one for each line of the receipt.
        QCOMPARE(cancelDocument(*other, key, QStringLiteral("JANEK"), QDateTime::currentDateTime()).linesChanged, 2);
    } else {
        // The approval elsewhere claims the edit, then commits it. An empty optional from commit
        // means no refusal.
        QVERIFY(StoredDocumentEdit::claimPendingEdit(*other, key, false));
        QVERIFY(!StoredDocumentEdit::commit(*other, key, true, false, QStringLiteral("JANEK")));
    }
    // The state after the other workstation, which every action here must leave untouched.
    const QList<StoredLine> after = app.linesOf(doc);
    app.messages.clear();

    if (action == QLatin1String("quantity"))
        app.typeQuantity(1, QStringLiteral("6"));
    else if (action == QLatin1String("add"))
        app.pickGoods(wrench);
    else if (action == QLatin1String("remove"))
        app.press(QStringLiteral("DocTwrDeleteMini"), IdYes);
    else
        app.press(settles && action == QLatin1String("commit") ? QStringLiteral("DocTwrZapiszMini")
                                                               : QStringLiteral("DocTwrAnulujMini"),
                  IdYes);

    const QString text = elsewhere == QLatin1String("cancelled")
                             ? QStringLiteral("Dokument : %1 został już anulowany na innym stanowisku.").arg(doc)
                             : QStringLiteral("Dokument : %1 został już zatwierdzony na innym stanowisku.").arg(doc);
    QCOMPARE(app.messages.lastText(), text);
    QCOMPARE(app.messages.records.last().caption, QStringLiteral("Edycja dokumentu"));
    QCOMPARE(app.linesOf(doc), after);
    // Back on the list as it is now, never told that the document was saved.
    QCOMPARE(w.ScreenMode, 100);
    QVERIFY(w.statusPanel(1) != QStringLiteral("Dokument został zaktualizowany."));
    // A cancelled document is gone from the re-read list; an approved one is still listed.
    QCOMPARE(app.data().qDokumenty->findRow(QStringLiteral("Dokument"), doc) >= 0, elsewhere == QLatin1String("approved"));
}

// Edits committed elsewhere between this opening and this approval. Only the rows that leave the
// lines as they were read count as a change.
void TestStoredDocument::approvalCoversOnlyTheLinesRead_data()
{
    QTest::addColumn<QString>("elsewhere"); // what the other workstation did and committed meanwhile
    QTest::addColumn<bool>("changed");
    QTest::newRow("a quantity changed") << QStringLiteral("quantity") << true;
    QTest::newRow("a line added") << QStringLiteral("add") << true;
    QTest::newRow("a line removed") << QStringLiteral("remove") << true;
    QTest::newRow("a change undone") << QStringLiteral("undo") << false;
    QTest::newRow("a commit without change") << QStringLiteral("nothing") << false;
}

// This workstation opened a buffered document and, changing nothing else, approves it by unticking
// "Bufor"; another workstation committed an edit of the document in between. The approval covers
// only the lines as they were read: otherwise it is refused and the document is read again.
void TestStoredDocument::approvalCoversOnlyTheLinesRead()
{
    QFETCH(QString, elsewhere);
    QFETCH(bool, changed);
    StoredDocumentFixture app;
    TTMSForm3 &w = app.w();
    const int hammer = app.hammer, drill = app.drill;
    // The receipt is opened here first, so its lines are read before the other workstation acts.
    const auto [doc, key, wrench] = app.openHammersAndDrills();
    QCOMPARE(w.ScreenMode, 105);

    const auto other = app.otherWorkstation();
    QVERIFY(StoredDocumentEdit::claimPendingEdit(*other, key, false));
    // The "undo" row changes the drill to 9 and then undoes it, which leaves the lines as read.
    if (elsewhere == QLatin1String("quantity") || elsewhere == QLatin1String("undo"))
        QVERIFY(!StoredDocumentEdit::changeQuantity(*other, key, app.lineOf(doc, drill), 9));
    else if (elsewhere == QLatin1String("add"))
        QVERIFY(!StoredDocumentEdit::addLine(*other, app.page()->header(), wrench, QStringLiteral("KL-3"),
                                             QStringLiteral("Klucz"), QStringLiteral("JANEK")));
    else if (elsewhere == QLatin1String("remove"))
        QVERIFY(!StoredDocumentEdit::removeLine(*other, key, app.lineOf(doc, drill).lineId));
    // The commit passes the change flag only when something was changed. The "nothing" row commits
    // without a change.
    if (elsewhere == QLatin1String("undo"))
        QVERIFY(!StoredDocumentEdit::undo(*other, key));
    else
        QVERIFY(!StoredDocumentEdit::commit(*other, key, elsewhere != QLatin1String("nothing"), true,
                                            QStringLiteral("JANEK")));
    const QList<StoredLine> afterOther = app.linesOf(doc);
    // Proves the data rows are right: the lines differ from the read 3 and 4 exactly when changed
    // is true.
    QCOMPARE(afterOther.size() != 2 || afterOther != (QList<StoredLine>{{hammer, 3, 0, 0, 0}, {drill, 4, 0, 0, 0}}),
             changed);

    app.messages.clear();
    app.find<QCheckBox>(QStringLiteral("sCheckBox2"))->setChecked(false);
    app.press(QStringLiteral("DocTwrZapiszMini"), IdYes);
    QCOMPARE(app.messages.records.first().text,
             QStringLiteral("Czy na pewno chcesz zapisać zmiany wprowadzone w dokumencie ?"));
    // When nothing was changed elsewhere, the approval writes docApproved on both read lines after
    // the single save question.
    if (!changed) {
        QCOMPARE(app.messages.records.size(), 1);
        QCOMPARE(w.ScreenMode, 100);
        QCOMPARE(w.statusPanel(1), QStringLiteral("Dokument został zaktualizowany."));
        QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 0, docApproved}, {drill, 4, 0, 0, docApproved}}));
        return;
    }
    // When something was changed, the save question is followed by the refusal, and the table
    // keeps what the other workstation committed.
    QCOMPARE(app.messages.texts().size(), 2);
    const MessageRecord &refused = app.messages.records.last();
    QCOMPARE(refused.text, QStringLiteral("Dokument : %1 został zmieniony na innym stanowisku.").arg(doc));
    QCOMPARE(refused.caption, QStringLiteral("Edycja dokumentu"));
    QCOMPARE(refused.icon, MsgIcon::Warning);
    QCOMPARE(app.linesOf(doc), afterOther);
    QVERIFY(w.statusPanel(1) != QStringLiteral("Dokument został zaktualizowany."));
    // Read again as it stands, still in the buffer and open for editing.
    QCOMPARE(w.ScreenMode, 105);
    QVERIFY(app.page()->openedForEditing());
    QVERIFY(app.find<QCheckBox>(QStringLiteral("sCheckBox2"))->isChecked());
    QCOMPARE(app.gridRows(), int(afterOther.size()));
    for (int row = 0; row < afterOther.size(); ++row)
        QCOMPARE(app.gridQuantity(row), afterOther.at(row).quantity);
    // What is now shown may be approved.
    app.messages.clear();
    app.find<QCheckBox>(QStringLiteral("sCheckBox2"))->setChecked(false);
    app.press(QStringLiteral("DocTwrZapiszMini"), IdYes);
    QCOMPARE(app.messages.records.size(), 1);
    QCOMPARE(w.ScreenMode, 100);
    for (const StoredLine &line : app.linesOf(doc))
        QCOMPARE(line.status, int(docApproved));
}

// A pending edit belongs to the workstation that made it. The other workstation can change,
// remove, commit, undo or claim nothing while it is pending, and can edit again only after this
// workstation's commit.
void TestStoredDocument::pendingEditsBelongToTheirWorkstation()
{
    StoredDocumentFixture app;
    TTMSForm3 &w = app.w();
    const int hammer = app.hammer, drill = app.drill;
    const QString doc = app.openReceipt({{hammer, 3}, {drill, 4}});
    const DocumentKey key = app.page()->header().key;
    // The other program opened the document too, before this one changed anything.
    const auto other = app.otherWorkstation();
    // Two connections to the same database with different workstation identities.
    QVERIFY(other->workstation() != app.database().workstation());
    // Claiming succeeds here because nothing is pending yet.
    QVERIFY(StoredDocumentEdit::claimPendingEdit(*other, key, false));

    app.typeQuantity(0, QStringLiteral("5"));
    const QList<StoredLine> pending{{hammer, 5, 3, 0, 0}, {drill, 4, 0, 0, 0}};
    QCOMPARE(app.linesOf(doc), pending);
    // Every stock figure sees the pending edit at once, on every workstation.
    QCOMPARE(other->scalar(QStringLiteral("SELECT ") + StockFigures::available(QStringLiteral(":t")), {{":t", hammer}})
                 .toInt(),
             5);

    // Nothing of the other workstation's lands while this edit is pending: not on the same line,
    // not on another line, and neither its commit nor its undo settles this workstation's edit.
    const QString busy = QStringLiteral("Dokument : %1 jest edytowany na innym stanowisku.").arg(doc);
    // Both lines are refused, not only the one with the pending change.
    for (const auto &line : {app.lineOf(doc, hammer), app.lineOf(doc, drill)}) {
        const auto refused = StoredDocumentEdit::changeQuantity(*other, key, line, 7);
        QVERIFY(refused);
        QCOMPARE(refused->text, busy);
    }
    QCOMPARE(StoredDocumentEdit::removeLine(*other, key, app.lineOf(doc, drill).lineId)->text, busy);
    QCOMPARE(StoredDocumentEdit::commit(*other, key, true, false, QStringLiteral("JANEK"))->text, busy);
    QCOMPARE(StoredDocumentEdit::commit(*other, key, false, true, QStringLiteral("JANEK"))->text, busy);
    QCOMPARE(StoredDocumentEdit::undo(*other, key)->text, busy);
    // A claim with false while the edit is pending here returns false.
    QVERIFY(!StoredDocumentEdit::claimPendingEdit(*other, key, false));
    QCOMPARE(app.linesOf(doc), pending);

    // This workstation's commit lands what it typed.
    app.messages.clear();
    app.press(QStringLiteral("DocTwrZapiszMini"), IdYes);
    QCOMPARE(app.messages.texts(),
             QStringList{QStringLiteral("Czy na pewno chcesz zapisać zmiany wprowadzone w dokumencie ?")});
    QCOMPARE(w.statusPanel(1), QStringLiteral("Dokument został zaktualizowany."));
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 5, 0, 0, 0}, {drill, 4, 0, 0, 0}}));
    // Settled: the other workstation may edit it now, and its undo settles only its own change.
    QVERIFY(StoredDocumentEdit::claimPendingEdit(*other, key, false));
    QVERIFY(!StoredDocumentEdit::changeQuantity(*other, key, app.lineOf(doc, drill), 7));
    QVERIFY(!StoredDocumentEdit::undo(*other, key));
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 5, 0, 0, 0}, {drill, 4, 0, 0, 0}}));
}

// Whether the user takes over an edit pending on another workstation when asked at opening.
void TestStoredDocument::documentEditedElsewhereIsNotOpened_data()
{
    QTest::addColumn<bool>("takeOver");
    QTest::newRow("left to the other workstation") << false;
    QTest::newRow("taken over") << true;
}

// A document with an edit pending elsewhere is not opened unless the user takes the edit over.
// Taking over moves the pending change to this workstation.
void TestStoredDocument::documentEditedElsewhereIsNotOpened()
{
    QFETCH(bool, takeOver);
    StoredDocumentFixture app;
    TTMSForm3 &w = app.w();
    const int hammer = app.hammer;
    const QString doc = app.addDocument(dtDPZ, docBuffer, {{hammer, 3}});
    // The key is built by hand: this is the first receipt, so addDocument gave it number 1.
    const DocumentKey key{dtDPZ, 1, doc};
    const auto other = app.otherWorkstation();
    QVERIFY(StoredDocumentEdit::claimPendingEdit(*other, key, false));
    QVERIFY(!StoredDocumentEdit::changeQuantity(*other, key, app.lineOf(doc, hammer), 7));

    app.chooseOnList(doc);
    app.messages.answer(takeOver ? IdYes : IdNo);
    app.click(QStringLiteral("DocEdit"));
    QCOMPARE(app.messages.texts(),
             QStringList{QStringLiteral("Dokument : %1 jest edytowany na innym stanowisku.\n"
                                        "Przejmij edycję tylko wtedy, gdy program na tamtym stanowisku został "
                                        "zamknięty w trakcie edycji: jego niezapisane zmiany przejdą na to "
                                        "stanowisko.\nCzy przejąć edycję dokumentu?")
                             .arg(doc)});
    QCOMPARE(app.messages.records.first().caption, QStringLiteral("Edycja dokumentu"));
    // Asking changes nothing: the other workstation's 7 with the kept 3 is still pending.
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 7, 3, 0, 0}}));
    if (!takeOver) {
        QCOMPARE(w.ScreenMode, 100);
        // The other workstation's edit stays its own, and its commit lands it.
        QVERIFY(!StoredDocumentEdit::commit(*other, key, true, true, QStringLiteral("JANEK")));
        QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 7, 0, 0, 0}}));
        return;
    }
    // Taken over: the pending edit is this workstation's, shown as it stands; the other one can no longer settle it.
    QCOMPARE(w.ScreenMode, 105);
    QVERIFY(app.page()->openedForEditing());
    QCOMPARE(app.gridQuantity(0), 7);
    // After the takeover the other workstation is told the document is being edited elsewhere, and
    // its undo writes nothing.
    QCOMPARE(StoredDocumentEdit::undo(*other, key)->text,
             QStringLiteral("Dokument : %1 jest edytowany na innym stanowisku.").arg(doc));
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 7, 3, 0, 0}}));
    app.messages.clear();
    // The undo here restores the 3 the other workstation had kept.
    app.press(QStringLiteral("DocTwrAnulujMini"), IdYes);
    QCOMPARE(app.messages.texts(), QStringList{QStringLiteral("Anulować wprowadzone zmiany?")});
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 0, 0}}));
}

// An edit left pending by a program that ended counts as another workstation's after a restart.
// Taking it over lets the new program undo it.
void TestStoredDocument::editLeftByAProgramThatEndedCanBeTakenOver()
{
    StoredDocumentFixture app;
    const int hammer = app.hammer;
    const QString doc = app.openReceipt({{hammer, 3}});
    app.typeQuantity(0, QStringLiteral("8"));
    const QString before = app.database().workstation();
    // The program ends in the middle of its edit; the next one on the same folder is another workstation.
    QVERIFY(app.restart());
    app.signInAdmin();
    QVERIFY(app.database().workstation() != before);
    app.messages.clear();
    app.messages.answer(IdYes);
    app.open(doc);
    QCOMPARE(app.messages.records.size(), 1);
    // Only the start is compared; the rest of the text is the takeover question shown in
    // documentEditedElsewhereIsNotOpened.
    QVERIFY(app.messages.lastText().startsWith(
        QStringLiteral("Dokument : %1 jest edytowany na innym stanowisku.").arg(doc)));
    QCOMPARE(app.w().ScreenMode, 105);
    app.press(QStringLiteral("DocTwrAnulujMini"), IdYes);
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, 3, 0, 0, 0}}));
}

// Actions on the open sheet and actions on a list row read before the number was reused. The
// suffix " row" marks the latter.
void TestStoredDocument::documentReplacedElsewhereIsNeverTouched_data()
{
    QTest::addColumn<QString>("action");
    // On the open document's sheet, after the other workstation replaced it.
    QTest::newRow("Dodaj towar") << "add";
    QTest::newRow("quantity typed") << "quantity";
    QTest::newRow("Usuń towar") << "remove";
    QTest::newRow("Zapisz without Bufor approves") << "approve";
    QTest::newRow("Zapisz with Bufor after a typed quantity") << "commit";
    QTest::newRow("Anuluj edycję after a typed quantity") << "undo";
    // On a list row read before the number was taken again.
    QTest::newRow("Anuluj dokument on the row") << "cancel row";
    QTest::newRow("Edytuj on the row") << "edit row";
    QTest::newRow("Wydruk dokumentu on the row") << "print row";
}

// A workstation acts on a buffered issue (the highest of its type) while another one cancels it and
// saves a new issue, which takes its number and full number: nothing lands in the new document,
// the workstation is told that its document was cancelled and stands on the list as it is now.
void TestStoredDocument::documentReplacedElsewhereIsNeverTouched()
{
    // Whichever action is taken after the replacement, it changes no row, prints nothing, reports
    // the cancellation and leaves this workstation on a re-read list.
    QFETCH(QString, action);
    StoredDocumentFixture app;
    TTMSForm3 &w = app.w();
    // Records any print job, so the check below can prove that none was made.
    RecordingPrinter printer;
    const QDate today = QDate::currentDate();
    app.addDocument(dtDPZ, docApproved, {{app.hammer, 10}, {app.drill, 10}}, today.addDays(-1));
    // Dated today, so the replacement saved with today's date gets the same full number.
    const QString doc = app.addDocument(dtDWT, docBuffer, {{app.hammer, -2}}, today);
    const bool onSheet = !action.endsWith(QLatin1String(" row"));
    if (onSheet) {
        app.open(doc);
        QVERIFY(app.page()->openedForEditing());
        // Commit and undo first need a pending typed quantity; approval needs the box unticked.
        if (action == QLatin1String("commit") || action == QLatin1String("undo"))
            app.typeQuantity(0, QStringLiteral("3"));
        else if (action == QLatin1String("approve"))
            app.find<QCheckBox>(QStringLiteral("sCheckBox2"))->setChecked(false);
    } else {
        app.chooseOnList(doc);
    }

    const auto other = app.otherWorkstation();
    app.replaceElsewhere(*other, doc, app.hammer);
    // All rows under the full number right after the replacement: the cancelled ones and the new
    // document's line.
    const QList<QVariantList> replaced = app.rowsOf(doc);
    app.messages.clear();

    if (action == QLatin1String("add"))
        app.pickGoods(app.drill);
    else if (action == QLatin1String("quantity"))
        app.typeQuantity(0, QStringLiteral("4"));
    else if (action == QLatin1String("remove"))
        app.press(QStringLiteral("DocTwrDeleteMini"), IdYes);
    else if (action == QLatin1String("approve") || action == QLatin1String("commit"))
        app.press(QStringLiteral("DocTwrZapiszMini"), IdYes);
    else if (action == QLatin1String("undo"))
        app.press(QStringLiteral("DocTwrAnulujMini"), IdYes);
    else if (action == QLatin1String("cancel row"))
        app.press(QStringLiteral("DocAnuluj"), IdYes);
    else if (action == QLatin1String("edit row"))
        app.click(QStringLiteral("DocEdit"));
    else
        app.click(QStringLiteral("btnWydrukDok"));

    QCOMPARE(app.messages.lastText(), QStringLiteral("Dokument : %1 został już anulowany na innym stanowisku.").arg(doc));
    QCOMPARE(app.messages.records.last().icon, MsgIcon::Warning);
    QCOMPARE(app.rowsOf(doc), replaced);
    QVERIFY(printer.jobs.isEmpty());
    QCOMPARE(w.ScreenMode, 100);
    QCOMPARE(w.currentSheet(), w.findChild<QWidget *>(QStringLiteral("TabSheet12")));
    QVERIFY(w.statusPanel(1) != QStringLiteral("Dokument został zaktualizowany."));
    QVERIFY(!w.statusPanel(1).startsWith(QStringLiteral("Anulowano dokument")));
    // The list is read anew where it acted on the document: its row is now the new document's.
    if (action != QLatin1String("print row"))
        QCOMPARE(app.listedFirstLine(doc), replaced.last().first().toInt());
}

// The commit deletes a removed first line, the line that the sheet's key carried: printing after
// it opens and prints the same document, as the commit left it.
void TestStoredDocument::commitDeletingTheFirstLineKeepsItsDocument()
{
    // Printing with a removed first line pending commits first, then prints. The line carried by
    // the sheet's key is gone by then, yet the same document is shown and printed.
    StoredDocumentFixture app;
    RecordingPrinter printer;
    const QString doc = app.openReceipt({{app.hammer, 3}, {app.drill, 4}});
    // Row 0, the hammer, is the line whose removal the commit will delete.
    app.lineGrid()->setCurrentIndex(app.lineGrid()->model()->index(0, app.quantityColumn()));
    app.press(QStringLiteral("DocTwrDeleteMini"), IdYes);
    app.messages.clear();
    app.messages.answer(IdYes);
    QVERIFY(app.click(QStringLiteral("btnWydrukDok")));
    // The print asks the save question first; the second recorded text comes from the printing.
    QCOMPARE(app.messages.texts(),
             (QStringList{QStringLiteral("Czy na pewno chcesz zapisać zmiany wprowadzone w dokumencie ?"),
                          QStringLiteral("wydruk")}));
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{app.drill, 4, 0, 0, 0}}));
    // After the commit the sheet stays open on the remaining drill line.
    QCOMPARE(app.w().ScreenMode, 105);
    QCOMPARE(app.gridRows(), 1);
    QCOMPARE(app.gridQuantity(0), 4);
    QCOMPARE(printer.printerJobs().size(), 1);
    const QString printed = printer.printerJobs().first().pages.join(QLatin1Char('\n'));
    // The printed pages name the drill and not the deleted hammer.
    QVERIFY2(printed.contains(QStringLiteral("Wiertarka")) && !printed.contains(QStringLiteral("Młotek")),
             qPrintable(printed));
}

// The four pairings of how the other workstation settled the taken-over edit and what this
// workstation does next. "Zapisz" adds a sentence saying the changes were not saved.
void TestStoredDocument::editTakenOverAndSettledElsewhereIsNotSaved_data()
{
    QTest::addColumn<bool>("committedElsewhere"); // else undone there
    QTest::addColumn<bool>("commitHere");         // "Zapisz", else "Anuluj edycję"
    QTest::addColumn<QString>("refusal");
    const QString changed = QStringLiteral("Dokument : %1 został zmieniony na innym stanowisku.");
    const QString notSaved = changed + QStringLiteral(" Zmiany nie zostały zapisane.");
    QTest::newRow("undone elsewhere, Zapisz") << false << true << notSaved;
    QTest::newRow("undone elsewhere, Anuluj edycję") << false << false << changed;
    QTest::newRow("committed elsewhere, Zapisz") << true << true << notSaved;
    QTest::newRow("committed elsewhere, Anuluj edycję") << true << false << changed;
}

// This workstation types a quantity; another one takes the edit over and settles it. The commit or
// undo here finds nothing of its own pending edit: refused, never "saved", and the list read anew.
void TestStoredDocument::editTakenOverAndSettledElsewhereIsNotSaved()
{
    QFETCH(bool, committedElsewhere);
    QFETCH(bool, commitHere);
    QFETCH(QString, refusal);
    StoredDocumentFixture app;
    TTMSForm3 &w = app.w();
    app.addDocument(dtDPZ, docApproved, {{app.hammer, 10}}, documentDay.addDays(-1));
    const QString doc = app.addDocument(dtDWT, docBuffer, {{app.hammer, -2}});
    app.open(doc);
    const DocumentKey key = app.page()->header().key;
    app.typeQuantity(0, QStringLiteral("4"));
    QCOMPARE(app.gridQuantity(0), -4);

    const auto other = app.otherWorkstation();
    // Claims with takeover, so the pending edit typed here becomes the other workstation's.
    QVERIFY(StoredDocumentEdit::claimPendingEdit(*other, key, true));
    if (committedElsewhere)
        QVERIFY(!StoredDocumentEdit::commit(*other, key, true, true, QStringLiteral("EWA")));
    else
        QVERIFY(!StoredDocumentEdit::undo(*other, key));
    // All rows after the other workstation settled the edit, which this workstation must not
    // change.
    const QList<QVariantList> settled = app.rowsOf(doc);
    app.messages.clear();

    // The grid still shows what was typed here.
    QCOMPARE(app.gridQuantity(0), -4);
    app.press(commitHere ? QStringLiteral("DocTwrZapiszMini") : QStringLiteral("DocTwrAnulujMini"), IdYes);
    // Own question first, then the refusal with the document's full number.
    QCOMPARE(app.messages.texts(),
             (QStringList{commitHere ? QStringLiteral("Czy na pewno chcesz zapisać zmiany wprowadzone w dokumencie ?")
                                     : QStringLiteral("Anulować wprowadzone zmiany?"),
                          refusal.arg(doc)}));
    QCOMPARE(app.messages.records.last().caption, QStringLiteral("Edycja dokumentu"));
    QCOMPARE(app.rowsOf(doc), settled);
    QCOMPARE(w.ScreenMode, 100);
    QVERIFY(w.statusPanel(1) != QStringLiteral("Dokument został zaktualizowany."));
    // The refusal re-reads the list, and the document, settled but not cancelled, is still listed.
    QVERIFY(app.data().qDokumenty->findRow(QStringLiteral("Dokument"), doc) >= 0);
}

// Cells copied from a spreadsheet and pasted into the quantity: a block of cells is refused by the
// whole-number check, never read as its digits joined; one copied cell is its figure.
void TestStoredDocument::figuresInTheQuantityCell_data()
{
    // Figures entered into the quantity cell by paste, by keys, or on the keypad; the refusal, if
    // any; and the quantity stored afterwards.
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("refusal"); // empty when accepted
    QTest::addColumn<int>("stored");
    const int paste = int(FigureWay::Paste), keys = int(FigureWay::Keys), keypad = int(FigureWay::Keypad);
    // Tab and newline separate the pasted cells. The refusal shows them as single spaces, "5 6 7",
    // and the 3 stays.
    QTest::newRow("a block of cells") << "5\t6\n7" << paste << "'5 6 7' nie jest poprawną liczbą całkowitą." << 3;
    // The empty cell and the trailing line end leave no extra spaces: the refusal shows '5 7'.
    QTest::newRow("a row of cells") << "5\t\t7\r\n" << paste << "'5 7' nie jest poprawną liczbą całkowitą." << 3;
    // A single cell with its line end is read as 7.
    QTest::newRow("one cell") << "7\r\n" << paste << "" << 7;
    // Typed key by key or on the keypad: a separator stays, and the text is refused whole.
    QTest::newRow("typed with the comma") << "12,5" << keys << "'12,5' nie jest poprawną liczbą całkowitą." << 3;
    QTest::newRow("keypad's decimal point") << "12.5" << keypad << "'12.5' nie jest poprawną liczbą całkowitą." << 3;
    QTest::newRow("typed on the keypad") << "12" << keypad << "" << 12;
}

// Pastes or types the figure into the editor opened on the quantity cell, ends it with Enter, and
// checks the refusal text and the stored line.
void TestStoredDocument::figuresInTheQuantityCell()
{
    QFETCH(QString, pasted);
    QFETCH(int, way);
    QFETCH(QString, refusal);
    QFETCH(int, stored);
    StoredDocumentFixture app;
    const int hammer = app.hammer;
    const QString doc = app.openReceipt({{hammer, 3}});
    app.messages.clear();
    QLineEdit *editor = openCellEditor(app.lineGrid(), app.lineGrid()->model()->index(0, app.quantityColumn()));
    QVERIFY(editor);
    enterFigure(editor, pasted, FigureWay(way));
    QTest::keyClick(editor, Qt::Key_Return);
    StoredDocumentFixture::settle();
    QCOMPARE(app.messages.texts(), refusal.isEmpty() ? QStringList{} : QStringList{refusal});
    // Stored 3 means refused: the line is unchanged with no kept value. Any other figure was
    // accepted and keeps the original 3.
    QCOMPARE(app.linesOf(doc), (QList<StoredLine>{{hammer, stored, stored == 3 ? 0 : 3, 0, 0}}));
}

LOMVARA_TEST_MAIN(TestStoredDocument)
#include "tst_stored_document.moc"
