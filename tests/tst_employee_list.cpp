// Employee list: browse and pick rows, holder conditions, filters, keys, double click, back, sort.
#include "EmployeeFixture.h"

#include "frame/DataModule.h"
#include "common/SortStates.h"
#include "ledger/DocumentTypes.h"
#include "employees/EmployeeListPage.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {
QTableView *grid(const EmployeeFixture &f) { return f.app.find<QTableView>(QStringLiteral("DBAdvGridPrac")); }

// Selecting the employee tab by its index on the main tab control opens the list in browse mode,
// which the first test checks as ScreenMode 200.
void openBrowse(EmployeeFixture &f)
{
    f.w().pgMainTabClick(f.w().pgMain->indexOf(f.w().pgPracownicy));
}

// What a test does with the employee that the picker hands over.
std::function<void(const PickedEmployee &employee)> onPick;

// Opens the list as the picker of a document's employee, as a new-document sheet does.
void openPick(EmployeeFixture &f, int docType, const QList<int> &goodsIds = {})
{
    // Cleared before each pick so that a callback left by an earlier test or data row cannot fire
    // here; tests assign their own callback only after the list is open.
    onPick = nullptr;
    // The context carries the document type and the goods ids of the document's lines, and the
    // list uses both to narrow who is shown (see holdersForTakeBack).
    PickContext pick;
    pick.docType = docType;
    pick.goodsIds = goodsIds;
    // The router's callback forwards to onPick only when a test has set one, so a pick made while
    // onPick is empty is dropped instead of calling an empty std::function, which would throw.
    f.w().router().pick(smPickEmployee, pick, [](const PickedEmployee &employee) {
        if (onPick)
            onPick(employee);
    });
}

// Reads the row that the list screen itself reports as current, through the router's screens; it
// counts from 0.
int currentRow(EmployeeFixture &f) { return f.w().router().screens.employeeList->currentRow(); }

void clickHeader(QTableView *view, const QString &field)
{
    // The column is found by field name in the query's record, so it follows the field order
    // checked in the first test rather than a fixed number.
    const int column = dm->ADQPrac->record().indexOf(field);
    QHeaderView *header = view->horizontalHeader();
    // The click lands in the middle of the section in viewport coordinates, which
    // sectionViewportPosition already corrects for scrolling; for example, a section starting at
    // 120 with width 80 is clicked at x 160, half way down the header.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

void doubleClickRow(QTableView *view, int row)
{
    // Nazwisko is used because columns 0 to 2 are hidden, while the surname column is shown and so
    // has an on-screen cell to click.
    const QModelIndex index = view->model()->index(row, dm->ADQPrac->record().indexOf(QStringLiteral("Nazwisko")));
    const QPoint at = view->visualRect(index).center();
    // A user's double click: the first click, then the second one that the system reports as double.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}
} // namespace

// Each slot builds its own EmployeeFixture, so its data, sign-in and window are fresh for every
// test and data row; only onPick is shared, and openPick resets it.
class EmployeeListTest : public QObject {
    Q_OBJECT
private slots:
    void browseListsActiveEmployeesAndArchivedOnRequest()
    {
        EmployeeFixture f;
        f.addEmployee(QStringLiteral("A1"), QStringLiteral("Jan"), QStringLiteral("Nowak"), QStringLiteral("Ślusarz"));
        // The trailing 1 makes B1 archived, as its "archiwalny" status shows once archived
        // employees are listed.
        f.addEmployee(QStringLiteral("B1"), QStringLiteral("Ewa"), QStringLiteral("Adamska"), QString(), 1);
        f.signIn();
        openBrowse(f);
        TTMSForm3 &w = f.w();
        // 200 is browse mode, reached by openBrowse; the picker opened by openPick is mode 103.
        QCOMPARE(w.ScreenMode, 200);
        QCOMPARE(w.currentSheet(), w.findChild<QWidget *>(QStringLiteral("stsPracLista")));
        QCOMPARE(w.title(), QStringLiteral("Lista pracowników"));
        // At first only active employees are listed, so the archived B1 is missing.
        QCOMPARE(f.listedCodes(), QStringList{QStringLiteral("A1")});
        // The fields other pages read by name, in their order.
        const QSqlRecord record = dm->ADQPrac->record();
        QCOMPARE(record.count(), 7);
        const QStringList fields = {QStringLiteral("id"),       QStringLiteral("Data urodzenia"),
                                    QStringLiteral("Kod"),      QStringLiteral("Nazwisko"),
                                    QStringLiteral("Imię"),     QStringLiteral("Stanowisko"),
                                    QStringLiteral("Status")};
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(record.fieldName(i), fields[i]);
        // Values are read by field name; row 0 is the only listed employee, Jan Nowak.
        QCOMPARE(dm->ADQPrac->value(0, QStringLiteral("Imię")).toString(), QStringLiteral("Jan"));
        // The id, birth date and code columns are hidden, and surname is the first visible column.
        QVERIFY(grid(f)->isColumnHidden(0) && grid(f)->isColumnHidden(1) && grid(f)->isColumnHidden(2));
        QVERIFY(!grid(f)->isColumnHidden(3));
        // sPanel32 is the loading notice, hidden after a good read; the browse panel sPanel7 shows
        // and the pick panel sPanel8 does not, the reverse of pick mode.
        QVERIFY(!f.app.find<QWidget>(QStringLiteral("sPanel32"))->isVisible());
        QVERIFY(f.app.find<QWidget>(QStringLiteral("sPanel7"))->isVisible());
        QVERIFY(!f.app.find<QWidget>(QStringLiteral("sPanel8"))->isVisible());
        QVERIFY(!f.app.find<QWidget>(QStringLiteral("tbPracWybierz"))->isVisible());
        QVERIFY(f.app.find<QToolButton>(QStringLiteral("PracownikArchiwum"))->toolTip().contains(
            QStringLiteral("\"Pokaż archiwalnych\"")));

        // The tick only takes effect when the filter runs; archived Adamska (B1) then sorts before
        // Nowak (A1) by surname.
        f.app.find<QCheckBox>(QStringLiteral("sCheckBox15"))->setChecked(true);
        f.app.click(QStringLiteral("PracownikFiltruj"));
        QCOMPARE(f.listedCodes(), (QStringList{QStringLiteral("B1"), QStringLiteral("A1")}));
        // Status is empty for active rows and "archiwalny" for archived ones.
        QCOMPARE(f.listedValues(QStringLiteral("Status")), (QStringList{QStringLiteral("archiwalny"), QString()}));
        // "Wyłącz filtr" ignores the box: active employees only.
        f.app.click(QStringLiteral("PracownikFiltrWylacz"));
        QCOMPARE(f.listedCodes(), QStringList{QStringLiteral("A1")});
        // The filter switch-off does not clear the box, so it keeps its tick.
        QVERIFY(f.app.find<QCheckBox>(QStringLiteral("sCheckBox15"))->isChecked());
    }

    void pickModeNeverListsArchived()
    {
        EmployeeFixture f;
        f.addEmployee(QStringLiteral("A1"), QStringLiteral("Jan"), QStringLiteral("Nowak"));
        f.addEmployee(QStringLiteral("B1"), QStringLiteral("Ewa"), QStringLiteral("Adamska"), QString(), 1);
        f.signIn();
        // The box is ticked before the picker opens, to show that entering pick mode unticks and
        // disables it.
        f.app.find<QCheckBox>(QStringLiteral("sCheckBox15"))->setChecked(true);
        openPick(f, dtDWT);
        TTMSForm3 &w = f.w();
        QCOMPARE(w.ScreenMode, 103);
        QCOMPARE(w.title(), QStringLiteral("Wybór pracownika"));
        auto *box = f.app.find<QCheckBox>(QStringLiteral("sCheckBox15"));
        QVERIFY(!box->isChecked() && !box->isEnabled());
        QCOMPARE(f.listedCodes(), QStringList{QStringLiteral("A1")});
        box->setChecked(true); // even a ticked box does not take effect in pick mode
        f.app.click(QStringLiteral("PracownikFiltruj"));
        QCOMPARE(f.listedCodes(), QStringList{QStringLiteral("A1")});
        // Pick mode swaps the panels and buttons: the pick panel and pick button show, while the
        // archive and analysis buttons hide.
        QVERIFY(f.app.find<QWidget>(QStringLiteral("sPanel8"))->isVisible());
        QVERIFY(!f.app.find<QWidget>(QStringLiteral("sPanel7"))->isVisible());
        QVERIFY(f.app.find<QWidget>(QStringLiteral("PracownikWybierz"))->isVisible());
        QVERIFY(!f.app.find<QWidget>(QStringLiteral("PracownikArchiwum"))->isVisible());
        QVERIFY(!f.app.find<QWidget>(QStringLiteral("tbPracAnaliza"))->isVisible());
        // In pick mode every ribbon tab except the employee one is hidden.
        for (QWidget *page : {w.pgLogowanie, w.pgTowary, w.pgDokumenty, w.pgAnalizy, w.pgKonf})
            QVERIFY(!w.ribbonTabVisible(page));
        QVERIFY(w.ribbonTabVisible(w.pgPracownicy));
    }

    void holdersForTakeBack_data()
    {
        QTest::addColumn<int>("docType");
        QTest::addColumn<QList<int>>("goodsIds");
        QTest::addColumn<QStringList>("expected");
        // E1 holds goods 10 and 20, E2 only 10, E3 returned all, E4 none, E5 holds 10 but is archived.
        QTest::newRow("take-back, two goods lines") << int(dtDPT) << QList<int>{10, 20} << QStringList{"E1"};
        QTest::newRow("take-back, one goods line") << int(dtDPT) << QList<int>{10} << QStringList{"E1", "E2"};
        // The 0 id of an empty line is ignored, so {20, 0} acts as {20}.
        QTest::newRow("take-back, spare empty line") << int(dtDPT) << QList<int>{20, 0} << QStringList{"E1"};
        // With no lines, anyone holding any goods is listed: E1 and E2, but not E3, whose balance
        // is back to 0, nor the archived E5.
        QTest::newRow("take-back, no lines") << int(dtDPT) << QList<int>{} << QStringList{"E1", "E2"};
        // An issue lists every active employee whatever they hold, in surname order Alfa, Beta,
        // Delta, Gamma; the archived E5 is still left out.
        QTest::newRow("issue") << int(dtDWT) << QList<int>{10, 20} << QStringList{"E1", "E2", "E4", "E3"};
    }
    void holdersForTakeBack()
    {
        QFETCH(int, docType);
        QFETCH(QList<int>, goodsIds);
        QFETCH(QStringList, expected);
        EmployeeFixture f;
        const int e1 = f.addEmployee(QStringLiteral("E1"), QStringLiteral("A"), QStringLiteral("Alfa"));
        const int e2 = f.addEmployee(QStringLiteral("E2"), QStringLiteral("B"), QStringLiteral("Beta"));
        const int e3 = f.addEmployee(QStringLiteral("E3"), QStringLiteral("C"), QStringLiteral("Gamma"));
        f.addEmployee(QStringLiteral("E4"), QStringLiteral("D"), QStringLiteral("Delta"));
        const int e5 = f.addEmployee(QStringLiteral("E5"), QStringLiteral("E"), QStringLiteral("Epsilon"), {}, 1);
        // Issues are stored with negative and take-backs with positive quantities, so a holder is
        // an employee whose sum for a goods item is below zero. The fifth argument, where given,
        // sets the line state that the comments below describe.
        f.addLine(dtDWT, 10, -2, e1);
        f.addLine(dtDWT, 20, -1, e1);
        f.addLine(dtDWT, 10, -3, e2);
        f.addLine(dtDWT, 20, -1, e2);
        f.addLine(dtDPT, 20, 1, e2);     // E2 gave goods 20 back
        f.addLine(dtDWT, 20, -5, e2, -1); // a cancelled issue counts nowhere
        f.addLine(dtDWT, 10, -1, e3);
        f.addLine(dtDPT, 10, 1, e3, 0);   // a buffered take-back counts at once
        // E5 holds goods 10 but is archived, so no data row lists it.
        f.addLine(dtDWT, 10, -1, e5);
        f.signIn();
        openPick(f, docType, goodsIds);
        QCOMPARE(f.listedCodes(), expected);
    }

    void filters_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // The code filter matches from the start: K1 finds K10 and K11 but not K20.
        QTest::newRow("code start") << "sEdit4" << "K1" << QStringList{"K10", "K11"};
        // The text is trimmed before use, and the first name also matches from the start, so "Jan"
        // finds both Jan and Janusz.
        QTest::newRow("first name with blanks around") << "sEdit5" << "  Jan " << QStringList{"K10", "K20"};
        QTest::newRow("blanks only add nothing") << "sEdit5" << "   " << QStringList{"K10", "K11", "K20", "K30"};
        // A quote in the text still matches O'Brien, and no database message follows (checked
        // below).
        QTest::newRow("surname with a quote") << "sEdit6" << "O'Br" << QStringList{"K30"};
        // % and _ act as LIKE wildcards inside a match-from-start pattern, so "%ski" finds
        // Kowalski and Nowakowski, and "_owak" finds both Nowak and Nowakowski.
        QTest::newRow("percent is a wildcard") << "sEdit6" << "%ski" << QStringList{"K10", "K20"};
        QTest::newRow("underscore is a wildcard") << "sEdit6" << "_owak" << QStringList{"K11", "K20"};
        QTest::newRow("position") << "sEdit7" << "Mag" << QStringList{"K20"};
        QTest::newRow("no match") << "sEdit6" << "Zz" << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        EmployeeFixture f;
        f.addEmployee(QStringLiteral("K10"), QStringLiteral("Jan"), QStringLiteral("Kowalski"), QStringLiteral("Ślusarz"));
        f.addEmployee(QStringLiteral("K11"), QStringLiteral("Piotr"), QStringLiteral("Nowak"), QStringLiteral("Tokarz"));
        f.addEmployee(QStringLiteral("K20"), QStringLiteral("Janusz"), QStringLiteral("Nowakowski"),
                      QStringLiteral("Magazynier"));
        f.addEmployee(QStringLiteral("K30"), QStringLiteral("Sean"), QStringLiteral("O'Brien"), QStringLiteral("Spawacz"));
        f.signIn();
        openBrowse(f);
        f.app.find<QLineEdit>(edit)->setText(text);
        f.app.click(QStringLiteral("PracownikFiltruj"));
        QCOMPARE(f.listedCodes(), expected);
        // No row of the data raises any message, quotes included.
        QVERIFY(f.app.messages.records.isEmpty());
        // "Wyłącz filtr" lists everyone again and keeps the text.
        f.app.click(QStringLiteral("PracownikFiltrWylacz"));
        QCOMPARE(f.listedCodes().size(), 4);
        QCOMPARE(f.app.find<QLineEdit>(edit)->text(), text);
    }

    void keysOnTheGrid_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("effect");
        // Modifiers are kept as ints in one column. effect names the one outcome each key should
        // have; every other outcome is checked to be absent.
        const int none = Qt::NoModifier, ctrl = Qt::ControlModifier;
        QTest::newRow("browse Enter") << 200 << int(Qt::Key_Return) << none << "edit";
        // Keypad Enter arrives with KeypadModifier and still edits.
        QTest::newRow("browse keypad Enter") << 200 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QString("edit");
        QTest::newRow("browse F5") << 200 << int(Qt::Key_F5) << none << "filter";
        QTest::newRow("browse Insert") << 200 << int(Qt::Key_Insert) << none << "add";
        QTest::newRow("browse Delete") << 200 << int(Qt::Key_Delete) << none << "archive";
        QTest::newRow("browse Esc") << 200 << int(Qt::Key_Escape) << none << "back";
        QTest::newRow("browse Ctrl+End") << 200 << int(Qt::Key_End) << ctrl << "last";
        // Adding Shift to Ctrl+End does nothing, so the grid stays on row 0.
        QTest::newRow("browse Ctrl+Shift+End") << 200 << int(Qt::Key_End) << int(ctrl | Qt::ShiftModifier) << QString("none");
        QTest::newRow("pick Enter") << 103 << int(Qt::Key_Return) << none << "pick";
        QTest::newRow("pick F5") << 103 << int(Qt::Key_F5) << none << "filter";
        // Insert and Delete are browse-only commands and do nothing in the picker.
        QTest::newRow("pick Insert") << 103 << int(Qt::Key_Insert) << none << "none";
        QTest::newRow("pick Delete") << 103 << int(Qt::Key_Delete) << none << "none";
        QTest::newRow("pick Esc") << 103 << int(Qt::Key_Escape) << none << "back";
        QTest::newRow("pick Ctrl+End") << 103 << int(Qt::Key_End) << ctrl << "last";
    }
    void keysOnTheGrid()
    {
        QFETCH(int, mode);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, effect);
        EmployeeFixture f;
        f.addEmployee(QStringLiteral("K1"), QStringLiteral("Jan"), QStringLiteral("Adamski"));
        f.addEmployee(QStringLiteral("K2"), QStringLiteral("Ewa"), QStringLiteral("Bielska"));
        f.addEmployee(QStringLiteral("K3"), QStringLiteral("Ola"), QStringLiteral("Cisowska"));
        f.signIn();
        if (mode == 200)
            openBrowse(f);
        else
            openPick(f, dtDWT);
        int picks = 0;
        onPick = [&](const PickedEmployee &) { ++picks; };
        // Commands are detected through the buttons' clicked signals, so a key counts as edit, add
        // or archive only if it clicks that button.
        QSignalSpy edit(f.app.find<QToolButton>(QStringLiteral("PracownikEdytuj")), &QAbstractButton::clicked);
        QSignalSpy add(f.app.find<QToolButton>(QStringLiteral("PracownikDodaj")), &QAbstractButton::clicked);
        QSignalSpy archive(f.app.find<QToolButton>(QStringLiteral("PracownikArchiwum")), &QAbstractButton::clicked);
        // The code filter is typed but not applied, so the list shrinks to K1 only if the key runs
        // the filter.
        f.app.find<QLineEdit>(QStringLiteral("sEdit4"))->setText(QStringLiteral("K1"));
        // The queued No answers the archive confirmation, so the click is counted and the three
        // rows remain.
        if (effect == "archive")
            f.app.messages.answer(IdNo); // the archive command asks first

        QTest::keyClick(grid(f), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        // filtered is true only when the typed K1 filter was applied, and back is true for any
        // change of screen mode.
        const bool filtered = f.listedCodes() == QStringList{QStringLiteral("K1")};
        const bool back = f.w().ScreenMode != mode;
        const int row = currentRow(f);
        QCOMPARE(edit.count(), effect == "edit" ? 1 : 0);
        QCOMPARE(add.count(), effect == "add" ? 1 : 0);
        QCOMPARE(archive.count(), effect == "archive" ? 1 : 0);
        QCOMPARE(picks, effect == "pick" ? 1 : 0);
        QCOMPARE(filtered, effect == "filter");
        QCOMPARE(back, effect == "back");
        // The row is checked only while the list is still shown: Ctrl+End moves to row 2 of the
        // three rows, and every other key leaves row 0.
        if (!back)
            QCOMPARE(row, effect == "last" ? 2 : 0);
    }

    void keysDoNothingInOtherModes()
    {
        EmployeeFixture f;
        f.addEmployee(QStringLiteral("K1"), QStringLiteral("Jan"), QStringLiteral("Adamski"));
        f.signIn();
        openBrowse(f);
        f.w().router().reset(); // another page leaves the list behind
        QSignalSpy edit(f.app.find<QToolButton>(QStringLiteral("PracownikEdytuj")), &QAbstractButton::clicked);
        // Outside browse and pick mode, Enter and Esc on the grid are ignored, so there is no edit
        // click and the mode stays at the main window.
        QTest::keyClick(grid(f), Qt::Key_Return);
        QTest::keyClick(grid(f), Qt::Key_Escape);
        QCOMPARE(edit.count(), 0);
        QCOMPARE(f.w().ScreenMode, int(smMainWindow));
    }

    void filterPanelAndButtonKeys()
    {
        EmployeeFixture f;
        f.addEmployee(QStringLiteral("K1"), QStringLiteral("Jan"), QStringLiteral("Adamski"));
        f.addEmployee(QStringLiteral("K2"), QStringLiteral("Ewa"), QStringLiteral("Bielska"));
        f.signIn();
        openBrowse(f);
        auto *surname = f.app.find<QLineEdit>(QStringLiteral("sEdit6"));
        surname->setText(QStringLiteral("Biel"));
        // Return in a filter edit runs the filter, like the filter button does.
        QTest::keyClick(surname, Qt::Key_Return);
        QCOMPARE(f.listedCodes(), QStringList{QStringLiteral("K2")});
        // Esc in the filter panel leaves the list for mode 0; the checks below show the main
        // window's sheet, title and first tab.
        QTest::keyClick(surname, Qt::Key_Escape);
        QCOMPARE(f.w().ScreenMode, 0);
        openBrowse(f);
        // Esc on a button in the panel leaves the list in the same way.
        QTest::keyClick(f.app.find<QWidget>(QStringLiteral("PracownikFiltrWylacz")), Qt::Key_Escape);
        QCOMPARE(f.w().ScreenMode, 0);
        QCOMPARE(f.w().currentSheet(), f.w().findChild<QWidget *>(QStringLiteral("TabSheet1")));
        QCOMPARE(f.w().title(), QStringLiteral("Okno główne"));
        QCOMPARE(f.w().pgMain->currentWidget(), f.w().pgLogowanie);
    }

    void doubleClickNeedsRights_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("effect");
        // Level 0 is an archived user and 2 an ordinary one. A double click checks rights before
        // it edits or picks, in both modes.
        QTest::newRow("browse, archived user") << 200 << 0 << "refused";
        QTest::newRow("pick, archived user") << 103 << 0 << "refused";
        QTest::newRow("browse, user") << 200 << 2 << "edit";
        QTest::newRow("pick, user") << 103 << 2 << "pick";
    }
    void doubleClickNeedsRights()
    {
        QFETCH(int, mode);
        QFETCH(int, level);
        QFETCH(QString, effect);
        EmployeeFixture f;
        f.addEmployee(QStringLiteral("K1"), QStringLiteral("Jan"), QStringLiteral("Adamski"));
        f.signIn(level);
        if (mode == 200)
            openBrowse(f);
        else
            openPick(f, dtDWT);
        QStringList picked;
        // The callback records the id, code and names, so the pick can be compared with the
        // database row.
        onPick = [&](const PickedEmployee &employee) {
            picked << QString::number(employee.id) << employee.code << employee.firstName << employee.lastName;
        };
        QSignalSpy edit(f.app.find<QToolButton>(QStringLiteral("PracownikEdytuj")), &QAbstractButton::clicked);
        doubleClickRow(grid(f), 0);
        // A refusal shows exactly one warning with an OK button and does nothing else.
        if (effect == "refused") {
            QCOMPARE(f.app.messages.records.size(), 1);
            const MessageRecord &m = f.app.messages.records.first();
            QCOMPARE(m.text, QStringLiteral("Brak uprawnień do wykonania tej operacji."));
            QCOMPARE(m.caption, QStringLiteral("Brak uprawnień."));
            QCOMPARE(m.icon, MsgIcon::Warning);
            QCOMPARE(m.buttons, MsgButtons::Ok);
        } else {
            QVERIFY(f.app.messages.records.isEmpty());
        }
        QCOMPARE(edit.count(), effect == "edit" ? 1 : 0);
        // The id is read back from the table because the fixture chooses it; a refusal or an edit
        // hands nothing over.
        const QString id = f.app.database().scalar(QStringLiteral("SELECT prc_id FROM pracownicy WHERE prc_kod = 'K1'")).toString();
        const QStringList expected = effect == "pick" ? QStringList{id, "K1", "Jan", "Adamski"} : QStringList{};
        QCOMPARE(picked, expected);
    }

    void pickButtonsCallTheSheet()
    {
        EmployeeFixture f;
        f.addEmployee(QStringLiteral("K1"), QStringLiteral("Jan"), QStringLiteral("Adamski"));
        f.signIn();
        openPick(f, dtDWT);
        int picks = 0;
        onPick = [&](const PickedEmployee &) { ++picks; };
        // Both pick buttons hand over the current row, once each.
        f.app.click(QStringLiteral("PracownikWybierz"));
        f.app.click(QStringLiteral("AdvGlowButton7"));
        QCOMPARE(picks, 2);
        // An empty list has nothing to hand over.
        f.app.find<QLineEdit>(QStringLiteral("sEdit6"))->setText(QStringLiteral("Zz"));
        f.app.click(QStringLiteral("PracownikFiltruj"));
        // With no rows, the pick button calls nothing, so the count stays at 2.
        f.app.click(QStringLiteral("PracownikWybierz"));
        QCOMPARE(picks, 2);
    }

    void backFromPickReturnsToTheNewDocument()
    {
        EmployeeFixture f;
        f.addEmployee(QStringLiteral("K1"), QStringLiteral("Jan"), QStringLiteral("Adamski"));
        f.signIn();
        // The new issue's sheet picks its employee.
        f.w().OpenDocumentList();
        f.app.click(QStringLiteral("DocNowyDWT"));
        f.app.click(QStringLiteral("DocPracDodaj"));
        QCOMPARE(f.w().ScreenMode, int(smPickEmployee));
        // AdvGlowButton8 leaves the picker for the new document's sheet, with only the documents
        // tab left on the ribbon.
        f.app.click(QStringLiteral("AdvGlowButton8"));
        TTMSForm3 &w = f.w();
        QCOMPARE(w.ScreenMode, int(smNewDocument));
        QCOMPARE(w.currentSheet(), w.findChild<QWidget *>(QStringLiteral("TabSheet14")));
        QCOMPARE(w.title(), QStringLiteral("Dodawanie dokumentu"));
        QCOMPARE(w.pgMain->currentWidget(), w.pgDokumenty);
        QVERIFY(w.ribbonTabVisible(w.pgDokumenty));
        for (QWidget *page : {w.pgTowary, w.pgAnalizy, w.pgKonf, w.pgPracownicy, w.pgLogowanie})
            QVERIFY(!w.ribbonTabVisible(page));
        // Back in browse mode from the ribbon button.
        for (QWidget *page : {w.pgTowary, w.pgAnalizy, w.pgKonf, w.pgPracownicy, w.pgLogowanie})
            w.setRibbonTabVisible(page, true);
        openBrowse(f);
        // The browse-mode back button returns to mode 0.
        f.app.click(QStringLiteral("PracownikPowrot"));
        QCOMPARE(w.ScreenMode, 0);
    }

    void headerSortCycles()
    {
        EmployeeFixture f;
        f.addEmployee(QStringLiteral("K1"), QStringLiteral("Celina"), QStringLiteral("Adamska"));
        f.addEmployee(QStringLiteral("K2"), QStringLiteral("Adam"), QStringLiteral("Bielski"));
        f.addEmployee(QStringLiteral("K3"), QStringLiteral("Bogdan"), QStringLiteral("Adamski"));
        f.addEmployee(QStringLiteral("K4"), QStringLiteral("Zenon"), QStringLiteral("Zieliński"), {}, 1);
        f.signIn();
        openBrowse(f);
        // The first load sorts by surname (Adamska, Adamski, Bielski) and leaves out the archived
        // K4.
        QCOMPARE(f.listedCodes(), (QStringList{"K1", "K3", "K2"}));
        // A header click applies the filter panel even after "Wyłącz filtr".
        f.app.find<QCheckBox>(QStringLiteral("sCheckBox15"))->setChecked(true);
        f.app.click(QStringLiteral("PracownikFiltrWylacz"));
        // The filter switch-off ignores the ticked box, so K4 is still missing.
        QCOMPARE(f.listedCodes().size(), 3);

        // A header click reloads with the whole panel, box included, so K4 appears. The first
        // click sorts ascending by first name: Adam, Bogdan, Celina, Zenon.
        clickHeader(grid(f), QStringLiteral("Imię"));
        QCOMPARE(f.listedCodes(), (QStringList{"K2", "K3", "K1", "K4"}));
        // The sort state keeps one entry per field, and entry 4 is Imię in the field order; it is
        // 1 after the first click.
        QCOMPARE(SortStates::slot(SortEmployeeList).at(4), qint16(1));
        clickHeader(grid(f), QStringLiteral("Imię"));
        // The second click sorts descending: Zenon, Celina, Bogdan, Adam.
        QCOMPARE(f.listedCodes(), (QStringList{"K4", "K1", "K3", "K2"}));
        clickHeader(grid(f), QStringLiteral("Imię"));
        // The third click drops the column's order and falls back to surname order: Adamska,
        // Adamski, Bielski, Zieliński.
        QCOMPARE(f.listedCodes(), (QStringList{"K1", "K3", "K2", "K4"}));
        clickHeader(grid(f), QStringLiteral("Imię"));
        // The fourth click starts the cycle again at ascending.
        QCOMPARE(f.listedCodes(), (QStringList{"K2", "K3", "K1", "K4"}));
        // Another header resets the first: it starts again at ascending.
        clickHeader(grid(f), QStringLiteral("Kod"));
        QCOMPARE(SortStates::slot(SortEmployeeList).at(4), qint16(0));
        clickHeader(grid(f), QStringLiteral("Imię"));
        QCOMPARE(f.listedCodes(), (QStringList{"K2", "K3", "K1", "K4"}));
        QVERIFY(!f.app.find<QWidget>(QStringLiteral("sPanel32"))->isVisible());
        // After six header clicks the statement still holds a single ORDER BY clause.
        QCOMPARE(dm->ADQPrac->sql().count(QStringLiteral("ORDER BY"), Qt::CaseInsensitive), 1);
    }

    void refusedStatementShowsTheStandardErrorAndKeepsTheNotice()
    {
        EmployeeFixture f;
        f.addEmployee(QStringLiteral("K1"), QStringLiteral("Jan"), QStringLiteral("Adamski"));
        f.signIn();
        openBrowse(f);
        // Renaming the table makes the list's statement fail.
        f.app.database().exec(QStringLiteral("ALTER TABLE pracownicy RENAME TO pracownicy_old"));
        f.app.click(QStringLiteral("PracownikFiltruj"));
        QCOMPARE(f.app.messages.records.size(), 1);
        // The failure is reported once as the standard error, and the loading notice stays shown
        // with its waiting text.
        QCOMPARE(f.app.messages.records.first().kind, MsgKind::StandardError);
        auto *notice = f.app.find<QLabel>(QStringLiteral("sPanel32"));
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("Proszę czekać ... Trwa wczytywanie listy pracowników ..."));
        f.app.database().exec(QStringLiteral("ALTER TABLE pracownicy_old RENAME TO pracownicy"));
        // Once the table is back, the next filter reads the list and hides the notice.
        f.app.click(QStringLiteral("PracownikFiltruj"));
        QVERIFY(!notice->isVisible());
        QCOMPARE(f.listedCodes(), QStringList{QStringLiteral("K1")});
    }

    void afterRefreshStandsOnFirstRow()
    {
        EmployeeFixture f;
        f.addEmployee(QStringLiteral("K1"), QStringLiteral("Jan"), QStringLiteral("Adamski"));
        f.addEmployee(QStringLiteral("K2"), QStringLiteral("Ewa"), QStringLiteral("Bielska"));
        f.signIn();
        openBrowse(f);
        QTest::keyClick(grid(f), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(currentRow(f), 1);
        // Reopening the query puts the current row back at 0, even when it was moved by hand.
        dm->ADQPrac->reopen();
        QCOMPARE(currentRow(f), 0);
        QTest::keyClick(grid(f), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(grid(f), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(currentRow(f), 0);
    }
};

LOMVARA_TEST_MAIN(EmployeeListTest)
#include "tst_employee_list.moc"
