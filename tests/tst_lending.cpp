// The simplified lending screen of level-3 users, through the real window on a small store.
#include "support/StoreBuilder.h"
#include "support/TestBase.h"

#include "common/SortStates.h"
#include "documents/LendingDocument.h"
#include "documents/NewDocumentSave.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <atomic>
#include <optional>
#include <thread>

namespace {

// The store of most tests: one goods item with 5 received, 2 held by Kowalski, 1 by Nowak.
struct Store {
    int goods = 0;
    int kowalski = 0;
    int nowak = 0;
};

// Adds the employee with code P1; shared by `fillStore` and by tests that build their own smaller
// store.
int addKowalski(StoreBuilder &store)
{
    return store.employee({.code = QStringLiteral("P1"), .firstName = QStringLiteral("Jan"), .surname = QStringLiteral("Kowalski")});
}

// Builds the store on the given connection: a level-3 user LEND with password "l", one goods item,
// two employees, then a receipt of 5 and issues of 2 and 1. That leaves 5 - 2 - 1 = 2 available
// and 3 held, the figures the tests below count on.
Store fillStore(const db::Connection &c)
{
    StoreBuilder store(c);
    store.user(QStringLiteral("LEND"), QStringLiteral("l"), 3);
    Store s;
    s.goods = store.goods({.code = QStringLiteral("MLT-1"), .name = QStringLiteral("Młotek")});
    s.kowalski = addKowalski(store);
    s.nowak = store.employee({.code = QStringLiteral("P2"), .firstName = QStringLiteral("Ewa"),
                              .surname = QStringLiteral("Nowak")});
    // The receipt comes first, so both issues below find the 5 pieces in stock.
    store.document({.type = dtDPZ, .lines = {{.goodsId = s.goods, .quantity = 5}}});
    store.document({.type = dtDWT, .employeeId = s.kowalski, .lines = {{.goodsId = s.goods, .quantity = 2}}});
    store.document({.type = dtDWT, .employeeId = s.nowak, .lines = {{.goodsId = s.goods, .quantity = 1}}});
    return s;
}

// Types into a line edit found by object name as a user would: it focuses, selects all and
// deletes, then sends each character as a key press. Each key press drives the edit's incremental
// search and selection, which a plain `setText` would not.
void typeInto(AppFixture &app, const char *edit, const QString &text)
{
    auto *e = app.find<QLineEdit>(QString::fromLatin1(edit));
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace); // as the user empties it
    QTest::keyClicks(e, text);
}

// JvDBSearchEdit3 is the employee search; typing part of a surname picks the employee.
void chooseEmployee(AppFixture &app, const QString &name) { typeInto(app, "JvDBSearchEdit3", name); }

// Sets the spin box value directly, so no typed-text handling runs.
void setQuantity(AppFixture &app, int n) { app.find<QSpinBox>(QStringLiteral("sSpinEdit1"))->setValue(n); }

// The lending user signed in on the store of most tests, with Kowalski chosen; nullopt when the
// program did not start.
std::optional<Store> lendingToKowalski(AppFixture &app)
{
    // Settings are written before `start`, and the store is filled only after a successful start.
    app.writeEmbeddedSettings();
    if (!app.start())
        return std::nullopt;
    const Store s = fillStore(app.database());
    app.signIn(QStringLiteral("LEND"), QStringLiteral("l"));
    // Partial text is enough: the search edit completes it to the first matching employee.
    chooseEmployee(app, QStringLiteral("Kowal"));
    return s;
}

// DBAdvGrid3 is the goods grid; its current row decides which item an issue or take-back uses.
QTableView *goodsGrid(AppFixture &app) { return app.find<QTableView>(QStringLiteral("DBAdvGrid3")); }

// The goods list's column of a field, as the grid shows it.
QStringList goodsColumn(AppFixture &app, const QString &field)
{
    ListQuery &q = *app.data().Qtow;
    q.fetchAll();
    QStringList values;
    for (int r = 0; r < q.rowCount(); ++r)
        values << q.value(r, field).toString();
    return values;
}

// Counts every row of `dokumenty`; tests compare it before and after a click to prove whether a
// line was written.
int documentRows(const db::Connection &c) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM dokumenty")).toInt(); }

// The newest row of `dokumenty`, in the order of the SELECT in `lastLine`. `status` defaults to -2
// so that a missing row fails any check for status 0.
struct LastLine {
    int type = 0;
    QString fullNumber;
    int goodsId = 0;
    QString code;
    QString name;
    qint64 quantity = 0;
    int employeeId = 0;
    int status = -2;
    QString user;
};

// Orders by `dok_id` descending and takes only the first row, the newest. With no rows it returns
// the defaults.
LastLine lastLine(const db::Connection &c)
{
    auto q = c.exec(QStringLiteral("SELECT dok_typ, dok_nrpelny, dok_towid, dok_towkod, dok_townazwa, dok_ilosc,"
                                        " dok_pracid, dok_status, dok_WprUserKod FROM dokumenty ORDER BY dok_id DESC"));
    LastLine l;
    if (q.next())
        l = {q.value(0).toInt(),      q.value(1).toString(), q.value(2).toInt(),
             q.value(3).toString(),   q.value(4).toString(), q.value(5).toLongLong(),
             q.value(6).toInt(),      q.value(7).toInt(),    q.value(8).toString()};
    return l;
}

// Builds a full document number the way the program is expected to: letters, the number padded to
// two digits, the server's month padded to two digits, and the server's year. For letters DWT and
// n = 1 the number part is "01". Reading the server date, not the local one, keeps the test in
// step with what the save writes.
QString expectedNumber(const db::Connection &c, const QString &letters, int n)
{
    const ServerDate d = NewDocumentSave::readServerDate(c);
    return QStringLiteral("%1/%2/%3/%4")
        .arg(letters)
        .arg(n, 2, 10, QLatin1Char('0'))
        .arg(d.month, 2, 10, QLatin1Char('0'))
        .arg(d.year);
}

} // namespace

class LendingTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls `init` before each test function, so every test starts from fresh sort states
    // and the header-click cycle in `filterAndHeaderSort` begins at ascending.
    void init() { SortStates::init(); }

    // Each row names the button (sBitBtn16 issues, sBitBtn17 takes back), the quantity set, the
    // signed quantity expected in the written line, and the final message with its caption.
    void issueAndTakeBack_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<qint64>("written"); // the signed line written, 0 for a refusal
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        // With 2 available, issuing 2 succeeds; an issue is written as a negative quantity, here
        // -2.
        QTest::newRow("issue all available") << "sBitBtn16" << 2 << qint64(-2) << "Wydano towar" << "";
        // Asking for 3 when 2 are available is refused, short by 3 - 2 = 1.
        QTest::newRow("issue one more") << "sBitBtn16" << 3 << qint64(0)
                                        << "Nie ma tyle dostępnego towaru:\nMłotek - jest mniej o 1 sztuk.\n"
                                           "Zmniejsz ilość wydanego towaru."
                                        << "Brak dostępnego towaru";
        // The P1 employee holds 2, so taking back 2 succeeds and is written as +2.
        QTest::newRow("take back all held") << "sBitBtn17" << 2 << qint64(2) << "Przyjęto towar" << "";
        // 3 in total are held, but only the chosen employee's 2 count, so taking back 3 is
        // refused, short by 1.
        QTest::newRow("take back more than held, another's holding aside")
            << "sBitBtn17" << 3 << qint64(0)
            << "Pracownikowi wydano mniejszą ilość towaru:\nMłotek - o 1 sztuk.\nZmniejsz ilość przyjętego towaru."
            << "Nie wydano tyle towaru";
    }

    void issueAndTakeBack()
    {
        QFETCH(QString, button);
        QFETCH(int, quantity);
        QFETCH(qint64, written);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const db::Connection &c = app.database();
        const Store s = fillStore(c);
        app.signIn(QStringLiteral("LEND"), QStringLiteral("l"));
        // After sign-in, the level-3 user lands straight on page TabSheet25, while the window's
        // `AccessLevel` stays 0.
        QCOMPARE(app.window().findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->currentWidget(), app.window().findChild<QWidget *>(QStringLiteral("TabSheet25")));
        QCOMPARE(app.window().AccessLevel, 0);
        // The code edit shows the first listed item's code as soon as the screen opens.
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("JvDBSearchEdit1"))->text(), QStringLiteral("MLT-1"));
        chooseEmployee(app, QStringLiteral("kowal"));
        // JvDBSearchEdit4 holds the chosen employee's id, so a matching id proves the search
        // picked the right row.
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("JvDBSearchEdit4"))->text(), QString::number(s.kowalski));
        setQuantity(app, quantity);
        // The box starts ticked (see `filterAndHeaderSort`); this click unticks it, so a refusal
        // can't be put down to the item being filtered out.
        QVERIFY(app.click(QStringLiteral("sCheckBox13"))); // every item listed, whatever its figures
        const int before = documentRows(c);
        // The answer is queued before the click, because the confirmation question is shown during
        // the click.
        app.messages.answer(IdYes);
        QVERIFY(app.click(button));
        // Any message with no queued answer lands in `unexpected`; joining them shows which ones
        // in the failure text.
        QVERIFY2(app.messages.unexpected.isEmpty(), qPrintable(app.messages.unexpected.join('|')));
        const QString verb = button == QLatin1String("sBitBtn16") ? QStringLiteral("Wydanie") : QStringLiteral("Przyjęcie");
        const QString amount = button == QLatin1String("sBitBtn16") ? QStringLiteral("wydania") : QStringLiteral("przyjęcia");
        // The first message is always the confirmation question. It names the item, the employee
        // as surname then first name, and the quantity, with wording that depends on the button.
        QCOMPARE(app.messages.records.first().text,
                 QStringLiteral(" %1 narzędzia: Młotek\n Pracownik: Kowalski Jan\n Ilość do %2: %3\n\n Czy kontynuować operację? ")
                     .arg(verb, amount)
                     .arg(quantity));
        QCOMPARE(app.messages.records.first().caption, QStringLiteral("Potwierdź operację"));
        QCOMPARE(app.messages.lastText(), message);
        // A refusal writes nothing, so its check ends here with an unchanged row count.
        if (written == 0) {
            QCOMPARE(app.messages.records.last().caption, caption);
            QCOMPARE(documentRows(c), before);
            return;
        }
        QCOMPARE(documentRows(c), before + 1);
        const LastLine l = lastLine(c);
        QCOMPARE(l.quantity, written);
        QCOMPARE(l.goodsId, s.goods);
        QCOMPARE(l.employeeId, s.kowalski);
        QCOMPARE(l.status, 0);
        QCOMPARE(l.user, QStringLiteral("LEND"));
        QCOMPARE(l.name, QStringLiteral("Młotek"));
        // The figures follow, and the next document needs a new choice of employee.
        const QString figure = goodsColumn(app, QStringLiteral("Wydane")).value(0);
        QCOMPARE(figure, QString::number(3 - written));
        // After a written document the employee search is cleared and the id edit falls back to
        // "0".
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("JvDBSearchEdit3"))->text(), QString());
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("JvDBSearchEdit4"))->text(), QStringLiteral("0"));
    }

    // The quantity box takes a whole number it can hold, typed key by key or on the keypad; anything
    // else leaves it with the quantity it held, which the question names and the document gets,
    // never the digits around a separator or a minus.
    void aTypedQuantityIsTakenWholeOrNotAtAll_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("issued");
        // The enum values travel through the int column, as the data row can't hold the enum type
        // itself.
        const int keys = int(FigureWay::Keys), keypad = int(FigureWay::Keypad);
        // Every row but the last two must leave the box at the 2 set first. The "1" typed before
        // the separator or minus must not be kept.
        QTest::newRow("with the comma") << "1,5" << keys << 2;
        QTest::newRow("with a point") << "1.5" << keys << 2;
        QTest::newRow("keypad's decimal point") << "1.5" << keypad << 2;
        QTest::newRow("keypad's decimal comma") << "1,5" << keypad << 2;
        QTest::newRow("negative") << "-1" << keys << 2;
        // 1000 is beyond what the box can hold, so the earlier 2 stays.
        QTest::newRow("above the box's range") << "1000" << keys << 2;
        QTest::newRow("pasted with a point") << "1.5" << int(FigureWay::Paste) << 2;
        QTest::newRow("a whole number") << "1" << keys << 1;
        QTest::newRow("a whole number on the keypad") << "1" << keypad << 1;
    }
    void aTypedQuantityIsTakenWholeOrNotAtAll()
    {
        QFETCH(QString, typed);
        QFETCH(int, way);
        QFETCH(int, issued);
        AppFixture app;
        const std::optional<Store> s = lendingToKowalski(app);
        QVERIFY(s);
        const db::Connection &c = app.database();
        // The prior value of 2 is what any rejected text must leave standing.
        setQuantity(app, 2);
        // `enterFigure` types or pastes the text into the spin box in the chosen way.
        enterFigure(app.find<QSpinBox>(QStringLiteral("sSpinEdit1")), typed, FigureWay(way));
        app.messages.answer(IdYes);
        QVERIFY(app.click(QStringLiteral("sBitBtn16")));
        // Only two messages may appear, the question and the success. The question's quantity must
        // equal what is written below.
        QCOMPARE(app.messages.texts(),
                 (QStringList{QStringLiteral(" Wydanie narzędzia: Młotek\n Pracownik: Kowalski Jan\n Ilość do wydania: %1\n\n"
                                             " Czy kontynuować operację? ")
                                  .arg(issued),
                              QStringLiteral("Wydano towar")}));
        const LastLine l = lastLine(c);
        // The issue line is written negated, so the quantity the box held is written as -issued.
        QCOMPARE(l.quantity, qint64(-issued));
        QCOMPARE(l.goodsId, s->goods);
        // The box's own text confirms which value it kept.
        QCOMPARE(app.find<QSpinBox>(QStringLiteral("sSpinEdit1"))->text(), QString::number(issued));
    }

    // A search edit that finds a row shows that row's value, the part not typed selected so
    // that typing goes on; the question names what the edit shows.
    void searchEditShowsTheFoundRow_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("backspaces");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("employee"); // the employee the question names
        // Typing 5 letters completes the surname and first name, with everything after the 5 typed
        // letters selected.
        QTest::newRow("employee") << "JvDBSearchEdit3" << "kowal" << 0 << "Kowalski Jan" << "ski Jan" << "Kowalski Jan";
        QTest::newRow("employee, other") << "JvDBSearchEdit3" << "n" << 0 << "Nowak Ewa" << "owak Ewa" << "Nowak Ewa";
        // Typing the whole entry leaves nothing to select.
        QTest::newRow("employee, whole name") << "JvDBSearchEdit3" << "Nowak Ewa" << 0 << "Nowak Ewa" << "" << "Nowak Ewa";
        // After "kow" one backspace leaves two typed letters: the selection now starts after "Ko".
        // One backspace takes a typed letter back, not only the completion.
        QTest::newRow("employee, a letter taken back") << "JvDBSearchEdit3" << "kow" << 1 << "Kowalski Jan" << "walski Jan"
                                                       << "Kowalski Jan";
        // Taking back every typed letter empties the edit and leaves no employee, which the id
        // edit shows as "0".
        QTest::newRow("employee, all taken back") << "JvDBSearchEdit3" << "ko" << 2 << "" << "" << "";
        // The goods edits are checked with an employee already chosen, so the question can still
        // name that employee.
        QTest::newRow("goods code") << "JvDBSearchEdit1" << "ml" << 0 << "MLT-1" << "T-1" << "Kowalski Jan";
        QTest::newRow("goods name") << "JvDBSearchEdit2" << "m" << 0 << "Młotek" << "łotek" << "Kowalski Jan";
    }

    void searchEditShowsTheFoundRow()
    {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(int, backspaces);
        QFETCH(QString, shown);
        QFETCH(QString, selected);
        QFETCH(QString, employee);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        fillStore(app.database());
        app.signIn(QStringLiteral("LEND"), QStringLiteral("l"));
        // Goods searches need an employee chosen first, or the issue click would stop at the
        // employee check instead of asking the question.
        if (edit != QLatin1String("JvDBSearchEdit3"))
            chooseEmployee(app, QStringLiteral("kowalski"));
        typeInto(app, edit.toLatin1().constData(), typed);
        auto *e = app.find<QLineEdit>(edit);
        for (int i = 0; i < backspaces; ++i)
            QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->text(), shown);
        QCOMPARE(e->selectedText(), selected);
        if (employee.isEmpty()) {
            QCOMPARE(app.find<QLineEdit>(QStringLiteral("JvDBSearchEdit4"))->text(), QStringLiteral("0"));
            return;
        }
        // Answering No lets the question be read without writing anything, so exactly one message
        // is recorded.
        app.messages.answer(IdNo);
        QVERIFY(app.click(QStringLiteral("sBitBtn16")));
        QCOMPARE(app.messages.records.size(), 1);
        QCOMPARE(app.messages.lastText(), QStringLiteral(" Wydanie narzędzia: Młotek\n Pracownik: %1\n Ilość do wydania: 1\n\n"
                                                         " Czy kontynuować operację? ")
                                              .arg(employee));
        // The three edits must still show what the question named; asking the question must not
        // move the employee or goods rows.
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("JvDBSearchEdit3"))->text(), employee);
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("JvDBSearchEdit1"))->text(), QStringLiteral("MLT-1"));
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("JvDBSearchEdit2"))->text(), QStringLiteral("Młotek"));
    }

    // A hand scanner types each code and Enter straight on into a goods search box: each code
    // is a search of its own, the next one replacing the last.
    void eachScanInAGoodsSearchIsANewSearch_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("shown"); // the box's text after the last scan
        // Each row gives the search box, two scans and the text the box should show after the last
        // scan.
        QTest::newRow("goods code") << "JvDBSearchEdit1" << "MLT-1" << "KL-2" << "KL-2";
        // If scans piled up, "M" followed by "Kl" would search for text that matches nothing; each
        // Enter must start the next search afresh.
        QTest::newRow("goods name") << "JvDBSearchEdit2" << "M" << "Kl" << "Klucz";
    }

    void eachScanInAGoodsSearchIsANewSearch()
    {
        QFETCH(QString, edit);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, shown);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const Store s = fillStore(app.database());
        StoreBuilder store(app.database());
        // A second item with 2 received, so it is listed while only available items are shown.
        const int key = store.goods({.code = QStringLiteral("KL-2"), .name = QStringLiteral("Klucz")});
        store.document({.type = dtDPZ, .lines = {{.goodsId = key, .quantity = 2}}});
        app.signIn(QStringLiteral("LEND"), QStringLiteral("l"));
        auto *e = app.find<QLineEdit>(edit);
        e->setFocus();
        // Alternating the two scans twice checks that a scan replaces the previous search, and
        // that the same scan can come again.
        for (const QString &code : {first, second, first, second}) {
            QTest::keyClicks(e, code);
            QTest::keyClick(e, Qt::Key_Return);
        }
        QCOMPARE(e->text(), shown);
        const int row = goodsGrid(app)->currentIndex().row();
        // The grid's current row, not only the edit text, must be on the second item.
        QCOMPARE(app.data().Qtow->value(row, QStringLiteral("tow_id")).toInt(), key);
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("JvDBSearchEdit1"))->text(), QStringLiteral("KL-2"));
        // Guards against both ids being equal, which would make the row check above prove nothing.
        QVERIFY(s.goods != key);
    }

    void numbering_data()
    {
        // Each row lists numbers given to existing live and cancelled DWT documents and the number
        // the next issue must get.
        QTest::addColumn<QList<int>>("live");      // numbers of live DWT documents
        QTest::addColumn<QList<int>>("cancelled"); // numbers of cancelled DWT documents
        QTest::addColumn<int>("expected");
        QTest::newRow("first") << QList<int>{} << QList<int>{} << 1;
        // A live number 9 makes the next one 10, which also checks that padding to two digits
        // doesn't cut it.
        QTest::newRow("tenth") << QList<int>{9} << QList<int>{} << 10;
        // The cancelled 2 is above the highest live 1, and the new document takes 2 again, so
        // cancelled numbers are not counted.
        QTest::newRow("cancelled highest taken again") << QList<int>{1} << QList<int>{2} << 2;
    }

    void numbering()
    {
        QFETCH(QList<int>, live);
        QFETCH(QList<int>, cancelled);
        QFETCH(int, expected);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const db::Connection &c = app.database();
        StoreBuilder store(c);
        store.user(QStringLiteral("LEND"), QStringLiteral("l"), 3);
        const int g = store.goods({.code = QStringLiteral("K"), .name = QStringLiteral("Klucz")});
        const int e = addKowalski(store);
        // 50 received, so the issues below never run out of stock.
        store.document({.type = dtDPZ, .lines = {{.goodsId = g, .quantity = 50}}});
        for (int n : live)
            store.document({.type = dtDWT, .number = n, .employeeId = e, .lines = {{.goodsId = g, .quantity = 1}}});
        // Cancelled documents get `docCancelled` and otherwise match the live ones.
        for (int n : cancelled)
            store.document({.type = dtDWT, .number = n, .status = docCancelled, .employeeId = e,
                            .lines = {{.goodsId = g, .quantity = 1}}});
        app.signIn(QStringLiteral("LEND"), QStringLiteral("l"));
        // The quantity is left at its default; the test only cares about the number.
        chooseEmployee(app, QStringLiteral("Kow"));
        app.messages.answer(IdYes);
        QVERIFY(app.click(QStringLiteral("sBitBtn16")));
        QCOMPARE(app.messages.lastText(), QStringLiteral("Wydano towar"));
        const LastLine l = lastLine(c);
        QCOMPARE(l.fullNumber, expectedNumber(c, QStringLiteral("DWT"), expected));
        QCOMPARE(l.type, int(dtDWT));
    }

    // The check and the line follow the current goods row, whatever the code edit shows.
    void currentRowIsTheKey()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const db::Connection &c = app.database();
        StoreBuilder store(c);
        store.user(QStringLiteral("LEND"), QStringLiteral("l"), 3);
        const int upper = store.goods({.code = QStringLiteral("KLUCZ"), .name = QStringLiteral("Klucz duży")});
        const int lower = store.goods({.code = QStringLiteral("klucz"), .name = QStringLiteral("Klucz mały")});
        addKowalski(store);
        // 4 of the upper-case item and 1 of the lower-case one are received, 5 in all.
        store.document({.type = dtDPZ, .lines = {{.goodsId = upper, .quantity = 4}, {.goodsId = lower, .quantity = 1}}});
        app.signIn(QStringLiteral("LEND"), QStringLiteral("l"));
        // By name: "Klucz duży" then "Klucz mały"; the partial code moves to the first.
        typeInto(app, "JvDBSearchEdit2", QStringLiteral("klucz m"));
        // The code edit shows the lower-case code of the row the name search moved to.
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("JvDBSearchEdit1"))->text(), QStringLiteral("klucz"));
        chooseEmployee(app, QStringLiteral("Kowalski"));
        setQuantity(app, 2);
        app.messages.answer(IdYes);
        QVERIFY(app.click(QStringLiteral("sBitBtn16")));
        // The small one alone counts: 1 available, not the 5 of both codes together.
        QCOMPARE(app.messages.lastText(), QStringLiteral("Nie ma tyle dostępnego towaru:\nKlucz mały - jest mniej o 1 sztuk.\n"
                                                         "Zmniejsz ilość wydanego towaru."));
        // Clears the recorded messages, so the next `lastText` can only come from the second
        // attempt.
        app.messages.clear();
        // The code search moves to the upper-case item, and the name edit follows the same row.
        typeInto(app, "JvDBSearchEdit1", QStringLiteral("KL"));
        QCOMPARE(app.find<QLineEdit>(QStringLiteral("JvDBSearchEdit2"))->text(), QStringLiteral("Klucz duży"));
        // The employee is chosen again before the second issue; no new quantity is set, so the 2
        // from before applies.
        chooseEmployee(app, QStringLiteral("Kowalski"));
        app.messages.answer(IdYes);
        QVERIFY(app.click(QStringLiteral("sBitBtn16")));
        QCOMPARE(app.messages.lastText(), QStringLiteral("Wydano towar"));
        const LastLine l = lastLine(c);
        // The written line takes id and code from the current row, the upper-case one with 4
        // available.
        QCOMPARE(l.goodsId, upper);
        QCOMPARE(l.code, QStringLiteral("KLUCZ"));
        QCOMPARE(l.quantity, qint64(-2));
    }

    // Each row gives the employee text typed (or "-" to type none), the queued answer (0 for none)
    // and the message expected instead of a written line.
    void nothingWrittenWithoutConsent_data()
    {
        QTest::addColumn<QString>("employee");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("answered No") << "Kowal" << int(IdNo) << "";
        // Choosing an employee and then typing empty text clears the choice, so the click asks for
        // an employee.
        QTest::newRow("blank employee row") << "" << 0 << "Wybierz pracownika";
        QTest::newRow("no employee typed yet") << "-" << 0 << "Wybierz pracownika";
    }

    void nothingWrittenWithoutConsent()
    {
        QFETCH(QString, employee);
        QFETCH(int, answer);
        QFETCH(QString, message);
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const db::Connection &c = app.database();
        fillStore(c);
        app.signIn(QStringLiteral("LEND"), QStringLiteral("l"));
        // For the blank row, an employee is chosen first and then emptied, as a user would undo a
        // choice.
        if (employee != QLatin1String("-")) {
            chooseEmployee(app, QStringLiteral("Kowal"));
            chooseEmployee(app, employee);
        }
        // No answer is queued when the click should stop before the question is asked.
        if (answer)
            app.messages.answer(answer);
        const int before = documentRows(c);
        QVERIFY(app.click(QStringLiteral("sBitBtn16")));
        QCOMPARE(documentRows(c), before);
        QVERIFY(app.messages.unexpected.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(app.messages.lastText(), message);
            QCOMPARE(app.messages.records.last().caption, QStringLiteral("Pracownik"));
        } else {
            // Answering No records only the question and no follow-up message.
            QCOMPARE(app.messages.records.size(), 1);
        }
    }

    // Another workstation issues the last piece while the question is open: this one is refused.
    void lastPieceTakenMeanwhile()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const db::Connection &c = app.database();
        const Store s = fillStore(c);
        app.signIn(QStringLiteral("LEND"), QStringLiteral("l"));
        chooseEmployee(app, QStringLiteral("Kowal"));
        // Issuing 2 would take all that is available, so the other connection's issue of 2 leaves
        // nothing.
        setQuantity(app, 2);
        // A second named connection with the same parameters stands for another workstation
        // sharing the database.
        db::Connection other(QStringLiteral("otherWorkstation"));
        other.setParams(c.params());
        other.open();
        LendingOutcome otherOutcome;
        // `whileShown` runs while a message is up; only the confirmation question triggers the
        // other write, which happens after this screen checked availability but before it writes.
        app.messages.whileShown = [&](const MessageRecord &m) {
            if (m.caption == QStringLiteral("Potwierdź operację"))
                otherOutcome = LendingDocument::write(other, {.type = dtDWT, .goodsId = s.goods,
                                                              .goodsCode = QStringLiteral("MLT-1"),
                                                              .goodsName = QStringLiteral("Młotek"), .quantity = 2,
                                                              .employeeId = s.nowak, .userCode = QStringLiteral("X")});
        };
        app.messages.answer(IdYes);
        QVERIFY(app.click(QStringLiteral("sBitBtn16")));
        // Proves the other write went through, so the refusal below comes from the stock check at
        // write time.
        QVERIFY(otherOutcome.written);
        // With 0 left, issuing 2 is short by 2.
        QCOMPARE(app.messages.lastText(), QStringLiteral("Nie ma tyle dostępnego towaru:\nMłotek - jest mniej o 2 sztuk.\n"
                                                         "Zmniejsz ilość wydanego towaru."));
        // Three rows of type 2 remain, the count only holds if this screen added none.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM dokumenty WHERE dok_typ = 2")).toInt(), 3);
    }

    // The employee list was filled at sign-in: an employee archived or deleted elsewhere since
    // gets no issue, and the same message as on the new-document sheet tells why.
    void employeeGoneMeanwhile_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        // Each row gives a change made to the chosen employee's row and the message expected in
        // place of a written line.
        QTest::newRow("archived") << "UPDATE pracownicy SET prc_Archiwum = 1 WHERE prc_id = :id"
                                  << "Pracownik wybrany na dokumencie został przeniesiony do archiwum.\n"
                                     "Dokument nie został zapisany.";
        QTest::newRow("deleted") << "DELETE FROM pracownicy WHERE prc_id = :id"
                                 << "Pracownik wybrany na dokumencie został usunięty z bazy.\n"
                                    "Dokument nie został zapisany.";
    }
    void employeeGoneMeanwhile()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        AppFixture app;
        const std::optional<Store> s = lendingToKowalski(app);
        QVERIFY(s);
        const db::Connection &c = app.database();
        setQuantity(app, 1);
        const int before = documentRows(c);
        // The change runs on the test's own connection while the question is open, after the
        // employee was chosen from the list filled at sign-in.
        app.messages.whileShown = [&](const MessageRecord &m) {
            if (m.caption == QStringLiteral("Potwierdź operację"))
                c.exec(change, {{QStringLiteral(":id"), s->kowalski}});
        };
        app.messages.answer(IdYes);
        QVERIFY(app.click(QStringLiteral("sBitBtn16")));
        QCOMPARE(app.messages.lastText(), message);
        // The refused issue must leave the row count unchanged.
        QCOMPARE(documentRows(c), before);
    }

    // Two connections issue the last piece at once: one document, one refusal, distinct numbers.
    void twoWorkstationsAtOnce()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const db::Connection &c = app.database();
        const Store s = fillStore(c);
        // The parameters are copied before the threads start; each thread opens its own connection
        // from them.
        const db::ConnectionParams params = c.params();
        // Atomics, because both threads update the counters at the same time.
        std::atomic<int> written{0}, refused{0}, failed{0};
        // Each workstation tries to issue 1 twice to the P1 employee. With 2 available, four
        // attempts must give exactly two writes and two refusals.
        auto workstation = [&](int n) {
            db::Connection own(QStringLiteral("lending%1").arg(n));
            own.setParams(params);
            // An exception escaping a thread function would call `std::terminate`, so it is caught
            // and counted, and the test reports it instead.
            try {
                own.open();
                for (int i = 0; i < 2; ++i) {
                    const LendingOutcome out = LendingDocument::write(
                        own, {.type = dtDWT, .goodsId = s.goods, .goodsCode = QStringLiteral("MLT-1"),
                              .goodsName = QStringLiteral("Młotek"), .quantity = 1, .employeeId = s.kowalski,
                              .userCode = QStringLiteral("LEND")});
                    // Counts each attempt as written or refused.
                    ++(out.written ? written : refused);
                }
            } catch (...) {
                ++failed;
            }
        };
        std::thread one(workstation, 1), two(workstation, 2);
        one.join();
        two.join();
        QCOMPARE(failed.load(), 0);
        QCOMPARE(written.load(), 2);
        QCOMPARE(refused.load(), 2);
        // Four distinct numbers among these rows means the two concurrent writes did not share a
        // number with each other or with earlier rows.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(DISTINCT dok_numer) FROM dokumenty WHERE dok_typ = 2")).toInt(), 4);
        // The goods' signed quantities are +5 in and -2 and -1 already out, so the sum reaches 0
        // only if the two new issues took exactly the 2 available.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COALESCE(SUM(dok_ilosc), 0) FROM dokumenty WHERE dok_towid = :g"),
                          {{QStringLiteral(":g"), s.goods}})
                     .toInt(),
                 0);
    }

    void filterAndHeaderSort()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const db::Connection &c = app.database();
        StoreBuilder store(c);
        // Goods are added out of name order (B, A, C, D) so that name order, code order and id
        // order all differ.
        store.user(QStringLiteral("LEND"), QStringLiteral("l"), 3);
        const int b = store.goods({.code = QStringLiteral("B"), .name = QStringLiteral("Żuraw")});
        const int a = store.goods({.code = QStringLiteral("A"), .name = QStringLiteral("Łom")});
        // An archived item and one with an apostrophe, neither received, appear only when the
        // filter is off.
        store.goods({.code = QStringLiteral("C"), .name = QStringLiteral("Archiwalny"), .archived = true});
        store.goods({.code = QStringLiteral("D"), .name = QStringLiteral("O'Brien klucz")});
        store.document({.type = dtDPZ, .lines = {{.goodsId = b, .quantity = 1}, {.goodsId = a, .quantity = 2}}});
        app.signIn(QStringLiteral("LEND"), QStringLiteral("l"));
        // The filter box starts ticked, showing only items with something available.
        QVERIFY(app.find<QCheckBox>(QStringLiteral("sCheckBox13"))->isChecked());
        // Only the two received items are listed, sorted by name, with their available counts 2
        // and 1 matching.
        QCOMPARE(goodsColumn(app, QStringLiteral("Nazwa towaru")), (QStringList{QStringLiteral("Łom"), QStringLiteral("Żuraw")}));
        QCOMPARE(goodsColumn(app, QStringLiteral("Dostępne")), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
        QVERIFY(goodsGrid(app)->isColumnHidden(0));
        // Unticking lists all four items, the archived one included, still by name.
        QVERIFY(app.click(QStringLiteral("sCheckBox13")));
        QCOMPARE(goodsColumn(app, QStringLiteral("Nazwa towaru")),
                 (QStringList{QStringLiteral("Archiwalny"), QStringLiteral("Łom"), QStringLiteral("O'Brien klucz"),
                              QStringLiteral("Żuraw")}));
        // Code column: ascending, descending, then the server's own order (by id here).
        QHeaderView *header = goodsGrid(app)->horizontalHeader();
        const int codeColumn = 1;
        // Three clicks on the code header cycle ascending, descending, then no sort, which gives
        // id order B, A, C, D.
        const QStringList expected[] = {{"A", "B", "C", "D"}, {"D", "C", "B", "A"}, {"B", "A", "C", "D"}};
        for (const QStringList &order : expected) {
            emit header->sectionClicked(codeColumn);
            QCOMPARE(goodsColumn(app, QStringLiteral("Kod towaru")), order);
        }
        // The sorting is done without putting an ORDER BY into the query text.
        QVERIFY(!app.data().Qtow->sql().contains(QStringLiteral("ORDER BY"), Qt::CaseInsensitive));
    }

    void apostropheWrittenAsItStands()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const db::Connection &c = app.database();
        StoreBuilder store(c);
        store.user(QStringLiteral("LEND"), QStringLiteral("l"), 3);
        // The apostrophe in both code and name checks that it is written as it stands.
        const int g = store.goods({.code = QStringLiteral("O'B-1"), .name = QStringLiteral("O'Brien klucz")});
        const int e = addKowalski(store);
        store.document({.type = dtDPZ, .lines = {{.goodsId = g, .quantity = 1}}});
        // The P1 employee holds the one piece received, so nothing is available and a take-back of
        // 1 is allowed.
        store.document({.type = dtDWT, .employeeId = e, .lines = {{.goodsId = g, .quantity = 1}}});
        app.signIn(QStringLiteral("LEND"), QStringLiteral("l"));
        app.click(QStringLiteral("sCheckBox13")); // nothing is available: the list shows it when unticked
        // The search text's apostrophe and lower case must still find the item.
        typeInto(app, "JvDBSearchEdit1", QStringLiteral("o'b"));
        chooseEmployee(app, QStringLiteral("Kowalski"));
        app.messages.answer(IdYes);
        QVERIFY(app.click(QStringLiteral("sBitBtn17")));
        QCOMPARE(app.messages.lastText(), QStringLiteral("Przyjęto towar"));
        const LastLine l = lastLine(c);
        QCOMPARE(l.code, QStringLiteral("O'B-1"));
        QCOMPARE(l.name, QStringLiteral("O'Brien klucz"));
        QCOMPARE(l.quantity, qint64(1));
        // The first take-back gets number 01 under letters DPT.
        QCOMPARE(l.fullNumber, expectedNumber(c, QStringLiteral("DPT"), 1));
    }

    // A long goods name shows its first letters: filled from the list, completed while typed, and
    // filled after its code was typed.
    void longNamesShowTheirStart()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        StoreBuilder store(app.database());
        store.user(QStringLiteral("LEND"), QStringLiteral("l"), 3);
        // A name far longer than the edit is wide, so what is scrolled into view can be checked.
        const QString name = QStringLiteral("Zestaw kluczy płaskich i oczkowych 6-32 mm w etui ŻÓŁTA KOLEKCJA ĘĄŚĆŹŃ");
        const int vice = store.goods({.code = QStringLiteral("IM-1"), .name = QStringLiteral("Imadło")});
        const int set = store.goods({.code = QStringLiteral("ZK-1"), .name = name});
        store.document({.type = dtDPZ, .lines = {{.goodsId = vice, .quantity = 1}, {.goodsId = set, .quantity = 1}}});
        app.signIn(QStringLiteral("LEND"), QStringLiteral("l"));
        // The window is made active before its text is laid out and cursor positions are checked.
        app.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&app.window()));
        auto *shown = app.find<QLineEdit>(QStringLiteral("JvDBSearchEdit2"));
        // Moving the grid to the long item's row fills the name edit from the list.
        goodsGrid(app)->setCurrentIndex(app.data().Qtow->index(1, 2));
        QCOMPARE(shown->text(), name);
        QVERIFY(showsItsTextFromTheStart(shown));

        typeInto(app, "JvDBSearchEdit2", QStringLiteral("zes"));
        QCOMPARE(shown->text(), name);
        // After three typed letters the cursor sits after them, and the rest of the name is
        // selected as completion.
        QCOMPARE(shown->cursorPosition(), 3);
        QCOMPARE(shown->selectedText(), name.mid(3));
        // The typed letters stay in view, at the start of the field.
        shown->grab();
        // The cursor must sit in the leftmost quarter, so the typed letters stay in view.
        QVERIFY(shown->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < shown->width() / 4);

        // First moving to another item by code and then back checks that the name is shown from
        // its start when filled after a code search.
        typeInto(app, "JvDBSearchEdit1", QStringLiteral("im"));
        typeInto(app, "JvDBSearchEdit1", QStringLiteral("zk"));
        QCOMPARE(shown->text(), name);
        QVERIFY(showsItsTextFromTheStart(shown));
    }

    void signOutButton()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        fillStore(app.database());
        app.signIn(QStringLiteral("LEND"), QStringLiteral("l"));
        // sBitBtn18 signs out: the window goes back to TabSheet1, and the sign-in panel is visible
        // again.
        QVERIFY(app.click(QStringLiteral("sBitBtn18")));
        QCOMPARE(app.window().findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->currentWidget(), app.window().findChild<QWidget *>(QStringLiteral("TabSheet1")));
        QVERIFY(app.window().findChild<QFrame *>(QStringLiteral("pnLogowanie"))->isVisible());
    }
};

LOMVARA_TEST_MAIN(LendingTest)
#include "tst_lending.moc"
