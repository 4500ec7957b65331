// The goods list: its stock figures, the restrictions of browse and pick modes, the filter
// panel, the header sort and the column layout, driven through the real main window.
#include "RowTexts.h"
#include "TestBase.h"

#include "common/DisplayForms.h"
#include "common/ScreenMode.h"
#include "common/SortStates.h"
#include "goods/GoodsCardPanel.h"
#include "goods/GoodsListPage.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {

// One goods row as fillFixture writes it to towary: id, code and name as given, archived as 0 or 1
// for tow_archiwum, and rack for tow_Regal. Shelf, column, price and entry date are the same for
// every row.
struct Goods {
    int id;
    QString code, name;
    int archived;
    // Rack 2 is shared by Łopata and Piła. That is what the "rack" row of textFilters expects with
    // all goods listed.
    int rack;
};

// Six goods and the lines that give them their figures (see expectedFigures).
const QList<Goods> fixtureGoods = {
    {1, "M-01", "Młotek", 0, 1},  {2, "L-01", "Łopata", 0, 2},  {3, "S-01", "Śrubokręt", 1, 3},
    {4, "A-01", "Adapter", 0, 3}, {5, "K-01", "Klucz", 0, 1},   {6, "P-01", "Piła", 0, 2},
    {7, "T'7", "Taśma O'Neil ORDER BY", 0, 4},
};

// One document line as fillFixture writes it to dokumenty. The number fills dok_nrpelny and its
// first three letters fill dok_typstring. The quantity is signed, status goes to dok_status,
// pendingState to dok_dousuniecia and quantityBefore to dok_iloscold.
struct Line {
    int type;
    QString number;
    int goods, quantity, employee, status, pendingState, quantityBefore;
};

// Adapter (id 4) has no line at all, so it is listed only where goods without lines are shown.
// Młotek's available 8 in expectedFigures is 10 - 5 + 2 - 1 + 2; the -4 line of status -1 is not
// in it.
const QList<Line> fixtureLines = {
    // Młotek: every type, a cancelled issue.
    {3, "DPZ/01/05/2015", 1, 10, 1, 1, 0, 0},
    {2, "DWT/01/05/2015", 1, -5, 1, 1, 0, 0},
    {1, "DPT/01/05/2015", 1, 2, 1, 1, 0, 0},
    {4, "DRT/01/05/2015", 1, -1, 1, 1, 0, 0},
    {5, "DRM/01/05/2015", 1, 2, 1, 1, 0, 0},
    {2, "DWT/03/05/2015", 1, -4, 2, -1, 0, 0},
    // Łopata: all of it issued to employee 2.
    {3, "DPZ/01/05/2015", 2, 2, 1, 1, 0, 0},
    {2, "DWT/01/05/2015", 2, -2, 2, 1, 0, 0},
    // Śrubokręt (archived): in stock.
    {3, "DPZ/01/05/2015", 3, 5, 1, 1, 0, 0},
    // Klucz: all of it issued to employee 1 by a buffered document.
    {3, "DPZ/01/05/2015", 5, 4, 1, 1, 0, 0},
    {2, "DWT/02/05/2015", 5, -4, 1, 0, 0, 0},
    // Piła: lines of a pending edit (removed, added, quantity changed) still count.
    {3, "DPZ/02/05/2015", 6, 6, 1, 0, 1, 0},
    {3, "DPZ/02/05/2015", 6, 3, 1, 0, 2, 0},
    {2, "DWT/04/05/2015", 6, -2, 2, 0, 0, -1},
    // Taśma: in stock.
    {3, "DPZ/03/05/2015", 7, 1, 1, 1, 0, 0},
};

// The three stock figures of one goods row. In each entry of expectedFigures, warehouse is
// available plus held, e.g. Młotek 11 = 8 + 3 and Piła 9 = 7 + 2.
struct Figures {
    int warehouse, available, held;
};

// Keyed by name because figuresEqualTheirDefinitions matches list rows by their name. A name the
// hash lacks would read as all-zero figures.
const QHash<QString, Figures> expectedFigures = {
    {"Młotek", {11, 8, 3}}, {"Łopata", {2, 0, 2}},  {"Śrubokręt", {5, 5, 0}},
    {"Adapter", {0, 0, 0}}, {"Klucz", {4, 0, 4}},   {"Piła", {9, 7, 2}},
    {"Taśma O'Neil ORDER BY", {1, 1, 0}},
};

// A name with a quote and SQL keywords, so the text filters and the sorts show it is taken as
// data. It sorts last in name order among the fixture goods.
const QString tape = QStringLiteral("Taśma O'Neil ORDER BY");

} // namespace

// Each test starts from init with a newly started application, the fixture rows and the browse
// goods list on screen; cleanup drops the application again.
class TestGoodsList : public QObject {
    Q_OBJECT

private:
    // Created in init and reset in cleanup. columnWidthsKept replaces it in mid-test to see what a
    // restart keeps.
    std::unique_ptr<AppFixture> app;

    TTMSForm3 &w() { return app->window(); }
    // The goods grid, looked up by its object name in the main window.
    QTableView *grid() { return app->find<QTableView>(QStringLiteral("DBAdvGrid1")); }

    // Writes everything in one transaction: first the two employees the lines refer to, then the
    // goods of fixtureGoods, then the lines of fixtureLines. Every goods gets shelf 1, column 1
    // and price 12.5. The shelf filter in textFilters and the "12,50" in columnLayout rely on
    // these values.
    void fillFixture()
    {
        db::Connection &db = app->database();
        db.transaction([&] {
            db.exec(QStringLiteral("INSERT INTO pracownicy (prc_id, prc_kod, prc_Imie, prc_nazwisko, prc_Archiwum) "
                                   "VALUES (1, 'P1', 'Jan', 'Nowak', 0), (2, 'P2', 'Anna', 'Kowal', 0)"));
            for (const Goods &g : fixtureGoods)
                db.exec(QStringLiteral("INSERT INTO towary (tow_id, tow_kod, tow_nazwa, tow_archiwum, tow_Regal, tow_polka, "
                                       "tow_aleja, tow_Cena, tow_dataWpr) VALUES (:id, :kod, :nazwa, :arch, :regal, 1, 1, "
                                       "12.5, '2015-05-01 00:00:00')"),
                        {{":id", g.id}, {":kod", g.code}, {":nazwa", g.name}, {":arch", g.archived}, {":regal", g.rack}});
            // Every line gets the same date, day and sequence number; only type, number, goods,
            // quantity, employee, status and the two edit fields vary. For example
            // "DPZ/01/05/2015" is written with dok_typstring "DPZ".
            for (const Line &l : fixtureLines)
                db.exec(QStringLiteral(
                            "INSERT INTO dokumenty (dok_typ, dok_typstring, dok_nrpelny, dok_numer, dok_rok, dok_miesiac, "
                            "dok_dzien, dok_datadok, dok_towid, dok_towkod, dok_townazwa, dok_ilosc, dok_pracid, dok_status, "
                            "dok_iloscold, dok_dousuniecia) VALUES (:typ, :letters, :nr, 1, 2015, 5, 1, '2015-05-01 00:00:00', "
                            ":tow, '', '', :ilosc, :prc, :status, :old, :pending)"),
                        {{":typ", l.type},
                         {":letters", l.number.left(3)},
                         {":nr", l.number},
                         {":tow", l.goods},
                         {":ilosc", l.quantity},
                         {":prc", l.employee},
                         {":status", l.status},
                         {":old", l.quantityBefore},
                         {":pending", l.pendingState}});
        });
    }

    // Every row of the list (fetched to the end), one field.
    QStringList column(const QString &field)
    {
        // Reads through the global data module's goods query. It fetches until canFetchMore is
        // false, so the result holds the rows past the first batch the grid read.
        ListQuery *q = dm->qTowary;
        while (q->canFetchMore())
            q->fetchMore();
        QStringList values;
        for (int r = 0; r < q->rowCount(); ++r)
            values << q->value(r, field).toString();
        return values;
    }
    QStringList names() { return column(GoodsListFields::Name); }

    // 500 goods more, listed with every active one: more than the grid reads at first.
    void listManyGoods()
    {
        // The recursive CTE yields i from 1 to 500, giving codes Z1 to Z500 and names "Zestaw 1"
        // to "Zestaw 500". None is archived and none has lines, so they are listed only with "all
        // goods" ticked; hence the filters and the Filtruj click after it.
        app->database().exec(QStringLiteral(
            "INSERT INTO towary (tow_kod, tow_nazwa, tow_archiwum) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
            "SELECT 'Z' || i, 'Zestaw ' || i, 0 FROM n"));
        setFilters(true, false);
        app->click(QStringLiteral("TowarFiltr"));
    }

    // Rows, each its values joined: of a statement run on its own, and of the list fetched to its end.
    QStringList statementRows(const ListStatement &st)
    {
        // Runs the built statement by itself on the connection with its binds, so its rows can be
        // set against the list's rows.
        return rowTexts(app->database(), st.sql(), st.binds());
    }
    QStringList listRows()
    {
        ListQuery *q = dm->qTowary;
        // Reads every row first, then joins the values of each row with '|' in the query's column
        // order.
        q->fetchAll();
        QStringList out;
        for (int r = 0; r < q->rowCount(); ++r) {
            QStringList values;
            for (int c = 0; c < q->columnCount(); ++c)
                values << q->value(r, q->record().fieldName(c)).toString();
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }

    // Goods in runs of equal figures and of equal names: n items named by threes, each of its
    // three received in a quantity of 1 to 3 (an item of each run without lines), some issued
    // to an employee, shelves and prices repeating.
    void addTiedGoods(int n)
    {
        // Ids start at 100, clear of the fixture's 1 to 7. Worked for i = 5: code W-0, name
        // "Wiertło 1", rack 1, shelf 1, min 1 and price 5.0. It is received once and issued once
        // to employee 1, so its available is 0. For i = 4 received is 0 and no line is written.
        // Items 0, 11 and 22 are archived.
        db::Connection &db = app->database();
        db.transaction([&] {
            for (int i = 0; i < n; ++i) {
                const int id = 100 + i;
                db.exec(QStringLiteral("INSERT INTO towary (tow_id, tow_kod, tow_nazwa, tow_archiwum, tow_Regal, tow_polka, "
                                       "tow_aleja, tow_min, tow_max, tow_Cena, tow_dataWpr) VALUES (:id, :kod, :nazwa, :arch, "
                                       ":regal, :polka, 1, :min, 2, :cena, '2015-05-01 00:00:00')"),
                        {{":id", id},
                         {":kod", QStringLiteral("W-%1").arg(i % 5)},
                         {":nazwa", QStringLiteral("Wiertło %1").arg(i / 3)},
                         {":arch", i % 11 == 0 ? 1 : 0},
                         {":regal", i % 4},
                         {":polka", i % 2},
                         {":min", i % 3 == 0 ? QVariant() : QVariant(i % 2)},
                         {":cena", i % 7 == 0 ? QVariant() : QVariant(2.5 * (i % 3))}});
                const int received = i % 4;
                if (received == 0)
                    continue;
                // First the receipt of received pieces, then an issue of one piece to employee 1
                // where i is a multiple of 5. Otherwise the issue's quantity is 0 and the check
                // below skips it, so no zero line is written.
                for (const auto &[type, quantity, employee] :
                     QList<std::tuple<int, int, int>>{{3, received, 0}, {2, i % 5 == 0 ? -1 : 0, 1}}) {
                    if (quantity == 0)
                        continue;
                    db.exec(QStringLiteral(
                                "INSERT INTO dokumenty (dok_typ, dok_typstring, dok_nrpelny, dok_numer, dok_rok, dok_miesiac, "
                                "dok_dzien, dok_datadok, dok_towid, dok_towkod, dok_townazwa, dok_ilosc, dok_pracid, dok_status, "
                                "dok_iloscold, dok_dousuniecia) VALUES (:typ, 'X', 'X/1', 1, 2015, 5, 1, '2015-05-01 00:00:00', "
                                ":tow, '', '', :ilosc, :prc, 1, 0, 0)"),
                            {{":typ", type}, {":tow", id}, {":ilosc", quantity}, {":prc", employee}});
                }
            }
        });
    }

    // Only ticks the two boxes. As browseCheckBoxes shows, the list changes only when a filter
    // button is clicked afterwards.
    void setFilters(bool all, bool archived)
    {
        app->find<QCheckBox>(QStringLiteral("chbWszystkieTow"))->setChecked(all);
        app->find<QCheckBox>(QStringLiteral("chbArchiwalneTow"))->setChecked(archived);
    }

    // Maps the query's field to its logical column, then clicks 5 pixels into that header section
    // at half the header's height. The other tests show that such a click sorts the grid.
    void clickHeader(const QString &field)
    {
        QHeaderView *header = grid()->horizontalHeader();
        const int logical = dm->qTowary->record().indexOf(field);
        QVERIFY(logical >= 0);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(logical) + 5, header->height() / 2));
    }

    // The holder column: 100 pixels, or its header's width where that is more.
    void verifyHolderWidth(int holder)
    {
        // The minimum is the larger of 100 and the header text's width. A header needing 130
        // pixels requires at least 130; one needing 80 still requires 100.
        const int header = DisplayForms::headerSectionWidth(
            grid()->horizontalHeader(), dm->qTowary->headerData(holder, Qt::Horizontal).toString());
        QVERIFY2(grid()->columnWidth(holder) >= qMax(100, header),
                 qPrintable(QStringLiteral("%1 px for a header of %2").arg(grid()->columnWidth(holder)).arg(header)));
    }

private slots:
    void initTestCase()
    {
        // Test mode keeps standard locations apart from the user's. Removing the saved dbadvgrid1
        // group stops column widths left by an earlier run from changing the widths checked here.
        QStandardPaths::setTestModeEnabled(true);
        QSettings(QStringLiteral("TLV"), QStringLiteral("Ostravik")).remove(QStringLiteral("dbadvgrid1"));
    }

    // Drops the saved grid layout again, so widths set by these tests don't stay behind in the
    // settings.
    void cleanupTestCase() { QSettings(QStringLiteral("TLV"), QStringLiteral("Ostravik")).remove(QStringLiteral("dbadvgrid1")); }

    // The list must open without any message. Tests that expect an error count their messages from
    // this empty start.
    void init()
    {
        app = std::make_unique<AppFixture>();
        app->writeEmbeddedSettings();
        QVERIFY(app->start());
        fillFixture();
        w().router().reset();
        w().ShowGoodsList();
        QVERIFY(app->messages.records.isEmpty());
    }

    void cleanup() { app.reset(); }

    // The query is closed first, so clicking the goods tab has to open it again. The mode, title,
    // sheet and tool visibility are then checked on that opening.
    void opensBrowseListWithTitleAndTools()
    {
        // Opened again from the ribbon's goods tab after a sign-in.
        w().router().reset();
        dm->qTowary->close();
        app->signInAdmin();
        QVERIFY(w().allRibbonTabsVisible());
        QTabBar *tabs = w().pgMain->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(w().pgMain->indexOf(w().pgTowary)).center());
        QVERIFY(dm->qTowary->isOpen());
        QCOMPARE(w().ScreenMode, int(smGoodsList));
        QCOMPARE(w().title(), QStringLiteral("Lista towarów"));
        QCOMPARE(w().currentSheet(), w().findChild<QWidget *>(QStringLiteral("stsTowLista")));
        // The pick command stays hidden in the browse list; pickerTitleAndPickCommand uses it in
        // the picker.
        QVERIFY(!app->find<QWidget>(QStringLiteral("tbTowWybierz"))->isVisibleTo(w().pgTowary));
        for (const char *name : {"tbTowOperacje", "TowarDodaj", "TowarPodobny", "TowarEdytuj", "TowarHistoria", "TowarUsun",
                                 "TowarArchiwum", "TowarInwent", "tbTowAnaliza", "TowarAnaliza", "TowarExcel"})
            QVERIFY2(app->find<QWidget>(QString::fromLatin1(name))->isVisibleTo(w().pgTowary), name);
        QVERIFY(!app->find<QWidget>(QStringLiteral("sPanelTowOdswiez"))->isVisible());
        // Fully issued, without lines and archived goods are hidden; the rest in Polish name order.
        QCOMPARE(names(), (QStringList{"Młotek", "Piła", tape}));
    }

    void figuresEqualTheirDefinitions()
    {
        // With both boxes ticked all seven fixture goods are listed. The size check, with unique
        // names, makes each name of expectedFigures appear once. The holder figure is 0 on every
        // row because no employee is chosen in the browse list.
        setFilters(true, true);
        app->click(QStringLiteral("TowarFiltr"));
        const QStringList list = names();
        QCOMPARE(list.size(), expectedFigures.size());
        for (int r = 0; r < list.size(); ++r) {
            const Figures f = expectedFigures.value(list.at(r));
            QCOMPARE(dm->qTowary->value(r, GoodsListFields::Warehouse).toInt(), f.warehouse);
            QCOMPARE(dm->qTowary->value(r, GoodsListFields::Available).toInt(), f.available);
            QCOMPARE(dm->qTowary->value(r, GoodsListFields::Held).toInt(), f.held);
            QCOMPARE(dm->qTowary->value(r, GoodsListFields::HeldByEmployee).toInt(), 0);
        }
    }

    // Both shapes of the statement give the same rows with the same values.
    void groupedAndPerRowShapesAgree_data()
    {
        QTest::addColumn<int>("purpose");
        QTest::addColumn<int>("docType");
        QTest::addColumn<int>("employee");
        QTest::addColumn<QString>("document");
        const int browse = int(GoodsListPurpose::Browse), pickNew = int(GoodsListPurpose::PickForNewDocument),
                  pickStored = int(GoodsListPurpose::PickForStoredDocument);
        QTest::newRow("browse all") << browse << 0 << 0 << QString();
        QTest::newRow("DWT") << pickNew << 2 << 0 << QString();
        QTest::newRow("DPT P1") << pickNew << 1 << 1 << QString();
        QTest::newRow("DPT any") << pickNew << 1 << 0 << QString();
        QTest::newRow("stored DPT") << pickStored << 1 << 1 << QStringLiteral("DPT/01/05/2015");
    }
    // Every request here sets allGoods and sorts by available ascending. After the two shapes
    // agree, firstRows for each count from 1 to the whole size must give exactly that many leading
    // rows of the per-row result.
    void groupedAndPerRowShapesAgree()
    {
        QFETCH(int, purpose);
        QFETCH(int, docType);
        QFETCH(int, employee);
        QFETCH(QString, document);
        GoodsListRequest r;
        r.purpose = GoodsListPurpose(purpose);
        r.docType = docType;
        r.employeeId = employee;
        r.documentNumber = document;
        r.applyFilters = true;
        r.filters.allGoods = true;
        const db::Dialect &dialect = app->database().dialect();
        const GoodsListOrder order{GoodsListFields::Available, true};
        const QStringList perRow = statementRows(GoodsListQuery::build(dialect, r, order, GoodsListQuery::Shape::PerRow));
        QVERIFY(!perRow.isEmpty());
        QCOMPARE(statementRows(GoodsListQuery::build(dialect, r, order, GoodsListQuery::Shape::Grouped)), perRow);
        // The first screen's form too, with the holder column and the restrictions of the pick.
        for (int rows = 1; rows <= perRow.size(); ++rows)
            QCOMPARE(statementRows(*GoodsListQuery::firstRows(dialect, r, order, rows)), perRow.mid(0, rows));
    }

    // The whole list read in one pass over the lines gives the rows of the row-by-row sums, in
    // every order and direction, ties included, under each filter; Ctrl+End reads those rows.
    void wholeReadGivesTheRowsOfThePerRowSums_data()
    {
        QTest::addColumn<bool>("allGoods");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rack");
        QTest::newRow("available only") << false << false << QString() << QString();
        QTest::newRow("all goods") << true << false << QString() << QString();
        QTest::newRow("all and archived") << true << true << QString() << QString();
        QTest::newRow("archived, available") << false << true << QString() << QString();
        QTest::newRow("name part") << true << false << QStringLiteral("ertło 1") << QString();
        QTest::newRow("rack") << false << true << QString() << QStringLiteral("2");
    }
    // The empty field stands for the list's own order, and each grid field is tried in both
    // directions. More than one row is required, so each order has rows to arrange.
    void wholeReadGivesTheRowsOfThePerRowSums()
    {
        QFETCH(bool, allGoods);
        QFETCH(bool, archived);
        QFETCH(QString, name);
        QFETCH(QString, rack);
        addTiedGoods(30);
        GoodsListRequest r;
        r.applyFilters = true;
        r.filters.allGoods = allGoods;
        r.filters.archived = archived;
        r.filters.name = name;
        r.filters.rack = rack;
        const db::Dialect &dialect = app->database().dialect();
        QStringList fields = GoodsListQuery::gridFields();
        fields.prepend(QString());
        for (const QString &field : fields) {
            for (const bool descending : {false, true}) {
                const GoodsListOrder order{field, descending};
                const QStringList perRow =
                    statementRows(GoodsListQuery::build(dialect, r, order, GoodsListQuery::Shape::PerRow));
                QVERIFY(perRow.size() > 1);
                QVERIFY2(statementRows(GoodsListQuery::build(dialect, r, order, GoodsListQuery::Shape::Grouped)) == perRow,
                         qPrintable(QStringLiteral("%1 %2").arg(field, descending ? "desc" : "asc")));
            }
        }
        // The list on the screen, read to its end by Ctrl+End in the name order and by "Dostępne".
        setFilters(allGoods, archived);
        app->find<QLineEdit>(QStringLiteral("sEdit3"))->setText(name);
        app->find<QLineEdit>(QStringLiteral("sEdit19"))->setText(rack);
        app->click(QStringLiteral("TowarFiltr"));
        // An empty field keeps the list's own order. Available is clicked once, which sorts
        // ascending as headerSortCycle shows; this matches the ascending statement it is compared
        // with.
        for (const QString &field : {QString(), GoodsListFields::Available}) {
            if (!field.isEmpty())
                clickHeader(field);
            QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(listRows(),
                     statementRows(GoodsListQuery::build(dialect, r, {field, false}, GoodsListQuery::Shape::PerRow)));
        }
        QVERIFY(app->messages.records.isEmpty());
    }

    // The first screen of an order that no index gives comes from a statement of its own: the
    // same rows in the same order as the whole list's first rows, also where a screen ends inside
    // a run of equal keys (equal figures, equal names).
    void firstRowsAreTheWholeListsFirstRows()
    {
        // Fields whose shape is per-row are skipped. For the others the grouped statement stands
        // for the whole list.
        addTiedGoods(30);
        const db::Dialect &dialect = app->database().dialect();
        for (const QString &field : GoodsListQuery::gridFields()) {
            if (GoodsListQuery::shapeFor({field, false}) == GoodsListQuery::Shape::PerRow)
                continue;
            for (const bool descending : {false, true}) {
                for (const bool allGoods : {false, true}) {
                    GoodsListRequest r;
                    r.applyFilters = true;
                    r.filters.allGoods = allGoods;
                    const GoodsListOrder order{field, descending};
                    const QStringList whole =
                        statementRows(GoodsListQuery::build(dialect, r, order, GoodsListQuery::Shape::Grouped));
                    // addTiedGoods gives runs of three equal names and repeated figures. With more
                    // than 12 rows, some screen size ends inside such a run.
                    QVERIFY(whole.size() > 12);
                    // Counts run to one past the size: asking for more rows than exist must give
                    // the whole list.
                    for (int rows = 1; rows <= whole.size() + 1; ++rows) {
                        const std::optional<ListStatement> first = GoodsListQuery::firstRows(dialect, r, order, rows);
                        QVERIFY(first);
                        QVERIFY2(statementRows(*first) == whole.mid(0, rows),
                                 qPrintable(QStringLiteral("%1 %2%3, %4 rows")
                                                .arg(field, descending ? "desc" : "asc", allGoods ? ", all goods" : "")
                                                .arg(rows)));
                    }
                }
            }
        }
    }

    // The grid sorted by "Dostępne" shows its first screen from that statement and the rows after
    // it, as it scrolls, from the whole list's statement: every row once, in the whole list's order.
    void sortedListScrollsPastItsFirstScreen()
    {
        // 90 items make the list longer than its first batch. The first click sorts by Available
        // ascending; the query then holds a whole-list statement beside the first screen's rows.
        addTiedGoods(90);
        clickHeader(GoodsListFields::Available);
        ListQuery *q = dm->qTowary;
        QVERIFY(!q->whole().sql.isEmpty());
        // Only the first screen is read so far: its row count is the first batch, and more remain
        // to fetch.
        QCOMPARE(q->rowCount(), q->firstBatch());
        QVERIFY(q->canFetchMore());
        const db::Dialect &dialect = app->database().dialect();
        GoodsListRequest r;
        r.applyFilters = true;
        const QStringList whole = statementRows(
            GoodsListQuery::build(dialect, r, {GoodsListFields::Available, false}, GoodsListQuery::Shape::Grouped));
        QVERIFY(whole.size() > q->rowCount());
        grid()->scrollToBottom();
        QCOMPARE(listRows(), whole);
        // The last row from the keys, with the grid standing on a row of the first screen.
        clickHeader(GoodsListFields::Available);
        clickHeader(GoodsListFields::Available);
        clickHeader(GoodsListFields::Available);
        // Row 3 lies inside the first screen. After Ctrl+End the current row is the last one, and
        // row 3 still holds the same goods: the rows read later were appended, not reordered.
        grid()->setCurrentIndex(q->index(3, 1));
        const QVariant standing = q->value(3, GoodsListFields::Id);
        QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(listRows(), whole);
        QCOMPARE(grid()->currentIndex().row(), whole.size() - 1);
        QCOMPARE(q->value(3, GoodsListFields::Id), standing);
        QVERIFY(app->messages.records.isEmpty());
    }

    // A list in an order of the goods' indexes shows its first screens row by row; scrolled on past
    // them it reads on from the grouped statement: every row once, in the same order.
    void listScrolledPastItsFirstScreensReadsGrouped_data()
    {
        QTest::addColumn<QString>("field"); // sorted by this column (clicks), none: the list's own order
        QTest::addColumn<int>("clicks");
        QTest::newRow("name order") << QString() << 0;
        QTest::newRow("code ascending") << GoodsListFields::Code << 1;
        QTest::newRow("EAN descending") << GoodsListFields::Ean << 2;
    }
    // 900 items make the list longer than the first batch plus one later batch. One click sorts
    // ascending and two sort descending, which is how the order for the statement is rebuilt.
    void listScrolledPastItsFirstScreensReadsGrouped()
    {
        QFETCH(QString, field);
        QFETCH(int, clicks);
        addTiedGoods(900);
        app->click(QStringLiteral("TowarFiltr"));
        for (int i = 0; i < clicks; ++i)
            clickHeader(field);
        ListQuery *q = dm->qTowary;
        // Before any scroll the list still reads its first screens from the per-row statement.
        QVERIFY(!q->onWhole());
        GoodsListRequest r;
        r.applyFilters = true;
        const GoodsListOrder order = field.isEmpty() ? GoodsListOrder{} : GoodsListOrder{field, clicks == 2};
        const QStringList whole =
            statementRows(GoodsListQuery::build(app->database().dialect(), r, order, GoodsListQuery::Shape::Grouped));
        QVERIFY(whole.size() > q->firstBatch() + ListQuery::LaterBatch);
        // Scrolls up to 100 times, handing the grid's fetch events over each round, until nothing
        // is left to fetch. The list must then be reading from the whole statement.
        for (int i = 0; i < 100 && q->canFetchMore(); ++i) {
            grid()->scrollToBottom();
            QCoreApplication::processEvents();
        }
        QVERIFY(q->onWhole());
        QCOMPARE(listRows(), whole);
        QVERIFY(app->messages.records.isEmpty());
    }

    // "all" adds the goods with nothing available (Adapter, Klucz, Łopata). "archived" adds only
    // Śrubokręt, which has 5 available. "filter off" returns to the default list whatever is
    // ticked.
    void browseCheckBoxes_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all") << true << false << "TowarFiltr"
                             << QStringList{"Adapter", "Klucz", "Łopata", "Młotek", "Piła", tape};
        QTest::newRow("archived") << false << true << "TowarFiltr" << QStringList{"Młotek", "Piła", "Śrubokręt", tape};
        QTest::newRow("both") << true << true << "TowarFiltr"
                              << QStringList{"Adapter", "Klucz", "Łopata", "Młotek", "Piła", "Śrubokręt", tape};
        QTest::newRow("filter off") << true << true << "TowarFiltrWylacz" << QStringList{"Młotek", "Piła", tape};
    }
    void browseCheckBoxes()
    {
        QFETCH(bool, all);
        QFETCH(bool, archived);
        QFETCH(QString, button);
        QFETCH(QStringList, expected);
        setFilters(all, archived);
        // Ticking alone changes nothing.
        QCOMPARE(names(), (QStringList{"Młotek", "Piła", tape}));
        app->click(button);
        QCOMPARE(names(), expected);
        // The status column reads "archiwalny" on Śrubokręt and is empty on every other row.
        const QStringList statuses = column(GoodsListFields::Status);
        for (int r = 0; r < expected.size(); ++r)
            QCOMPARE(statuses.at(r), expected.at(r) == QStringLiteral("Śrubokręt") ? QStringLiteral("archiwalny") : QString());
    }

    // holdings are the HeldByEmployee values in row order. For "new DPT P1", Klucz holds 4 from
    // its buffered -4 to employee 1, and Młotek holds 3 from -5 and +2 of employee 1; its
    // cancelled -4 was for employee 2. In "stored DPT" Młotek shows 5 because that document's own
    // +2 is left out. "stored DWT" lists Klucz because its -4 belongs to that document.
    void pickModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("docType");
        QTest::addColumn<int>("employee");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QList<int>>("holdings"); // empty: the holder column is hidden
        const int pickNew = smPickGoodsForNewDocument;
        QTest::newRow("new DWT") << pickNew << 2 << 1 << QString() << QStringList{"Młotek", "Piła", tape} << QList<int>{};
        QTest::newRow("sheet DWT") << int(smNewDocument) << 2 << 0 << QString() << QStringList{"Młotek", "Piła", tape}
                                   << QList<int>{};
        QTest::newRow("new DRT") << pickNew << 4 << 0 << QString() << QStringList{"Młotek", "Piła", tape} << QList<int>{};
        QTest::newRow("new DPZ") << pickNew << 3 << 0 << QString()
                                 << QStringList{"Adapter", "Klucz", "Łopata", "Młotek", "Piła", tape} << QList<int>{};
        QTest::newRow("new DPT P1") << pickNew << 1 << 1 << QString() << QStringList{"Klucz", "Młotek"}
                                    << QList<int>{4, 3};
        QTest::newRow("new DPT P2") << pickNew << 1 << 2 << QString() << QStringList{"Łopata", "Piła"}
                                    << QList<int>{2, 2};
        QTest::newRow("new DPT nobody") << pickNew << 1 << 0 << QString()
                                        << QStringList{"Klucz", "Łopata", "Młotek", "Piła"} << QList<int>{};
        // The stored document's own lines are left out of the sums that choose the rows.
        QTest::newRow("stored DWT") << int(smDocumentView) << 2 << 1 << QStringLiteral("DWT/02/05/2015")
                                    << QStringList{"Klucz", "Młotek", "Piła", tape} << QList<int>{};
        QTest::newRow("stored DPT") << int(smDocumentView) << 1 << 1 << QStringLiteral("DPT/01/05/2015")
                                    << QStringList{"Klucz", "Młotek"} << QList<int>{4, 5};
        QTest::newRow("stored DPZ") << int(smDocumentView) << 3 << 1 << QStringLiteral("DPZ/01/05/2015")
                                    << QStringList{"Adapter", "Klucz", "Łopata", "Młotek", "Piła", tape}
                                    << QList<int>{};
    }
    // Only smDocumentView goes through the document-view route with the new-document picker's
    // owner. The smNewDocument row ("sheet DWT") picks exactly as the new-document picker does.
    // The employee code is built as "P1" or "P2", the codes fillFixture gives the employees.
    void pickModes()
    {
        QFETCH(int, mode);
        QFETCH(int, docType);
        QFETCH(int, employee);
        QFETCH(QString, document);
        QFETCH(QStringList, expected);
        QFETCH(QList<int>, holdings);
        // The pickers ignore the two check boxes.
        setFilters(true, true);
        PickContext pick;
        pick.docType = docType;
        pick.employeeId = employee;
        pick.employeeCode = employee ? QStringLiteral("P%1").arg(employee) : QString();
        pick.documentNumber = document;
        // A new document's sheet picks in mode 102; an open document's sheet keeps mode 105.
        w().router().reset();
        if (mode == smDocumentView)
            w().router().pick(smDocumentView, pick, [](const PickedGoods &) {},
                              w().router().owner(smPickGoodsForNewDocument));
        else
            w().router().pick(smPickGoodsForNewDocument, pick, [](const PickedGoods &) {});
        // Both boxes were ticked, yet Śrubokręt is in no expected pick list, so the pick itself
        // leaves archived goods out.
        QCOMPARE(names(), expected);
        const int holder = dm->qTowary->record().indexOf(GoodsListFields::HeldByEmployee);
        // The holder column is shown exactly where holdings are given: the DPT pickers with an
        // employee.
        QCOMPARE(grid()->isColumnHidden(holder), holdings.isEmpty());
        if (!holdings.isEmpty()) {
            verifyHolderWidth(holder);
            QList<int> shown;
            for (const QString &v : column(GoodsListFields::HeldByEmployee))
                shown << v.toInt();
            QCOMPARE(shown, holdings);
        }
        // Filtruj keeps the restrictions of the mode.
        app->click(QStringLiteral("TowarFiltr"));
        QCOMPARE(names(), expected);
        QCOMPARE(grid()->isColumnHidden(holder), holdings.isEmpty());
    }

    void pickerTitleAndPickCommand()
    {
        // A type-3 picker lists every active goods, so row 1 exists to double-click. The counter
        // rises by one per pick: first from the ribbon's Wybierz, then from the double click.
        int picked = 0;
        PickContext pick;
        pick.docType = 3;
        w().router().reset();
        w().router().pick(smPickGoodsForNewDocument, pick, [&](const PickedGoods &) { ++picked; });
        QCOMPARE(w().title(), QStringLiteral("Wybór towaru"));
        app->click(QStringLiteral("TowarWybierz"));
        QCOMPARE(picked, 1);
        grid()->setCurrentIndex(dm->qTowary->index(1, 1));
        const QRect cell = grid()->visualRect(dm->qTowary->index(1, 1));
        QVERIFY(cell.isValid());
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(picked, 2);
        // In the browse list a double click picks nothing.
        w().router().reset();
        w().ShowGoodsList();
        QCOMPARE(w().title(), QStringLiteral("Lista towarów"));
        // The same cell position is clicked in the browse list; the count staying at 2 shows
        // nothing is picked there.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(picked, 2);
    }

    void pickerPanelsPickButton()
    {
        // The picker's own panel offers the pick beside the ribbon's "Wybierz"; the browse panel does not.
        int picked = 0;
        PickContext pick;
        pick.docType = 3;
        w().router().reset();
        w().router().pick(smPickGoodsForNewDocument, pick, [&](const PickedGoods &) { ++picked; });
        // The picker panel's own button picks once; in the browse list the same button is not
        // visible.
        app->click(QStringLiteral("AdvGlowButton31"));
        QCOMPARE(picked, 1);
        w().router().reset();
        w().ShowGoodsList();
        QVERIFY(!app->find<QWidget>(QStringLiteral("AdvGlowButton31"))->isVisible());
    }

    // The row labels name the fields: sEdit2 is the code, sEdit3 the name, sEdit15 the EAN,
    // sEdit19 the rack and sEdit20 the shelf. " O'Neil " keeps its spaces and still matches, since
    // the tape's name has a space on each side of O'Neil. "młot" matches Młotek despite the case,
    // and the injection text finds nothing.
    void textFilters_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("code with quote") << "sEdit2" << "T'7" << QStringList{tape};
        QTest::newRow("name with quote") << "sEdit3" << " O'Neil " << QStringList{tape};
        QTest::newRow("name ORDER BY") << "sEdit3" << "ORDER BY" << QStringList{tape};
        QTest::newRow("name case") << "sEdit3" << "młot" << QStringList{"Młotek"};
        QTest::newRow("injection") << "sEdit3" << "x' OR '1'='1" << QStringList{};
        QTest::newRow("EAN with quote") << "sEdit15" << "59'0" << QStringList{};
        QTest::newRow("rack") << "sEdit19" << "2" << QStringList{"Łopata", "Piła"};
        QTest::newRow("shelf") << "sEdit20" << "1" << QStringList{"Adapter", "Klucz", "Łopata", "Młotek", "Piła", tape};
    }
    void textFilters()
    {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // All goods are ticked, so Łopata, which has nothing available, can match the rack filter.
        setFilters(true, false);
        auto *e = app->find<QLineEdit>(edit);
        e->setFocus();
        e->setText(text);
        // Enter in a filter field presses "Filtruj".
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(names(), expected);
        QVERIFY(app->messages.records.isEmpty());
        // The header sort keeps the filter.
        clickHeader(GoodsListFields::Name);
        QCOMPARE(names(), expected);
        QVERIFY(app->messages.records.isEmpty());
    }

    // The refusal comes on Filtruj: a lone "-" gives one standard error naming the rack field. The
    // list, its rows and the hidden wait panel stay as init left them.
    void rackFilterThatIsNotANumber()
    {
        auto *rack = app->find<QLineEdit>(QStringLiteral("sEdit19"));
        // What is typed stays whole, and the filter refuses it: a key dropped would leave another number.
        QTest::keyClicks(rack, QStringLiteral("a"));
        QCOMPARE(rack->text(), QStringLiteral("a"));
        rack->setText(QStringLiteral("-"));
        app->click(QStringLiteral("TowarFiltr"));
        QCOMPARE(app->messages.records.size(), 1);
        QCOMPARE(app->messages.records.first().kind, MsgKind::StandardError);
        QVERIFY(app->messages.lastText().contains(QStringLiteral("Regał")));
        // The list is unchanged.
        QVERIFY(dm->qTowary->isOpen());
        QCOMPARE(names(), (QStringList{"Młotek", "Piła", tape}));
        QVERIFY(!app->find<QWidget>(QStringLiteral("sPanelTowOdswiez"))->isVisible());
    }

    // A rack, shelf or column typed with a separator or a minus on the keypad is refused whole by
    // the filter, never filtered by the digits around it.
    void locationFilterTypedWithASeparator_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("typed");
        QTest::newRow("rack, keypad's point") << "sEdit19" << "Regał" << "1.5";
        QTest::newRow("shelf, keypad's comma") << "sEdit20" << "Półka" << "1,5";
        QTest::newRow("column, keypad's minus after a digit") << "sEdit21" << "Kolumna" << "1-";
    }
    // Each row types a figure on the keypad with a separator or minus, and the field keeps all of
    // it. Enter then runs the filter, which reports one error naming the field's caption and
    // leaves the default three rows.
    void locationFilterTypedWithASeparator()
    {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        QFETCH(QString, typed);
        auto *edit = app->find<QLineEdit>(field);
        enterFigure(edit, typed, FigureWay::Keypad);
        QCOMPARE(edit->text(), typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(app->messages.records.size(), 1);
        QVERIFY(app->messages.lastText().contains(caption));
        QCOMPARE(names(), (QStringList{"Młotek", "Piła", tape}));
    }

    // Renaming the table makes the goods statements fail. After the failed load the query is
    // closed and the wait panel hidden. A sort asked of the page then adds a second error and
    // still leaves the panel hidden.
    void failedLoadHidesWaitPanel()
    {
        app->database().exec(QStringLiteral("ALTER TABLE towary RENAME TO towary_stare"));
        app->click(QStringLiteral("TowarFiltr"));
        QCOMPARE(app->messages.records.size(), 1);
        QCOMPARE(app->messages.records.first().kind, MsgKind::StandardError);
        QVERIFY(!dm->qTowary->isOpen());
        QVERIFY(!app->find<QWidget>(QStringLiteral("sPanelTowOdswiez"))->isVisible());
        auto *page = w().findChild<GoodsListPage *>(QStringLiteral("GoodsListPage"));
        QVERIFY(page);
        runGuarded([&] { page->DBAdvGrid1CanSort(1); });
        QCOMPARE(app->messages.records.size(), 2);
        QVERIFY(!app->find<QWidget>(QStringLiteral("sPanelTowOdswiez"))->isVisible());
    }

    // Available ascending gives Adapter, Klucz, Łopata (all 0, in name order), then the tape 1,
    // Piła 7 and Młotek 8. Descending puts 8, 7 and 1 first and keeps the three zeros in name
    // order. The third click returns to name order and the fourth sorts ascending again.
    void headerSortCycle()
    {
        setFilters(true, false);
        app->click(QStringLiteral("TowarFiltr"));
        const QStringList byName{"Adapter", "Klucz", "Łopata", "Młotek", "Piła", tape};
        QCOMPARE(names(), byName);
        clickHeader(GoodsListFields::Available);
        QCOMPARE(names(), (QStringList{"Adapter", "Klucz", "Łopata", tape, "Piła", "Młotek"}));
        clickHeader(GoodsListFields::Available);
        QCOMPARE(names(), (QStringList{"Młotek", "Piła", tape, "Adapter", "Klucz", "Łopata"}));
        clickHeader(GoodsListFields::Available);
        QCOMPARE(names(), byName);
        clickHeader(GoodsListFields::Available);
        QCOMPARE(names(), (QStringList{"Adapter", "Klucz", "Łopata", tape, "Piła", "Młotek"}));
        // Another header starts afresh at ascending and resets the first.
        clickHeader(GoodsListFields::Code);
        QCOMPARE(column(GoodsListFields::Code), (QStringList{"A-01", "K-01", "L-01", "M-01", "P-01", "T'7"}));
        clickHeader(GoodsListFields::Available);
        QCOMPARE(names(), (QStringList{"Adapter", "Klucz", "Łopata", tape, "Piła", "Młotek"}));
        // Two clicks on Name sort descending, so the tape, last in name order, comes first.
        clickHeader(GoodsListFields::Name);
        clickHeader(GoodsListFields::Name);
        QCOMPARE(names(), (QStringList{tape, "Piła", "Młotek", "Łopata", "Klucz", "Adapter"}));
        // A reload orders by name again; the states stay.
        app->click(QStringLiteral("TowarFiltr"));
        QCOMPARE(names(), byName);
        // Index 1 of the goods list's sort slot stays 2 after the reload.
        QCOMPARE(SortStates::slot(SortGoodsList).at(1), qint16(2));
        QVERIFY(app->messages.records.isEmpty());
    }

    // The grid gets the rows of its first screen first and the rest as it scrolls.
    void fetchesLazily()
    {
        // The rows are the 6 active fixture goods plus the 500 added ones, 506 in all. The last is
        // "Zestaw 99" because names compare as text, so "Zestaw 99" follows "Zestaw 500".
        listManyGoods();
        QVERIFY(dm->qTowary->canFetchMore());
        QVERIFY(dm->qTowary->rowCount() < 500);
        grid()->scrollToBottom();
        QCOMPARE(names().size(), 506);
        QCOMPARE(names().last(), QStringLiteral("Zestaw 99"));
    }

    // Another workstation moves rows above the list's read end; read on, the list is read anew
    // from the store, and the grid keeps its columns as they were: hidden ones, widths, order.
    void layoutKeptWhenReadAnew_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("a row put above the end")
            << QStringLiteral("INSERT INTO towary (tow_kod, tow_nazwa, tow_archiwum) VALUES ('A-0', 'Aaa nowy', 0)");
        QTest::newRow("a held row removed") << QStringLiteral("DELETE FROM towary WHERE tow_id = 4");
    }
    // The name column's width is set to 260 and EAN is moved to the first visual place. layout
    // lists every column in visual order with its header, visibility and width, so before and
    // after compare all three.
    void layoutKeptWhenReadAnew()
    {
        QFETCH(QString, meanwhile);
        listManyGoods();
        QVERIFY(dm->qTowary->canFetchMore());
        QHeaderView *header = grid()->horizontalHeader();
        // A width and an order the user set.
        header->resizeSection(dm->qTowary->record().indexOf(GoodsListFields::Name), 260);
        header->moveSection(header->visualIndex(dm->qTowary->record().indexOf(GoodsListFields::Ean)), 0);
        auto layout = [&] {
            QStringList columns;
            for (int v = 0; v < header->count(); ++v) {
                const int c = header->logicalIndex(v);
                columns << QStringLiteral("%1 %2 %3")
                               .arg(dm->qTowary->headerData(c, Qt::Horizontal).toString())
                               .arg(header->isSectionHidden(c) ? QStringLiteral("ukryta") : QStringLiteral("widoczna"))
                               .arg(header->sectionSize(c));
            }
            return columns;
        };
        const QStringList before = layout();
        QVERIFY(before.size() > 1);

        // The change comes through a second connection, not through the list's own.
        const auto other = app->otherWorkstation();
        other->exec(meanwhile);
        // This workstation runs another statement (the list lets the connection go), then scrolls on.
        QSignalSpy resets(dm->qTowary, &QAbstractItemModel::modelReset);
        app->database().scalar(QStringLiteral("SELECT COUNT(*) FROM towary"));
        while (dm->qTowary->canFetchMore()) {
            grid()->scrollToBottom();
            QCoreApplication::processEvents();
        }
        // One model reset shows the list was read anew exactly once. It then holds every active
        // goods counted in the store, since all goods are ticked and archived ones are not.
        QCOMPARE(resets.size(), 1);
        QCOMPARE(dm->qTowary->rowCount(), app->database().scalar(QStringLiteral("SELECT COUNT(*) FROM towary WHERE tow_archiwum = 0")).toInt());
        QCOMPARE(layout(), before);
        // The resize saved a width; removing the group keeps it from reaching later tests.
        QSettings(QStringLiteral("TLV"), QStringLiteral("Ostravik")).remove(QStringLiteral("dbadvgrid1"));
    }

    // A width the user sets is kept for the next start; each later load sizes the columns anew.
    void holderColumnAfterAWrite_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("picker"); // the DPT picker of a new document for employee P1
        for (const char *write : {"add", "edit", "archive", "delete"})
            QTest::newRow(write) << QString::fromLatin1(write) << false;
        QTest::newRow("add in the picker") << QStringLiteral("add") << true;
        QTest::newRow("edit in the picker") << QStringLiteral("edit") << true;
    }
    void holderColumnAfterAWrite()
    {
        QFETCH(QString, write);
        QFETCH(bool, picker);
        w().router().reset();
        app->signInAdmin();
        if (picker) {
            PickContext pick;
            pick.docType = 1;
            pick.employeeId = 1;
            pick.employeeCode = QStringLiteral("P1");
            w().router().pick(smPickGoodsForNewDocument, pick, [](const PickedGoods &) {});
        } else {
            w().ShowGoodsList();
            setFilters(true, false);
            app->click(QStringLiteral("TowarFiltr"));
        }
        const int holder = dm->qTowary->record().indexOf(GoodsListFields::HeldByEmployee);
        QCOMPARE(grid()->isColumnHidden(holder), !picker);
        // Adapter (no lines) in the browse list, Klucz (held by P1) in the picker.
        const int goods = picker ? 5 : 4;
        grid()->setCurrentIndex(dm->qTowary->index(dm->qTowary->findRow(QStringLiteral("tow_id"), goods), 1));
        GoodsCardPanel *card = w().router().screens.goodsList->card;
        // A yes answer is queued before each click for the question the write asks.
        // AdvGlowButton27 and AdvGlowButton25 are the picker's add and edit; Image5 and Image8
        // save those cards.
        if (write == "add") {
            app->click(picker ? QStringLiteral("AdvGlowButton27") : QStringLiteral("TowarDodaj"));
            app->find<QLineEdit>(QStringLiteral("TowAddKod"))->setText(QStringLiteral("N-1"));
            app->find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(QStringLiteral("Nowy"));
            app->messages.answer(IdYes);
            app->click(QStringLiteral("Image5"));
        } else if (write == "edit") {
            app->click(picker ? QStringLiteral("AdvGlowButton25") : QStringLiteral("TowarEdytuj"));
            QLineEdit *name = app->find<QLineEdit>(QStringLiteral("TowAddNazwa"));
            name->setText(name->text() + QStringLiteral(" 2"));
            app->messages.answer(IdYes);
            app->click(QStringLiteral("Image8"));
        } else {
            app->messages.answer(IdYes);
            app->click(write == "archive" ? QStringLiteral("TowarArchiwum") : QStringLiteral("TowarUsun"));
        }
        // No message may come beyond the queued answer, and the card must be closed.
        QVERIFY(app->messages.unexpected.isEmpty());
        QVERIFY(!card->isOpen());
        // The list was reopened by the write; its columns are laid out as its filter state says.
        QCOMPARE(grid()->isColumnHidden(holder), !picker);
        if (picker)
            verifyHolderWidth(holder);
        for (const QString &field : {GoodsListFields::Status, GoodsListFields::Price})
            QVERIFY(!grid()->isColumnHidden(dm->qTowary->record().indexOf(field)));
        // "Filtruj" lays it out the same way.
        app->click(QStringLiteral("TowarFiltr"));
        QCOMPARE(grid()->isColumnHidden(holder), !picker);
    }

    // Resizing writes the width under the column's header into the saved settings at once. The
    // restarted application shows 250 at first, and the Filtruj load sets the name column back to
    // 300.
    void columnWidthsKept()
    {
        const int name = dm->qTowary->record().indexOf(GoodsListFields::Name);
        grid()->horizontalHeader()->resizeSection(name, 250);
        QCOMPARE(QSettings(QStringLiteral("TLV"), QStringLiteral("Ostravik")).value(QStringLiteral("dbadvgrid1/Nazwa towaru")).toInt(),
                 250);
        app.reset();
        app = std::make_unique<AppFixture>();
        app->writeEmbeddedSettings();
        QVERIFY(app->start());
        w().ShowGoodsList();
        QCOMPARE(grid()->columnWidth(name), 250);
        app->click(QStringLiteral("TowarFiltr"));
        QCOMPARE(grid()->columnWidth(name), 300);
        QSettings(QStringLiteral("TLV"), QStringLiteral("Ostravik")).remove(QStringLiteral("dbadvgrid1"));
    }

    // The visible headers, in visual order, are the grid fields without the holder, with the last
    // header reading "Cena" instead of its field name. Code, name and EAN have fixed widths of
    // 100, 300 and 100.
    void columnLayout()
    {
        QTableView *g = grid();
        QHeaderView *h = g->horizontalHeader();
        QStringList visible;
        for (int v = 0; v < h->count(); ++v) {
            const int logical = h->logicalIndex(v);
            if (!h->isSectionHidden(logical))
                visible << dm->qTowary->headerData(logical, Qt::Horizontal).toString();
        }
        QStringList expected = GoodsListQuery::gridFields();
        expected.removeOne(GoodsListFields::HeldByEmployee); // hidden outside the DPT picker
        expected.last() = QStringLiteral("Cena");
        QCOMPARE(visible, expected);
        auto width = [&](const QString &field) { return g->columnWidth(dm->qTowary->record().indexOf(field)); };
        QCOMPARE(width(GoodsListFields::Code), 100);
        QCOMPARE(width(GoodsListFields::Name), 300);
        QCOMPARE(width(GoodsListFields::Ean), 100);
        // The other columns fit their header and the texts on screen.
        setFilters(false, true);
        app->click(QStringLiteral("TowarFiltr"));
        const QFontMetrics metrics(g->font());
        QVERIFY(width(GoodsListFields::Status) > metrics.horizontalAdvance(QStringLiteral("archiwalny")));
        QVERIFY(width(GoodsListFields::Warehouse) > metrics.horizontalAdvance(GoodsListFields::Warehouse));
        const QModelIndex price = dm->qTowary->index(0, dm->qTowary->record().indexOf(GoodsListFields::Price));
        auto *priceDelegate = qobject_cast<QStyledItemDelegate *>(g->itemDelegateForIndex(price));
        QVERIFY(priceDelegate);
        // Polish figures whatever the machine's locale; the value itself stays for editing.
        QCOMPARE(priceDelegate->displayText(price.data(), QLocale::c()), QStringLiteral("12,50"));
        QCOMPARE(price.data(Qt::EditRole).toDouble(), 12.5);
        // Other screens read the row by the list's field names.
        for (const QString &field : {GoodsListFields::Id, GoodsListFields::EntryDate, GoodsListFields::Number})
            QVERIFY2(dm->qTowary->record().indexOf(field) >= 0, qPrintable(field));
        // With archived ticked and all unticked, row 0 is Młotek, id 1. Its Number field reads
        // "0".
        QCOMPARE(dm->qTowary->value(0, GoodsListFields::Id).toInt(), 1);
        QCOMPARE(dm->qTowary->value(0, GoodsListFields::Number).toString(), QStringLiteral("0"));
    }
};

LOMVARA_TEST_MAIN(TestGoodsList)
#include "tst_goods_list.moc"
