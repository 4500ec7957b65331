// The goods categories panel of the general settings page and its dialog.
#include "StoreBuilder.h"
#include "TestBase.h"

#include "users/CategoryDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {
// Writes the embedded settings before start; returns false only when start fails, so callers wrap
// it in QVERIFY, and otherwise signs in as admin.
bool startedAsAdmin(AppFixture &app)
{
    app.writeEmbeddedSettings();
    if (!app.start())
        return false;
    app.signInAdmin();
    return true;
}

// Switches to the Konf page through the same handler a tab click uses; reopenedPageReloadsList
// depends on this handler reloading the category list.
void openKonf(AppFixture &app)
{
    TTMSForm3 &w = app.window();
    w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
}

// Stores `active` as 1 or 0 and returns MAX(kat_katId), which is the new row's id as long as ids
// only grow.
int addCategory(const db::Connection &c, const QString &code, const QString &name, bool active = true)
{
    c.exec("INSERT INTO Kategorie (kat_Kod, kat_Nazwa, kat_Aktywna) VALUES (:k, :n, :a)",
           {{":k", code}, {":n", name}, {":a", active ? 1 : 0}});
    return c.scalar("SELECT MAX(kat_katId) FROM Kategorie").toInt();
}

// Goods point at a category by its name, not its code or id: the tests pass names such as "Młotki"
// into tow_kategoria.
void goodsInCategory(const db::Connection &c, const QString &code, const QString &category)
{
    const int id = StoreBuilder(c).goods({.code = code, .name = code});
    c.exec("UPDATE towary SET tow_kategoria = :k WHERE tow_id = :id", {{":k", category}, {":id", id}});
}

QString goodsCategory(const db::Connection &c, const QString &code)
{
    return c.scalar("SELECT tow_kategoria FROM towary WHERE tow_kod = :k", {{":k", code}}).toString();
}

// The category panel's grid and the query behind it; rows are read by the column names Kod, Nazwa
// and Aktywna.
QTableView *grid(AppFixture &app) { return app.find<QTableView>("DBAdvGrid4"); }
ListQuery &list(AppFixture &app) { return *app.data().qKat; }

// The edit and delete buttons act on the grid's current index, so this finds the row whose Kod
// equals `code` and makes it current; if the code is missing, the test fails and names the code.
void selectCode(AppFixture &app, const QString &code)
{
    const int row = list(app).findRow("Kod", code);
    QVERIFY2(row >= 0, qPrintable(code));
    grid(app)->setCurrentIndex(list(app).index(row, 0));
}

// Runs the dialog from the panel's `button`; `fill` sets it up and presses a button of it.
// Returns the modal result (0 while it stays open).
int runDialog(AppFixture &app, const QString &button, const std::function<void(TfrmDodajKat &)> &fill)
{
    // Stays -1 if no dialog opens. Otherwise it holds the dialog's result read right after `fill`:
    // 1 once saved, 2 once cancelled (see cancelWritesNothing).
    int result = -1;
    // The handler answers the next dialog the panel runs; the click below opens that dialog.
    DialogRunner::pushHandler([&](QDialog &d) {
        auto &dlg = static_cast<TfrmDodajKat &>(d);
        fill(dlg);
        result = dlg.result();
        return result;
    });
    app.click(button);
    return result;
}

// Returns a filler that types the code and name, sets Aktywna and presses the dialog's
// AdvGlowButton3, its save button; the dialog's AdvGlowButton2 cancels it instead.
std::function<void(TfrmDodajKat &)> save(const QString &code, const QString &name, bool active)
{
    return [=](TfrmDodajKat &d) {
        d.edtKod->setText(code);
        d.edtNazwa->setText(name);
        d.chbAktywna->setChecked(active);
        d.AdvGlowButton3->click();
    };
}
} // namespace

class CategoriesTest : public QObject {
    Q_OBJECT
private slots:
    // Clearing handlers before each test stops a handler left unused by an earlier test from
    // answering a dialog here.
    void init() { DialogRunner::clearHandlers(); }

    // Empty code, empty name and a code already held by WK are all accepted; quotes, a semicolon
    // and "--" must be stored and shown literally.
    void addShowsInList_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("active");
        QTest::newRow("active") << "MŁ" << "Młotki" << true;
        QTest::newRow("not active") << "MŁ" << "Młotki" << false;
        QTest::newRow("empty code") << "" << "Młotki" << true;
        QTest::newRow("empty name") << "MŁ" << "" << true;
        QTest::newRow("code of another category") << "WK" << "Inne" << true;
        QTest::newRow("quotes") << "K'1" << "O'Brien's; --" << true;
    }
    // The panel starts with WK, so the new category is row 1 of 2; a new dialog has Aktywna
    // checked, and the list shows it as Tak or Nie.
    void addShowsInList()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, active);
        AppFixture app;
        QVERIFY(startedAsAdmin(app));
        addCategory(app.database(), "WK", "Wkrętaki");
        openKonf(app);
        const int result = runDialog(app, "AdvGlowButton3", [&](TfrmDodajKat &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Dodawanie kategorii"));
            QVERIFY(d.chbAktywna->isChecked());
            save(code, name, active)(d);
        });
        QCOMPARE(result, 1);
        QVERIFY(app.messages.records.isEmpty());
        QCOMPARE(list(app).rowCount(), 2);
        QCOMPARE(list(app).value(1, "Kod").toString(), code);
        QCOMPARE(list(app).value(1, "Nazwa").toString(), name);
        QCOMPARE(list(app).value(1, "Aktywna").toString(), active ? QStringLiteral("Tak") : QStringLiteral("Nie"));
    }

    // Editing the inactive MŁ must load its name and unchecked box, limit the name to 50
    // characters, store a code containing a quote, and leave WK's code as it was.
    void editLoadsAndSavesTheCurrentRow()
    {
        AppFixture app;
        QVERIFY(startedAsAdmin(app));
        addCategory(app.database(), "WK", "Wkrętaki");
        addCategory(app.database(), "MŁ", "Młotki", false);
        openKonf(app);
        selectCode(app, "MŁ");
        const int result = runDialog(app, "AdvGlowButton2", [&](TfrmDodajKat &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Edycja kategorii MŁ"));
            QCOMPARE(d.edtNazwa->text(), QStringLiteral("Młotki"));
            QVERIFY(!d.chbAktywna->isChecked());
            QCOMPARE(d.edtNazwa->maxLength(), 50);
            save("M'2", "Młotki", true)(d);
        });
        QCOMPARE(result, 1);
        const int row = list(app).findRow("Nazwa", "Młotki");
        QCOMPARE(list(app).value(row, "Kod").toString(), QStringLiteral("M'2"));
        QCOMPARE(list(app).value(row, "Aktywna").toString(), QStringLiteral("Tak"));
        QCOMPARE(app.database().scalar("SELECT kat_Kod FROM Kategorie WHERE kat_Nazwa = 'Wkrętaki'").toString(),
                 QStringLiteral("WK"));
    }

    // Renaming a category also renames its goods, unless another category still has the old name.
    void renameCarriedToGoods_data()
    {
        QTest::addColumn<bool>("otherKeepsName");
        QTest::newRow("only category of the name") << false;
        QTest::newRow("another category keeps the name") << true;
    }
    // With MŁ2 also named Młotki, T1 keeps "Młotki"; without it, T1 follows the rename. T2 in
    // Wkrętaki is untouched either way.
    void renameCarriedToGoods()
    {
        QFETCH(bool, otherKeepsName);
        AppFixture app;
        QVERIFY(startedAsAdmin(app));
        const db::Connection &c = app.database();
        addCategory(c, "MŁ", "Młotki");
        if (otherKeepsName)
            addCategory(c, "MŁ2", "Młotki");
        goodsInCategory(c, "T1", "Młotki");
        goodsInCategory(c, "T2", "Wkrętaki");
        openKonf(app);
        selectCode(app, "MŁ");
        QCOMPARE(runDialog(app, "AdvGlowButton2", save("MŁ", "Młotki ciesielskie", true)), 1);
        QCOMPARE(goodsCategory(c, "T1"), otherKeepsName ? QStringLiteral("Młotki") : QStringLiteral("Młotki ciesielskie"));
        QCOMPARE(goodsCategory(c, "T2"), QStringLiteral("Wkrętaki"));
    }

    // Every category is deleted while the dialog is open, so the save finds no row: the dialog
    // stays open (result 0), shows the error caption and icon, and does not insert the row back.
    void savingCategoryDeletedMeanwhile()
    {
        AppFixture app;
        QVERIFY(startedAsAdmin(app));
        addCategory(app.database(), "MŁ", "Młotki");
        openKonf(app);
        selectCode(app, "MŁ");
        const int result = runDialog(app, "AdvGlowButton2", [&](TfrmDodajKat &d) {
            app.database().exec("DELETE FROM Kategorie");
            save("MŁ", "Młoty", true)(d);
        });
        QCOMPARE(result, 0);
        QCOMPARE(app.messages.lastText(), QStringLiteral("Błąd zapisu: kategorii nie ma już w bazie."));
        QCOMPARE(app.messages.records.last().caption, QStringLiteral("Błąd zapisu"));
        QCOMPARE(app.messages.records.last().icon, MsgIcon::Error);
        QCOMPARE(app.database().scalar("SELECT COUNT(*) FROM Kategorie").toInt(), 0);
    }

    // The trigger aborts every insert with "odmowa"; the dialog stays open and its message carries
    // that engine text after "Błąd zapisu: ".
    void failedSaveKeepsDialogOpen()
    {
        AppFixture app;
        QVERIFY(startedAsAdmin(app));
        app.database().exec("CREATE TRIGGER no_insert BEFORE INSERT ON Kategorie BEGIN SELECT RAISE(ABORT, 'odmowa'); END");
        openKonf(app);
        QCOMPARE(runDialog(app, "AdvGlowButton3", save("MŁ", "Młotki", true)), 0);
        QVERIFY(app.messages.lastText().startsWith(QStringLiteral("Błąd zapisu: ")));
        QVERIFY(app.messages.lastText().contains(QStringLiteral("odmowa")));
    }

    // The database file may not grow (as on a full disk): the save's own message first tells that
    // the disk is full, and the engine's words follow.
    void fullDiskIsToldInPolish()
    {
        AppFixture app;
        QVERIFY(startedAsAdmin(app));
        const db::Connection &c = app.database();
        // VACUUM shrinks the file to its used pages, and max_page_count is then capped at that
        // count, so the file cannot grow.
        c.exec(QStringLiteral("VACUUM"));
        c.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(c.scalar(QStringLiteral("PRAGMA page_count")).toLongLong()));
        // Rows as long as the dialog's until the file has no room for one more.
        bool full = false;
        // Fills the file with names of the dialog's 50-character maximum until the engine reports
        // "database or disk is full", giving up after 1000 rows; codes are zero-padded, so i = 7
        // gives K0007.
        for (int i = 0; i < 1000 && !full; ++i) {
            try {
                addCategory(c, QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')), QString(50, QLatin1Char('x')));
            } catch (const std::exception &e) {
                QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("database or disk is full")), e.what());
                full = true;
            }
        }
        QVERIFY(full);
        openKonf(app);
        // The dialog's name is also 50 characters, so this save needs room the filled file no
        // longer has.
        QCOMPARE(runDialog(app, "AdvGlowButton3", save("MŁ", QString(50, QChar(0x0142)), true)), 0);
        const QStringList lines = app.messages.lastText().split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("Brak miejsca na dysku. Zwolnij miejsce na dysku i spróbuj ponownie."));
        QVERIFY2(lines.value(1).startsWith(QStringLiteral("Błąd zapisu: ")), qPrintable(app.messages.lastText()));
        QVERIFY2(lines.mid(1).join(QLatin1Char('\n')).contains(QStringLiteral("database or disk is full")),
                 qPrintable(app.messages.lastText()));
        QCOMPARE(app.messages.records.last().caption, QStringLiteral("Błąd zapisu"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Kategorie WHERE kat_Kod = 'MŁ'")).toInt(), 0);
    }

    // afterOpen counts reloads of the list. Cancelling (result 2) must not reload it or write a
    // row.
    void cancelWritesNothing()
    {
        AppFixture app;
        QVERIFY(startedAsAdmin(app));
        openKonf(app);
        int opens = 0;
        QObject::connect(&list(app), &ListQuery::afterOpen, [&] { ++opens; });
        const int result = runDialog(app, "AdvGlowButton3", [](TfrmDodajKat &d) {
            d.edtKod->setText("MŁ");
            d.AdvGlowButton2->click();
        });
        QCOMPARE(result, 2);
        QCOMPARE(opens, 0);
        QCOMPARE(app.database().scalar("SELECT COUNT(*) FROM Kategorie").toInt(), 0);
    }

    // MŁ is used by two goods, so deleting it is refused with that count and advice to uncheck
    // Aktywna. Deleting the unused WK adds no message and leaves only MŁ.
    void deleteUsedRefusedUnusedDone()
    {
        AppFixture app;
        QVERIFY(startedAsAdmin(app));
        const db::Connection &c = app.database();
        addCategory(c, "MŁ", "Młotki");
        addCategory(c, "WK", "Wkrętaki");
        goodsInCategory(c, "T1", "Młotki");
        goodsInCategory(c, "T2", "Młotki");
        openKonf(app);
        selectCode(app, "MŁ");
        app.click("AdvGlowButton6");
        QCOMPARE(app.messages.lastText(), QStringLiteral("Nie można usunąć kategorii, której używają towary (2). "
                                                         "Aby ją wycofać, odznacz \"Aktywna\"."));
        QCOMPARE(list(app).rowCount(), 2);
        selectCode(app, "WK");
        app.click("AdvGlowButton6");
        QCOMPARE(app.messages.records.size(), 1);
        QCOMPARE(list(app).rowCount(), 1);
        QCOMPARE(list(app).value(0, "Kod").toString(), QStringLiteral("MŁ"));
        // With no current row nothing happens.
        grid(app)->setCurrentIndex(QModelIndex());
        app.click("AdvGlowButton6");
        app.click("AdvGlowButton2");
        QCOMPARE(app.messages.records.size(), 1);
        QCOMPARE(c.scalar("SELECT COUNT(*) FROM Kategorie").toInt(), 1);
    }

    // The user built with 0 as its third argument can see the list, but add and delete each give
    // only the no-permissions message, and the category count stays at 1.
    void archivedUserChangesNothing()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        StoreBuilder(app.database()).user("ARCH", "a", 0);
        addCategory(app.database(), "MŁ", "Młotki");
        app.signIn("ARCH", "a");
        openKonf(app);
        QCOMPARE(list(app).rowCount(), 1);
        for (const char *button : {"AdvGlowButton3", "AdvGlowButton6"}) {
            selectCode(app, "MŁ");
            app.messages.clear();
            app.click(button);
            QCOMPARE(app.messages.lastText(), QStringLiteral("Brak uprawnień do wykonania tej operacji."));
        }
        QCOMPARE(DialogRunner::pendingHandlers(), 0);
        QCOMPARE(app.database().scalar("SELECT COUNT(*) FROM Kategorie").toInt(), 1);
    }

    // The page sets ScreenMode and the title. A category inserted behind the open list shows only
    // after leaving for pgTowary and coming back.
    void reopenedPageReloadsList()
    {
        AppFixture app;
        QVERIFY(startedAsAdmin(app));
        openKonf(app);
        QCOMPARE(app.window().ScreenMode, int(smGeneralSettings));
        QCOMPARE(app.window().title(), QStringLiteral("Konfiguracja ogólna"));
        QCOMPARE(list(app).rowCount(), 0);
        addCategory(app.database(), "MŁ", "Młotki");
        TTMSForm3 &w = app.window();
        w.pgMainTabClick(w.pgMain->indexOf(w.pgTowary));
        openKonf(app);
        QCOMPARE(list(app).rowCount(), 1);
    }
};

LOMVARA_TEST_MAIN(CategoriesTest)
#include "tst_categories.moc"
