// The goods history: opening it from the goods list, its filters (type, employee by id,
// date range with the whole to-day), the date-range check, and the way back to the list.
#include "StoreBuilder.h"
#include "TestBase.h"

#include "goods/GoodsCardPanel.h"
#include "goods/GoodsHistoryPage.h"
#include "goods/GoodsListPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

namespace {

// One item's lines: numbers as keys of what a filter must show.
struct Store {
    // Ids returned by StoreBuilder: the item whose history is opened, another item, and four
    // employees. Two of the employees share a name, and one is archived.
    int goods = 0, other = 0;
    int obrien = 0, nowak1 = 0, nowak2 = 0, gone = 0;
};

Store buildStore(AppFixture &app)
{
    StoreBuilder b(app.database());
    Store s;
    s.goods = b.goods({.code = QStringLiteral("0012"), .name = QStringLiteral("Młotek"), .minimum = 1, .maximum = 9});
    s.other = b.goods({.code = QStringLiteral("K-1"), .name = QStringLiteral("Klucz")});
    s.obrien = b.employee({.code = QStringLiteral("P1"), .firstName = QStringLiteral("Sean"), .surname = QStringLiteral("O'Brien")});
    s.nowak1 = b.employee({.code = QStringLiteral("P2"), .firstName = QStringLiteral("Anna"), .surname = QStringLiteral("Nowak")});
    s.nowak2 = b.employee({.code = QStringLiteral("P3"), .firstName = QStringLiteral("Anna"), .surname = QStringLiteral("Nowak")});
    s.gone = b.employee({.code = QStringLiteral("P4"), .firstName = QStringLiteral("Jan"), .surname = QStringLiteral("Stary"),
                         .archived = true});
    // Adds a document whose single line is for s.goods with the given quantity. Status defaults to
    // docApproved. Passing -1 as employee gives lines with an empty employee column, as row 0
    // shows in statusAndIdColumn.
    auto doc = [&](int type, int quantity, int employee, QDate date, int status = docApproved) {
        return b.document({.type = type, .status = status, .date = date, .employeeId = employee,
                           .lines = {{.goodsId = s.goods, .quantity = quantity}}});
    };
    // Quantities are passed as positive numbers, but the history shows them signed: 20 for this
    // DPZ and -2 for the first DWT, in the order quantities() reads them.
    doc(dtDPZ, 20, -1, QDate(2024, 3, 1));
    doc(dtDWT, 2, s.obrien, QDate(2024, 3, 2));
    doc(dtDWT, 3, s.nowak1, QDate(2024, 3, 3));
    doc(dtDWT, 4, s.nowak2, QDate(2024, 3, 4));
    doc(dtDWT, 5, s.gone, QDate(2024, 3, 5));
    doc(dtDRM, 1, -1, QDate(2024, 3, 6));
    // The cancelled line (6) is absent from every expected list, while the buffered one (7) shows
    // as -7.
    doc(dtDWT, 6, s.obrien, QDate(2024, 3, 7), docCancelled);
    doc(dtDWT, 7, s.obrien, QDate(2024, 3, 8), docBuffer);
    // A line of the afternoon of 10 March.
    const auto late = doc(dtDRT, 8, -1, QDate(2024, 3, 10));
    // Puts 15:30 on that document's date, so a range ending on 10 March shows it only if the whole
    // day is included.
    app.database().exec(QStringLiteral("UPDATE dokumenty SET dok_datadok = '2024-03-10 15:30:00' WHERE dok_nrpelny = :n"),
                        {{QStringLiteral(":n"), late.fullNumber}});
    // A line of the other item, which the history of s.goods must never show.
    b.document({.type = dtDPZ, .lines = {{.goodsId = s.other, .quantity = 1}}});
    return s;
}

// The goods list page, as held by the window's router.
GoodsListPage &list(AppFixture &app) { return *app.window().router().screens.goodsList; }

// Loads the full list, stands on goodsId and presses TowarHistoria. The QCOMPARE fails the test
// unless the window reaches smGoodsHistory.
void openHistory(AppFixture &app, int goodsId)
{
    TTMSForm3 &w = app.window();
    w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
    app.find<QCheckBox>(QStringLiteral("chbWszystkieTow"))->setChecked(true);
    app.click(QStringLiteral("TowarFiltr"));
    list(app).standOn(goodsId);
    app.click(QStringLiteral("TowarHistoria"));
    QCOMPARE(w.ScreenMode, int(smGoodsHistory));
}

// The quantities shown, as stored (signed), in the grid's order.
QList<int> quantities(AppFixture &app)
{
    // The quantity column is found by its header text, so the helper does not depend on column
    // order. Values are read row by row in the grid model's current order, which includes any
    // sort.
    QTableView *grid = app.find<QTableView>(QStringLiteral("DBAdvGrid2"));
    QAbstractItemModel *m = grid->model();
    int column = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Ilość"))
            column = c;
    QList<int> out;
    for (int r = 0; r < m->rowCount(); ++r)
        out.append(m->index(r, column).data().toInt());
    return out;
}

// Ticks sCheckBox12 and then selects by item data. Id 0 picks index 0, which the "all employees"
// case shows gives every line.
void chooseEmployee(AppFixture &app, int id)
{
    QComboBox *combo = app.find<QComboBox>(QStringLiteral("sComboBox6"));
    app.find<QCheckBox>(QStringLiteral("sCheckBox12"))->setChecked(true);
    combo->setCurrentIndex(id == 0 ? 0 : combo->findData(id));
}

} // namespace

class GoodsHistoryTest : public QObject {
    Q_OBJECT
private slots:
    void filters_data()
    {
        QTest::addColumn<int>("type");     // index in the type combo; -1: none chosen
        QTest::addColumn<QString>("employee"); // "", "all", "none", "obrien", "nowak1", "nowak2", "gone"
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QList<int>>("expected");
        // The eight live lines of s.goods in date order, without the cancelled line or the other
        // item's line.
        const QList<int> all{20, -2, -3, -4, -5, 1, -7, -8};
        QTest::newRow("nothing chosen") << -1 << QString() << QDate() << QDate() << all;
        // Type index 0 gives the same as no type chosen, the DRM line included.
        QTest::newRow("all documents, DRM too") << 0 << QString() << QDate() << QDate() << all;
        // Index 2 keeps only DWT lines, including the archived employee's -5 and the buffered -7.
        // Index 4 keeps only the DRT line.
        QTest::newRow("DWT") << 2 << QString() << QDate() << QDate() << QList<int>{-2, -3, -4, -5, -7};
        QTest::newRow("DRT") << 4 << QString() << QDate() << QDate() << QList<int>{-8};
        // An apostrophe in the surname must not break the filter, and the buffered -7 is kept
        // alongside -2.
        QTest::newRow("employee with an apostrophe, buffered too") << -1 << "obrien" << QDate() << QDate()
                                                                   << QList<int>{-2, -7};
        // The two namesakes differ only by id, so the filter goes by id and shows only -4, not -3.
        QTest::newRow("one of two namesakes") << -1 << "nowak2" << QDate() << QDate() << QList<int>{-4};
        QTest::newRow("all employees") << -1 << "all" << QDate() << QDate() << all;
        // Ticking the employee box without choosing anyone shows no lines.
        QTest::newRow("ticked, nobody chosen") << -1 << "none" << QDate() << QDate() << QList<int>{};
        // 8 to 10 March gives -7 from the 8th and the 15:30 line of the 10th, which would be lost
        // if the to-day ended at its start.
        QTest::newRow("to-day included whole") << -1 << QString() << QDate(2024, 3, 8) << QDate(2024, 3, 10)
                                               << QList<int>{-7, -8};
        QTest::newRow("one day") << -1 << QString() << QDate(2024, 3, 2) << QDate(2024, 3, 2) << QList<int>{-2};
        // The filters combine: DWT, the first namesake and all of March leave -3 only.
        QTest::newRow("type, employee and dates") << 2 << "nowak1" << QDate(2024, 3, 1) << QDate(2024, 3, 31)
                                                  << QList<int>{-3};
    }
    void filters()
    {
        QFETCH(int, type);
        QFETCH(QString, employee);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QList<int>, expected);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const Store s = buildStore(app);
        app.signInAdmin();
        openHistory(app, s.goods);
        QCOMPARE(app.find<QLabel>(QStringLiteral("lblHistKod"))->text(), QStringLiteral("0012"));
        QCOMPARE(app.find<QLabel>(QStringLiteral("lblHistNazwa"))->text(), QStringLiteral("Młotek"));
        // Before any filter the history shows every live line, and the labels show the item's code
        // and name.
        QCOMPARE(quantities(app), (QList<int>{20, -2, -3, -4, -5, 1, -7, -8}));
        // Index -1 leaves the type combo with nothing chosen.
        app.find<QComboBox>(QStringLiteral("sComboBox4"))->setCurrentIndex(type);
        if (employee == QLatin1String("none"))
            app.find<QCheckBox>(QStringLiteral("sCheckBox12"))->setChecked(true);
        else if (!employee.isEmpty())
            chooseEmployee(app, employee == QLatin1String("all")      ? 0
                                : employee == QLatin1String("obrien") ? s.obrien
                                : employee == QLatin1String("nowak1") ? s.nowak1
                                                                      : s.nowak2);
        // Dates are entered only when the row has them, after sCheckBox7 is ticked.
        if (from.isValid()) {
            app.find<QCheckBox>(QStringLiteral("sCheckBox7"))->setChecked(true);
            app.window().findChild<QDateEdit *>(QStringLiteral("DateTimePicker4"))->setDate(from);
            app.window().findChild<QDateEdit *>(QStringLiteral("DateTimePicker5"))->setDate(to);
        }
        app.click(QStringLiteral("TowHistFiltr"));
        QCOMPARE(quantities(app), expected);
        QCOMPARE(app.window().statusPanel(1), QStringLiteral(" Wczytano listę dokumentów."));
        // "Wyłącz filtr" shows every live line, the controls as they were.
        app.click(QStringLiteral("TowHistFiltrWylacz"));
        QCOMPARE(quantities(app).size(), 8);
        // Turning the filter off does not reset the type combo.
        QCOMPARE(app.find<QComboBox>(QStringLiteral("sComboBox4"))->currentIndex(), type);
    }

    void statusAndIdColumn()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const Store s = buildStore(app);
        app.signInAdmin();
        openHistory(app, s.goods);
        QTableView *grid = app.find<QTableView>(QStringLiteral("DBAdvGrid2"));
        QAbstractItemModel *m = grid->model();
        QStringList headers, statuses;
        for (int c = 0; c < m->columnCount(); ++c)
            headers << m->headerData(c, Qt::Horizontal).toString();
        // The first column, id, is present in the model but hidden in the grid.
        QCOMPARE(headers, (QStringList{"id", "Numer pełny", "Data dokumentu", "Status", "Ilość", "Pracownik"}));
        QVERIFY(grid->isColumnHidden(0));
        for (int r = 0; r < m->rowCount(); ++r)
            statuses << m->index(r, 3).data().toString();
        // Exactly one line shows status "B", matching the single docBuffer document.
        QCOMPARE(statuses.count(QStringLiteral("B")), 1);
        // Row 1 is the first DWT, whose employee is shown as surname then first name. Row 0, with
        // no employee, shows an empty string.
        QCOMPARE(m->index(1, 5).data().toString(), QStringLiteral("O'Brien Sean"));
        QCOMPARE(m->index(0, 5).data().toString(), QString());
        // A header click sorts every row by value.
        grid->horizontalHeader()->sectionClicked(4);
        // The sort is numeric and ascending. Sorted as text, "-2" would come first and "20" would
        // come before "-3".
        QCOMPARE(quantities(app), (QList<int>{-8, -7, -5, -4, -3, -2, 1, 20}));
    }

    void wrongDateRange_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Filtruj") << QStringLiteral("TowHistFiltr");
        QTest::newRow("Wyłącz filtr") << QStringLiteral("TowHistFiltrWylacz");
    }
    void wrongDateRange()
    {
        QFETCH(QString, button);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const Store s = buildStore(app);
        app.signInAdmin();
        openHistory(app, s.goods);
        // Narrowing to DRT first gives a shown state (-8) that the refused filter must leave
        // untouched.
        app.find<QComboBox>(QStringLiteral("sComboBox4"))->setCurrentIndex(4);
        app.click(QStringLiteral("TowHistFiltr"));
        QCOMPARE(quantities(app), QList<int>{-8});
        app.find<QCheckBox>(QStringLiteral("sCheckBox7"))->setChecked(true);
        // From 5 March is later than to 4 March. Both buttons must refuse with that message and
        // caption instead of reloading.
        app.window().findChild<QDateEdit *>(QStringLiteral("DateTimePicker4"))->setDate(QDate(2024, 3, 5));
        app.window().findChild<QDateEdit *>(QStringLiteral("DateTimePicker5"))->setDate(QDate(2024, 3, 4));
        app.messages.clear();
        app.click(button);
        QCOMPARE(app.messages.texts(), QStringList{QStringLiteral("Zmniejsz datę od lub zwiększ datę do")});
        QCOMPARE(app.messages.records.first().caption, QStringLiteral("Błędny zakres dat"));
        QCOMPARE(quantities(app), QList<int>{-8});
    }

    void backRestoresTheListWithoutReload_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Powrót") << false;
        QTest::newRow("Esc in the grid") << true;
    }
    void backRestoresTheListWithoutReload()
    {
        QFETCH(bool, byEscape);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const Store s = buildStore(app);
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        openHistory(app, s.goods);
        // On the history screen the documents ribbon tab and the list's edit and export buttons
        // are hidden, and the title changes.
        QVERIFY(!w.ribbonTabVisible(w.pgDokumenty));
        QVERIFY(!app.find<QToolButton>(QStringLiteral("TowarEdytuj"))->isVisible() && !app.find<QToolButton>(QStringLiteral("TowarExcel"))->isVisible());
        QCOMPARE(w.title(), QStringLiteral("Historia towaru"));
        // The list's current row is remembered, to be compared after going back.
        const int row = app.find<QTableView>(QStringLiteral("DBAdvGrid1"))->currentIndex().row();
        // A new item meanwhile: the list is not reloaded, so it does not show.
        StoreBuilder(app.database()).goods({.code = QStringLiteral("N-1"), .name = QStringLiteral("Nowy")});
        if (byEscape)
            QTest::keyClick(app.find<QTableView>(QStringLiteral("DBAdvGrid2")), Qt::Key_Escape);
        else
            app.click(QStringLiteral("TowarPowrot"));
        QCOMPARE(w.ScreenMode, int(smGoodsList));
        QCOMPARE(w.title(), QStringLiteral("Lista towarów"));
        QVERIFY(w.ribbonTabVisible(w.pgDokumenty));
        QCOMPARE(w.pgMain->currentWidget(), w.pgTowary);
        QVERIFY(app.find<QToolButton>(QStringLiteral("TowarEdytuj"))->isVisible() && app.find<QToolButton>(QStringLiteral("TowarExcel"))->isVisible());
        // After going back dm->ADQTDok must be closed. The list still has its two rows, so it was
        // not reloaded, and its current row is the same.
        QVERIFY(!dm->ADQTDok->isOpen());
        QCOMPARE(dm->qTowary->rowCount(), 2);
        QCOMPARE(app.find<QTableView>(QStringLiteral("DBAdvGrid1"))->currentIndex().row(), row);
    }

    // No store is built, so the list is empty and pressing TowarHistoria must stay on the list
    // screen.
    void emptyListOpensNothing()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        QCOMPARE(dm->qTowary->rowCount(), 0);
        app.click(QStringLiteral("TowarHistoria"));
        QCOMPARE(w.ScreenMode, int(smGoodsList));
    }

    // The card is opened for s.goods and its name is changed. Opening the history must then ask
    // once: No keeps the card open on the list, and Yes moves to the history with pnTowarEdit
    // hidden.
    void aChangedCardAsksFirst()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const Store s = buildStore(app);
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        list(app).standOn(s.goods);
        app.click(QStringLiteral("TowarEdytuj"));
        QVERIFY(list(app).card->isOpen());
        app.find<QLineEdit>(QStringLiteral("TowAddNazwa"))->setText(QStringLiteral("Młotek duży"));
        app.messages.answer(IdNo);
        app.click(QStringLiteral("TowarHistoria"));
        QCOMPARE(w.ScreenMode, int(smGoodsList));
        QVERIFY(list(app).card->isOpen());
        QCOMPARE(app.messages.records.size(), 1);
        app.messages.answer(IdYes);
        app.click(QStringLiteral("TowarHistoria"));
        QCOMPARE(w.ScreenMode, int(smGoodsHistory));
        QVERIFY(!app.find<QFrame>(QStringLiteral("pnTowarEdit"))->isVisible());
    }

    // The employee chosen in the history survives leaving and reopening it, and on reopening the
    // filter is applied again, leaving only -4.
    void refillKeepsTheChosenEmployee()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const Store s = buildStore(app);
        app.signInAdmin();
        openHistory(app, s.goods);
        chooseEmployee(app, s.nowak2);
        app.click(QStringLiteral("TowarPowrot"));
        app.click(QStringLiteral("TowarHistoria"));
        QCOMPARE(app.find<QComboBox>(QStringLiteral("sComboBox6"))->currentData().toInt(), s.nowak2);
        QCOMPARE(quantities(app), QList<int>{-4});
    }
};

LOMVARA_TEST_MAIN(GoodsHistoryTest)
#include "tst_goods_history.moc"
