// The account list of the general settings page (add, edit, delete, rename into the audit
// columns) and the change of the own password.
#include "StoreBuilder.h"
#include "TestBase.h"

#include "users/PasswordChangeDialog.h"
#include "users/UserAccounts.h"
#include "users/UserConfigDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>

namespace {
// Each of these texts is compared whole against a recorded message, so it must match the
// application's wording exactly, letter case and punctuation included.
const QString duplicate = QStringLiteral("Użytkownik o podanym kodzie jest już w bazie. Proszę wpisać inny kod.");
const QString noLevel = QStringLiteral("Nie wybrano poziomu dostępu do aplikacji.");
const QString mismatch = QStringLiteral("Niezgodne hasła");
const QString changed = QStringLiteral("Hasło zostało zmienione");

// One set of editor inputs, written into the dialog by fillFields. A level of -1 leaves the access
// combo with no current item, which is the "no level" row of addAccount_data.
struct Fields {
    QString code;
    QString surname;
    QString firstName;
    QString password;
    QString repeat;
    int level = -1;
};

// Settings are written before start; the start result is handed back so each test can QVERIFY it
// first.
bool started(AppFixture &app)
{
    app.writeEmbeddedSettings();
    return app.start();
}

// Calls pgMainTabClick with the page's index, as a click on that tab would, so the page is entered
// before its buttons are clicked.
void openKonf(AppFixture &app)
{
    TTMSForm3 &w = app.window();
    w.pgMainTabClick(w.pgMain->indexOf(w.pgKonf));
}

// Runs the account list and, inside it, `inList`.
void withAccountList(AppFixture &app, const std::function<void(TfrmUserConfig &)> &inList)
{
    // The list must be on the settings page before btnUserConfig is clicked.
    openKonf(app);
    // The handler captures by reference. It is expected to run during app.click below, while
    // `inList` is still alive. Its return value is the list dialog's modal result, which nothing
    // checks.
    DialogRunner::pushHandler([&](QDialog &d) {
        inList(static_cast<TfrmUserConfig &>(d));
        return 0;
    });
    app.click(QStringLiteral("btnUserConfig"));
    // Fails the test unless every queued handler was taken: the list's own, and any editor that
    // `inList` queued but whose dialog never opened.
    QCOMPARE(DialogRunner::pendingHandlers(), 0);
}

void selectCode(TfrmUserConfig &list, const QString &code)
{
    // Looks the code up through the grid's model as a ListQuery; with no model the row is -1.
    // QVERIFY2 returns only from this helper, and its message names the code that was not found.
    const int row = list.DBAdvGrid2->model() ? static_cast<ListQuery *>(list.DBAdvGrid2->model())->findRow("Kod", code) : -1;
    QVERIFY2(row >= 0, qPrintable(code));
    // Column 0 is enough to make the row current; the edit and delete buttons act on the current
    // row.
    list.DBAdvGrid2->setCurrentIndex(list.DBAdvGrid2->model()->index(row, 0));
}

// Queues the editor: `fill` changes the loaded dialog, then "Dodaj"/"Zapisz" is pressed.
// `result` receives the dialog's modal result (0 while it stays open).
void queueEditor(const std::function<void(TfrmDodaj &)> &fill, int *result)
{
    // `fill` and `result` are copied into the handler because it runs later, when the button
    // clicked after this call opens the editor.
    DialogRunner::pushHandler([fill, result](QDialog &d) {
        auto &editor = static_cast<TfrmDodaj &>(d);
        fill(editor);
        // After btnDodaj the editor's result tells the outcome: 0 while it stays open after a
        // refused save, 1 after a write, and 2 for an edit with nothing to write, as
        // unchangedEditWritesNothing expects.
        editor.btnDodaj->click();
        // A null `result` means the caller does not want the value.
        if (result)
            *result = editor.result();
        return editor.result();
    });
}

// All fields are set before the save is pressed. AdvEdit4 takes the repeated password, and index
// -1 clears the level choice.
void fillFields(TfrmDodaj &e, const Fields &f)
{
    e.edtKod->setText(f.code);
    e.edtNazwisko->setText(f.surname);
    e.edtImie->setText(f.firstName);
    e.edtUserHaslo->setText(f.password);
    e.AdvEdit4->setText(f.repeat);
    e.cbDostep->setCurrentIndex(f.level);
}

int addAccount(AppFixture &app, const Fields &f)
{
    // Starts at -1, so a test can tell an editor that never opened from one that stayed open (0).
    int result = -1;
    withAccountList(app, [&](TfrmUserConfig &list) {
        queueEditor([&](TfrmDodaj &e) { fillFields(e, f); }, &result);
        // No row is selected first; AdvGlowButton4 opens the editor queued just above.
        list.AdvGlowButton4->click();
    });
    return result;
}

int editAccount(AppFixture &app, const QString &code, const std::function<void(TfrmDodaj &)> &fill)
{
    int result = -1;
    withAccountList(app, [&](TfrmUserConfig &list) {
        // The row is made current first, so AdvGlowButton7 opens the editor on that account.
        selectCode(list, code);
        queueEditor(fill, &result);
        list.AdvGlowButton7->click();
    });
    return result;
}

void deleteAccount(AppFixture &app, const QString &code)
{
    // No editor is queued here: AdvGlowButton8 acts directly, and any confirmation is answered
    // through app.messages, which the caller sets up beforehand.
    withAccountList(app, [&](TfrmUserConfig &list) {
        selectCode(list, code);
        list.AdvGlowButton8->click();
    });
}

QVariant column(const db::Connection &c, const QString &code, const QString &field)
{
    // Only the code is bound. `field` is spliced into the SQL text, so callers pass fixed column
    // names such as "user_pass".
    return c.scalar(QStringLiteral("SELECT %1 FROM Users WHERE user_kod = :k").arg(field), {{":k", code}});
}

int userCount(const db::Connection &c, const QString &code)
{
    // Counts rows whose code equals `code` as given; callers trim typed codes first, because
    // stored codes are expected trimmed.
    return c.scalar("SELECT COUNT(*) FROM Users WHERE user_kod = :k", {{":k", code}}).toInt();
}

bool signsIn(AppFixture &app, const QString &code, const QString &password)
{
    // A disabled btnZaloguj marks an active session, which is signed out first, so each call
    // starts from a signed-out window.
    if (app.window().findChild<QPushButton *>(QStringLiteral("btnZaloguj")) && !app.window().findChild<QPushButton *>(QStringLiteral("btnZaloguj"))->isEnabled())
        app.signOut();
    app.signIn(code, password);
    // Success needs both conditions: the button disabled again after the sign-in, and the window's
    // UserCode equal to the requested code.
    return !app.window().findChild<QPushButton *>(QStringLiteral("btnZaloguj"))->isEnabled() && app.window().UserCode == code;
}

// Runs the password dialog; returns its modal result (0 while it stays open).
int changePassword(AppFixture &app, const QString &old, const QString &fresh, const QString &repeat)
{
    // The password dialog is opened from the settings page, so that page is entered first. A
    // result of -1 is returned if the dialog never opens.
    openKonf(app);
    int result = -1;
    DialogRunner::pushHandler([&](QDialog &d) {
        auto &dlg = static_cast<TfrmZmianaHasla &>(d);
        dlg.edtStareHaslo->setText(old);
        dlg.edtNoweHaslo->setText(fresh);
        dlg.edtNoweHaslo2->setText(repeat);
        // sBitBtn6 confirms the dialog; its result is read right after the click, while the dialog
        // still exists.
        dlg.sBitBtn6->click();
        result = dlg.result();
        return result;
    });
    app.click(QStringLiteral("btnZmienHaslo"));
    return result;
}

// Another session of the account sets its password, its write caught before the commit while
// `meanwhile` runs here. False when the other session failed.
bool otherSessionChanges(const db::Connection &c, int userId, const QString &password,
                         const std::function<void()> &meanwhile)
{
    // The other session reads the stored password, then passes it to setPassword together with the
    // new one. Only Outcome::Written counts as success, and `found` must be true too, so a missing
    // account makes this return false.
    return whileAnotherHoldsItsWrite(
        c,
        [&](const db::Connection &other) {
            const UserAccounts accounts(other);
            bool found = false;
            const QString read = accounts.storedPassword(userId, &found);
            return found && accounts.setPassword(userId, read, password) == UserAccounts::Outcome::Written;
        },
        meanwhile);
}

// One row in each table whose audit columns hold `code`, and one row that holds another code.
void writeAuditRows(const db::Connection &c, const QString &code, const QString &other)
{
    // The loop runs once for `code` and once for `other`. Each pass adds one row per audited
    // table, which is why a rename test expects exactly 1 row per code in every column of
    // auditColumns.
    StoreBuilder store(c);
    for (const QString &k : {code, other}) {
        // The same :k binding fills all three audit columns of the sheet row.
        c.exec("INSERT INTO ArkuszeInw (ark_Status, ark_Numer, ark_Rok, ark_NrPelny, ark_Regal, ark_polka, ark_CzasOtw,"
               " ark_OpeOtwKod, ark_CzasMod, ark_OpeModKod, ark_CzasZamk, ark_OpeZamkKod)"
               " VALUES (1, 1, 2026, 'AI/1', 1, 1, '2026-01-01 10:00:00', :k, '2026-01-01 10:00:00', :k,"
               " '2026-01-01 10:00:00', :k)",
               {{":k", k}});
        // The element row refers to sheet id 1 with fixed goods fields; only its audit column
        // varies between the two passes.
        c.exec("INSERT INTO ArkuszeInwElem (are_arkId, are_Kolumna, are_IloscStan, are_IloscDok, are_TowId, are_towKod,"
               " are_towEAN, are_towNazwa, are_CzasMod, are_OpeModKod)"
               " VALUES (1, 1, 0, 0, 1, 'T', '', 'T', '2026-01-01 10:00:00', :k)",
               {{":k", k}});
        // Goods and employee codes take the audit code as a suffix, so the two passes do not
        // collide on codes.
        const int goods = store.goods({.code = "T-" + k, .name = "Towar"});
        c.exec("UPDATE towary SET tow_WprUserKod = :k, tow_ModUserKod = :k WHERE tow_id = :id", {{":k", k}, {":id", goods}});
        const int employee = store.employee({.code = "P-" + k, .firstName = "Jan", .surname = "Nowak"});
        c.exec("UPDATE pracownicy SET prc_WprUserKod = :k, prc_ModUserKod = :k WHERE prc_id = :id",
               {{":k", k}, {":id", employee}});
        // The tests expect this document to leave `k` in both dokumenty audit columns, giving them
        // one row per code like the other tables.
        store.document({.type = dtDPZ, .employeeId = employee, .lines = {{.goodsId = goods, .quantity = 1}}, .userCode = k});
    }
}

// Entries are "table.column" pairs, split by auditCount at the dot. Each one must hold exactly one
// dot and match a column that writeAuditRows fills.
const QStringList auditColumns = {"ArkuszeInw.ark_OpeModKod",  "ArkuszeInw.ark_OpeOtwKod", "ArkuszeInw.ark_OpeZamkKod",
                                  "ArkuszeInwElem.are_OpeModKod", "towary.tow_WprUserKod",  "towary.tow_ModUserKod",
                                  "pracownicy.prc_WprUserKod",  "pracownicy.prc_ModUserKod", "dokumenty.dok_WprUserKod",
                                  "dokumenty.dok_ModUserKod"};

// Example: "towary.tow_WprUserKod" becomes SELECT COUNT(*) FROM towary WHERE tow_WprUserKod = :k,
// with only the code bound.
int auditCount(const db::Connection &c, const QString &tableColumn, const QString &code)
{
    const QStringList parts = tableColumn.split('.');
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :k").arg(parts[0], parts[1]), {{":k", code}}).toInt();
}
} // namespace

// Each test slot builds and starts its own AppFixture, drives dialogs through handlers queued in
// DialogRunner, and checks the outcome in the database, in the recorded messages and through fresh
// sign-ins.
class UserAccountsTest : public QObject {
    Q_OBJECT
private slots:
    // QStandardPaths test mode stays on for the whole run, so standard locations point to test
    // directories instead of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before every test function and every data row, so a handler left behind by a failed
    // case cannot be taken by the next dialog.
    void init() { DialogRunner::clearHandlers(); }

    void listKeepsColumnWidths()
    {
        // The group is removed before and after the run, so the value read below can only be the
        // width set in this run.
        QSettings(QStringLiteral("TLV"), QStringLiteral("Pelmaron")).remove(QStringLiteral("DBGridUsers"));
        AppFixture app;
        QVERIFY(started(app));
        app.signInAdmin();
        withAccountList(app, [&](TfrmUserConfig &list) {
            QCOMPARE(list.windowTitle(), QStringLiteral("Konfiguracja użytkowników"));
            list.DBAdvGrid2->setColumnWidth(1, 123);
        });
        // Read after withAccountList has returned, that is after the list dialog has gone. The
        // width of column 1 is expected under the key "Kod".
        QCOMPARE(QSettings(QStringLiteral("TLV"), QStringLiteral("Pelmaron")).value(QStringLiteral("DBGridUsers/Kod")).toInt(), 123);
        QSettings(QStringLiteral("TLV"), QStringLiteral("Pelmaron")).remove(QStringLiteral("DBGridUsers"));
    }

    // One row per outcome of a save. The code is trimmed before it is counted and compared, so "
    // NOWY " must end up as "NOWY".
    void addAccount_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("message"); // empty: written
        QTest::addColumn<int>("accounts");    // rows with the trimmed code afterwards

        // For the rows that name an existing code, the count is 1 because the account already
        // there stays the only one.
        QTest::newRow("new code") << "NOWY" << "tajne" << 2 << "" << 1;
        QTest::newRow("blanks around the code") << "  NOWY " << "tajne" << 3 << "" << 1;
        QTest::newRow("existing code") << "PODGLĄD" << "tajne" << 2 << duplicate << 1;
        QTest::newRow("existing code in other letter case") << "podgląd" << "tajne" << 2 << duplicate << 1;
        QTest::newRow("repeat differs") << "NOWY" << "tajnE" << 2 << mismatch << 0;
        QTest::newRow("no level") << "NOWY" << "tajne" << -1 << noLevel << 0;
    }
    void addAccount()
    {
        QFETCH(QString, code);
        QFETCH(QString, repeat);
        QFETCH(int, level);
        QFETCH(QString, message);
        QFETCH(int, accounts);
        AppFixture app;
        QVERIFY(started(app));
        app.signInAdmin();
        // The leading :: reaches the helper in the unnamed namespace; a plain call would resolve
        // to this slot, which has the same name.
        const int result =
            ::addAccount(app, {.code = code, .surname = "Nowak", .firstName = "Jan", .password = "tajne", .repeat = repeat, .level = level});
        const db::Connection &c = app.database();
        // Checked for every row, refused or not.
        QCOMPARE(userCount(c, code.trimmed()), accounts);
        if (message.isEmpty()) {
            QCOMPARE(result, 1);
            QVERIFY(app.messages.records.isEmpty());
            QCOMPARE(column(c, code.trimmed(), "user_kod").toString(), code.trimmed());
            QCOMPARE(column(c, code.trimmed(), "user_dostep").toInt(), level);
            // The stored value must differ from the typed password, so the password is never kept
            // as typed.
            QVERIFY(column(c, code.trimmed(), "user_pass").toString() != QStringLiteral("tajne"));
            // Accounts of level 3 are not signed in here. The leading blank in " tajne" is
            // expected not to matter at sign-in.
            if (level != 3)
                QVERIFY(signsIn(app, code.trimmed(), " tajne"));
        } else {
            // 0 means the editor stayed open after btnDodaj, with the message shown.
            QCOMPARE(result, 0);
            QCOMPARE(app.messages.lastText(), message);
        }
    }

    void listShowsMaskAndLevelTexts()
    {
        AppFixture app;
        QVERIFY(started(app));
        // Level 7 stands for a level the list has no text for; its "Dostęp" cell is expected
        // empty.
        StoreBuilder(app.database()).user("ODD", "x", 7);
        app.signInAdmin();
        withAccountList(app, [&](TfrmUserConfig &list) {
            auto *q = static_cast<ListQuery *>(list.DBAdvGrid2->model());
            const int admin = q->findRow("Kod", "ADMIN");
            QCOMPARE(q->value(admin, "Dostęp").toString(), QStringLiteral("Administrator"));
            // The password column shows the same mask for every account rather than the stored
            // value.
            QCOMPARE(q->value(admin, "Hasło").toString(), QStringLiteral("*****"));
            QCOMPARE(q->value(q->findRow("Kod", "ODD"), "Dostęp").toString(), QString());
            QVERIFY(list.DBAdvGrid2->isColumnHidden(q->record().indexOf("Poziom")));
            // An unknown level opens with no choice: saving needs one.
            selectCode(list, "ODD");
            int result = -1;
            // On edit the level combo matches no item and the password field starts empty. Only
            // the surname is changed, so the refusal must come from the missing level.
            queueEditor([](TfrmDodaj &e) {
                QCOMPARE(e.cbDostep->currentIndex(), -1);
                QVERIFY(e.edtUserHaslo->text().isEmpty());
                e.edtNazwisko->setText("Nowak");
            }, &result);
            list.AdvGlowButton7->click();
            QCOMPARE(result, 0);
        });
        // Checked after the list has closed: the refusal was recorded while the editor stayed open
        // (result 0).
        QCOMPARE(app.messages.lastText(), noLevel);
    }

    void unchangedEditWritesNothing_data()
    {
        QTest::addColumn<QString>("repeat");
        // An empty repeat with an empty password field is no change. A repeat typed alone, with
        // the password field left empty, must not count as one either.
        QTest::newRow("no change") << "";
        QTest::newRow("only the repeat changed") << "inne";
    }
    void unchangedEditWritesNothing()
    {
        QFETCH(QString, repeat);
        AppFixture app;
        QVERIFY(started(app));
        StoreBuilder(app.database()).user("JAN", "j1", 2, "Nowak", "Jan");
        const QString stored = column(app.database(), "JAN", "user_pass").toString();
        app.signInAdmin();
        int opens = 0;
        // Counts reopenings of the account query. The counter is reset after the row is selected,
        // so only a reopening caused by the save is counted.
        QObject::connect(app.data().qUsers, &ListQuery::afterOpen, [&] { ++opens; });
        int result = -1;
        withAccountList(app, [&](TfrmUserConfig &list) {
            selectCode(list, "JAN");
            opens = 0;
            queueEditor([&](TfrmDodaj &e) {
                QCOMPARE(e.windowTitle(), QStringLiteral("Edycja uzytkownika JAN"));
                QCOMPARE(e.btnDodaj->text(), QStringLiteral("Zapisz"));
                e.AdvEdit4->setText(repeat);
            }, &result);
            list.AdvGlowButton7->click();
        });
        // Result 2, not 1, marks an edit that wrote nothing; no reopening, no message and an
        // unchanged stored hash confirm it.
        QCOMPARE(result, 2);
        QCOMPARE(opens, 0);
        QVERIFY(app.messages.records.isEmpty());
        QCOMPARE(column(app.database(), "JAN", "user_pass").toString(), stored);
        QVERIFY(signsIn(app, "JAN", "j1"));
    }

    void renameCarriesCodeIntoAuditColumns()
    {
        AppFixture app;
        QVERIFY(started(app));
        const db::Connection &c = app.database();
        StoreBuilder(c).user("JAN", "j1", 2);
        // The "INNY" rows check that the rename touches only rows holding the old code.
        writeAuditRows(c, "JAN", "INNY");
        app.signInAdmin();
        const int result = editAccount(app, "JAN", [](TfrmDodaj &e) { e.edtKod->setText("JANEK"); });
        QCOMPARE(result, 1);
        QCOMPARE(userCount(c, "JAN"), 0);
        for (const QString &col : auditColumns) {
            // In every audit column the old code must be gone, the new code must have taken its
            // single row, and the other code's row must be untouched.
            QVERIFY2(auditCount(c, col, "JAN") == 0, qPrintable(col));
            QVERIFY2(auditCount(c, col, "JANEK") == 1, qPrintable(col));
            QVERIFY2(auditCount(c, col, "INNY") == 1, qPrintable(col));
        }
        // The password was left as it was.
        QVERIFY(signsIn(app, "JANEK", "j1"));
    }

    void renameFailingHalfWayChangesNothing()
    {
        AppFixture app;
        QVERIFY(started(app));
        const db::Connection &c = app.database();
        StoreBuilder(c).user("JAN", "j1", 2);
        writeAuditRows(c, "JAN", "INNY");
        // The trigger aborts any UPDATE on dokumenty, so the rename fails partway. The checks
        // below expect no trace of it anywhere: the account keeps "JAN" and every audit column
        // still holds it once.
        c.exec("CREATE TRIGGER block_rename BEFORE UPDATE ON dokumenty BEGIN SELECT RAISE(ABORT, 'zablokowane'); END");
        app.signInAdmin();
        const int result = editAccount(app, "JAN", [](TfrmDodaj &e) { e.edtKod->setText("JANEK"); });
        QCOMPARE(result, 0);
        QCOMPARE(app.messages.records.size(), 1);
        QCOMPARE(app.messages.records.first().kind, MsgKind::StandardError);
        // The reported error carries the trigger's own text.
        QVERIFY(app.messages.lastText().contains("zablokowane"));
        QCOMPARE(userCount(c, "JAN"), 1);
        QCOMPARE(userCount(c, "JANEK"), 0);
        for (const QString &col : auditColumns)
            QVERIFY2(auditCount(c, col, "JAN") == 1, qPrintable(col));
    }

    void renameToAnotherAccountsCodeRefused_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("other account") << "PODGLĄD" << duplicate;
        QTest::newRow("other account, other case") << "Podgląd" << duplicate;
        // The account's own code retyped in another letter case is accepted and stored as typed.
        QTest::newRow("own code in other case") << "Jan" << "";
    }
    void renameToAnotherAccountsCodeRefused()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        AppFixture app;
        QVERIFY(started(app));
        StoreBuilder(app.database()).user("JAN", "j1", 2);
        app.signInAdmin();
        const int result = editAccount(app, "JAN", [&](TfrmDodaj &e) { e.edtKod->setText(code); });
        QCOMPARE(result, message.isEmpty() ? 1 : 0);
        // An empty expected text relies on lastText() being empty when nothing was shown.
        QCOMPARE(app.messages.lastText(), message);
        if (message.isEmpty())
            QCOMPARE(app.database().scalar("SELECT user_kod FROM Users WHERE user_kod = 'JAN'").toString(), code);
    }

    void editedCodeAndPasswordSignIn()
    {
        AppFixture app;
        QVERIFY(started(app));
        StoreBuilder(app.database()).user("JAN", "j1", 2);
        app.signInAdmin();
        const int result = editAccount(app, "JAN", [](TfrmDodaj &e) {
            // Blanks around the code and both password fields are expected to be dropped on save:
            // "JANEK" and "nowe" then sign in.
            e.edtKod->setText(" JANEK ");
            e.edtUserHaslo->setText(" nowe ");
            e.AdvEdit4->setText(" nowe ");
            e.cbDostep->setCurrentIndex(1);
        });
        QCOMPARE(result, 1);
        // The old password must stop working after the new one is saved.
        QVERIFY(!signsIn(app, "JANEK", "j1"));
        QVERIFY(signsIn(app, "JANEK", "nowe"));
        // Combo index 1 becomes access level 1 for the signed-in window.
        QCOMPARE(app.window().AccessLevel, 1);
    }

    void quotesStoredVerbatim()
    {
        AppFixture app;
        QVERIFY(started(app));
        app.signInAdmin();
        // Every text holds single quotes, and one holds a comment marker, so all of them must
        // reach the database as given.
        const Fields f{.code = "O'Hara", .surname = "D'Arc'", .firstName = "'; --", .password = "p'q", .repeat = "p'q", .level = 2};
        QCOMPARE(::addAccount(app, f), 1);
        const db::Connection &c = app.database();
        QCOMPARE(column(c, f.code, "user_Nazwisko").toString(), f.surname);
        QCOMPARE(column(c, f.code, "user_Imie").toString(), f.firstName);
        // The two accounts present after start plus the one just added.
        QCOMPARE(app.database().scalar("SELECT COUNT(*) FROM Users").toInt(), 3);
        QVERIFY(signsIn(app, f.code, f.password));
    }

    void firstAccount()
    {
        AppFixture app;
        QVERIFY(started(app));
        app.signInAdmin();
        // Its level combo is disabled and never written; its code and password can change.
        const int result = editAccount(app, "ADMIN", [](TfrmDodaj &e) {
            // setCurrentIndex still changes a disabled combo from code, so a stored level of 1
            // below shows that the combo's value is not written.
            QVERIFY(!e.cbDostep->isEnabled());
            QCOMPARE(e.cbDostep->currentIndex(), 1);
            e.edtKod->setText("SZEF");
            e.edtUserHaslo->setText("nowe");
            e.AdvEdit4->setText("nowe");
            e.cbDostep->setCurrentIndex(2);
        });
        QCOMPARE(result, 1);
        QCOMPARE(column(app.database(), "SZEF", "user_dostep").toInt(), 1);
        // The signed-in account was renamed: later audit values name it.
        QCOMPARE(app.window().UserCode, QStringLiteral("SZEF"));
        deleteAccount(app, "SZEF");
        // Exactly one message means the warning came with no confirmation question before it.
        QCOMPARE(app.messages.records.size(), 1);
        QCOMPARE(app.messages.records.last().text, QStringLiteral("Nie można usunąć głównego administratora."));
        QCOMPARE(app.messages.records.last().caption, QStringLiteral("Uwaga!"));
        QCOMPARE(app.messages.records.last().icon, MsgIcon::Warning);
        QCOMPARE(userCount(app.database(), "SZEF"), 1);
        QVERIFY(signsIn(app, "SZEF", "nowe"));
    }

    void deleteAccounts()
    {
        AppFixture app;
        QVERIFY(started(app));
        StoreBuilder store(app.database());
        store.user("JAN", "j1", 2);
        store.user("KOWAL", "k1", 1);
        // KOWAL has level 1, so the list can be opened without the first account.
        QVERIFY(signsIn(app, "KOWAL", "k1"));
        // No keeps the account.
        app.messages.answer(IdNo);
        deleteAccount(app, "JAN");
        QCOMPARE(app.messages.lastText(), QStringLiteral("Czy na pewno chcesz usunąć tego użytkownika?\nOperacja jest nieodwracalna."));
        QCOMPARE(app.messages.records.last().caption, QStringLiteral("Potwierdź usunięcie użytkownika"));
        QCOMPARE(userCount(app.database(), "JAN"), 1);
        app.messages.answer(IdYes);
        deleteAccount(app, "JAN");
        QCOMPARE(userCount(app.database(), "JAN"), 0);
        // The signed-in account itself.
        app.messages.answer(IdYes);
        // The signed-in account itself may be deleted once confirmed.
        deleteAccount(app, "KOWAL");
        QCOMPARE(userCount(app.database(), "KOWAL"), 0);
        // An empty `unexpected` list means every message box that appeared had an answer ready.
        QVERIFY(app.messages.unexpected.isEmpty());
    }

    void noCurrentRowDoesNothing()
    {
        AppFixture app;
        QVERIFY(started(app));
        app.signInAdmin();
        withAccountList(app, [&](TfrmUserConfig &list) {
            // With no current row, both the edit and the delete button must do nothing: no
            // message, and the two starting accounts are still there.
            list.DBAdvGrid2->setCurrentIndex(QModelIndex());
            list.AdvGlowButton7->click();
            list.AdvGlowButton8->click();
        });
        QVERIFY(app.messages.records.isEmpty());
        QCOMPARE(app.database().scalar("SELECT COUNT(*) FROM Users").toInt(), 2);
    }

    // A database whose first account is gone: the last level-1 account is kept.
    void lastAdministratorKept()
    {
        AppFixture app;
        QVERIFY(started(app));
        const db::Connection &c = app.database();
        StoreBuilder(c).user("KOWAL", "k1", 1);
        // Deleting id 1 leaves KOWAL as the only level-1 account, so the first-account rules are
        // not what protects it here.
        c.exec("DELETE FROM Users WHERE user_id = 1");
        QVERIFY(signsIn(app, "KOWAL", "k1"));
        const int result = editAccount(app, "KOWAL", [](TfrmDodaj &e) { e.cbDostep->setCurrentIndex(2); });
        QCOMPARE(result, 0);
        QCOMPARE(app.messages.lastText(), QStringLiteral("Nie można zmienić poziomu dostępu ostatniego administratora."));
        QCOMPARE(column(c, "KOWAL", "user_dostep").toInt(), 1);
        // Yes is queued in case a confirmation comes first; only the last text is checked, and it
        // must be the refusal.
        app.messages.answer(IdYes);
        deleteAccount(app, "KOWAL");
        QCOMPARE(app.messages.lastText(), QStringLiteral("Nie można usunąć głównego administratora."));
        QCOMPARE(userCount(c, "KOWAL"), 1);
    }

    void editOfAccountDeletedMeanwhileReported()
    {
        AppFixture app;
        QVERIFY(started(app));
        StoreBuilder(app.database()).user("JAN", "j1", 2);
        app.signInAdmin();
        const int result = editAccount(app, "JAN", [&](TfrmDodaj &e) {
            // The row is deleted after the editor has loaded it but before the save, so the save
            // finds no account.
            app.database().exec("DELETE FROM Users WHERE user_kod = 'JAN'");
            e.edtNazwisko->setText("Nowak");
        });
        QCOMPARE(result, 0);
        QCOMPARE(app.messages.records.last().kind, MsgKind::StandardError);
        QCOMPARE(app.messages.lastText(), UserAccounts::missingAccountText);
    }

    void onlyAdministratorsOpenTheList()
    {
        AppFixture app;
        QVERIFY(started(app));
        QVERIFY(signsIn(app, "PODGLĄD", "tersilk"));
        openKonf(app);
        // The button is hidden for this account, so its handler is called directly to show that it
        // checks rights itself.
        QVERIFY(app.window().findChild<QPushButton *>(QStringLiteral("btnUserConfig"))->isHidden());
        app.window().btnUserConfigClick();
        QCOMPARE(app.messages.lastText(), QStringLiteral("Brak uprawnień do wykonania tej operacji."));
    }

    void passwordChecks_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("focus");

        // Blanks around the old password are ignored. A new password equal to the old one once
        // blanks are dropped is refused, a repeat differing only by blanks is accepted, and blanks
        // alone count as empty.
        QTest::newRow("blanks around the old password") << " quorb  " << "nowe" << "nowe" << changed << "Zmieniono hasło" << "";
        QTest::newRow("wrong old password") << "quorbx" << "nowe" << "nowe" << "Podałeś niepoprawne aktualne hasło"
                                            << "Niepoprawne hasło" << "edtStareHaslo";
        QTest::newRow("new equal but for blanks") << "quorb" << " quorb " << " quorb " << "Nowe hasło jest takie samo jak stare. Wpisz inne hasło"
                                                  << "Takie samo hasło" << "edtNoweHaslo";
        QTest::newRow("repeat differs") << "quorb" << "nowe" << "nowa" << "Wpisz dwa razy to samo nowe hasło"
                                        << "Niezgodność haseł" << "edtNoweHaslo2";
        QTest::newRow("repeat differs by blanks only") << "quorb" << "nowe" << "nowe  " << changed << "Zmieniono hasło" << "";
        QTest::newRow("empty new password") << "quorb" << "" << "" << "Nowe hasło nie może być puste. Wpisz nowe hasło"
                                            << "Puste hasło" << "edtNoweHaslo";
        QTest::newRow("blanks for the new password") << "quorb" << "  " << "  " << "Nowe hasło nie może być puste. Wpisz nowe hasło"
                                                     << "Puste hasło" << "edtNoweHaslo";
    }
    void passwordChecks()
    {
        QFETCH(QString, old);
        QFETCH(QString, fresh);
        QFETCH(QString, repeat);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        AppFixture app;
        QVERIFY(started(app));
        app.signInAdmin();
        const int result = changePassword(app, old, fresh, repeat);
        // Each row shows exactly one message, with no icon, whether it reports a change or a
        // refusal.
        QCOMPARE(app.messages.records.size(), 1);
        QCOMPARE(app.messages.lastText(), message);
        QCOMPARE(app.messages.records.last().caption, caption);
        QCOMPARE(app.messages.records.last().icon, MsgIcon::None);
        const bool done = message == changed;
        QCOMPARE(result, done ? 1 : 0);
        // The old password keeps working exactly when no change was made. When one was, the new
        // password signs in as typed, for example "nowe".
        QCOMPARE(signsIn(app, "ADMIN", "quorb"), !done);
        if (done)
            QVERIFY(signsIn(app, "ADMIN", fresh));
    }

    // The current password is the one set last: by the user earlier in this sign-in, or by an administrator.
    void lastSetPasswordIsCurrent_data()
    {
        QTest::addColumn<bool>("byAdministrator");
        QTest::newRow("own change earlier in the sign-in") << false;
        QTest::newRow("administrator's change meanwhile") << true;
    }
    void lastSetPasswordIsCurrent()
    {
        QFETCH(bool, byAdministrator);
        AppFixture app;
        QVERIFY(started(app));
        const db::Connection &c = app.database();
        // The account id is needed for the direct write through UserAccounts.
        const int jan = StoreBuilder(c).user("JAN", "j1", 2);
        QVERIFY(signsIn(app, "JAN", "j1"));
        if (byAdministrator) {
            bool found = false;
            const QString read = UserAccounts(c).storedPassword(jan, &found);
            // The administrator's write goes straight through UserAccounts, bypassing the dialog,
            // with the value just read passed along.
            QCOMPARE(UserAccounts(c).setPassword(jan, read, "j2"), UserAccounts::Outcome::Written);
        }
        else
            QCOMPARE(changePassword(app, "j1", "j2", "j2"), 1);
        // The password used for this sign-in is refused once a newer one has been set. Only the
        // stored value counts as the current password.
        QCOMPARE(changePassword(app, "j1", "j3", "j3"), 0);
        QCOMPARE(app.messages.lastText(), QStringLiteral("Podałeś niepoprawne aktualne hasło"));
        QCOMPARE(changePassword(app, "j2", "j3", "j3"), 1);
        QVERIFY(signsIn(app, "JAN", "j3"));
    }

    // Another session of the same account changes the password while this one saves: the other
    // typed the right old password first, so this one is told the old password no longer holds.
    void otherSessionChangedItFirst()
    {
        AppFixture app;
        QVERIFY(started(app));
        const db::Connection &c = app.database();
        const int jan = StoreBuilder(c).user("JAN", "j1", 2);
        QVERIFY(signsIn(app, "JAN", "j1"));
        int result = -1;
        // This session's change runs while the other session's write is held before commit. The
        // other session wins, so only "j2" works afterwards and "j3" was never written.
        QVERIFY(otherSessionChanges(c, jan, "j2", [&] { result = changePassword(app, "j1", "j3", "j3"); }));
        QCOMPARE(result, 0);
        // The whole list of texts is compared, so exactly one message, the wrong-old-password one,
        // may appear.
        QCOMPARE(app.messages.texts(), QStringList{QStringLiteral("Podałeś niepoprawne aktualne hasło")});
        QCOMPARE(app.messages.records.last().caption, QStringLiteral("Niepoprawne hasło"));
        QVERIFY(signsIn(app, "JAN", "j2"));
        QVERIFY(!signsIn(app, "JAN", "j3"));
    }

    // A password kept in clear by an old database is hashed at sign-in; a change another session
    // makes meanwhile is not undone by it.
    void signInHashDoesNotUndoAChange()
    {
        AppFixture app;
        QVERIFY(started(app));
        const db::Connection &c = app.database();
        const int jan = StoreBuilder(c).user("JAN", "j1", 2);
        // Puts the password back in the table as plain text, the form the sign-in is expected to
        // hash.
        c.exec("UPDATE Users SET user_pass = 'j1' WHERE user_id = :id", {{":id", jan}});
        // The sign-in with the plain password happens while the other session's change is held.
        // Afterwards only "j2" may work, so the hash written at sign-in did not overwrite that
        // change.
        QVERIFY(otherSessionChanges(c, jan, "j2", [&] { QVERIFY(signsIn(app, "JAN", "j1")); }));
        QVERIFY(app.messages.records.isEmpty());
        QVERIFY(!signsIn(app, "JAN", "j1"));
        QVERIFY(signsIn(app, "JAN", "j2"));
    }

    void accountDeletedMeanwhile()
    {
        AppFixture app;
        QVERIFY(started(app));
        const db::Connection &c = app.database();
        StoreBuilder(c).user("JAN", "j1", 2);
        QVERIFY(signsIn(app, "JAN", "j1"));
        // Removed after the sign-in, so the dialog works for an account that no longer exists.
        c.exec("DELETE FROM Users WHERE user_kod = 'JAN'");
        QCOMPARE(changePassword(app, "j1", "j3", "j3"), 0);
        QCOMPARE(app.messages.records.last().kind, MsgKind::StandardError);
        // The success text must never appear, even alongside the error.
        QVERIFY(!app.messages.texts().contains(changed));
    }

    void cancelWritesNothing()
    {
        AppFixture app;
        QVERIFY(started(app));
        app.signInAdmin();
        const QString stored = column(app.database(), "ADMIN", "user_pass").toString();
        openKonf(app);
        int result = -1;
        QString title;
        DialogRunner::pushHandler([&](QDialog &d) {
            auto &dlg = static_cast<TfrmZmianaHasla &>(d);
            // The title is read inside the handler while the dialog still exists.
            title = dlg.windowTitle();
            dlg.edtStareHaslo->setText("quorb");
            dlg.edtNoweHaslo->setText("nowe");
            dlg.edtNoweHaslo2->setText("nowe");
            // sBitBtn5 closes the dialog with result 2. It must write nothing even though all
            // three fields are filled with valid values.
            dlg.sBitBtn5->click();
            result = dlg.result();
            return result;
        });
        app.click(QStringLiteral("btnZmienHaslo"));
        QCOMPARE(result, 2);
        QCOMPARE(title, QStringLiteral("Zmiana hasła"));
        QVERIFY(app.messages.records.isEmpty());
        QCOMPARE(column(app.database(), "ADMIN", "user_pass").toString(), stored);
    }
};

LOMVARA_TEST_MAIN(UserAccountsTest)
#include "tst_user_accounts.moc"
