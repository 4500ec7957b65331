// Stock-taking sheets through the goods page: the sheet list, a new sheet, the editor with its
// collector import and hand entry, and the closing into a stock-difference document.
#include "TestBase.h"

#include "CollectorFixture.h"
#include "StoreBuilder.h"
#include "common/Clock.h"
#include "database/IniFile.h"
#include "database/SchemaBuilder.h"
#include "stocktaking/CollectorNotices.h"
#include "stocktaking/StockTakingDialogs.h"
#include "stocktaking/StockTakingSheets.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <atomic>
#include <thread>

using namespace collectorfixture;

namespace {

const QString kClosed = QStringLiteral("Arkusz jest już zamknięty.");
const QString kQuestion = QStringLiteral("Czy na pewno chcesz zamknąć wybrany arkusz inwentaryzacyjny?\nSpowoduje to "
                                         "wygenerowanie dokumentu różnic magazynowych.");
const QString kBadCount = QStringLiteral("Ilość na stanie musi być liczbą całkowitą od 0 do 2147483647.");

// A user can press only a button that is shown and enabled.
bool press(QAbstractButton *b)
{
    if (!b || !b->isVisible() || !b->isEnabled()) {
        QTest::qFail(qPrintable(QStringLiteral("button not available: %1").arg(b ? b->objectName() : QString())),
                     __FILE__, __LINE__);
        return false;
    }
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Enter pressed and released in a control.
void enter(QWidget *w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

int currentYear() { return Clock::today().year(); }

// A sheet line written straight into the table.
int addLine(const db::Connection &c, int sheetId, int goodsId, int counted, int book, const QString &ean = QString())
{
    c.exec(QStringLiteral("INSERT INTO ArkuszeInwElem (are_arkId, are_Kolumna, are_IloscStan, are_IloscDok, are_TowId,"
                          " are_towKod, are_towEAN, are_towNazwa, are_CzasMod, are_OpeModKod)"
                          " VALUES (:a, 0, :s, :d, :t, :k, :e, :n, '2026-01-01 10:00:00', 'ADMIN')"),
           {{QStringLiteral(":a"), sheetId},
            {QStringLiteral(":s"), counted},
            {QStringLiteral(":d"), book},
            {QStringLiteral(":t"), goodsId},
            {QStringLiteral(":k"), goodsId ? QStringLiteral("K%1").arg(goodsId) : StockTakingSheets::noGoodsText},
            {QStringLiteral(":e"), ean.isNull() ? QStringLiteral("") : ean},
            {QStringLiteral(":n"), goodsId ? QStringLiteral("N%1").arg(goodsId) : StockTakingSheets::noGoodsText}});
    return c.scalar(QStringLiteral("SELECT MAX(are_Id) FROM ArkuszeInwElem")).toInt();
}

void receive(const db::Connection &c, int goodsId, int quantity)
{
    StoreBuilder(c).document({.type = dtDPZ, .employeeId = 1, .lines = {{.goodsId = goodsId, .quantity = quantity}}});
}

qint64 available(const db::Connection &c, int goodsId)
{
    return c.scalar(QStringLiteral("SELECT COALESCE(SUM(dok_ilosc),0) FROM dokumenty WHERE dok_status <> -1 AND dok_towid = :t"),
                    {{QStringLiteral(":t"), goodsId}})
        .toLongLong();
}

int count(const db::Connection &c, const QString &sql, const db::Binds &binds = {})
{
    return c.scalar(sql, binds).toInt();
}

int drmLines(const db::Connection &c) { return count(c, QStringLiteral("SELECT COUNT(*) FROM dokumenty WHERE dok_typ = 5")); }

int sheetStatus(const db::Connection &c, int sheetId)
{
    return count(c, QStringLiteral("SELECT ark_Status FROM ArkuszeInw WHERE ark_Id = :a"), {{QStringLiteral(":a"), sheetId}});
}

// Counted and book quantity of the sheet's lines, "code:counted/book" in line order.
QStringList sheetLines(const db::Connection &c, int sheetId)
{
    QStringList lines;
    auto q = c.exec(QStringLiteral("SELECT are_towKod, are_IloscStan, are_IloscDok FROM ArkuszeInwElem"
                                        " WHERE are_arkId = :a ORDER BY are_Id"),
                         {{QStringLiteral(":a"), sheetId}});
    while (q.next())
        lines << QStringLiteral("%1:%2/%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    return lines;
}

// A second workstation on the same database file.
struct SecondWorkstation {
    explicit SecondWorkstation(const db::Connection &first, const QString &name = QStringLiteral("second"))
        : connection(name)
    {
        connection.setParams(first.params());
        connection.open();
    }
    db::Connection connection;
};

// Runs the work on two workstations of their own at the same time; returns how many failed.
int onTwoWorkstations(const db::Connection &first, const std::function<void(const db::Connection &, int)> &work)
{
    const db::ConnectionParams params = first.params();
    std::atomic<int> failed{0};
    auto workstation = [&](int n) {
        db::Connection own(QStringLiteral("workstation%1").arg(n));
        own.setParams(params);
        try {
            own.open();
            work(own, n);
        } catch (...) {
            ++failed;
        }
    };
    std::thread one(workstation, 1), two(workstation, 2);
    one.join();
    two.join();
    return failed.load();
}

} // namespace

class StockTakingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> app;

    const db::Connection &db() const { return app->database(); }
    QString deviceFolder() const { return app->path(QStringLiteral("urzadzenie")); }
    QString deviceFile() const { return deviceFolder() + QStringLiteral("/odczyty.txt"); }
    int archived() const
    {
        return int(QDir(app->path(QStringLiteral("archiwumOdczyty"))).entryList(QDir::Files).size());
    }

    // A fresh program with a device folder, signed in on the goods page.
    void start()
    {
        holdProgramClock();
        app = std::make_unique<AppFixture>();
        app->writeEmbeddedSettings();
        IniFile ini(app->path(QStringLiteral("settings.ini")));
        ini.load();
        ini.writeString(QStringLiteral("kolektor"), deviceFolder());
        ini.save();
        QVERIFY(QDir().mkpath(deviceFolder()));
        QVERIFY(app->start());
        app->signInAdmin();
        app->window().pgMainTabClick(app->window().pgMain->indexOf(app->window().pgTowary));
        app->messages.clear();
    }

    // Opens the sheet list from the goods page and works in it; the list is then closed.
    void inList(const std::function<void(TfrmInwentarz &)> &work, const QString &button = QStringLiteral("TowarInwent"))
    {
        DialogRunner::pushHandler([&](QDialog &d) {
            auto &list = static_cast<TfrmInwentarz &>(d);
            list.show();
            work(list);
            if (list.isVisible())
                press(list.findChild<QPushButton *>(QStringLiteral("AdvGlowButton1")));
            return list.result();
        });
        app->click(button);
        QCOMPARE(DialogRunner::pendingHandlers(), 0);
    }

    // Queues the editor; `work` runs in it, then "Powrót".
    void queueEditor(const std::function<void(TfrmEdytujArkusz &)> &work)
    {
        DialogRunner::pushHandler([work](QDialog &d) {
            auto &editor = static_cast<TfrmEdytujArkusz &>(d);
            editor.show();
            work(editor);
            press(editor.findChild<QPushButton *>(QStringLiteral("btnPowrot")));
            return editor.result();
        });
    }

    // Queues the new-sheet dialog with a rack and shelf, ended with "Zapisz…" or "Anuluj…".
    void queueNewSheet(int rack, int shelf, bool save = true)
    {
        DialogRunner::pushHandler([=](QDialog &d) {
            auto &dialog = static_cast<TfrmNowyArkusz &>(d);
            dialog.show();
            [&] { QCOMPARE(dialog.windowTitle(), QStringLiteral("Dodawanie nowego arkusza")); }();
            dialog.findChild<QSpinBox *>(QStringLiteral("speRegal"))->setValue(rack);
            dialog.findChild<QSpinBox *>(QStringLiteral("spePolka"))->setValue(shelf);
            press(save ? dialog.findChild<QPushButton *>(QStringLiteral("AdvGlowButton1")) : dialog.findChild<QPushButton *>(QStringLiteral("AdvGlowButton2")));
            return dialog.result();
        });
    }

    void selectSheet(TfrmInwentarz &list, int sheetId)
    {
        const int row = dm->ADQInw->findRow(QStringLiteral("ark_Id"), sheetId);
        QVERIFY(row >= 0);
        list.findChild<QTableView *>(QStringLiteral("DBAdvGrid1"))->setCurrentIndex(dm->ADQInw->index(row, 4));
    }

    // Opens the editor of a sheet from the list.
    void inEditor(int sheetId, const std::function<void(TfrmEdytujArkusz &)> &work)
    {
        inList([&](TfrmInwentarz &list) {
            selectSheet(list, sheetId);
            queueEditor(work);
            press(list.findChild<QPushButton *>(QStringLiteral("btnEdytujArkusz")));
        });
    }

    void importFile(TfrmEdytujArkusz &editor, const QByteArray &bytes)
    {
        writeScans(deviceFile(), bytes);
        press(editor.findChild<QPushButton *>(QStringLiteral("sBitBtn15")));
    }

    void typeCount(TfrmEdytujArkusz &editor, int row, const QString &text)
    {
        editor.findChild<QTableView *>(QStringLiteral("DBGPozArkusza"))->setCurrentIndex(dm->ADQPozArk->index(row, 3));
        editor.findChild<QLineEdit *>(QStringLiteral("DBAdvEdit1"))->setText(text);
        enter(editor.findChild<QLineEdit *>(QStringLiteral("DBAdvEdit1")));
    }

    // "Zamknij arkusz" on the sheet in the list, answered Yes; the sheet is then closed.
    void closeInList(int sheetId)
    {
        inList([&](TfrmInwentarz &list) {
            selectSheet(list, sheetId);
            app->messages.answer(IdYes);
            press(list.findChild<QPushButton *>(QStringLiteral("btnZamknijArkusz")));
        });
        QCOMPARE(sheetStatus(db(), sheetId), 1);
    }

    QString lineCell(int row, const QString &field) const { return dm->ADQPozArk->value(row, field).toString(); }

    int sheet(int rack = 1, int shelf = 1)
    {
        return StockTakingSheets::createSheet(db(), currentYear(), rack, shelf, QStringLiteral("ADMIN")).id;
    }

    int goods(const QString &code, const QString &ean, int stock, int column = 0)
    {
        const int id = StoreBuilder(db()).goods({.code = code, .name = QStringLiteral("Towar ") + code, .ean = ean,
                                                  .column = column});
        if (stock)
            receive(db(), id, stock);
        return id;
    }

    // A fresh program with goods A to D and an open sheet, for a scan torn by the take:
    // "5901234123457" (A), "5900000000011" (B), "5900000" (C, what the torn B reads as),
    // "12345670" (D).
    int tornScanSheet()
    {
        start();
        goods(QStringLiteral("A"), QStringLiteral("5901234123457"), 10);
        goods(QStringLiteral("B"), QStringLiteral("5900000000011"), 10);
        goods(QStringLiteral("C"), QStringLiteral("5900000"), 10);
        goods(QStringLiteral("D"), QStringLiteral("12345670"), 10);
        return sheet();
    }

    QStringList sortedLines(int sheetId) const
    {
        QStringList l = sheetLines(db(), sheetId);
        l.sort();
        return l;
    }

private slots:
    void init() { DialogRunner::clearHandlers(); }
    void cleanup()
    {
        app.reset();
        Clock::clearFixedNow();
    }

    // The road: a new sheet filled from the collector and by hand, then closed into a DRM.
    void newSheetFilledAndClosed()
    {
        start();
        const int x = goods(QStringLiteral("WKR-1"), QStringLiteral("5900000000011"), 10, 7);
        const QString number = QStringLiteral("AI/01/%1").arg(currentYear());
        inList([&](TfrmInwentarz &list) {
            QCOMPARE(list.windowTitle(), QStringLiteral("Arkusze inwentaryzacyjne"));
            QCOMPARE(dm->ADQInw->rowCount(), 0);
            QVERIFY(list.findChild<QPushButton *>(QStringLiteral("btnZamknijArkusz"))->isHidden());
            queueNewSheet(3, 2);
            queueEditor([&](TfrmEdytujArkusz &editor) {
                QCOMPARE(editor.windowTitle(), QStringLiteral("Edycja arkusza ") + number);
                QCOMPARE(editor.findChild<QLabel *>(QStringLiteral("lblRegal"))->text(), QStringLiteral("3"));
                QCOMPARE(editor.findChild<QLabel *>(QStringLiteral("lblPolka"))->text(), QStringLiteral("2"));
                QVERIFY(!editor.findChild<QLineEdit *>(QStringLiteral("DBAdvEdit1"))->isEnabled()); // no line yet
                importFile(editor, "5900000000011\r\n5900000000011\r\n5900000000011\r\n");
                QVERIFY(app->messages.records.isEmpty());
                QCOMPARE(dm->ADQPozArk->rowCount(), 1);
                QCOMPARE(lineCell(0, QStringLiteral("Ilość na stanie")), QStringLiteral("3"));
                QCOMPARE(lineCell(0, QStringLiteral("Ilość wg dokumentów")), QStringLiteral("10"));
                QCOMPARE(lineCell(0, QStringLiteral("Kolumna")), QStringLiteral("7"));
                QCOMPARE(lineCell(0, QStringLiteral("Kod")), QStringLiteral("WKR-1"));
                QVERIFY(editor.findChild<QLineEdit *>(QStringLiteral("DBAdvEdit1"))->isEnabled());
                QVERIFY(!QFile::exists(deviceFile()));
                QCOMPARE(archived(), 1);
                QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM Kolektor")), 0);

                importFile(editor, "5900000000011\n5900000000011\n");
                QCOMPARE(lineCell(0, QStringLiteral("Ilość na stanie")), QStringLiteral("5"));
                typeCount(editor, 0, QStringLiteral("4"));
                QCOMPARE(lineCell(0, QStringLiteral("Ilość na stanie")), QStringLiteral("4"));
                QCOMPARE(editor.findChild<QLineEdit *>(QStringLiteral("DBAdvEdit1"))->text(), QStringLiteral("4"));
            });
            press(list.findChild<QPushButton *>(QStringLiteral("btnNowyArkusz")));
            QCOMPARE(dm->ADQInw->rowCount(), 1);
            QCOMPARE(dm->ADQInw->value(0, QStringLiteral("Numer arkusza")).toString(), number);
            QCOMPARE(dm->ADQInw->value(0, QStringLiteral("Status")).toString(), QStringLiteral("Otwarty"));
            QVERIFY(list.findChild<QPushButton *>(QStringLiteral("btnZamknijArkusz"))->isVisible());

            app->messages.answer(IdYes);
            press(list.findChild<QPushButton *>(QStringLiteral("btnZamknijArkusz")));
            QCOMPARE(app->messages.records.size(), 1);
            QCOMPARE(app->messages.records.first().text, kQuestion);
            QCOMPARE(app->messages.records.first().caption, QStringLiteral("Potwierdź zamknięcie arkusza"));
            QCOMPARE(dm->ADQInw->value(list.findChild<QTableView *>(QStringLiteral("DBAdvGrid1"))->currentIndex().row(), QStringLiteral("Status")).toString(),
                     QStringLiteral("Zamknięty"));
            QVERIFY(list.findChild<QPushButton *>(QStringLiteral("btnZamknijArkusz"))->isHidden());
            QCOMPARE(list.findChild<QPushButton *>(QStringLiteral("btnEdytujArkusz"))->text(), QStringLiteral("Podgląd arkusza"));
        });
        auto q = db().exec(QStringLiteral("SELECT dok_typstring, dok_nrpelny, dok_numer, dok_ilosc, dok_pracid,"
                                               " dok_status, dok_towid, dok_WprUserKod FROM dokumenty WHERE dok_typ = 5"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("DRM"));
        QCOMPARE(q.value(1).toString(), number);
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toInt(), -6);
        QCOMPARE(q.value(4).toInt(), 1);
        QCOMPARE(q.value(5).toInt(), 0);
        QCOMPARE(q.value(6).toInt(), x);
        QCOMPARE(q.value(7).toString().trimmed(), QStringLiteral("ADMIN"));
        QVERIFY(!q.next());
        QCOMPARE(available(db(), x), 4);
        // The goods list follows the count.
        app->click(QStringLiteral("TowarFiltr"));
        const int row = dm->qTowary->findRow(QStringLiteral("tow_id"), x);
        QVERIFY(row >= 0);
        QCOMPARE(dm->qTowary->value(row, QStringLiteral("Dostępne")).toInt(), 4);
        QCOMPARE(dm->qTowary->value(row, QStringLiteral("Ilosc w magazynie")).toInt(), 4);
    }

    // The small button opens the list; Enter released in the list and a double click open the editor.
    void theListOpensTheEditorByKeyAndMouse()
    {
        start();
        sheet();
        const int second = sheet(4, 5);
        inList(
            [&](TfrmInwentarz &list) {
                QCOMPARE(dm->ADQInw->rowCount(), 2);
                QStringList titles;
                for (int i = 0; i < 2; ++i)
                    queueEditor([&](TfrmEdytujArkusz &editor) { titles << editor.windowTitle() + editor.findChild<QLabel *>(QStringLiteral("lblRegal"))->text(); });
                enter(list.findChild<QTableView *>(QStringLiteral("DBAdvGrid1")));
                const QModelIndex row = dm->ADQInw->index(dm->ADQInw->findRow(QStringLiteral("ark_Id"), second), 4);
                const QPoint at = list.findChild<QTableView *>(QStringLiteral("DBAdvGrid1"))->visualRect(row).center();
                QTest::mouseClick(list.findChild<QTableView *>(QStringLiteral("DBAdvGrid1"))->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(list.findChild<QTableView *>(QStringLiteral("DBAdvGrid1"))->viewport(), Qt::LeftButton, {}, at);
                QCOMPARE(titles, (QStringList{QStringLiteral("Edycja arkusza AI/01/%1").arg(currentYear()) + "1",
                                              QStringLiteral("Edycja arkusza AI/02/%1").arg(currentYear()) + "4"}));
            },
            QStringLiteral("TowInwMini"));
    }

    // An archived user browses the sheets but neither creates, fills nor closes one.
    void anArchivedUserOnlyBrowses()
    {
        start();
        const int x = goods(QStringLiteral("T-1"), QStringLiteral("111"), 10);
        const int s = sheet();
        addLine(db(), s, x, 7, 10);
        StoreBuilder(db()).user(QStringLiteral("ARCH"), QStringLiteral("stare"), 0);
        app->signOut();
        app->signIn(QStringLiteral("ARCH"), QStringLiteral("stare"));
        app->window().pgMainTabClick(app->window().pgMain->indexOf(app->window().pgTowary));
        app->messages.clear();
        const QString refused = QStringLiteral("Brak uprawnień do wykonania tej operacji.");
        inList([&](TfrmInwentarz &list) {
            bool asked = false;
            DialogRunner::pushHandler([&](QDialog &) {
                asked = true;
                return 11;
            });
            press(list.findChild<QPushButton *>(QStringLiteral("btnNowyArkusz")));
            QVERIFY(!asked);
            DialogRunner::clearHandlers();
            QCOMPARE(app->messages.lastText(), refused);
            press(list.findChild<QPushButton *>(QStringLiteral("btnZamknijArkusz")));
            QCOMPARE(app->messages.records.size(), 2);
            QCOMPARE(app->messages.lastText(), refused);
            queueEditor([&](TfrmEdytujArkusz &editor) {
                typeCount(editor, 0, QStringLiteral("3"));
                QCOMPARE(app->messages.lastText(), refused);
                writeFile(deviceFile(), "111\n");
                press(editor.findChild<QPushButton *>(QStringLiteral("sBitBtn15")));
                QCOMPARE(app->messages.records.size(), 4);
                QCOMPARE(app->messages.lastText(), refused);
            });
            press(list.findChild<QPushButton *>(QStringLiteral("btnEdytujArkusz")));
        });
        QCOMPARE(sheetLines(db(), s), QStringList{QStringLiteral("K%1:7/10").arg(x)});
        QCOMPARE(sheetStatus(db(), s), 0);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM ArkuszeInw")), 1);
        QVERIFY(QFile::exists(deviceFile()));
    }

    void closingWritesTheDifferences_data()
    {
        QTest::addColumn<int>("counted");
        QTest::addColumn<int>("book");
        QTest::addColumn<QString>("goods"); // "item", "unknown EAN" or "deleted"
        QTest::addColumn<int>("expected");  // the DRM line's quantity, 0 for none

        QTest::newRow("shortage") << 7 << 10 << "item" << -3;
        QTest::newRow("surplus") << 12 << 10 << "item" << 2;
        QTest::newRow("as booked") << 10 << 10 << "item" << 0;
        QTest::newRow("unknown EAN") << 3 << 0 << "unknown EAN" << 0;
        QTest::newRow("deleted goods") << 2 << 5 << "deleted" << 0;
    }

    void closingWritesTheDifferences()
    {
        QFETCH(int, counted);
        QFETCH(int, book);
        QFETCH(QString, goods);
        QFETCH(int, expected);
        start();
        int id = 0;
        if (goods != QLatin1String("unknown EAN"))
            id = this->goods(QStringLiteral("T-1"), QStringLiteral("111"), 10);
        const int s = sheet();
        addLine(db(), s, id, counted, book, QStringLiteral("111"));
        if (goods == QLatin1String("deleted"))
            db().exec(QStringLiteral("DELETE FROM towary WHERE tow_id = :t"), {{QStringLiteral(":t"), id}});
        inList([&](TfrmInwentarz &list) {
            app->messages.answer(IdYes);
            press(list.findChild<QPushButton *>(QStringLiteral("btnZamknijArkusz")));
        });
        QCOMPARE(sheetStatus(db(), s), 1);
        QCOMPARE(drmLines(db()), expected ? 1 : 0);
        if (expected)
            QCOMPARE(count(db(), QStringLiteral("SELECT dok_ilosc FROM dokumenty WHERE dok_typ = 5")), expected);
        if (id && goods == QLatin1String("item"))
            QCOMPARE(available(db(), id), qint64(10 + expected));
    }

    // A sheet filled before an old label's scans found their item's line holds them on a line of
    // their own; the close books them with the item's first line made under that EAN.
    void theCloseBooksTheScansOfAnOldLabelWithItsItem()
    {
        start();
        const int x = goods(QStringLiteral("KL-10"), QStringLiteral("5555"), 10);
        const int y = goods(QStringLiteral("KL-11"), QStringLiteral("1111"), 5);
        const int s = sheet();
        addLine(db(), s, 0, 4, 0, QStringLiteral("9999"));
        addLine(db(), s, x, 2, 10, QStringLiteral("1111"));
        addLine(db(), s, 0, 1, 0, QStringLiteral("1111"));
        addLine(db(), s, y, 5, 5, QStringLiteral("1111"));
        closeInList(s);
        QCOMPARE(drmLines(db()), 1);
        QCOMPARE(available(db(), x), qint64(3));
        QCOMPARE(available(db(), y), qint64(5));
    }

    // A sheet without differences is closed without a document; documents are numbered on.
    void drmNumbersFollowOnlyWrittenDocuments()
    {
        start();
        const int x = goods(QStringLiteral("T-1"), QStringLiteral("111"), 10);
        const int same = sheet(), first = sheet(), second = sheet();
        addLine(db(), same, x, 10, 10);
        addLine(db(), first, x, 9, 10);
        addLine(db(), second, x, 11, 10);
        inList([&](TfrmInwentarz &list) {
            for (int s : {same, first, second}) {
                selectSheet(list, s);
                app->messages.answer(IdYes);
                press(list.findChild<QPushButton *>(QStringLiteral("btnZamknijArkusz")));
            }
        });
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM ArkuszeInw WHERE ark_Status = 1")), 3);
        QCOMPARE(count(db(), QStringLiteral("SELECT dok_numer FROM dokumenty WHERE dok_typ = 5 AND dok_ilosc = -1")), 1);
        QCOMPARE(count(db(), QStringLiteral("SELECT dok_numer FROM dokumenty WHERE dok_typ = 5 AND dok_ilosc = 1")), 2);
        QCOMPARE(available(db(), x), qint64(10));
    }

    void answeringNoChangesNothing()
    {
        start();
        const int x = goods(QStringLiteral("T-1"), QStringLiteral("111"), 10);
        const int s = sheet();
        addLine(db(), s, x, 7, 10);
        inList([&](TfrmInwentarz &list) {
            app->messages.answer(IdNo);
            press(list.findChild<QPushButton *>(QStringLiteral("btnZamknijArkusz")));
            QVERIFY(list.findChild<QPushButton *>(QStringLiteral("btnZamknijArkusz"))->isVisible());
        });
        QCOMPARE(sheetStatus(db(), s), 0);
        QCOMPARE(drmLines(db()), 0);
    }

    // The list stood on an open sheet that another workstation closed meanwhile.
    void aSheetClosedElsewhereIsNotClosedAgain()
    {
        start();
        const int x = goods(QStringLiteral("T-1"), QStringLiteral("111"), 10);
        const int s = sheet();
        addLine(db(), s, x, 7, 10);
        SecondWorkstation other(db());
        app->messages.whileShown = [&](const MessageRecord &m) {
            if (m.caption == QStringLiteral("Potwierdź zamknięcie arkusza"))
                QVERIFY(StockTakingSheets::closeSheet(other.connection, s, QStringLiteral("INNY")).closed);
        };
        inList([&](TfrmInwentarz &list) {
            app->messages.answer(IdYes);
            press(list.findChild<QPushButton *>(QStringLiteral("btnZamknijArkusz")));
            QCOMPARE(app->messages.lastText(), kClosed);
            QVERIFY(list.findChild<QPushButton *>(QStringLiteral("btnZamknijArkusz"))->isHidden());
            QCOMPARE(dm->ADQInw->value(0, QStringLiteral("Status")).toString(), QStringLiteral("Zamknięty"));
        });
        app->messages.whileShown = nullptr;
        QCOMPARE(drmLines(db()), 1);
        QCOMPARE(available(db(), x), qint64(7));
        QCOMPARE(db().scalar(QStringLiteral("SELECT ark_OpeZamkKod FROM ArkuszeInw")).toString(), QStringLiteral("INNY"));
    }

    // Two workstations close the same sheets at once: each sheet once, each document its own number.
    void twoWorkstationsCloseTheSameSheets()
    {
        start();
        const int x = goods(QStringLiteral("T-1"), QStringLiteral("111"), 1000);
        QList<int> sheets;
        for (int i = 0; i < 20; ++i) {
            sheets << sheet();
            addLine(db(), sheets.last(), x, 9, 10);
        }
        std::atomic<int> closed{0}, refused{0};
        QCOMPARE(onTwoWorkstations(db(), [&](const db::Connection &own, int n) {
                     for (int s : sheets)
                         (StockTakingSheets::closeSheet(own, s, QStringLiteral("W%1").arg(n)).closed ? closed : refused)++;
                 }),
                 0);
        QCOMPARE(closed.load(), 20);
        QCOMPARE(refused.load(), 20);
        QCOMPARE(drmLines(db()), 20);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(DISTINCT dok_numer) FROM dokumenty WHERE dok_typ = 5")), 20);
        QCOMPARE(count(db(), QStringLiteral("SELECT MAX(dok_numer) FROM dokumenty WHERE dok_typ = 5")), 20);
        QCOMPARE(available(db(), x), qint64(980));
    }

    // A refused document insert leaves the sheet open and writes nothing.
    void aFailedDocumentLeavesTheSheetOpen()
    {
        start();
        const int x = goods(QStringLiteral("T-1"), QStringLiteral("111"), 10);
        const int s = sheet();
        addLine(db(), s, x, 7, 10);
        db().exec(QStringLiteral("CREATE TRIGGER awaria BEFORE INSERT ON dokumenty"
                                 " BEGIN SELECT RAISE(ABORT, 'awaria dysku'); END"));
        inList([&](TfrmInwentarz &list) {
            app->messages.answer(IdYes);
            press(list.findChild<QPushButton *>(QStringLiteral("btnZamknijArkusz")));
            QCOMPARE(app->messages.lastText(),
                     QStringLiteral("Błąd dodawania dokumentu różnic magazynowych: awaria dysku"));
            QVERIFY(list.findChild<QPushButton *>(QStringLiteral("btnZamknijArkusz"))->isVisible());
        });
        QCOMPARE(sheetStatus(db(), s), 0);
        QCOMPARE(drmLines(db()), 0);
        db().exec(QStringLiteral("DROP TRIGGER awaria"));
        QVERIFY(StockTakingSheets::closeSheet(db(), s, QStringLiteral("ADMIN")).closed);
        QCOMPARE(available(db(), x), qint64(7));
    }

    // Unknown EANs, a goods item without a column, an EAN two items share, a frozen book quantity.
    void importMergesByGoodsItem()
    {
        start();
        const int a = goods(QStringLiteral("A"), QStringLiteral("1111"), 10, 4);
        const int b = goods(QStringLiteral("B"), QStringLiteral("2222"), 6);
        goods(QStringLiteral("B2"), QStringLiteral("2222"), 3); // the same EAN on a later item
        const int c = goods(QStringLiteral("C"), QStringLiteral("3333"), 2);
        db().exec(QStringLiteral("UPDATE towary SET tow_aleja = NULL WHERE tow_id = :t"), {{QStringLiteral(":t"), c}});
        const int s = sheet();
        inEditor(s, [&](TfrmEdytujArkusz &editor) {
            importFile(editor, "1111\r\n9999\r\n2222\r\n3333\r\n2222\r\n");
            QVERIFY(app->messages.records.isEmpty());
            QCOMPARE(sheetLines(db(), s), (QStringList{"A:1/10", "B:2/6", "C:1/2", "<brak w bazie>:1/0"}));
            const int unknown = dm->ADQPozArk->findRow(QStringLiteral("EAN"), QStringLiteral("9999"));
            QCOMPARE(lineCell(unknown, QStringLiteral("Nazwa")), QStringLiteral("<brak w bazie>"));
            QVERIFY(dm->ADQPozArk->value(unknown, QStringLiteral("Kolumna")).isNull());
            QVERIFY(dm->ADQPozArk->value(unknown, QStringLiteral("Regał")).isNull());

            receive(db(), a, 5); // stock changes during the count
            importFile(editor, "1111\r\n9999\r\n");
            QCOMPARE(sheetLines(db(), s), (QStringList{"A:2/10", "B:2/6", "C:1/2", "<brak w bazie>:2/0"}));
        });
        QCOMPARE(count(db(), QStringLiteral("SELECT are_Kolumna FROM ArkuszeInwElem WHERE are_TowId = :t"),
                       {{QStringLiteral(":t"), a}}),
                 4);
        QCOMPARE(count(db(), QStringLiteral("SELECT are_Kolumna FROM ArkuszeInwElem WHERE are_TowId = :t"),
                       {{QStringLiteral(":t"), c}}),
                 0);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM ArkuszeInwElem WHERE are_TowId = :t"),
                       {{QStringLiteral(":t"), b}}),
                 1);
    }

    // An item whose EAN changed during the count keeps one line; closing takes its book quantity once.
    void anItemWithAChangedEanKeepsItsLine()
    {
        start();
        const int a = goods(QStringLiteral("A"), QStringLiteral("1111"), 10);
        const int s = sheet();
        inEditor(s, [&](TfrmEdytujArkusz &editor) {
            importFile(editor, "1111\n1111\n");
            db().exec(QStringLiteral("UPDATE towary SET tow_Ean = '5555' WHERE tow_id = :t"), {{QStringLiteral(":t"), a}});
            importFile(editor, "5555\n");
            QCOMPARE(sheetLines(db(), s), (QStringList{"A:3/10"}));
        });
        QVERIFY(StockTakingSheets::closeSheet(db(), s, QStringLiteral("ADMIN")).closed);
        QCOMPARE(available(db(), a), qint64(3));
    }

    void aScanOfAnOldLabelAddsToItsLine_data()
    {
        QTest::addColumn<QByteArray>("later");   // scans imported after KL-10's EAN changed from 1111 to 5555
        QTest::addColumn<bool>("reused");        // KL-20 has taken EAN 1111 meanwhile
        QTest::addColumn<QStringList>("lines");  // the sheet's lines before the close
        QTest::addColumn<qint64>("kl10");        // KL-10's available quantity after the close

        QTest::newRow("old label") << QByteArray("1111\r\n") << false << QStringList{"KL-10:3/10"} << qint64(3);
        QTest::newRow("old and new labels") << QByteArray("5555\r\n1111\r\n1111\r\n") << false
                                            << QStringList{"KL-10:5/10"} << qint64(5);
        QTest::newRow("old label now on another item") << QByteArray("1111\r\n") << true << QStringList{"KL-10:3/10"}
                                                       << qint64(3);
        QTest::newRow("an unknown EAN beside") << QByteArray("1111\r\n9999\r\n") << false
                                               << QStringList{"KL-10:3/10", "<brak w bazie>:1/0"} << qint64(3);
    }

    // A line made under an EAN takes every later scan of it after its item's EAN changed: pieces
    // still carry the old label, and the close books them all.
    void aScanOfAnOldLabelAddsToItsLine()
    {
        QFETCH(QByteArray, later);
        QFETCH(bool, reused);
        QFETCH(QStringList, lines);
        QFETCH(qint64, kl10);
        start();
        const int a = goods(QStringLiteral("KL-10"), QStringLiteral("1111"), 10);
        const int b = goods(QStringLiteral("KL-20"), QStringLiteral("2222"), 4);
        const int s = sheet();
        inEditor(s, [&](TfrmEdytujArkusz &editor) {
            importFile(editor, "1111\r\n1111\r\n");
            db().exec(QStringLiteral("UPDATE towary SET tow_Ean = '5555' WHERE tow_id = :t"), {{QStringLiteral(":t"), a}});
            if (reused)
                db().exec(QStringLiteral("UPDATE towary SET tow_Ean = '1111' WHERE tow_id = :t"), {{QStringLiteral(":t"), b}});
            importFile(editor, later);
            QVERIFY(app->messages.records.isEmpty());
            QCOMPARE(sheetLines(db(), s), lines);
            QCOMPARE(lineCell(0, QStringLiteral("EAN")), QStringLiteral("1111"));
        });
        closeInList(s);
        QCOMPARE(drmLines(db()), 1);
        QCOMPARE(available(db(), a), kl10);
        QCOMPARE(available(db(), b), qint64(4));
    }

    // A sheet that holds two lines of one EAN (an item's line and a line made when no item carried
    // it) counts a later scan of that EAN once, on the item's line.
    void aScanCountsOnceOnASheetWithTwoLinesOfItsEan()
    {
        start();
        const int a = goods(QStringLiteral("KL-10"), QStringLiteral("5555"), 10);
        const int s = sheet();
        addLine(db(), s, a, 2, 10, QStringLiteral("1111"));
        addLine(db(), s, 0, 1, 0, QStringLiteral("1111"));
        inEditor(s, [&](TfrmEdytujArkusz &editor) { importFile(editor, "1111\r\n"); });
        QCOMPARE(sheetLines(db(), s), (QStringList{QStringLiteral("K%1:3/10").arg(a), "<brak w bazie>:1/0"}));
    }

    // Two workstations import into one sheet at once: every scan counts, one line per EAN.
    void twoWorkstationsImportIntoOneSheet()
    {
        start();
        goods(QStringLiteral("A"), QStringLiteral("1111"), 10);
        goods(QStringLiteral("B"), QStringLiteral("2222"), 10);
        const int s = sheet();
        const QList<CollectorReading> scans = {{1, QStringLiteral("1111"), 1},
                                               {2, QStringLiteral("2222"), 1},
                                               {3, QStringLiteral("1111"), 1},
                                               {4, QStringLiteral("7777"), 1}};
        std::atomic<int> imported{0};
        QCOMPARE(onTwoWorkstations(db(), [&](const db::Connection &own, int n) {
                     for (int i = 0; i < 25; ++i)
                         if (StockTakingSheets::importReadings(own, s, scans, QStringLiteral("W%1").arg(n)) ==
                             StockTakingSheets::ImportOutcome::Imported)
                             ++imported;
                 }),
                 0);
        QCOMPARE(imported.load(), 50);
        QCOMPARE(sheetLines(db(), s), (QStringList{"A:100/10", "B:50/10", "<brak w bazie>:50/0"}));
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM Kolektor")), 0);
    }

    // A refused merge: nothing lands, the device file stays, and a repeat counts once.
    void aFailedMergeLeavesNothing()
    {
        start();
        goods(QStringLiteral("A"), QStringLiteral("1111"), 10);
        const int s = sheet();
        db().exec(QStringLiteral("CREATE TRIGGER awaria BEFORE INSERT ON ArkuszeInwElem"
                                 " BEGIN SELECT RAISE(ABORT, 'awaria dysku'); END"));
        inEditor(s, [&](TfrmEdytujArkusz &editor) {
            importFile(editor, "1111\n1111\n1111\n");
            QCOMPARE(app->messages.lastText(),
                     QStringLiteral("Błąd otwarcia zapytania z danymi z kolektora: awaria dysku"));
            QCOMPARE(sheetLines(db(), s), QStringList());
            QCOMPARE(deviceReadings(deviceFolder()), QByteArrayList{"1111\n1111\n1111\n"});
            QCOMPARE(archived(), 0);
            QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM Kolektor")), 0);
            QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM KolektorPliki")), 0);
            db().exec(QStringLiteral("DROP TRIGGER awaria"));
            press(editor.findChild<QPushButton *>(QStringLiteral("sBitBtn15")));
            QCOMPARE(sheetLines(db(), s), (QStringList{"A:3/10"}));
            QVERIFY(deviceReadings(deviceFolder()).isEmpty());
        });
    }

    // A scan written on the device while a reading is under way counts at the next reading,
    // once, and the lines read count once.
    void aScanWrittenDuringTheReadingCountsAtTheNextOne_data()
    {
        QTest::addColumn<int>("moment");
        QTest::addColumn<bool>("intoTheFileRead"); // a writer that still holds the file read
        QTest::newRow("after the copy") << int(Moment::AfterCopy) << false;
        QTest::newRow("while the file is compared") << int(Moment::BeforeCompare) << false;
        QTest::newRow("between the comparison and the delete") << int(Moment::BeforeDelete) << false;
        QTest::newRow("into the file read, after its copy") << int(Moment::AfterCopy) << true;
        QTest::newRow("into the file read, before its removal") << int(Moment::BeforeCompare) << true;
    }

    void aScanWrittenDuringTheReadingCountsAtTheNextOne()
    {
        QFETCH(int, moment);
        QFETCH(bool, intoTheFileRead);
        start();
        goods(QStringLiteral("A"), QStringLiteral("1111"), 10);
        goods(QStringLiteral("B"), QStringLiteral("2222"), 10);
        const int s = sheet();
        HookedCollectorDevice device(deviceFolder());
        device.moment = Moment(moment);
        device.writer = [&](const QString &name) {
            appendFile(QDir(deviceFolder()).filePath(intoTheFileRead ? name : QStringLiteral("odczyty.txt")), "1111\n");
        };
        app->window().setCollectorDevice(&device);
        bool done = false; // an error inside the editor would end its work early
        inEditor(s, [&](TfrmEdytujArkusz &editor) {
            importFile(editor, "1111\n1111\n1111\n2222\n");
            QVERIFY(!device.writer); // the scan was written
            QCOMPARE(app->messages.texts(), QStringList());
            QCOMPARE(sheetLines(db(), s), (QStringList{"A:3/10", "B:1/10"}));
            QCOMPARE(deviceReadings(deviceFolder()).size(), 1);
            press(editor.findChild<QPushButton *>(QStringLiteral("sBitBtn15")));
            QCOMPARE(app->messages.texts(), QStringList());
            QCOMPARE(sheetLines(db(), s), (QStringList{"A:4/10", "B:1/10"}));
            QVERIFY(deviceReadings(deviceFolder()).isEmpty());
            press(editor.findChild<QPushButton *>(QStringLiteral("sBitBtn15")));
            QCOMPARE(app->messages.texts(), QStringList{QStringLiteral("Na Kolektorze nie ma nowych danych")});
            done = true;
        });
        app->window().setCollectorDevice(nullptr);
        QCOMPARE(sheetLines(db(), s), (QStringList{"A:4/10", "B:1/10"}));
        QVERIFY(done);
    }

    // A last scan without its line end counts once, whole, whatever the handheld's clock says
    // (its file's time a moment or an hour behind, or an hour ahead of this computer's): the
    // import watches the file on the program's own clock under the please-wait notice. From a
    // handheld that has stopped, every scan counts in that one import; one that writes on
    // meanwhile has its whole lines counted and the rest at the next import, which the import
    // says; never a fragment ("5900000" is item C), and the files leave the device once done.
    void aTornLastScanCountsOnceWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");   // the device file when it is taken
        QTest::addColumn<int>("clockOff");       // seconds the handheld's clock is off this computer's
        QTest::addColumn<QString>("meanwhile");  // while the import watches: "", "line end", "new file"
        QTest::addColumn<QStringList>("first");  // the sheet after the first import
        QTest::addColumn<QString>("firstText");  // the first import's message, if any
        QTest::addColumn<QStringList>("second"); // after the next one
        const QByteArray torn("5901234123457\r\n5900000"), unended("5901234123457\r\n5900000000011");
        const QStringList a{"A:1/10"}, ab{"A:1/10", "B:1/10"}, abd{"A:1/10", "B:1/10", "D:1/10"};
        const QString still = CollectorReadingSequence::stillWrittenText;
        QTest::newRow("stopped a moment ago") << unended << -1 << "" << ab << "" << ab;
        for (const int off : {-3600, 3600}) {
            const char *clock = off < 0 ? "an hour behind" : "an hour ahead";
            QTest::addRow("stopped, clock %s", clock) << unended << off << "" << ab << "" << ab;
            QTest::addRow("line ended while watched, clock %s", clock) << torn << off << "line end" << a << still << ab;
            QTest::addRow("new file while watched, clock %s", clock) << unended << off << "new file" << ab << "" << abd;
        }
    }

    void aTornLastScanCountsOnceWhole()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, clockOff);
        QFETCH(QString, meanwhile);
        QFETCH(QStringList, first);
        QFETCH(QString, firstText);
        QFETCH(QStringList, second);
        const int s = tornScanSheet();
        const auto lines = [&] { return sortedLines(s); };
        const auto texts = [](const QString &text) { return text.isEmpty() ? QStringList() : QStringList{text}; };
        HookedCollectorDevice device(deviceFolder());
        device.moment = Moment::Watching;
        device.everyTime = true;
        QStringList noticesSeen;
        bool written = false;
        TfrmEdytujArkusz *shown = nullptr;
        device.writer = [&](const QString &name) {
            const QLabel *notice = shown->findChild<QLabel *>(QStringLiteral("lblProszeCzekac"));
            noticesSeen << (notice->isVisible() ? notice->text() : QString());
            if (std::exchange(written, true))
                return;
            if (meanwhile == QLatin1String("line end")) {
                appendFile(QDir(deviceFolder()).filePath(name), "000011\r\n");
                stampedByHandheld(QDir(deviceFolder()).filePath(name), clockOff);
            }
            if (meanwhile == QLatin1String("new file")) {
                appendFile(deviceFile(), "12345670\r\n");
                stampedByHandheld(deviceFile(), clockOff);
            }
        };
        app->window().setCollectorDevice(&device);
        bool done = false; // an error inside the editor would end its work early
        inEditor(s, [&](TfrmEdytujArkusz &editor) {
            shown = &editor;
            appendFile(deviceFile(), bytes);
            stampedByHandheld(deviceFile(), clockOff);
            press(editor.findChild<QPushButton *>(QStringLiteral("sBitBtn15")));
            QVERIFY(written); // the import watched the file
            // A handheld that stays quiet is waited for under the please-wait notice.
            if (meanwhile.isEmpty())
                QVERIFY(noticesSeen.contains(CollectorReadingSequence::waitNoticeText));
            QVERIFY(!editor.findChild<QLabel *>(QStringLiteral("lblProszeCzekac"))->isVisible());
            QCOMPARE(app->messages.texts(), texts(firstText));
            QCOMPARE(lines(), first);

            app->messages.clear();
            press(editor.findChild<QPushButton *>(QStringLiteral("sBitBtn15")));
            QCOMPARE(app->messages.texts(),
                     texts(second == first ? QStringLiteral("Na Kolektorze nie ma nowych danych") : QString()));
            QCOMPARE(lines(), second);

            // The handheld has stopped: nothing more counts, and every file has left the device.
            app->messages.clear();
            press(editor.findChild<QPushButton *>(QStringLiteral("sBitBtn15")));
            QCOMPARE(app->messages.texts(), QStringList{QStringLiteral("Na Kolektorze nie ma nowych danych")});
            QCOMPARE(lines(), second);
            QVERIFY(deviceReadings(deviceFolder()).isEmpty());
            QCOMPARE(archived(), meanwhile == QLatin1String("new file") ? 2 : 1);
            QCOMPARE(QDir(app->path(QString())).entryList({QStringLiteral("odczyty*")}, QDir::Files), QStringList());
            done = true;
        });
        app->window().setCollectorDevice(nullptr);
        QCOMPARE(lines(), second);
        QVERIFY(done);
    }

    // A handheld that keeps its file open, stamps its writes by a clock an hour behind or
    // ahead, and writes in bursts while the imports watch its file: the scans before a scan
    // being written count at once, the rest at the next import; no scan is lost and none is
    // counted as its fragment; once the handheld has stopped, its last scan without a line end
    // counts and the file leaves the device.
    void aHandheldHoldingItsFileOpenLosesNoScan_data()
    {
        QTest::addColumn<int>("clockOff"); // seconds the handheld's clock is off this computer's
        QTest::newRow("clock an hour behind") << -3600;
        QTest::newRow("clock an hour ahead") << 3600;
    }

    void aHandheldHoldingItsFileOpenLosesNoScan()
    {
        QFETCH(int, clockOff);
        const int s = tornScanSheet();
        const auto lines = [&] { return sortedLines(s); };
        HeldOpenWriter handheld;
        HookedCollectorDevice device(deviceFolder());
        app->window().setCollectorDevice(&device);
        const auto writes = [&](const QByteArray &bytes) {
            QVERIFY(handheld.write(bytes));
            for (const QString &name : QDir(deviceFolder()).entryList(QDir::Files))
                stampedByHandheld(QDir(deviceFolder()).filePath(name), clockOff);
        };
        const auto writesWhileWatched = [&](const QByteArray &bytes) {
            device.moment = Moment::Watching;
            device.writer = [&, bytes](const QString &) { writes(bytes); };
        };
        QVERIFY(handheld.open(deviceFile()));
        writes("5901234123457\r\n5900000");
        bool done = false; // an error inside the editor would end its work early
        inEditor(s, [&](TfrmEdytujArkusz &editor) {
            const auto import = [&] {
                app->messages.clear();
                press(editor.findChild<QPushButton *>(QStringLiteral("sBitBtn15")));
            };
            writesWhileWatched("000011\r\n12345670\r\n");
            import();
            QVERIFY(!device.writer);
            QCOMPARE(app->messages.texts(), QStringList{CollectorReadingSequence::stillWrittenText});
            QCOMPARE(lines(), QStringList{"A:1/10"});
            QVERIFY(!QFile::exists(deviceFile())); // taken: the handheld writes on into the taken file

            // Every line ended: counted at once; a burst while the import watches keeps the file.
            writesWhileWatched("5901234123457\r\n");
            import();
            QVERIFY(!device.writer);
            QCOMPARE(app->messages.texts(), QStringList());
            QCOMPARE(lines(), (QStringList{"A:1/10", "B:1/10", "D:1/10"}));
            QCOMPARE(deviceReadings(deviceFolder()),
                     QByteArrayList{"5901234123457\r\n5900000000011\r\n12345670\r\n5901234123457\r\n"});

            // The handheld writes a last scan without its line end, closes its file and stops.
            writes("5900000000011");
            QVERIFY(handheld.close());
            import();
            QCOMPARE(app->messages.texts(), QStringList());
            QCOMPARE(lines(), (QStringList{"A:2/10", "B:2/10", "D:1/10"}));
            QVERIFY(deviceReadings(deviceFolder()).isEmpty());
            QCOMPARE(archived(), 1);
            import();
            QCOMPARE(app->messages.texts(), QStringList{QStringLiteral("Na Kolektorze nie ma nowych danych")});
            done = true;
        });
        app->window().setCollectorDevice(nullptr);
        QCOMPARE(lines(), (QStringList{"A:2/10", "B:2/10", "D:1/10"}));
        QVERIFY(done);
    }

    // Two program instances on one program folder read one device, the second taking the new
    // scans just after the first copied its file: every scan counts once, every file is archived
    // once, and no reading fails.
    void twoInstancesOnOneProgramFolder_data()
    {
        QTest::addColumn<bool>("otherEndsFirst"); // the other instance imports before this one reads its copy
        QTest::newRow("the other imports last") << false;
        QTest::newRow("the other imports first") << true;
    }

    void twoInstancesOnOneProgramFolder()
    {
        QFETCH(bool, otherEndsFirst);
        start();
        goods(QStringLiteral("A"), QStringLiteral("1111"), 10);
        goods(QStringLiteral("B"), QStringLiteral("2222"), 10);
        const int s = sheet();
        SecondWorkstation other(db());
        FolderCollectorDevice otherDevice(deviceFolder());
        CollectorReadingSequence otherReading;
        // The other instance shows its reading's texts as this one does.
        const auto otherReads = [&] {
            const auto read = otherReading.read(otherDevice, other.connection, CollectorReadings::Format::Whole);
            showCollectorNotices(read.notices);
            return read.ready;
        };
        const auto otherImports = [&] {
            return StockTakingSheets::importReadings(other.connection, s, otherReading.readings().readings,
                                                     QStringLiteral("ADMIN"),
                                                     [&] { return otherReading.recordCounted(other.connection); });
        };
        auto outcome = StockTakingSheets::ImportOutcome::Abandoned;
        HookedCollectorDevice device(deviceFolder());
        device.writer = [&](const QString &) {
            writeScans(deviceFile(), "2222\n2222\n2222\n");
            QVERIFY(otherReads());
            if (!otherEndsFirst)
                return;
            outcome = otherImports();
            QVERIFY(outcome == StockTakingSheets::ImportOutcome::Imported);
            otherReading.committed();
            showCollectorNotices(otherReading.finish());
        };
        app->window().setCollectorDevice(&device);
        bool done = false; // an error inside the editor would end its work early
        inEditor(s, [&](TfrmEdytujArkusz &editor) {
            importFile(editor, "1111\n1111\n1111\n");
            QVERIFY(!device.writer);
            QCOMPARE(app->messages.texts(), otherEndsFirst ? QStringList{QStringLiteral("Na Kolektorze nie ma nowych danych")}
                                                           : QStringList());
            if (!otherEndsFirst) {
                // The other reading offered this one's scans too: it lands nothing, and its own
                // scans count with its next reading.
                QVERIFY(otherImports() == StockTakingSheets::ImportOutcome::Abandoned);
                showCollectorNotices(otherReading.close());
                QVERIFY(otherReads());
                QVERIFY(otherImports() == StockTakingSheets::ImportOutcome::Imported);
                otherReading.committed();
                showCollectorNotices(otherReading.finish());
            }
            done = true;
        });
        app->window().setCollectorDevice(nullptr);
        QVERIFY(done);
        QCOMPARE(sheetLines(db(), s), (QStringList{"A:3/10", "B:3/10"}));
        QVERIFY(deviceReadings(deviceFolder()).isEmpty());
        QByteArrayList kept;
        const QDir archive(app->path(QStringLiteral("archiwumOdczyty")));
        for (const QString &name : archive.entryList(QDir::Files, QDir::Name)) {
            QFile f(archive.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            kept << f.readAll();
        }
        std::sort(kept.begin(), kept.end());
        QCOMPARE(kept, (QByteArrayList{"1111\n1111\n1111\n", "2222\n2222\n2222\n"}));
        // No reading leaves a copy of its own behind in the program folder.
        QCOMPARE(QDir(app->path(QString())).entryList({QStringLiteral("odczyty*")}, QDir::Files), QStringList());
    }

    // A scan written while a skipped line is being reported joins the next reading.
    void aScanWrittenWhileTheReadingReportsCountsNext()
    {
        start();
        goods(QStringLiteral("A"), QStringLiteral("1111"), 10);
        const int s = sheet();
        app->messages.whileShown = [&](const MessageRecord &m) {
            if (m.text.startsWith(QStringLiteral("Pominięto")))
                appendFile(deviceFile(), "1111\n");
        };
        bool done = false; // an error inside the editor would end its work early
        inEditor(s, [&](TfrmEdytujArkusz &editor) {
            importFile(editor, "1111\n1111\n\x01\n");
            QCOMPARE(app->messages.records.size(), 1);
            QCOMPARE(sheetLines(db(), s), (QStringList{"A:2/10"}));
            QCOMPARE(deviceContents(deviceFolder()).value(QStringLiteral("odczyty.txt")), QByteArray("1111\n"));
            app->messages.whileShown = nullptr;
            press(editor.findChild<QPushButton *>(QStringLiteral("sBitBtn15")));
            QCOMPARE(sheetLines(db(), s), (QStringList{"A:3/10"}));
            done = true;
        });
        QVERIFY(done);
    }

    // A program stopped after a reading's commit and before its archive: the next reading
    // counts none of it again, only archives it, and counts what the device has besides.
    void aReadingStoppedBeforeItsArchiveCountsNothingTwice_data()
    {
        QTest::addColumn<QByteArray>("newScans"); // null: none
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("nothing new") << QByteArray() << QStringList{"A:3/10", "B:1/10"}
                                     << QStringList{QStringLiteral("Na Kolektorze nie ma nowych danych")};
        QTest::newRow("a new scan") << QByteArray("2222\n") << QStringList{"A:3/10", "B:2/10"} << QStringList();
    }

    void aReadingStoppedBeforeItsArchiveCountsNothingTwice()
    {
        QFETCH(QByteArray, newScans);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, messages);
        start();
        goods(QStringLiteral("A"), QStringLiteral("1111"), 10);
        goods(QStringLiteral("B"), QStringLiteral("2222"), 10);
        const int s = sheet();
        bool done = false; // an error inside the editor would end its work early
        inEditor(s, [&](TfrmEdytujArkusz &editor) {
            importFile(editor, "1111\n1111\n1111\n2222\n");
            QCOMPARE(sheetLines(db(), s), (QStringList{"A:3/10", "B:1/10"}));
            unarchiveLastReading(db(), app->path(QStringLiteral("archiwumOdczyty")), deviceFolder());
            QCOMPARE(archived(), 0);
            if (!newScans.isNull())
                writeScans(deviceFile(), newScans);
            press(editor.findChild<QPushButton *>(QStringLiteral("sBitBtn15")));
            QCOMPARE(app->messages.texts(), messages);
            QCOMPARE(sheetLines(db(), s), expected);
            QVERIFY(deviceReadings(deviceFolder()).isEmpty());
            QCOMPARE(archived(), newScans.isNull() ? 1 : 2);
            done = true;
        });
        QVERIFY(done);
    }

    // The program killed at a step of an import (after the take, after the copy, after the
    // removal of a counted file), a quiet file on the device whose last scan has no line end:
    // the next import counts every scan once, takes every file off the device, archives each
    // once and leaves no copy of the killed reading in the program folder.
    void aKilledImportLosesNoScan_data()
    {
        QTest::addColumn<int>("moment"); // when the program is killed
        QTest::addColumn<int>("nth");    // at the n-th such moment
        QTest::newRow("after the take") << int(Moment::BeforeCopy) << 1;
        QTest::newRow("after the first copy") << int(Moment::AfterCopy) << 1;
        QTest::newRow("after the second copy") << int(Moment::AfterCopy) << 2;
        QTest::newRow("after the first removal") << int(Moment::AfterDelete) << 1;
        QTest::newRow("after the second removal") << int(Moment::AfterDelete) << 2;
    }

    void aKilledImportLosesNoScan()
    {
        QFETCH(int, moment);
        QFETCH(int, nth);
        start();
        goods(QStringLiteral("A"), QStringLiteral("1111"), 10);
        goods(QStringLiteral("B"), QStringLiteral("2222"), 10);
        const int s = sheet();
        // A file taken by an earlier reading that stopped, and the device's file, quiet.
        writeScans(QDir(deviceFolder()).filePath(QStringLiteral("odczyty_pobrane_20260101080000000_001_0badf00d.txt")),
                   "1111\r\n");
        writeScans(deviceFile(), "2222\r\n1111");
        KilledProgram killed(deviceFolder(), app->path(QString()));
        HookedCollectorDevice device(deviceFolder());
        killAt(device, killed, Moment(moment), nth);
        app->window().setCollectorDevice(&device);
        bool done = false; // an error inside the editor would end its work early
        inEditor(s, [&](TfrmEdytujArkusz &editor) {
            press(editor.findChild<QPushButton *>(QStringLiteral("sBitBtn15")));
            QVERIFY(killed.taken());
            device.writer = nullptr;
            killed.leaveAsKilled();
            app->messages.clear();
            press(editor.findChild<QPushButton *>(QStringLiteral("sBitBtn15")));
            QCOMPARE(sheetLines(db(), s), (QStringList{"A:2/10", "B:1/10"}));
            QVERIFY(deviceReadings(deviceFolder()).isEmpty());
            QCOMPARE(archived(), 2);
            QCOMPARE(QDir(app->path(QString())).entryList({QStringLiteral("odczyty*")}, QDir::Files), QStringList());
            done = true;
        });
        app->window().setCollectorDevice(nullptr);
        QVERIFY(done);
    }

    // A file taken by a reading stopped before its commit is counted with the device's new file.
    void aFileTakenBeforeAStopIsCountedWithTheNewOne()
    {
        start();
        goods(QStringLiteral("A"), QStringLiteral("1111"), 10);
        goods(QStringLiteral("B"), QStringLiteral("2222"), 10);
        const int s = sheet();
        writeScans(QDir(deviceFolder()).filePath(QStringLiteral("odczyty_pobrane_20260101080000000_001_0badf00d.txt")),
                  "1111\n1111\n");
        bool done = false; // an error inside the editor would end its work early
        inEditor(s, [&](TfrmEdytujArkusz &editor) {
            importFile(editor, "2222\n1111\n");
            QCOMPARE(app->messages.texts(), QStringList());
            QCOMPARE(sheetLines(db(), s), (QStringList{"A:3/10", "B:1/10"}));
            QVERIFY(deviceReadings(deviceFolder()).isEmpty());
            QCOMPARE(archived(), 2);
            done = true;
        });
        QVERIFY(done);
    }

    // The rack and shelf of a new sheet, typed key by key or on the keypad: a number the box cannot
    // hold leaves it with the number it held, never the digits around a separator or a minus.
    void newSheetTakesTheRackWholeOrKeepsIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("rack");
        const int keys = int(FigureWay::Keys), keypad = int(FigureWay::Keypad);
        QTest::newRow("with the comma") << "12,5" << keys << 3;
        QTest::newRow("keypad's decimal point") << "12.5" << keypad << 3;
        QTest::newRow("negative") << "-5" << keys << 3;
        QTest::newRow("a whole number") << "12" << keys << 12;
        QTest::newRow("on the keypad") << "12" << keypad << 12;
    }
    void newSheetTakesTheRackWholeOrKeepsIt()
    {
        QFETCH(QString, typed);
        QFETCH(int, way);
        QFETCH(int, rack);
        start();
        inList([&](TfrmInwentarz &list) {
            DialogRunner::pushHandler([&](QDialog &d) {
                d.show();
                d.findChild<QSpinBox *>(QStringLiteral("speRegal"))->setValue(3);
                d.findChild<QSpinBox *>(QStringLiteral("spePolka"))->setValue(2);
                enterFigure(d.findChild<QSpinBox *>(QStringLiteral("speRegal")), typed, FigureWay(way));
                press(d.findChild<QPushButton *>(QStringLiteral("AdvGlowButton1")));
                return d.result();
            });
            queueEditor([&](TfrmEdytujArkusz &editor) {
                QCOMPARE(editor.findChild<QLabel *>(QStringLiteral("lblRegal"))->text(), QString::number(rack));
            });
            press(list.findChild<QPushButton *>(QStringLiteral("btnNowyArkusz")));
        });
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM ArkuszeInw")), 1);
        QCOMPARE(count(db(), QStringLiteral("SELECT ark_Regal FROM ArkuszeInw")), rack);
        QCOMPARE(count(db(), QStringLiteral("SELECT ark_Polka FROM ArkuszeInw")), 2);
    }

    // What is set into the box, or typed into it key by key (on the keypad too), is read whole:
    // a separator or a minus typed never leaves the other digits to be stored as another count.
    void handEntryTakesOnlyAWholeNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("way"); // set, keys, keypad
        QTest::addColumn<QString>("stored");

        QTest::newRow("empty") << "" << "set" << "5";
        QTest::newRow("letters") << "abc" << "set" << "5";
        QTest::newRow("beyond int") << "99999999999" << "set" << "5";
        QTest::newRow("just beyond int") << "2147483648" << "set" << "5";
        QTest::newRow("negative") << "-1" << "set" << "5";
        QTest::newRow("zero") << "0" << "set" << "0";
        QTest::newRow("largest") << "2147483647" << "set" << "2147483647";
        QTest::newRow("typed with the comma") << "12,5" << "keys" << "5";
        QTest::newRow("typed with a point") << "12.5" << "keys" << "5";
        QTest::newRow("keypad's decimal point") << "12.5" << "keypad" << "5";
        QTest::newRow("keypad's decimal comma") << "12,5" << "keypad" << "5";
        QTest::newRow("typed negative") << "-5" << "keys" << "5";
        QTest::newRow("keypad's minus") << "-5" << "keypad" << "5";
        QTest::newRow("typed with a letter") << "1o" << "keys" << "5";
        QTest::newRow("typed beyond int") << "21474836470" << "keys" << "5";
        QTest::newRow("typed") << "12" << "keys" << "12";
        QTest::newRow("keypad") << "12" << "keypad" << "12";
    }

    void handEntryTakesOnlyAWholeNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, way);
        QFETCH(QString, stored);
        start();
        const int a = goods(QStringLiteral("A"), QStringLiteral("1111"), 10);
        const int s = sheet();
        addLine(db(), s, a, 5, 10);
        addLine(db(), s, 0, 1, 0, QStringLiteral("9"));
        inEditor(s, [&](TfrmEdytujArkusz &editor) {
            if (way == QLatin1String("set")) {
                typeCount(editor, 0, typed);
            } else {
                auto *box = editor.findChild<QLineEdit *>(QStringLiteral("DBAdvEdit1"));
                editor.findChild<QTableView *>(QStringLiteral("DBGPozArkusza"))->setCurrentIndex(dm->ADQPozArk->index(0, 3));
                enterFigure(box, typed, way == QLatin1String("keys") ? FigureWay::Keys : FigureWay::Keypad);
                QCOMPARE(box->text(), typed);
                enter(box);
            }
            QCOMPARE(db().scalar(QStringLiteral("SELECT are_IloscStan FROM ArkuszeInwElem WHERE are_arkId = :s AND are_towId = :t"),
                                 {{QStringLiteral(":s"), s}, {QStringLiteral(":t"), a}}).toString(), stored);
            QCOMPARE(lineCell(0, QStringLiteral("Ilość na stanie")), stored);
            const bool refused = stored == QLatin1String("5");
            QCOMPARE(app->messages.lastText(), refused ? kBadCount : QString());
            // Accepted: the cursor moves on to the next line.
            QCOMPARE(editor.findChild<QTableView *>(QStringLiteral("DBGPozArkusza"))->currentIndex().row(), refused ? 0 : 1);
        });
    }

    // An auto-repeated Enter, or a release without its press, writes nothing.
    void onlyAWholeKeyPressWrites()
    {
        start();
        const int a = goods(QStringLiteral("A"), QStringLiteral("1111"), 10);
        const int s = sheet();
        addLine(db(), s, a, 5, 10);
        inEditor(s, [&](TfrmEdytujArkusz &editor) {
            editor.findChild<QTableView *>(QStringLiteral("DBGPozArkusza"))->setCurrentIndex(dm->ADQPozArk->index(0, 3));
            editor.findChild<QLineEdit *>(QStringLiteral("DBAdvEdit1"))->setText(QStringLiteral("8"));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(editor.findChild<QLineEdit *>(QStringLiteral("DBAdvEdit1")), &release);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(editor.findChild<QLineEdit *>(QStringLiteral("DBAdvEdit1")), &press);
            QApplication::sendEvent(editor.findChild<QLineEdit *>(QStringLiteral("DBAdvEdit1")), &repeated);
            QCOMPARE(sheetLines(db(), s), QStringList{QStringLiteral("K%1:5/10").arg(a)});
        });
    }

    // Counts typed key by key line after line: the count typed after an Enter replaces the one
    // before it, and Enter alone writes the same count into the next line.
    void countsTypedOneAfterAnotherStayApart_data()
    {
        QTest::addColumn<QString>("way"); // keys, keypad
        QTest::newRow("keys") << "keys";
        QTest::newRow("keypad") << "keypad";
    }

    void countsTypedOneAfterAnotherStayApart()
    {
        QFETCH(QString, way);
        start();
        const int a = goods(QStringLiteral("A"), QStringLiteral("1111"), 10);
        const int b = goods(QStringLiteral("B"), QStringLiteral("2222"), 10);
        const int c = goods(QStringLiteral("C"), QStringLiteral("3333"), 10);
        const int s = sheet();
        addLine(db(), s, a, 5, 10);
        addLine(db(), s, b, 6, 10);
        addLine(db(), s, c, 7, 10);
        inEditor(s, [&](TfrmEdytujArkusz &editor) {
            auto *box = editor.findChild<QLineEdit *>(QStringLiteral("DBAdvEdit1"));
            editor.findChild<QTableView *>(QStringLiteral("DBGPozArkusza"))->setCurrentIndex(dm->ADQPozArk->index(0, 3));
            const FigureWay keys = way == QLatin1String("keys") ? FigureWay::Keys : FigureWay::Keypad;
            enterFigure(box, QStringLiteral("3"), keys);
            enter(box);
            // The next count typed straight on, as a clerk does, without selecting the box first.
            QTest::keyClick(box, Qt::Key_4, keys == FigureWay::Keypad ? Qt::KeypadModifier : Qt::NoModifier);
            QCOMPARE(box->text(), QStringLiteral("4"));
            enter(box);
            enter(box);
            QCOMPARE(sheetLines(db(), s), (QStringList{QStringLiteral("K%1:3/10").arg(a), QStringLiteral("K%1:4/10").arg(b),
                                                       QStringLiteral("K%1:4/10").arg(c)}));
            QVERIFY(app->messages.records.isEmpty());
        });
    }

    // A closed sheet shows its lines only; one closed elsewhere takes neither import nor hand entry.
    void aClosedSheetTakesNothing()
    {
        start();
        const int a = goods(QStringLiteral("A"), QStringLiteral("1111"), 10);
        const int closed = sheet(), open = sheet();
        addLine(db(), closed, a, 5, 10);
        addLine(db(), open, a, 5, 10);
        QVERIFY(StockTakingSheets::closeSheet(db(), closed, QStringLiteral("ADMIN")).closed);
        inList([&](TfrmInwentarz &list) {
            // The first row is the closed sheet: the close button is hidden from the start.
            QVERIFY(list.findChild<QPushButton *>(QStringLiteral("btnZamknijArkusz"))->isHidden());
            QCOMPARE(list.findChild<QPushButton *>(QStringLiteral("btnEdytujArkusz"))->text(), QStringLiteral("Podgląd arkusza"));
            queueEditor([&](TfrmEdytujArkusz &editor) {
                QCOMPARE(editor.windowTitle(), QStringLiteral("Podgląd arkusza AI/01/%1").arg(currentYear()));
                QVERIFY(!editor.findChild<QPushButton *>(QStringLiteral("sBitBtn15"))->isEnabled());
                QVERIFY(!editor.findChild<QLineEdit *>(QStringLiteral("DBAdvEdit1"))->isEnabled());
                editor.findChild<QLineEdit *>(QStringLiteral("DBAdvEdit1"))->setText(QString());
                QTest::mouseClick(editor.findChild<QTableView *>(QStringLiteral("DBGPozArkusza"))->viewport(), Qt::LeftButton, {},
                                  editor.findChild<QTableView *>(QStringLiteral("DBGPozArkusza"))->visualRect(dm->ADQPozArk->index(0, 3)).center());
                QCOMPARE(editor.findChild<QLineEdit *>(QStringLiteral("DBAdvEdit1"))->text(), QStringLiteral("5"));
                editor.findChild<QLineEdit *>(QStringLiteral("DBAdvEdit1"))->setText(QStringLiteral("9"));
                enter(editor.findChild<QLineEdit *>(QStringLiteral("DBAdvEdit1")));
            });
            press(list.findChild<QPushButton *>(QStringLiteral("btnEdytujArkusz")));
        });
        QCOMPARE(sheetLines(db(), closed), QStringList{QStringLiteral("K%1:5/10").arg(a)});

        SecondWorkstation other(db());
        inEditor(open, [&](TfrmEdytujArkusz &editor) {
            QCOMPARE(editor.windowTitle(), QStringLiteral("Edycja arkusza AI/02/%1").arg(currentYear()));
            QVERIFY(StockTakingSheets::closeSheet(other.connection, open, QStringLiteral("INNY")).closed);
            typeCount(editor, 0, QStringLiteral("9"));
            QCOMPARE(app->messages.lastText(), kClosed);
            QCOMPARE(sheetLines(db(), open), QStringList{QStringLiteral("K%1:5/10").arg(a)});
            QCOMPARE(editor.windowTitle(), QStringLiteral("Podgląd arkusza AI/02/%1").arg(currentYear()));
            QVERIFY(!editor.findChild<QPushButton *>(QStringLiteral("sBitBtn15"))->isEnabled());
        });
        // The import of a sheet closed after its editor opened.
        const int third = sheet();
        inEditor(third, [&](TfrmEdytujArkusz &editor) {
            QVERIFY(StockTakingSheets::closeSheet(other.connection, third, QStringLiteral("INNY")).closed);
            app->messages.clear();
            importFile(editor, "1111\n");
            QCOMPARE(app->messages.texts(), QStringList{kClosed});
            QCOMPARE(sheetLines(db(), third), QStringList());
            QCOMPARE(deviceReadings(deviceFolder()), QByteArrayList{"1111\n"});
            QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM Kolektor")), 0);
        });
    }

    void numbersRunPerYear()
    {
        start();
        for (int n = 1; n <= 99; ++n)
            db().exec(QStringLiteral("INSERT INTO ArkuszeInw (ark_Status, ark_Numer, ark_Rok, ark_NrPelny, ark_Regal,"
                                     " ark_polka, ark_CzasOtw, ark_OpeOtwKod, ark_CzasMod, ark_OpeModKod)"
                                     " VALUES (1, :n, :r, :f, 0, 0, '2026-01-01 10:00:00', 'ADMIN',"
                                     " '2026-01-01 10:00:00', 'ADMIN')"),
                      {{QStringLiteral(":n"), n},
                       {QStringLiteral(":r"), currentYear()},
                       {QStringLiteral(":f"), StockTakingSheets::fullNumber(n, currentYear())}});
        db().exec(QStringLiteral("INSERT INTO ArkuszeInw (ark_Status, ark_Numer, ark_Rok, ark_NrPelny, ark_Regal,"
                                 " ark_polka, ark_CzasOtw, ark_OpeOtwKod, ark_CzasMod, ark_OpeModKod)"
                                 " VALUES (0, 500, :r, 'AI/500/x', 0, 0, '2020-01-01 10:00:00', 'ADMIN',"
                                 " '2020-01-01 10:00:00', 'ADMIN')"),
                  {{QStringLiteral(":r"), currentYear() - 1}});
        inList([&](TfrmInwentarz &list) {
            // A cancelled dialog writes nothing.
            queueNewSheet(1, 1, false);
            press(list.findChild<QPushButton *>(QStringLiteral("btnNowyArkusz")));
            QCOMPARE(dm->ADQInw->rowCount(), 100);
            queueNewSheet(5, 6);
            queueEditor([&](TfrmEdytujArkusz &editor) {
                QCOMPARE(editor.windowTitle(), QStringLiteral("Edycja arkusza AI/100/%1").arg(currentYear()));
                QVERIFY(!editor.findChild<QLineEdit *>(QStringLiteral("DBAdvEdit1"))->isEnabled());
            });
            press(list.findChild<QPushButton *>(QStringLiteral("btnNowyArkusz")));
            // The list is ordered by year and number and stands on the new sheet.
            QCOMPARE(dm->ADQInw->rowCount(), 101);
            QCOMPARE(list.findChild<QTableView *>(QStringLiteral("DBAdvGrid1"))->currentIndex().row(), 100);
            QCOMPARE(dm->ADQInw->value(0, QStringLiteral("Numer arkusza")).toString(), QStringLiteral("AI/500/x"));
        });
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM ArkuszeInw")), 101);
        auto q = db().exec(QStringLiteral("SELECT ark_Regal, ark_polka, ark_Status, ark_OpeOtwKod FROM ArkuszeInw"
                                               " WHERE ark_Numer = 100"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 5);
        QCOMPARE(q.value(1).toInt(), 6);
        QCOMPARE(q.value(2).toInt(), 0);
        QCOMPARE(q.value(3).toString(), QStringLiteral("ADMIN"));
    }

    // The goods list behind the sheets has not read all its rows when another workstation writes.
    void aGoodsListStillReadingDoesNotBlockTheClosing()
    {
        start();
        for (int i = 0; i < 200; ++i)
            goods(QStringLiteral("G%1").arg(i), QStringLiteral("E%1").arg(i), 1);
        const int x = goods(QStringLiteral("T-1"), QStringLiteral("111"), 10);
        const int s = sheet();
        addLine(db(), s, x, 7, 10);
        app->click(QStringLiteral("TowarFiltr"));
        QVERIFY(dm->qTowary->canFetchMore());
        SecondWorkstation other(db());
        receive(other.connection, x, 1);
        inList([&](TfrmInwentarz &list) {
            app->messages.answer(IdYes);
            press(list.findChild<QPushButton *>(QStringLiteral("btnZamknijArkusz")));
        });
        QCOMPARE(app->messages.records.size(), 1);
        QCOMPARE(sheetStatus(db(), s), 1);
        QCOMPARE(available(db(), x), qint64(8));
        dm->qTowary->fetchAll();
        QCOMPARE(dm->qTowary->rowCount(), 201);
    }

    // A database from before the merge's indexes gets them at the next start, once.
    void theMergeIndexesComeWithTheStart()
    {
        start();
        const QString indexes = QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'"
                                               " AND name IN ('ArkuszeInwElem_towar', 'ArkuszeInwElem_ean',"
                                               " 'kolektor_sesja_ean')");
        QCOMPARE(count(db(), indexes), 3);
        db().exec(QStringLiteral("DROP INDEX ArkuszeInwElem_towar"));
        db().exec(QStringLiteral("DROP INDEX ArkuszeInwElem_ean"));
        db().exec(QStringLiteral("DROP INDEX kolektor_sesja_ean"));
        const db::SchemaBuilder schema(db());
        QVERIFY(schema.addStockTakingIndexes());
        QCOMPARE(count(db(), indexes), 3);
        QVERIFY(!schema.addStockTakingIndexes());
    }

    // A database from before the record of taken collector files gets its table at the next start.
    void theTakenFilesTableComesWithTheStart()
    {
        start();
        QVERIFY(db().tableExists(QStringLiteral("KolektorPliki")));
        db().exec(QStringLiteral("DROP TABLE KolektorPliki"));
        const db::SchemaBuilder schema(db());
        QVERIFY(schema.createCollectorFilesTable());
        QVERIFY(db().tableExists(QStringLiteral("KolektorPliki")));
        QVERIFY(!schema.createCollectorFilesTable());
        db().exec(QStringLiteral("INSERT INTO KolektorPliki (kpl_Plik, kpl_Bajty, kpl_Skrot, kpl_Wiersze, kpl_Czas)"
                                 " VALUES ('a', 0, '', 0, '2026-01-01 00:00:00')"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db().exec(QStringLiteral(
                                                   "INSERT INTO KolektorPliki (kpl_Plik, kpl_Bajty, kpl_Skrot,"
                                                   " kpl_Wiersze, kpl_Czas) VALUES ('a', 1, '', 1, '2026-01-01 00:00:00')")));
    }

    // Another workstation creates the sheet tables while this one opens the sheet list on a
    // database without them: the list opens on the tables made there.
    void sheetTablesMadeElsewhereMeanwhile()
    {
        start();
        {
            SecondWorkstation dropping(db(), QStringLiteral("dropping"));
            dropping.connection.exec(QStringLiteral("DROP TABLE ArkuszeInwElem"));
            dropping.connection.exec(QStringLiteral("DROP TABLE ArkuszeInw"));
        }
        bool listed = false;
        QVERIFY(whileAnotherHoldsItsWrite(
            db(), [](const db::Connection &other) { return db::SchemaBuilder(other).createStockTakingTables(); },
            [&] { inList([&](TfrmInwentarz &) { listed = true; }); }));
        QVERIFY2(app->messages.records.isEmpty(), qPrintable(app->messages.texts().join('|')));
        QVERIFY(listed);
        QVERIFY(db().tableExists(QStringLiteral("ArkuszeInw")));
        QVERIFY(db().tableExists(QStringLiteral("ArkuszeInwElem")));
    }

    void withoutASheetEditAndCloseDoNothing()
    {
        start();
        inList([&](TfrmInwentarz &list) {
            QVERIFY(list.findChild<QPushButton *>(QStringLiteral("btnZamknijArkusz"))->isHidden());
            press(list.findChild<QPushButton *>(QStringLiteral("btnEdytujArkusz"))); // no editor is opened: none is queued
            QCOMPARE(DialogRunner::pendingHandlers(), 0);
        });
        QVERIFY(app->messages.records.isEmpty());
    }
};

LOMVARA_TEST_MAIN(StockTakingTest)
#include "tst_stocktaking.moc"
