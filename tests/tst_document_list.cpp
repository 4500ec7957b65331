// Document list, its filters, header sort and cancelling, driven through the main window
// on a small set of document lines written with SQL.
#include "RowTexts.h"
#include "TestBase.h"

#include "documents/DocumentListPage.h"

#include "common/SortStates.h"
#include "ledger/DocumentNumbering.h"
#include "ledger/DocumentTypes.h"
#include "ledger/StockFigures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>

namespace {

// One row of the dokumenty table, filled by aggregate initialisation in this field order. Quantity
// is signed: the samples give issues and scrapping negative and receipts positive. Status follows
// the file's own notes (1 approved, 0 buffered, -1 cancelled). editState is 0 or one of the
// lesAddedInEdit / lesDeletedInEdit marks.
struct Line {
    int type, number, goodsId, quantity, employeeId, status, editState;
    int day, month, year;
};

// Each test builds its own fixture, so the database and the main window start fresh for every test
// function and every data row.
class DocumentsFixture : public AppFixture {
public:
    // The steps run in a fixed order: the embedded settings are written, the application is
    // started, and then the administrator signs in. Every test therefore starts signed in as the
    // administrator, whose code appears as dok_ModUserKod 'ADMIN' after a cancel.
    DocumentsFixture()
    {
        writeEmbeddedSettings();
        start();
        signInAdmin();
    }

    int addEmployee(const QString &surname, const QString &firstName, int archived = 0)
    {
        // The code is made from the first three letters of the surname and of the first name, e.g.
        // "Nowak", "Jan" gives "NowJan". Two employees with the same name get the same code, and
        // employeesOfOneNameStayApart inserts exactly such a pair.
        database().exec(QStringLiteral("INSERT INTO pracownicy (prc_kod, prc_Imie, prc_nazwisko, prc_Archiwum) "
                                       "VALUES (:kod, :imie, :nazwisko, :arch)"),
                        {{":kod", surname.left(3) + firstName.left(3)},
                         {":imie", firstName},
                         {":nazwisko", surname},
                         {":arch", archived}});
        // MAX(prc_id) is read back as the id of the row just inserted. Callers pass it on as
        // dok_pracid.
        return database().scalar(QStringLiteral("SELECT MAX(prc_id) FROM pracownicy")).toInt();
    }

    void addLine(const Line &l)
    {
        // The full number uses fullNumber's default digit count. With the samples here that gives
        // forms such as "DWT/01/05/2015", matching the two-digit rows of fullNumberForms.
        const QString full = DocumentTypes::fullNumber(l.type, l.number, l.month, l.year);
        // Goods code and name are fixed to 'K' and 'N', and dok_iloscold is always 0. Only the
        // fields carried by Line vary. The date goes through dateValue so it is stored in the form
        // the connection's dialect expects.
        database().exec(
            QStringLiteral("INSERT INTO dokumenty (dok_typ, dok_typstring, dok_nrpelny, dok_numer, dok_rok, dok_miesiac, "
                           "dok_dzien, dok_datadok, dok_towid, dok_towkod, dok_townazwa, dok_ilosc, dok_pracid, "
                           "dok_status, dok_iloscold, dok_dousuniecia) "
                           "VALUES (:typ, :ts, :nr, :numer, :rok, :mies, :dzien, :data, :tow, 'K', 'N', :ilosc, "
                           ":prac, :status, 0, :edit)"),
            {{":typ", l.type},
             {":ts", DocumentTypes::letters(l.type)},
             {":nr", full},
             {":numer", l.number},
             {":rok", l.year},
             {":mies", l.month},
             {":dzien", l.day},
             {":data", database().dateValue(QDate(l.year, l.month, l.day))},
             {":tow", l.goodsId},
             {":ilosc", l.quantity},
             {":prac", l.employeeId},
             {":status", l.status},
             {":edit", l.editState}});
        // Keeps a copy of every line written, in the order written.
        lines << l;
    }

    // Five live documents, and lines that the list never shows (cancelled, in a pending edit, number 0).
    QStringList addFilterSample()
    {
        // Of the nine lines, six are live, but two of those share DWT number 1. The list therefore
        // shows five documents.
        const int jan = addEmployee("Nowak", "Jan");
        addLine({dtDWT, 1, 1, -1, jan, 1, 0, 7, 5, 2015});
        // Same type, number and date as the line above, so both lines get the same dok_nrpelny and
        // the list shows them as one document.
        addLine({dtDWT, 1, 2, -1, jan, 1, 0, 7, 5, 2015}); // second line of the same document
        addLine({dtDWT, 2, 1, -1, jan, 0, 0, 8, 6, 2015});
        addLine({dtDPT, 1, 1, 1, jan, 1, 0, 9, 5, 2015});
        addLine({dtDRM, 1, 1, 1, 1, 0, 0, 10, 5, 2015});
        // The only 2016 line and the only receipt. It is what the "year" filter row and the type
        // filter pick out.
        addLine({dtDPZ, 1, 1, 5, 1, 1, 0, 7, 6, 2016});
        // Status -1. It must not appear in any listing, even with the buffer shown.
        addLine({dtDWT, 3, 1, -1, jan, -1, 0, 7, 5, 2015});            // cancelled
        addLine({dtDPT, 2, 1, 1, jan, 1, lesAddedInEdit, 7, 5, 2015}); // only in a pending edit
        // Number 0 still gets a full number, but the list leaves it out like the two lines above.
        addLine({dtDPT, 0, 1, 1, jan, 1, 0, 7, 5, 2015});              // number 0
        // Sorted, because listed() sorts what it reads and the two lists are compared whole.
        return {"DPT/01/05/2015", "DPZ/01/06/2016", "DRM/01/05/2015", "DWT/01/05/2015", "DWT/02/06/2015"};
    }

    // Reads every line, cancelled and pending-edit ones included. The column order matches
    // StockLine's aggregate fields, so plainFigures can compute in C++ what the SQL fragments
    // compute in the database.
    QList<StockLine> stockLines() const
    {
        QList<StockLine> out;
        auto q = database().exec(QStringLiteral(
            "SELECT dok_typ, dok_towid, dok_ilosc, dok_pracid, dok_status, dok_dousuniecia FROM dokumenty"));
        while (q.next())
            out << StockLine{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                             q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt()};
        return out;
    }

    // The four SQL figures of a goods item (held by one employee for the last).
    QList<qint64> sqlFigures(int goodsId, int employeeId) const
    {
        // The four StockFigures fragments are pasted into one SELECT without a FROM, so the query
        // yields exactly one row. The same :g placeholder is used in all four fragments, and :e
        // only in the last.
        const QString sql = QStringLiteral("SELECT %1, %2, %3, %4")
                                .arg(StockFigures::available(":g"), StockFigures::warehouse(":g"),
                                     StockFigures::held(":g"), StockFigures::heldByEmployee(":g", ":e"));
        // Both placeholders are bound once. A SELECT without a table still returns its single row
        // when the goods item has no lines, which is why goods 3 yields zeros rather than no row.
        auto q = database().exec(sql, {{":g", goodsId}, {":e", employeeId}});
        q.next();
        return {q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toLongLong()};
    }

    // The same four figures, in the same order, computed by the C++ overloads from the lines
    // stockLines() read. The stock test requires both routes to agree.
    QList<qint64> plainFigures(int goodsId, int employeeId) const
    {
        const QList<StockLine> l = stockLines();
        return {StockFigures::available(l, goodsId), StockFigures::warehouse(l, goodsId),
                StockFigures::held(l, goodsId), StockFigures::heldByEmployee(l, goodsId, employeeId)};
    }

    // Looks the grid up by its object name in the main window.
    QTableView *grid() const { return find<QTableView>(QStringLiteral("DBAdvGridListaDok")); }
    // Sorted document numbers of the rows the list model holds so far (rowCount), so comparisons
    // ignore the list's order. On a long list this is only the part already fetched.
    QStringList listed() const
    {
        QStringList out;
        for (int r = 0; r < data().qDokumenty->rowCount(); ++r)
            out << data().qDokumenty->value(r, QStringLiteral("Dokument")).toString();
        out.sort();
        return out;
    }
    // Reads the Dokument field of the grid's current row. This is how tests see which document the
    // list stands on after opening, a key press or a reload.
    QString currentDocument() const
    {
        return data().qDokumenty->value(grid()->currentIndex().row(), QStringLiteral("Dokument")).toString();
    }
    void openList() { window().OpenDocumentList(); }
    // Column 1 is used because column 0 is the hidden number column, which sortCycle shows has no
    // sort state.
    void selectRow(const QString &fullNumber)
    {
        // findRow gives a negative row when the number is not held. The QVERIFY then fails the
        // test and returns from this helper without moving the current index.
        const int row = data().qDokumenty->findRow(QStringLiteral("Dokument"), fullNumber);
        QVERIFY(row >= 0);
        grid()->setCurrentIndex(data().qDokumenty->index(row, 1));
    }
    // MIN over all lines of the document, so a single cancelled line makes the whole document read
    // -1. A number with no lines gives NULL, which toInt turns into 0.
    int statusOf(const QString &fullNumber) const
    {
        return database()
            .scalar(QStringLiteral("SELECT MIN(dok_status) FROM dokumenty WHERE dok_nrpelny = :n"), {{":n", fullNumber}})
            .toInt();
    }

    // Documents enough for many screens: `count` numbered from 1, four types, on twelve dates with
    // dozens of documents each, every third of two lines, every tenth buffered, some cancelled,
    // every second of employee `even`, the others of employee `odd`; two more without a date.
    void addManyDocuments(int count, int even, int odd)
    {
        database().exec(
            QStringLiteral(
                "INSERT INTO dokumenty (dok_typ, dok_typstring, dok_nrpelny, dok_numer, dok_rok, dok_miesiac, dok_dzien, "
                "dok_datadok, dok_towid, dok_towkod, dok_townazwa, dok_ilosc, dok_pracid, dok_status, dok_iloscold, "
                "dok_dousuniecia) "
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :count + 2), "
                "k(l) AS (SELECT 1 UNION ALL SELECT 2), "
                "d(i, typ, dzien) AS (SELECT i, 1 + i % 4, 1 + (i * 7) % 12 FROM n) "
                "SELECT typ, 'D' || typ, 'D' || typ || '/' || i, i, 2015, 5, dzien, "
                "  CASE WHEN i > :count THEN NULL ELSE printf('2015-05-%02d 00:00:00', dzien) END, l, 'K', 'N', 1, "
                "  CASE WHEN i % 2 = 0 THEN :even ELSE :odd END, "
                "  CASE WHEN i % 10 = 0 THEN 0 WHEN i % 37 = 0 THEN -1 ELSE 1 END, 0, 0 "
                "FROM d JOIN k ON k.l = 1 OR i % 3 = 0 ORDER BY i, l"),
            {{":count", count}, {":even", even}, {":odd", odd}});
    }

    // Every row of the list (all its fields), as fetched so far.
    QStringList heldRows() const
    {
        // One string per held row: every column's EditRole value joined with '|'. A difference in
        // any field, not just the number, breaks the comparison with wholeRows.
        QStringList out;
        ListQuery *q = data().qDokumenty;
        for (int r = 0; r < q->rowCount(); ++r) {
            QStringList values;
            for (int c = 0; c < q->columnCount(); ++c)
                values << q->data(q->index(r, c), Qt::EditRole).toString();
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }

    // Every row of the list's statement run whole in its order.
    QStringList wholeRows(const DocumentListFilter *filter) const
    {
        // Builds the same statement the list uses, from the connection's dialect and the given
        // filter (nullptr for the unfiltered form), then sets the default order. Running it whole
        // gives the sequence whose tail the list must hold at every stage of its reading.
        ListStatement st = DocumentListQuery::statement(database().dialect(), filter);
        st.setOrderBy(DocumentListQuery::defaultOrder());
        return rowTexts(database(), st.sql(), st.binds());
    }

    // Every Line passed to addLine, in the order written.
    QList<Line> lines;
};

} // namespace

// QTest runs each private slot as one test. A slot ending in _data supplies the rows its namesake
// fetches with QFETCH.
class TestDocumentList : public QObject {
    Q_OBJECT
private slots:
    void stockFiguresEqualPlainSums();
    void numbering();
    void fullNumberForms_data();
    void fullNumberForms();
    void filters_data();
    void filters();
    void emptiedDateBoxIsNoFilter_data();
    void emptiedDateBoxIsNoFilter();
    void aTypedDateFilterIsTakenWholeOrKept_data();
    void aTypedDateFilterIsTakenWholeOrKept();
    void employeesOfOneNameStayApart();
    void captionFollowsRow();
    void cancelRestoresFiguresAndFreesNumber();
    void cancelAnsweredNoWritesNothing();
    void cancelRefusedForDrmAndArchivedUser();
    void cancelWithoutRowDoesNothing();
    void sortCycle();
    void missingListFile();
    void escapeGoesBack();
    void backCommandByScreenMode();
    void reloadStandsOnDocument();
    void readFromItsEnd_data();
    void readFromItsEnd();
    void reloadReadsBackToAnEarlierDocument();
    void keysPressTheButtons();
};

void TestDocumentList::stockFiguresEqualPlainSums()
{
    DocumentsFixture app;
    const int jan = app.addEmployee("Nowak", "Jan");
    const int ewa = app.addEmployee("Lis", "Ewa");
    // Goods 1: received 10, scrapped 2, stock difference -1, 4 issued to Jan (one back),
    // 3 issued to Ewa in the buffer, a cancelled issue, lines of a pending edit.
    app.addLine({dtDPZ, 1, 1, 10, 1, 1, 0, 1, 5, 2015});
    // The expected figures below are consistent with one another: available 5 plus held 8 gives
    // warehouse 13, and held by Jan 5 plus held by Ewa 3 gives the held 8.
    app.addLine({dtDRT, 1, 1, -2, 1, 1, 0, 2, 5, 2015});
    app.addLine({dtDRM, 1, 1, -1, 1, 0, 0, 3, 5, 2015});
    app.addLine({dtDWT, 1, 1, -4, jan, 1, 0, 4, 5, 2015});
    app.addLine({dtDPT, 1, 1, 1, jan, 1, 0, 5, 5, 2015});
    app.addLine({dtDWT, 2, 1, -3, ewa, 0, 0, 6, 5, 2015});
    app.addLine({dtDWT, 3, 1, -5, ewa, -1, 0, 7, 5, 2015});
    app.addLine({dtDWT, 4, 1, -2, jan, 0, lesDeletedInEdit, 8, 5, 2015});
    app.addLine({dtDPZ, 2, 1, 6, 1, 0, lesAddedInEdit, 9, 5, 2015});
    // Goods 2: only a cancelled receipt.
    app.addLine({dtDPZ, 3, 2, 7, 1, -1, 0, 9, 5, 2015});

    // Covers goods 3, which has no lines, and employee 999, who has none, so the SQL fragments and
    // the C++ sums are checked on empty input as well.
    for (int goods : {1, 2, 3})
        for (int employee : {jan, ewa, 999}) {
            const QList<qint64> sql = app.sqlFigures(goods, employee);
            QCOMPARE(sql, app.plainFigures(goods, employee));
        }
    // available, warehouse, held, held by Jan / by Ewa
    QCOMPARE(app.sqlFigures(1, jan), (QList<qint64>{5, 13, 8, 5}));
    // Only the last figure is checked for Ewa. It holds just her buffered issue of 3, while her
    // cancelled issue of 5 counts nowhere.
    QCOMPARE(app.sqlFigures(1, ewa).last(), qint64(3));
    // Goods 2 has only a cancelled receipt, so all four figures are 0. A cancelled line adds
    // nothing to any figure.
    QCOMPARE(app.sqlFigures(2, jan), (QList<qint64>{0, 0, 0, 0}));
    QCOMPARE(app.sqlFigures(3, jan), (QList<qint64>{0, 0, 0, 0}));
}

void TestDocumentList::numbering()
{
    DocumentsFixture app;
    db::Connection &c = app.database();
    // With no DWT lines at all, numbering starts at 1.
    QCOMPARE(nextDocumentNumber(c, dtDWT), 1);
    app.addLine({dtDWT, 1, 1, -1, 1, 1, 0, 1, 5, 2015});
    app.addLine({dtDWT, 2, 1, -1, 1, 1, 0, 1, 5, 2015});
    // Status 0: a buffered document still takes its number, so the next one is 4, not 3.
    app.addLine({dtDWT, 3, 1, -1, 1, 0, 0, 1, 5, 2015});
    QCOMPARE(nextDocumentNumber(c, dtDWT), 4);
    // Numbering is per type. The DWT lines leave DPT starting at 1.
    QCOMPARE(nextDocumentNumber(c, dtDPT), 1);
    // Cancelling a number below the highest live one frees nothing.
    c.exec(QStringLiteral("UPDATE dokumenty SET dok_status = -1 WHERE dok_numer = 2"));
    // Number 3 is still live, so cancelling 2 leaves the next number at 4. Compare
    // cancelRestoresFiguresAndFreesNumber, where cancelling the highest number lowers it.
    QCOMPARE(nextDocumentNumber(c, dtDWT), 4);
    // Inside a transaction, as the save reads it.
    int inside = 0;
    // The same call made from within the connection's transaction callback must give the same
    // answer.
    c.transaction([&] { inside = nextDocumentNumber(c, dtDWT); });
    QCOMPARE(inside, 4);
}

void TestDocumentList::fullNumberForms_data()
{
    // Each row gives type, document number, month and digit count, and the full number expected
    // for the year 2015.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first") << int(dtDPT) << 1 << 5 << 2 << "DPT/01/05/2015";
    QTest::newRow("seventh") << int(dtDWT) << 7 << 5 << 2 << "DWT/07/05/2015";
    QTest::newRow("ten") << int(dtDWT) << 10 << 5 << 2 << "DWT/10/05/2015";
    // A number wider than the digit count is written whole, not cut: 124 with two digits gives
    // "124".
    QTest::newRow("124th") << int(dtDWT) << 124 << 5 << 2 << "DWT/124/05/2015";
    QTest::newRow("october") << int(dtDRT) << 3 << 10 << 2 << "DRT/03/10/2015";
    QTest::newRow("november") << int(dtDRT) << 3 << 11 << 2 << "DRT/03/11/2015";
    QTest::newRow("december") << int(dtDRT) << 3 << 12 << 2 << "DRT/03/12/2015";
    // Three digits pad 12 to "012", the form this row's name gives to receipts from the ERP.
    QTest::newRow("erp receipt") << int(dtDPZ) << 12 << 5 << 3 << "DPZ/012/05/2015";
}

void TestDocumentList::fullNumberForms()
{
    QFETCH(int, type);
    QFETCH(int, number);
    QFETCH(int, month);
    QFETCH(int, digits);
    QFETCH(QString, expected);
    // The year is fixed at 2015 in every row.
    QCOMPARE(DocumentTypes::fullNumber(type, number, month, 2015, digits), expected);
}

void TestDocumentList::filters_data()
{
    // Type 0 stands for all types. A day, month or year of 0 means that box stays unticked.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("buffered");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("expected");
    const QStringList all{"DPT/01/05/2015", "DPZ/01/06/2016", "DRM/01/05/2015", "DWT/01/05/2015", "DWT/02/06/2015"};
    QTest::newRow("all, buffer shown") << 0 << true << 0 << 0 << 0 << all;
    // DWT/02 and DRM are buffered (status 0), so unticking the buffer drops them.
    QTest::newRow("approved only") << 0 << false << 0 << 0 << 0
                                   << QStringList{"DPT/01/05/2015", "DPZ/01/06/2016", "DWT/01/05/2015"};
    QTest::newRow("issues") << int(dtDWT) << true << 0 << 0 << 0
                            << QStringList{"DWT/01/05/2015", "DWT/02/06/2015"};
    // Day 7 matches DWT/01 on 7 May 2015 and DPZ on 7 June 2016. The other documents fall on days
    // 8, 9 and 10.
    QTest::newRow("day of any month") << 0 << true << 7 << 0 << 0 << QStringList{"DPZ/01/06/2016", "DWT/01/05/2015"};
    // Month 6 matches DPZ and the buffered DWT/02. The year is not involved.
    QTest::newRow("month") << 0 << true << 0 << 6 << 0 << QStringList{"DPZ/01/06/2016", "DWT/02/06/2015"};
    QTest::newRow("year") << 0 << true << 0 << 0 << 2016 << QStringList{"DPZ/01/06/2016"};
    QTest::newRow("day month year") << 0 << true << 7 << 5 << 2015 << QStringList{"DWT/01/05/2015"};
}

void TestDocumentList::filters()
{
    QFETCH(int, type);
    QFETCH(bool, buffered);
    QFETCH(int, day);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(QStringList, expected);
    DocumentsFixture app;
    app.addFilterSample();
    app.openList();

    // The combo's index is used as the type itself, so index 0 is all types and each dt constant
    // selects its own entry.
    app.find<QComboBox>("cbTypyDok")->setCurrentIndex(type);
    app.find<QCheckBox>("chbPokazDokWBuf")->setChecked(buffered);
    // Each entry pairs a tick box with its spin box. "chbDokMisiac" is the object name as the form
    // has it.
    const std::tuple<const char *, const char *, int> dates[] = {
        {"chbDokDzien", "speDokDzien", day}, {"chbDokMisiac", "speDokMiesiac", month}, {"chbDokRok", "speDokRok", year}};
    for (const auto &[check, spin, value] : dates) {
        // The box is ticked only for a nonzero value. A 0 leaves the spin box at whatever it held,
        // unused.
        app.find<QCheckBox>(check)->setChecked(value != 0);
        if (value)
            app.find<QSpinBox>(spin)->setValue(value);
    }
    app.click("DocFiltr");
    // "Filtruj" applies the panel as it now stands.
    QCOMPARE(app.listed(), expected);

    // "Wyłącz filtr" lists every live document, whatever the panel says; the panel keeps its state.
    app.click("DocFiltrWylacz");
    // All five live documents, even when the panel would show fewer.
    QCOMPARE(app.listed().size(), 5);
    QCOMPARE(app.find<QCheckBox>("chbPokazDokWBuf")->isChecked(), buffered);
    // None of these filters may raise a message box.
    QVERIFY(app.messages.records.isEmpty());
}

void TestDocumentList::emptiedDateBoxIsNoFilter_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QStringList>("filtered");
    const QStringList day{"DPZ/01/06/2016", "DWT/01/05/2015"};
    const QStringList month{"DPZ/01/06/2016", "DWT/02/06/2015"};
    const QStringList year{"DPZ/01/06/2016"};
    QTest::newRow("day, Enter in the box") << "chbDokDzien" << "speDokDzien" << 7 << true << day;
    QTest::newRow("day, Filtruj") << "chbDokDzien" << "speDokDzien" << 7 << false << day;
    QTest::newRow("month, Enter in the box") << "chbDokMisiac" << "speDokMiesiac" << 6 << true << month;
    QTest::newRow("month, Filtruj") << "chbDokMisiac" << "speDokMiesiac" << 6 << false << month;
    QTest::newRow("year, Enter in the box") << "chbDokRok" << "speDokRok" << 2016 << true << year;
    QTest::newRow("year, Filtruj") << "chbDokRok" << "speDokRok" << 2016 << false << year;
}

// A ticked date box that the user empties filters nothing, and stays empty.
void TestDocumentList::emptiedDateBoxIsNoFilter()
{
    // Each row names a date tick box, its spin box, and the value that filters to the given subset
    // of addFilterSample's documents. byEnter chooses between Return in the box and the "Filtruj"
    // button.
    QFETCH(QString, check);
    QFETCH(QString, box);
    QFETCH(int, value);
    QFETCH(bool, byEnter);
    QFETCH(QStringList, filtered);
    DocumentsFixture app;
    const QStringList all = app.addFilterSample();
    app.openList();
    // The window must be active so that the focus set below lands and the key clicks act on the
    // spin box's line edit.
    QVERIFY(QTest::qWaitForWindowActive(&app.window()));
    auto *spin = app.find<QSpinBox>(box);
    // The spin box's own line edit, which receives the typed keys.
    auto *edit = spin->findChild<QLineEdit *>();
    app.find<QCheckBox>(check)->setChecked(true);
    spin->setValue(value);
    app.click("DocFiltr");
    QCOMPARE(app.listed(), filtered);

    spin->setFocus();
    // Ctrl+A selects the box's text so the Backspace that follows empties it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(spin->text(), QString());
    if (byEnter)
        QTest::keyClick(edit, Qt::Key_Return);
    else
        app.click("DocFiltr");
    // The emptied box stays empty after filtering instead of being given back a number.
    QCOMPARE(spin->text(), QString());
    // A ticked but empty box sets no condition, so every live document is listed.
    QCOMPARE(app.listed(), all);
    // The header sort rebuilds the statement from the panel: still no date condition.
    emit app.grid()->horizontalHeader()->sectionClicked(1);
    QCOMPARE(app.listed(), all);
    // A number typed again filters again.
    spin->setFocus();
    // Types the digits of the original value back into the emptied box.
    QTest::keyClicks(edit, QString::number(value));
    app.click("DocFiltr");
    QCOMPARE(app.listed(), filtered);
    QVERIFY(app.messages.records.isEmpty());
}

void TestDocumentList::aTypedDateFilterIsTakenWholeOrKept_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("way");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QStringList>("filtered");
    // FigureWay is converted to int so it can travel in a test column, and back again when passed
    // to enterFigure.
    const int keys = int(FigureWay::Keys), keypad = int(FigureWay::Keypad);
    const QStringList day{"DPZ/01/06/2016", "DWT/01/05/2015"};
    const QStringList month{"DPZ/01/06/2016", "DWT/02/06/2015"};
    const QStringList year{"DPZ/01/06/2016"};
    // "1,5" does not fit the day box, so it keeps 7 and filters by day 7.
    QTest::newRow("day with the comma, Enter") << "chbDokDzien" << "speDokDzien" << 7 << "1,5" << keys << true << day;
    QTest::newRow("day, keypad's point, Filtruj") << "chbDokDzien" << "speDokDzien" << 7 << "1.5" << keypad << false << day;
    QTest::newRow("month negative, Filtruj") << "chbDokMisiac" << "speDokMiesiac" << 6 << "-1" << keys << false << month;
    QTest::newRow("month, keypad's comma, Enter") << "chbDokMisiac" << "speDokMiesiac" << 6 << "1,2" << keypad << true
                                                  << month;
    QTest::newRow("year with a point, Enter") << "chbDokRok" << "speDokRok" << 2016 << "2015.5" << keys << true << year;
    // 32 is past the box's range, so the day stays at 7.
    QTest::newRow("day past the month's end, Filtruj") << "chbDokDzien" << "speDokDzien" << 7 << "32" << keys << false
                                                       << day;
    // The one row whose typed text is taken: the box starts at 1 and ends at 7, which is why the
    // check below special-cases "7".
    QTest::newRow("day typed whole, Enter") << "chbDokDzien" << "speDokDzien" << 1 << "7" << keypad << true << day;
}

// A date box takes a number it can hold, typed key by key or on the keypad; a separator, a minus or
// a number past its range leaves the number it held, which it shows and filters by.
void TestDocumentList::aTypedDateFilterIsTakenWholeOrKept()
{
    QFETCH(QString, check);
    QFETCH(QString, box);
    QFETCH(int, value);
    QFETCH(QString, typed);
    QFETCH(int, way);
    QFETCH(bool, byEnter);
    QFETCH(QStringList, filtered);
    DocumentsFixture app;
    app.addFilterSample();
    app.openList();
    QVERIFY(QTest::qWaitForWindowActive(&app.window()));
    auto *spin = app.find<QSpinBox>(box);
    app.find<QCheckBox>(check)->setChecked(true);
    // The box first holds the value that the kept-number rows expect to survive the typing.
    spin->setValue(value);
    enterFigure(spin, typed, FigureWay(way));
    if (byEnter)
        QTest::keyClick(spin->findChild<QLineEdit *>(), Qt::Key_Return);
    else
        app.click("DocFiltr");
    QCOMPARE(app.listed(), filtered);
    // The box shows the number it filters by.
    QCOMPARE(spin->text(), QString::number(typed == QLatin1String("7") ? 7 : value));
    QVERIFY(app.messages.records.isEmpty());
}

void TestDocumentList::employeesOfOneNameStayApart()
{
    DocumentsFixture app;
    // Same surname and first name, so the same code too. Only the id keeps them apart.
    const int first = app.addEmployee("Kowalski", "Jan");
    const int second = app.addEmployee("Kowalski", "Jan");
    // Archived (flag 1). Left out of the employee combo, but the document is still listed under
    // all employees.
    const int archived = app.addEmployee("Zięba", "Olga", 1);
    app.addLine({dtDWT, 1, 1, -1, first, 1, 0, 7, 5, 2015});
    app.addLine({dtDWT, 2, 1, -1, second, 1, 0, 7, 5, 2015});
    app.addLine({dtDWT, 3, 1, -1, archived, 1, 0, 7, 5, 2015});
    app.openList();

    auto *combo = app.find<QComboBox>("cbDokListaPrac");
    // The entry for all employees plus the two active Kowalskis. Olga is archived and has no
    // entry.
    QCOMPARE(combo->count(), 3); // all employees and the two active ones
    QCOMPARE(combo->itemText(0), QStringLiteral("(wszyscy pracownicy)"));
    // No entry is chosen at first, and the combo is disabled until "chbDokPracownika" is ticked.
    QCOMPARE(combo->currentIndex(), -1);
    QVERIFY(!combo->isEnabled());
    app.find<QCheckBox>("chbDokPracownika")->setChecked(true);
    QVERIFY(combo->isEnabled());

    // Ticked with nothing chosen: nobody's documents.
    app.click("DocFiltr");
    // The employee tick box with no entry chosen matches nobody, so the list is empty rather than
    // complete.
    QCOMPARE(app.listed(), QStringList());
    // Index 2 is the second Kowalski inserted, whose only document is DWT/02.
    combo->setCurrentIndex(2);
    QCOMPARE(combo->currentText(), QStringLiteral("Kowalski Jan"));
    app.click("DocFiltr");
    QCOMPARE(app.listed(), QStringList{"DWT/02/05/2015"});
    combo->setCurrentIndex(1);
    app.click("DocFiltr");
    QCOMPARE(app.listed(), QStringList{"DWT/01/05/2015"});
    // The employee column shows surname then first name, the same text the combo shows.
    QCOMPARE(app.data().qDokumenty->value(0, "Pracownik").toString(), QStringLiteral("Kowalski Jan"));
    combo->setCurrentIndex(0);
    app.click("DocFiltr");
    // Index 0, all employees, lists all three documents, the archived employee's included.
    QCOMPARE(app.listed().size(), 3);
}

void TestDocumentList::captionFollowsRow()
{
    DocumentsFixture app;
    // The three lines are dated 1, 2 and 3 May. In the list's default order they run DWT/01,
    // DWT/02, DRM.
    app.addLine({dtDWT, 1, 1, -1, 1, 1, 0, 1, 5, 2015}); // approved
    app.addLine({dtDWT, 2, 1, -1, 1, 0, 0, 2, 5, 2015}); // buffered
    app.addLine({dtDRM, 1, 1, -1, 1, 0, 0, 3, 5, 2015}); // buffered stock difference
    app.openList();
    auto *edit = app.find<QToolButton>("DocEdit");
    auto *mini = app.find<QToolButton>("DocEditMini");
    QCOMPARE(app.window().ScreenMode, int(smDocumentList));
    QCOMPARE(app.window().title(), QStringLiteral("Lista dokumentów"));
    // On opening, the current row is the last one.
    QCOMPARE(app.currentDocument(), QStringLiteral("DRM/01/05/2015")); // newest at the bottom
    // Row 0 is DWT/01, dated 1 May. Its date cell's delegate must render it as "01.05.2015".
    const QModelIndex date = app.data().qDokumenty->index(0, app.data().qDokumenty->record().indexOf("Data dokumentu"));
    QCOMPARE(qobject_cast<QStyledItemDelegate *>(app.grid()->itemDelegateForIndex(date))->displayText(date.data(), QLocale()), QStringLiteral("01.05.2015"));
    // The DRM line is buffered, yet the caption reads "Podgląd" (view), not "Edytuj". The buffered
    // DWT below gets "Edytuj".
    QCOMPARE(edit->text(), QStringLiteral("Podgląd"));
    // Up moves one row earlier, and the button captions follow the new current row.
    QTest::keyClick(app.grid(), Qt::Key_Up);
    QCOMPARE(app.currentDocument(), QStringLiteral("DWT/02/05/2015"));
    QCOMPARE(edit->text(), QStringLiteral("Edytuj"));
    // The small button changes both its tooltip and its text along with the large button.
    QCOMPARE(mini->toolTip(), QStringLiteral("Edytuj"));
    QCOMPARE(mini->text(), QStringLiteral("Edytuj"));
    QTest::keyClick(app.grid(), Qt::Key_Up);
    QCOMPARE(edit->text(), QStringLiteral("Podgląd"));
    QCOMPARE(mini->toolTip(), QStringLiteral("Podgląd"));
    QCOMPARE(mini->text(), QStringLiteral("Podgląd"));
    // Choosing a row through the model index updates the captions just as key moves do.
    app.selectRow("DWT/02/05/2015");
    QCOMPARE(edit->text(), QStringLiteral("Edytuj"));
    // Ctrl+End and Ctrl+Home jump to the last and first rows.
    QTest::keyClick(app.grid(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(app.currentDocument(), QStringLiteral("DRM/01/05/2015"));
    QCOMPARE(edit->text(), QStringLiteral("Podgląd"));
    QTest::keyClick(app.grid(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(app.currentDocument(), QStringLiteral("DWT/01/05/2015"));
}

void TestDocumentList::cancelRestoresFiguresAndFreesNumber()
{
    DocumentsFixture app;
    const int jan = app.addEmployee("Nowak", "Jan");
    // One receipt, DPZ number 1, with two lines: 10 of goods 1 and 4 of goods 2.
    app.addLine({dtDPZ, 1, 1, 10, 1, 1, 0, 1, 5, 2015});
    app.addLine({dtDPZ, 1, 2, 4, 1, 1, 0, 1, 5, 2015});
    // Figures before any issue. The last step restores goods 1 to these.
    const QList<qint64> before1 = app.sqlFigures(1, jan), before2 = app.sqlFigures(2, jan);
    // The issue to be cancelled: the highest DWT, two lines; one line cancelled earlier keeps its audit values.
    app.addLine({dtDWT, 1, 1, -1, jan, 1, 0, 2, 5, 2015});
    const QList<qint64> withFirst1 = app.sqlFigures(1, jan);
    // DWT/02 has two live lines, on goods 1 and 2. The third line below is already cancelled and
    // marked 'OLD', so the cancel must leave its modifier code alone.
    app.addLine({dtDWT, 2, 1, -3, jan, 1, 0, 3, 5, 2015});
    app.addLine({dtDWT, 2, 2, -2, jan, 1, 0, 3, 5, 2015});
    app.addLine({dtDWT, 2, 2, -9, jan, -1, 0, 3, 5, 2015});
    app.database().exec("UPDATE dokumenty SET dok_ModUserKod = 'OLD' WHERE dok_status = -1");
    // The highest live DWT is 2, so the next number is 3.
    QCOMPARE(nextDocumentNumber(app.database(), dtDWT), 3);
    app.openList();
    QCOMPARE(app.currentDocument(), QStringLiteral("DWT/02/05/2015"));

    // The Yes answer is queued before the key press, so the confirmation asked by Delete gets it.
    app.messages.answer(IdYes);
    QTest::keyClick(app.grid(), Qt::Key_Delete);
    // Exactly one message: the question. Success shows no box, only the status panel text.
    QCOMPARE(app.messages.records.size(), 1);
    const MessageRecord &ask = app.messages.records.first();
    QCOMPARE(ask.text, QStringLiteral("Czy na pewno chcesz anulować zaznaczony dokument ?"));
    QCOMPARE(ask.caption, QStringLiteral("Anulowanie dokumentu"));
    QCOMPARE(ask.buttons, MsgButtons::YesNo);
    QCOMPARE(ask.icon, MsgIcon::Question);
    QCOMPARE(app.window().statusPanel(1), QStringLiteral("Anulowano dokument : DWT/02/05/2015"));

    QCOMPARE(app.statusOf("DWT/02/05/2015"), -1);
    // Both live lines of the document now carry the signed-in user's code.
    QCOMPARE(app.database()
                 .scalar("SELECT COUNT(*) FROM dokumenty WHERE dok_nrpelny = 'DWT/02/05/2015' AND dok_ModUserKod = 'ADMIN'")
                 .toInt(),
             2);
    // The line cancelled earlier keeps 'OLD', so the cancel touches only lines that were live.
    QCOMPARE(app.database().scalar("SELECT COUNT(*) FROM dokumenty WHERE dok_ModUserKod = 'OLD'").toInt(), 1);
    // Goods 1 returns to its figures with DWT/01 alone, and goods 2 to its figures before any
    // issue.
    QCOMPARE(app.sqlFigures(1, jan), withFirst1);
    QCOMPARE(app.sqlFigures(2, jan), before2);
    QCOMPARE(app.sqlFigures(1, jan), app.plainFigures(1, jan));
    QVERIFY(!app.listed().contains("DWT/02/05/2015"));
    // DWT/02 was the highest live number, so cancelling it frees 2. In the numbering test,
    // cancelling a lower number freed nothing.
    QCOMPARE(nextDocumentNumber(app.database(), dtDWT), 2);

    // A cancelled receipt takes its quantities away again; the approved one cancels alike.
    app.selectRow("DWT/01/05/2015");
    app.messages.answer(IdYes);
    // The small cancel button takes the same path as Delete and the large button.
    app.click("DocAnulujMini");
    QCOMPARE(app.sqlFigures(1, jan), before1);
    QCOMPARE(nextDocumentNumber(app.database(), dtDWT), 1);
    app.selectRow("DPZ/01/05/2015");
    app.messages.answer(IdYes);
    app.click("DocAnuluj");
    // With the receipt cancelled too, nothing is left live for goods 1, and all its figures are 0.
    QCOMPARE(app.sqlFigures(1, jan), (QList<qint64>{0, 0, 0, 0}));
    QCOMPARE(app.listed(), QStringList());
    // No message was shown that the queued answers did not expect.
    QVERIFY(app.messages.unexpected.isEmpty());
}

void TestDocumentList::cancelAnsweredNoWritesNothing()
{
    DocumentsFixture app;
    app.addLine({dtDWT, 1, 1, -1, 1, 0, 0, 2, 5, 2015});
    app.openList();
    // No is queued, so the confirmation is declined.
    app.messages.answer(IdNo);
    app.click("DocAnuluj");
    QCOMPARE(app.messages.records.size(), 1);
    // Still buffered (0), and still listed.
    QCOMPARE(app.statusOf("DWT/01/05/2015"), 0);
    QCOMPARE(app.listed(), QStringList{"DWT/01/05/2015"});
}

void TestDocumentList::cancelRefusedForDrmAndArchivedUser()
{
    DocumentsFixture app;
    app.addLine({dtDWT, 1, 1, -1, 1, 1, 0, 2, 5, 2015});
    app.addLine({dtDRM, 1, 1, -1, 1, 0, 0, 3, 5, 2015});
    app.openList();
    // The list opens on the newest row, the DRM, so the cancel targets it without selecting a row.
    QCOMPARE(app.currentDocument(), QStringLiteral("DRM/01/05/2015"));
    app.click("DocAnuluj");
    QCOMPARE(app.messages.records.size(), 1);
    // A plain notice rather than a question: a DRM is refused before any confirmation is asked.
    QCOMPARE(app.messages.records.first().kind, MsgKind::Simple);
    QCOMPARE(app.messages.lastText(),
             QStringLiteral("Nie można usunąć dokumentu powstałego z arkusza inwentaryzacyjnego."));
    QCOMPARE(app.statusOf("DRM/01/05/2015"), 0);

    // An archived user may browse the list but not cancel.
    app.messages.clear();
    // user_dostep 0 is the level the next check reads as alArchived.
    app.database().exec("INSERT INTO Users (user_kod, user_pass, user_dostep) VALUES ('ARCH', 'stare', 0)");
    app.signOut();
    app.signIn("ARCH", "stare");
    QCOMPARE(app.window().AccessLevel, int(alArchived));
    app.messages.clear();
    app.openList();
    app.selectRow("DWT/01/05/2015");
    app.click("DocAnuluj");
    QCOMPARE(app.messages.records.size(), 1);
    // Refused with no question asked. The line stays approved (1).
    QCOMPARE(app.messages.lastText(), QStringLiteral("Brak uprawnień do wykonania tej operacji."));
    QCOMPARE(app.messages.records.first().caption, QStringLiteral("Brak uprawnień."));
    QCOMPARE(app.statusOf("DWT/01/05/2015"), 1);
}

void TestDocumentList::cancelWithoutRowDoesNothing()
{
    DocumentsFixture app;
    app.openList();
    QCOMPARE(app.data().qDokumenty->rowCount(), 0);
    // With no rows, cancel shows no message at all, neither a question nor a refusal.
    app.click("DocAnuluj");
    QVERIFY(app.messages.records.isEmpty());
}

void TestDocumentList::sortCycle()
{
    DocumentsFixture app;
    const int a = app.addEmployee("Adamski", "Piotr");
    const int z = app.addEmployee("Żak", "Anna");
    // Anna has DWT/01 and DPT/01, and Piotr has DWT/02. The dates are 1, 2 and 3 May, so the
    // default order is DWT/01, DWT/02, DPT.
    app.addLine({dtDWT, 1, 1, -1, z, 1, 0, 1, 5, 2015});
    app.addLine({dtDWT, 2, 1, -1, a, 1, 0, 2, 5, 2015});
    app.addLine({dtDPT, 1, 1, 1, z, 1, 0, 3, 5, 2015});
    app.openList();
    const int docColumn = app.data().qDokumenty->record().indexOf("Dokument");
    const int empColumn = app.data().qDokumenty->record().indexOf("Pracownik");
    QHeaderView *header = app.grid()->horizontalHeader();
    // Emits the header signal directly. Any message raised by a sort fails the test.
    auto clickHeader = [&](int column) {
        emit header->sectionClicked(column);
        QVERIFY(app.messages.records.isEmpty());
    };
    auto column = [&](const char *field) {
        QStringList values;
        for (int r = 0; r < app.data().qDokumenty->rowCount(); ++r)
            values << app.data().qDokumenty->value(r, field).toString();
        return values;
    };
    // First click: ascending by number, with the current row moved to the top.
    clickHeader(docColumn);
    QCOMPARE(column("Dokument"), (QStringList{"DPT/01/05/2015", "DWT/01/05/2015", "DWT/02/05/2015"}));
    QCOMPARE(app.grid()->currentIndex().row(), 0);
    // Second click: descending.
    clickHeader(docColumn);
    QCOMPARE(column("Dokument"), (QStringList{"DWT/02/05/2015", "DWT/01/05/2015", "DPT/01/05/2015"}));
    // Third click: back to the default date order, with the current row on the last row.
    clickHeader(docColumn);
    QCOMPARE(column("Dokument"), (QStringList{"DWT/01/05/2015", "DWT/02/05/2015", "DPT/01/05/2015"}));
    QCOMPARE(app.grid()->currentIndex().row(), 2);
    clickHeader(docColumn);
    // The fourth click starts the cycle again. The state is read at column-1, since the hidden
    // column 0 has no slot.
    QCOMPARE(SortStates::slot(SortDocumentList)[docColumn - 1], qint16(1));
    // Another header resets the first; back on the first it starts at ascending again.
    clickHeader(empColumn);
    QCOMPARE(column("Pracownik").first(), QStringLiteral("Adamski Piotr"));
    // Sorting by the employee set the number column's state back to 0.
    QCOMPARE(SortStates::slot(SortDocumentList)[docColumn - 1], qint16(0));
    clickHeader(docColumn);
    QCOMPARE(column("Dokument").first(), QStringLiteral("DPT/01/05/2015"));
    QVERIFY(header->isSortIndicatorShown());

    // The hidden number column has no sort state: its header does nothing.
    const QList<qint16> states = SortStates::slot(SortDocumentList);
    clickHeader(0);
    // Clicking the hidden column leaves every state and the order as they were.
    QCOMPARE(SortStates::slot(SortDocumentList), states);
    QCOMPARE(column("Dokument").first(), QStringLiteral("DPT/01/05/2015"));

    // The sort keeps the filter panel's conditions.
    app.find<QComboBox>("cbTypyDok")->setCurrentIndex(dtDPT);
    clickHeader(docColumn);
    QCOMPARE(column("Dokument"), QStringList{"DPT/01/05/2015"});

    // "Filtruj" lists in the default order again, and no header shows an arrow.
    app.click("DocFiltr");
    // "Filtruj" returns to the default order and hides the sort arrow.
    QVERIFY(!header->isSortIndicatorShown());

    // The employee column sorts in Polish order: Ł after L, before M.
    app.find<QComboBox>("cbTypyDok")->setCurrentIndex(0);
    // The type combo is back at all types, and the next header click applies that. The three new
    // lines have later dates and new employees.
    app.addLine({dtDWT, 3, 1, -1, app.addEmployee("Malinowski", "Jan"), 1, 0, 4, 5, 2015});
    app.addLine({dtDWT, 4, 1, -1, app.addEmployee("Łoś", "Ewa"), 1, 0, 5, 5, 2015});
    app.addLine({dtDWT, 5, 1, -1, app.addEmployee("Lis", "Olga"), 1, 0, 6, 5, 2015});
    clickHeader(empColumn);
    // Anna appears twice, once for each of her documents, DWT/01 and DPT/01.
    QCOMPARE(column("Pracownik"), (QStringList{"Adamski Piotr", "Lis Olga", "Łoś Ewa", "Malinowski Jan", "Żak Anna",
                                               "Żak Anna"}));
}

void TestDocumentList::missingListFile()
{
    DocumentsFixture app;
    app.addLine({dtDWT, 1, 1, -1, 1, 1, 0, 2, 5, 2015});
    app.openList();
    QCOMPARE(app.listed().size(), 1);
    // Removes the list's data file. The filter that follows must fail and report it.
    QVERIFY(QFile::remove(app.path("data/GRT120JT.dat")));
    app.addLine({dtDWT, 2, 1, -1, 1, 1, 0, 2, 5, 2015});
    app.click("DocFiltr");
    // The error goes to the status panel under the file's name, and no box is shown.
    QCOMPARE(app.window().statusPanel(1), QStringLiteral(" Nie można wykonać operacji ! [ Error:GRT120JT ]"));
    // The list keeps its previous single row and does not show DWT/02.
    QCOMPARE(app.listed().size(), 1);
    QVERIFY(app.messages.records.isEmpty());
}

void TestDocumentList::escapeGoesBack()
{
    DocumentsFixture app;
    // The ribbon's "Dokumenty" tab opens the list.
    emit app.window().pgMain->tabBar()->tabBarClicked(app.window().pgMain->indexOf(app.window().pgDokumenty));
    // Clicking the "Dokumenty" tab switches the screen mode as well as the sheet.
    QCOMPARE(app.window().ScreenMode, int(smDocumentList));
    QCOMPARE(app.window().currentSheet(), app.window().findChild<QWidget *>(QStringLiteral("TabSheet12")));
    // Esc in the grid returns to the main sheet, its mode and its title.
    QTest::keyClick(app.grid(), Qt::Key_Escape);
    QCOMPARE(app.window().ScreenMode, int(smMainWindow));
    QCOMPARE(app.window().currentSheet(), app.window().findChild<QWidget *>(QStringLiteral("TabSheet1")));
    QCOMPARE(app.window().title(), QStringLiteral("Okno główne"));
    app.openList();
    // Esc works from a panel widget too, not only from the grid.
    QTest::keyClick(app.find<QSpinBox>("speDokRok"), Qt::Key_Escape);
    QCOMPARE(app.window().ScreenMode, int(smMainWindow));
}

void TestDocumentList::backCommandByScreenMode()
{
    DocumentsFixture app;
    // Image2Click is the back command under test, and what it does depends on ScreenMode.
    TTMSForm3 &w = app.window();
    app.addLine({dtDWT, 1, 1, -1, 1, 1, 0, 2, 5, 2015});
    app.openList();
    // Stored-document sheet: back to the list, the ribbon tabs again, the list not reloaded.
    app.click("DocEdit");
    // The only document is approved, so the edit button opens it for viewing.
    QCOMPARE(w.ScreenMode, int(smDocumentView));
    QCOMPARE(w.currentSheet(), w.findChild<QWidget *>(QStringLiteral("stsDokPodglEdycja")));
    QVERIFY(!w.allRibbonTabsVisible());
    QVERIFY(!app.find<QWidget>("tbDokOperacje")->isVisible());
    // Written while the document is open. The list still shows only DWT/01 afterwards, which shows
    // the back command did not reload it.
    app.addLine({dtDWT, 2, 1, -1, 1, 1, 0, 3, 5, 2015});
    w.Image2Click();
    QCOMPARE(w.ScreenMode, int(smDocumentList));
    QCOMPARE(w.currentSheet(), w.findChild<QWidget *>(QStringLiteral("TabSheet12")));
    QVERIFY(w.allRibbonTabsVisible());
    QVERIFY(app.find<QWidget>("tbDokOperacje")->isVisible());
    QCOMPARE(w.title(), QStringLiteral("Lista dokumentów"));
    QCOMPARE(app.listed(), QStringList{"DWT/01/05/2015"});

    // New-document sheet: its drop command runs.
    int dropped = 0;
    // Counts the drop button's clicks, so the test can see that back pressed it on the
    // new-document sheet.
    QObject::connect(app.find<QToolButton>("DocTwrAnuluj"), &QToolButton::clicked, [&] { ++dropped; });
    app.click("DocNowyDWT");
    QCOMPARE(w.ScreenMode, int(smNewDocument));
    w.Image2Click();
    QCOMPARE(dropped, 1);
    QCOMPARE(w.ScreenMode, int(smDocumentList));

    // Elsewhere it does nothing.
    w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
    QCOMPARE(w.ScreenMode, int(smGoodsList));
    w.Image2Click();
    QCOMPARE(w.ScreenMode, int(smGoodsList));
    QCOMPARE(dropped, 1);
}

void TestDocumentList::reloadStandsOnDocument()
{
    DocumentsFixture app;
    app.addLine({dtDWT, 1, 1, -1, 1, 1, 0, 2, 5, 2015});
    app.addLine({dtDPT, 1, 1, 1, 1, 1, 0, 3, 5, 2015});
    app.openList();
    // Changed without "Filtruj". The reload keeps the statement the list already runs (all types),
    // so three rows come back.
    app.find<QComboBox>("cbTypyDok")->setCurrentIndex(dtDWT); // not applied: the reload keeps the list's statement
    app.addLine({dtDWT, 2, 1, -1, 1, 0, 0, 1, 5, 2015});
    app.window().router().screens.documentList->reloadAndStandOn(dtDWT, 2);
    QCOMPARE(app.listed().size(), 3);
    QCOMPARE(app.currentDocument(), QStringLiteral("DWT/02/05/2015"));
    // Standing on the buffered DWT gives the edit caption.
    QCOMPARE(app.find<QToolButton>("DocEdit")->text(), QStringLiteral("Edytuj"));
    // A second reload can stand on a different document.
    app.window().router().screens.documentList->reloadAndStandOn(dtDPT, 1);
    QCOMPARE(app.currentDocument(), QStringLiteral("DPT/01/05/2015"));
}

void TestDocumentList::keysPressTheButtons()
{
    DocumentsFixture app;
    app.addLine({dtDWT, 1, 1, -1, 1, 1, 0, 2, 5, 2015});
    app.openList();
    // All four tool bars of the list are shown.
    for (const char *bar : {"tbDokOperacje", "tbDokDane", "tbDokPowrot", "tbDrukuj"})
        QVERIFY(app.find<QWidget>(bar)->isVisible());
    int opened = 0;
    // Counts clicks on the edit button, so the test can see that the key, the small button and the
    // double-click all press it.
    QObject::connect(app.find<QToolButton>("DocEdit"), &QToolButton::clicked, [&] { ++opened; });
    // Each press opens the document (approved: for viewing); the back command returns to the list.
    QTest::keyClick(app.grid(), Qt::Key_Return);
    QCOMPARE(opened, 1);
    QCOMPARE(app.window().ScreenMode, int(smDocumentView));
    // Back to the list before the next way of opening.
    app.window().Image2Click();
    app.click("DocEditMini");
    QCOMPARE(opened, 2);
    app.window().Image2Click();
    emit app.grid()->doubleClicked(app.grid()->currentIndex());
    QCOMPARE(opened, 3);
    app.window().Image2Click();
    QCOMPARE(app.window().ScreenMode, int(smDocumentList));
    // F5 filters with the panel.
    app.find<QComboBox>("cbTypyDok")->setCurrentIndex(dtDPT);
    // F5 filters with the type set to DPT, and there is no DPT document.
    QTest::keyClick(app.grid(), Qt::Key_F5);
    QCOMPARE(app.listed(), QStringList());
    // Enter in the panel filters too.
    app.find<QComboBox>("cbTypyDok")->setCurrentIndex(dtDWT);
    // Return in the type combo filters with DWT, giving the one document.
    QTest::keyClick(app.find<QComboBox>("cbTypyDok"), Qt::Key_Return);
    QCOMPARE(app.listed(), QStringList{"DWT/01/05/2015"});
    // Enter typed into a date box filters.
    app.find<QComboBox>("cbTypyDok")->setCurrentIndex(dtDPT);
    // Return in the unticked year box still filters, with the type set back to DPT.
    QTest::keyClick(app.find<QSpinBox>("speDokRok")->findChild<QLineEdit *>(), Qt::Key_Return);
    QCOMPARE(app.listed(), QStringList());
    // Esc on a button of the list goes back.
    QTest::keyClick(app.find<QToolButton>("DocAnuluj"), Qt::Key_Escape);
    // Esc with a button of the list focused returns to the main window.
    QCOMPARE(app.window().ScreenMode, int(smMainWindow));
}

LOMVARA_TEST_MAIN(TestDocumentList)
#include "tst_document_list.moc"

// The list opens on its last rows read from its end; scrolled up it reads the rows before them a
// page at a time, and Ctrl+Home reads the rest: always the rows of the whole statement in its
// order, documents of one date together, whatever the filter.
void TestDocumentList::readFromItsEnd_data()
{
    // Each row says whether the panel is applied ("Filtruj") or switched off ("Wyłącz filtr"),
    // with the panel's type, buffer and employee settings. The last column says whether the
    // filtered rows are more than fit on the first screen.
    QTest::addColumn<bool>("applyFilters");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("buffered");
    QTest::addColumn<QString>("employee");
    QTest::addColumn<bool>("fromItsEnd"); // more rows than a first screen

    QTest::newRow("without filters") << false << 0 << true << QString() << true;
    QTest::newRow("panel as it starts") << true << 0 << true << QString() << true;
    QTest::newRow("approved only") << true << 0 << false << QString() << true;
    QTest::newRow("one type") << true << int(dtDWT) << true << QString() << true;
    QTest::newRow("busy employee") << true << 0 << true << QStringLiteral("Nowak Jan") << true;
    // Anna has only the three documents added in the test, so all of them fit at once and the
    // first screen holds the whole list.
    QTest::newRow("employee of few documents") << true << 0 << true << QStringLiteral("Żak Anna") << false;
}

void TestDocumentList::readFromItsEnd()
{
    QFETCH(bool, applyFilters);
    QFETCH(int, type);
    QFETCH(bool, buffered);
    QFETCH(QString, employee);
    QFETCH(bool, fromItsEnd);
    DocumentsFixture app;
    const int jan = app.addEmployee("Nowak", "Jan");
    const int anna = app.addEmployee("Żak", "Anna");
    // 1200 numbered documents plus two undated ones, every second for Jan and the others for
    // employee 1.
    app.addManyDocuments(1200, jan, 1);
    // Anna's three DWT documents, numbered 5001 to 5003, dated 1 to 3 May.
    for (int number = 1; number <= 3; ++number)
        app.addLine({dtDWT, 5000 + number, 1, -1, anna, 1, 0, number, 5, 2015});
    app.openList();
    // Mirrors the panel settings, so wholeRows builds the statement the list runs.
    DocumentListFilter filter;
    filter.type = type;
    filter.showBuffered = buffered;
    app.find<QComboBox>("cbTypyDok")->setCurrentIndex(type);
    app.find<QCheckBox>("chbPokazDokWBuf")->setChecked(buffered);
    if (!employee.isEmpty()) {
        app.find<QCheckBox>("chbDokPracownika")->setChecked(true);
        auto *employees = app.find<QComboBox>("cbDokListaPrac");
        employees->setCurrentIndex(employees->findText(employee));
        QVERIFY(employees->currentIndex() >= 0);
        filter.byEmployee = true;
        // The combo's item data is the employee id, which the filter needs.
        filter.employeeId = employees->currentData().toInt();
    }
    app.click(applyFilters ? "DocFiltr" : "DocFiltrWylacz");
    // Without the panel the statement is built with no filter, matching "Wyłącz filtr".
    const QStringList whole = app.wholeRows(applyFilters ? &filter : nullptr);
    // More than two rows, so the tail comparisons below cover real rows.
    QVERIFY(whole.size() > 2);
    ListQuery *q = app.data().qDokumenty;
    // The rows held must be exactly the last rows of the whole statement, in its order and field
    // for field.
    auto verifyEnd = [&] {
        const QStringList held = app.heldRows();
        QVERIFY(!held.isEmpty());
        QCOMPARE(held, whole.mid(whole.size() - held.size()));
    };
    verifyEnd();
    QCOMPARE(q->rowCount() < whole.size(), fromItsEnd);
    // The list stands on its last row after a fresh read.
    QCOMPARE(app.grid()->currentIndex().row(), q->rowCount() - 1);

    // Scrolled up to its top, the grid reads the page before it and keeps showing the rows it showed.
    QScrollBar *bar = app.grid()->verticalScrollBar();
    // At most three pages upward, stopping early once the whole list is held.
    for (int pages = 0; q->rowCount() < whole.size() && pages < 3; ++pages) {
        const int held = q->rowCount();
        const QString first = q->value(0, QStringLiteral("IdPierwszejPozycji")).toString();
        // Moving the scroll bar to its top triggers the read of the page before.
        bar->setValue(bar->minimum());
        // Each read adds rows.
        QVERIFY(q->rowCount() > held);
        verifyEnd();
        // The row shown at the grid's top left is the one that was first before the read, so the
        // view keeps its place while the earlier rows are inserted above.
        QCOMPARE(q->value(app.grid()->indexAt(QPoint(1, 1)).row(), QStringLiteral("IdPierwszejPozycji")).toString(),
                 first);
    }
    // Ctrl+Home: the rest, and the first row.
    QTest::keyClick(app.grid(), Qt::Key_Home, Qt::ControlModifier);
    // Ctrl+Home reads everything left, and the list then holds the whole statement.
    QCOMPARE(app.heldRows(), whole);
    QCOMPARE(app.grid()->currentIndex().row(), 0);
    // The date header's third click and "Filtruj" read it from its end again.
    app.click(applyFilters ? "DocFiltr" : "DocFiltrWylacz");
    // A new filter starts again from the end: only the tail is held, with the same size check as
    // at first.
    verifyEnd();
    QCOMPARE(q->rowCount() < whole.size(), fromItsEnd);
    QVERIFY(app.messages.records.isEmpty());
}

// A document saved with a date before the rows the list holds is read back with the rows before
// them, and the list stands on it.
void TestDocumentList::reloadReadsBackToAnEarlierDocument()
{
    // All 1200 documents belong to employee 1.
    DocumentsFixture app;
    app.addManyDocuments(1200, 1, 1);
    app.openList();
    const int held = app.data().qDokumenty->rowCount();
    // The first read holds only part of the list.
    QVERIFY(held < app.wholeRows(nullptr).size());
    // Dated 1 May, day 1, the earliest day addManyDocuments gives. It lands before the rows the
    // list holds.
    app.addLine({dtDWT, 9000, 1, -1, 1, 0, 0, 1, 5, 2015});
    // Reads back as far as the new document and stands on it.
    app.window().router().screens.documentList->reloadAndStandOn(dtDWT, 9000);
    QCOMPARE(app.currentDocument(), QStringLiteral("DWT/9000/05/2015"));
    DocumentListFilter panel;
    // A default filter matches the panel as it starts. After the reload the list holds the whole
    // statement.
    QCOMPARE(app.heldRows(), app.wholeRows(&panel));
    // Saved with the newest date, it is the last row, and the list holds the rows it held.
    app.click("DocFiltr");
    // Row count after a fresh read from the end.
    const int again = app.data().qDokumenty->rowCount();
    // Day 13, later than any day addManyDocuments gives (1 to 12), so it sorts last. Goods 777
    // keeps its figures apart from the rest.
    app.addLine({dtDWT, 9001, 777, -1, 1, 0, 0, 13, 5, 2015});
    app.window().router().screens.documentList->reloadAndStandOn(dtDWT, 9001);
    QCOMPARE(app.currentDocument(), QStringLiteral("DWT/9001/05/2015"));
    // One more row than before, and the current row is the new last row at index again.
    QCOMPARE(app.data().qDokumenty->rowCount(), again + 1);
    QCOMPARE(app.grid()->currentIndex().row(), again);
    QVERIFY(app.messages.records.isEmpty());
    // Cancelled, it goes, and the list stands on the row above it, the rows before as they were.
    app.messages.answer(IdYes);
    app.click("DocAnuluj");
    // On failure the text of the last message is printed, which shows what went wrong in the
    // cancel.
    QVERIFY2(app.messages.records.size() == 1, qPrintable(app.messages.lastText()));
    QCOMPARE(app.statusOf("DWT/9001/05/2015"), -1);
    // The cancelled document leaves the list, and the current row moves to the row above it.
    QCOMPARE(app.data().qDokumenty->rowCount(), again);
    QCOMPARE(app.grid()->currentIndex().row(), again - 1);
    const QStringList whole = app.wholeRows(&panel);
    // The remaining rows are still the tail of the whole statement, with the same count as before
    // the save.
    QCOMPARE(app.heldRows(), whole.mid(whole.size() - again));
}
