// Sign-in through the sign-in panel, the screens of each access level, sign-out and
// the stored passwords.
#include "TestBase.h"

#include "common/PasswordHash.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

namespace {
// Adds one Users row with the code, the stored password exactly as given (hashed or plain) and the
// level. The values are bound as named parameters, so quotes and SQL text inside them go in as
// data.
void addAccount(const db::Connection &c, const QString &code, const QString &storedPassword, const QVariant &level)
{
    c.exec("INSERT INTO Users (user_kod, user_pass, user_dostep) VALUES (:kod, :pass, :dostep)",
           {{":kod", code}, {":pass", storedPassword}, {":dostep", level}});
}

// Counts how many of the ribbon's five work pages are visible; the sign-in page is not one of
// them.
int visibleWorkTabs(const TTMSForm3 &w)
{
    int n = 0;
    for (QWidget *page : {w.pgTowary, w.pgDokumenty, w.pgPracownicy, w.pgAnalizy, w.pgKonf})
        n += w.ribbonTabVisible(page) ? 1 : 0;
    return n;
}
// True only when all five are shown. A partial set fails both this check and noWorkTab.
bool workTabsVisible(const TTMSForm3 &w) { return visibleWorkTabs(w) == 5; }
bool noWorkTab(const TTMSForm3 &w) { return visibleWorkTabs(w) == 0; }

// True only when all three administrator buttons are shown. adminButtonsHidden needs all three
// hidden, so a mixed state fails both checks.
bool adminButtonsShown(const TTMSForm3 &w)
{
    return !w.findChild<QPushButton *>(QStringLiteral("btnUserConfig"))->isHidden() && !w.findChild<QPushButton *>(QStringLiteral("btnKonfSQL"))->isHidden() && !w.findChild<QPushButton *>(QStringLiteral("btnKonfSQLERP"))->isHidden();
}

bool adminButtonsHidden(const TTMSForm3 &w)
{
    return w.findChild<QPushButton *>(QStringLiteral("btnUserConfig"))->isHidden() && w.findChild<QPushButton *>(QStringLiteral("btnKonfSQL"))->isHidden() && w.findChild<QPushButton *>(QStringLiteral("btnKonfSQLERP"))->isHidden();
}

// Opens the sign-in panel and fills it for ADMIN without pressing "Zaloguj".
TTMSForm3 &fillAdminSignIn(AppFixture &app)
{
    // Pressing the ribbon's "Zaloguj" opens the panel and fills the user list, which is why the
    // choice below can find ADMIN.
    app.click("LogZaloguj");
    TTMSForm3 &w = app.window();
    // Chooses the entry by its text, not by its position.
    w.findChild<QComboBox *>(QStringLiteral("cbUzytkownicy"))->setCurrentIndex(w.findChild<QComboBox *>(QStringLiteral("cbUzytkownicy"))->findText("ADMIN"));
    w.findChild<QLineEdit *>(QStringLiteral("edtHaslo"))->setText("quorb");
    return w;
}

// A user code that would close a quoted literal and add a condition if it were pasted into the
// query text. Sign-in must treat it as a plain code.
const QString injection = QStringLiteral("x')) OR user_kod='ADMIN' --");
} // namespace

class SignInTest : public QObject {
    Q_OBJECT
private slots:
    void adminSignsInAtLevelOne()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        // Level 1 is the level that gets every work tab and all three administrator buttons.
        QCOMPARE(w.AccessLevel, 1);
        QCOMPARE(w.UserCode, QStringLiteral("ADMIN"));
        QVERIFY(workTabsVisible(w));
        QVERIFY(adminButtonsShown(w));
        QCOMPARE(w.statusPanel(1), QStringLiteral(" Zalogowano użytkownika ADMIN"));
        QCOMPARE(w.statusPanel(0), QStringLiteral(" Połączono | Zalogowano : ADMIN"));
        QVERIFY(w.findChild<QFrame *>(QStringLiteral("pnLogowanie"))->isHidden());
        // After a successful sign-in the panel's controls are disabled and the password edit is
        // emptied.
        QVERIFY(!w.findChild<QComboBox *>(QStringLiteral("cbUzytkownicy"))->isEnabled() && !w.findChild<QLineEdit *>(QStringLiteral("edtHaslo"))->isEnabled() && !w.findChild<QPushButton *>(QStringLiteral("btnZaloguj"))->isEnabled());
        QVERIFY(w.findChild<QLineEdit *>(QStringLiteral("edtHaslo"))->text().isEmpty());
        QVERIFY(!w.findChild<QFrame *>(QStringLiteral("tbInformacje"))->isHidden() && !w.findChild<QFrame *>(QStringLiteral("tbLogowanie"))->isHidden() && !w.findChild<QToolButton *>(QStringLiteral("LogWyloguj"))->isHidden());
        QCOMPARE(w.ScreenMode, 0);
        QCOMPARE(w.title(), QStringLiteral("Okno główne"));
        // A successful sign-in shows no message box.
        QVERIFY(app.messages.records.isEmpty());
    }

    void userListHoldsCodesOnly()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        app.click("LogZaloguj");
        TTMSForm3 &w = app.window();
        // The list holds only the two account codes, in this order, with no other text.
        QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("cbUzytkownicy"))->count(), 2);
        QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("cbUzytkownicy"))->itemText(0), QStringLiteral("ADMIN"));
        QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("cbUzytkownicy"))->itemText(1), QStringLiteral("PODGLĄD"));
        // Nothing is chosen at first.
        QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("cbUzytkownicy"))->currentIndex(), -1);
        QVERIFY(!w.findChild<QFrame *>(QStringLiteral("pnLogowanie"))->isHidden());
        QStringList panelTexts;
        // Gathers the panel's labels in the order findChildren returns them.
        for (const QLabel *label : w.findChild<QFrame *>(QStringLiteral("pnLogowanie"))->findChildren<QLabel *>())
            panelTexts << label->text();
        QCOMPARE(panelTexts, (QStringList{QStringLiteral("Logowanie do programu \"Lomvara by TLV\""),
                                          QStringLiteral("Użytkownik"), QStringLiteral("Hasło")}));
        // While the panel is open, the ribbon's sign-in group and button are hidden.
        QVERIFY(w.findChild<QFrame *>(QStringLiteral("tbLogowanie"))->isHidden() && w.findChild<QToolButton *>(QStringLiteral("LogZaloguj"))->isHidden());
        QCOMPARE(w.title(), QStringLiteral("Logowanie"));
        QCOMPARE(w.statusPanel(1), QStringLiteral(" Zakończono pobieranie listy użytkowników ..."));
        // Choosing another user empties the password.
        w.findChild<QLineEdit *>(QStringLiteral("edtHaslo"))->setText("abc");
        // The edit masks each character: three typed, three asterisks shown.
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("edtHaslo"))->displayText(), QStringLiteral("***"));
        // Choosing another entry clears the password, so it is never sent for a different user.
        w.findChild<QComboBox *>(QStringLiteral("cbUzytkownicy"))->setCurrentIndex(1);
        QVERIFY(w.findChild<QLineEdit *>(QStringLiteral("edtHaslo"))->text().isEmpty());
    }

    // Account (code, stored password, level), typed code and password → outcome.
    void signInOutcomes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QVariant>("level");
        QTest::addColumn<QString>("typedCode");
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<int>("signedInLevel"); // -1 refused

        // An empty password column means the row uses an account already in the database.
        // Otherwise the test adds an account with that password hashed and that level.
        const QVariant none;
        QTest::newRow("right password") << "ADMIN" << "" << none << "ADMIN" << "quorb" << 1;
        QTest::newRow("wrong password") << "ADMIN" << "" << none << "ADMIN" << "quorb2" << -1;
        // Letter case counts in passwords, while blanks around them (next row) are ignored.
        QTest::newRow("other letter case") << "ADMIN" << "" << none << "ADMIN" << "QUORB" << -1;
        QTest::newRow("blanks around the password") << "ADMIN" << "" << none << "ADMIN" << "  quorb  " << 1;
        QTest::newRow("viewer") << "PODGLĄD" << "" << none << "PODGLĄD" << "tersilk" << 2;
        QTest::newRow("no user chosen") << "ADMIN" << "" << none << "" << "quorb" << -1;
        // A quote in a password must be stored and checked as data.
        QTest::newRow("quote in password") << "JAN" << "o'neil" << QVariant(2) << "JAN" << "o'neil" << 2;
        // The typed password is not this account's, so only a query whose text the code had
        // changed could accept it.
        QTest::newRow("code that would change SQL")
            << injection << "abc" << QVariant(2) << injection << "quorb" << -1;
        // Levels 0, 2 and 3 are accepted; 7, -1 and a NULL level are refused.
        QTest::newRow("level 0") << "ARCH" << "a" << QVariant(0) << "ARCH" << "a" << 0;
        QTest::newRow("level 2") << "USER" << "u" << QVariant(2) << "USER" << "u" << 2;
        QTest::newRow("level 3") << "LEND" << "l" << QVariant(3) << "LEND" << "l" << 3;
        QTest::newRow("unknown level") << "ODD" << "o" << QVariant(7) << "ODD" << "o" << -1;
        QTest::newRow("negative level") << "NEG" << "n" << QVariant(-1) << "NEG" << "n" << -1;
        // A null int variant, which goes into the database as NULL.
        QTest::newRow("no level") << "NUL" << "n" << QVariant(QMetaType::fromType<int>()) << "NUL" << "n" << -1;
    }
    void signInOutcomes()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QVariant, level);
        QFETCH(QString, typedCode);
        QFETCH(QString, typedPassword);
        QFETCH(int, signedInLevel);

        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        // Only rows with their own password add an account, and the hash is what gets stored.
        if (!password.isEmpty())
            addAccount(app.database(), code, PasswordHash::hash(password), level);
        app.signIn(typedCode, typedPassword);
        TTMSForm3 &w = app.window();
        // No row, refused or not, may show a message box; a refusal is reported in the status bar.
        QVERIFY2(app.messages.records.isEmpty(), qPrintable(app.messages.texts().join('|')));
        // The password edit is emptied after every attempt.
        QVERIFY(w.findChild<QLineEdit *>(QStringLiteral("edtHaslo"))->text().isEmpty());

        // On refusal the level stays 0 and no code is kept, the panel stays on the sign-in page,
        // and both status panels name the typed code.
        if (signedInLevel < 0) {
            QCOMPARE(w.AccessLevel, 0);
            QVERIFY(w.UserCode.isEmpty());
            QVERIFY(noWorkTab(w));
            QVERIFY(!w.findChild<QFrame *>(QStringLiteral("pnLogowanie"))->isHidden());
            QVERIFY(w.findChild<QPushButton *>(QStringLiteral("btnZaloguj"))->isEnabled());
            QCOMPARE(w.findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->currentWidget(), w.findChild<QWidget *>(QStringLiteral("TabSheet1")));
            QCOMPARE(w.statusPanel(1), QStringLiteral(" Nie można zalogować użytkownika ") + typedCode);
            QCOMPARE(w.statusPanel(0), QStringLiteral(" Połączono | Niezalogowano : ") + typedCode);
            return;
        }
        QCOMPARE(w.UserCode, typedCode);
        // Level 3 opens the simplified lending screen instead of the work tabs. AccessLevel stays
        // 0 there, and the employee list query is open.
        if (signedInLevel == 3) {
            QCOMPARE(w.findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->currentWidget(), w.findChild<QWidget *>(QStringLiteral("TabSheet25")));
            QCOMPARE(w.title(), QStringLiteral("Moduł uproszczonej Lomvary"));
            QCOMPARE(w.AccessLevel, 0);
            QVERIFY(!w.ribbonTabVisible(w.pgLogowanie));
            QVERIFY(noWorkTab(w));
            QVERIFY(w.findChild<QFrame *>(QStringLiteral("tbInformacje"))->isHidden());
            QVERIFY(!w.findChild<QToolButton *>(QStringLiteral("LogWyloguj"))->isHidden());
            QVERIFY(app.data().Qprac->isOpen());
            QCOMPARE(w.statusPanel(1), QStringLiteral(" Zalogowano użytkownika ") + typedCode);
            QCOMPARE(w.statusPanel(0), QStringLiteral(" Połączono | Zalogowano : ") + typedCode);
            return;
        }
        // Levels 0, 1 and 2 share the work tabs; only level 1 sees the administrator buttons.
        QCOMPARE(w.AccessLevel, signedInLevel);
        QVERIFY(workTabsVisible(w));
        QVERIFY(w.findChild<QFrame *>(QStringLiteral("pnLogowanie"))->isHidden());
        if (signedInLevel == 1)
            QVERIFY(adminButtonsShown(w));
        else
            QVERIFY(adminButtonsHidden(w));
        // The rights check refuses only level 0.
        QCOMPARE(w.checkRights(), signedInLevel != 0);
        // At level 0, checkRights shows exactly one warning box with an OK button.
        if (signedInLevel == 0) {
            QCOMPARE(app.messages.records.size(), 1);
            const MessageRecord &m = app.messages.records.first();
            QCOMPARE(m.text, QStringLiteral("Brak uprawnień do wykonania tej operacji."));
            QCOMPARE(m.caption, QStringLiteral("Brak uprawnień."));
            QCOMPARE(m.buttons, MsgButtons::Ok);
            QCOMPARE(m.icon, MsgIcon::Warning);
        }
    }

    void twoMatchingAccountsSignNobodyIn()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        // A second ADMIN row with the same password makes two accounts match.
        addAccount(app.database(), "ADMIN", PasswordHash::hash("quorb"), 2);
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        // With two matches nobody is signed in, and unlike a plain refusal the status bar keeps
        // the list message.
        QCOMPARE(w.AccessLevel, 0);
        QVERIFY(w.UserCode.isEmpty());
        QVERIFY(noWorkTab(w));
        QCOMPARE(w.statusPanel(1), QStringLiteral(" Zakończono pobieranie listy użytkowników ..."));
        QVERIFY(w.findChild<QLineEdit *>(QStringLiteral("edtHaslo"))->text().isEmpty());
    }

    void plainPasswordIsAcceptedOnceThenStoredHashed()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        const db::Connection &c = app.database();
        addAccount(c, "STARY", "haslo   ", 2); // an old database padded its values
        // The stored value has trailing blanks and the typed one has none, yet they still match.
        app.signIn("STARY", "haslo");
        TTMSForm3 &w = app.window();
        QCOMPARE(w.AccessLevel, 2);
        // After that sign-in, the plain value has been replaced by a hash of the password.
        const QString stored = c.scalar("SELECT user_pass FROM Users WHERE user_kod = 'STARY'").toString();
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::verify(stored, "haslo"));
        app.click("LogWyloguj");
        // The second sign-in is checked against the hash.
        app.signIn("STARY", "haslo");
        QCOMPARE(w.AccessLevel, 2);
        app.click("LogWyloguj");
        // A wrong password is refused against the hash as well.
        app.signIn("STARY", "zle");
        QCOMPARE(w.AccessLevel, 0);
    }

    void signOutRestoresSignInPanel()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        app.signInAdmin();
        TTMSForm3 &w = app.window();
        // Kept so it can be compared with the status after sign-out.
        const QString status0 = w.statusPanel(0);
        app.click("LogWyloguj");
        QCOMPARE(w.AccessLevel, 0);
        QVERIFY(noWorkTab(w));
        QVERIFY(!w.findChild<QFrame *>(QStringLiteral("pnLogowanie"))->isHidden());
        QVERIFY(w.findChild<QComboBox *>(QStringLiteral("cbUzytkownicy"))->isEnabled() && w.findChild<QLineEdit *>(QStringLiteral("edtHaslo"))->isEnabled() && w.findChild<QPushButton *>(QStringLiteral("btnZaloguj"))->isEnabled());
        QVERIFY(w.findChild<QToolButton *>(QStringLiteral("LogWyloguj"))->isHidden() && w.findChild<QFrame *>(QStringLiteral("tbLogowanie"))->isHidden());
        QCOMPARE(w.findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->currentWidget(), w.findChild<QWidget *>(QStringLiteral("TabSheet1")));
        QCOMPARE(w.title(), QStringLiteral("Logowanie"));
        // Signing out leaves UserCode as it was; the status bar, not this field, shows that nobody
        // is signed in.
        QCOMPARE(w.UserCode, QStringLiteral("ADMIN"));
        QCOMPARE(status0, QStringLiteral(" Połączono | Zalogowano : ADMIN"));
        QCOMPARE(w.statusPanel(0), QStringLiteral(" Połączono | Niezalogowano"));
        // The list is filled again on sign-out without duplicating its entries.
        QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("cbUzytkownicy"))->count(), 2);

        // A level-2 user then sees no administrator buttons; the next administrator does.
        app.signIn("PODGLĄD", "tersilk");
        QCOMPARE(w.AccessLevel, 2);
        // Buttons hidden by a level-2 sign-in come back for the next administrator, so each
        // sign-in sets them anew.
        QVERIFY(adminButtonsHidden(w));
        app.click("LogWyloguj");
        app.signInAdmin();
        QVERIFY(adminButtonsShown(w));
    }

    void lendingSignOutBringsBackSignInPage()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        addAccount(app.database(), "LEND", PasswordHash::hash("l"), 3);
        // Two employees, the second one archived.
        app.database().exec("INSERT INTO pracownicy (prc_kod, prc_Imie, prc_nazwisko, prc_Archiwum)"
                            " VALUES ('P1', 'Jan', 'Kowalski', 0), ('P2', 'Ewa', 'Nowak', 1)");
        TTMSForm3 &w = app.window();
        app.signIn("LEND", "l");
        ListQuery &prac = *app.data().Qprac;
        // Two rows, among them "Kowalski Jan" (surname, then first name) and a row whose prc_id is
        // 0.
        QCOMPARE(prac.rowCount(), 2);
        QCOMPARE(prac.findRow("Pracownik", QStringLiteral("Kowalski Jan")) >= 0, true);
        QCOMPARE(prac.findRow("prc_id", 0) >= 0, true);
        // No ribbon tab, but the ribbon's "Wyloguj" is on screen.
        QVERIFY(!w.ribbonTabVisible(w.pgLogowanie));
        QVERIFY(w.findChild<QToolButton *>(QStringLiteral("LogWyloguj"))->isVisible());
        QVERIFY(!w.findChild<QFrame *>(QStringLiteral("tbInformacje"))->isVisible());
        QVERIFY(w.findChild<QWidget *>(QStringLiteral("TabSheet25"))->isVisible());
        // A real mouse click on the ribbon's button rather than the fixture's click helper.
        QTest::mouseClick(w.findChild<QToolButton *>(QStringLiteral("LogWyloguj")), Qt::LeftButton);
        // Signing out restores the sign-in tab, the information group and the sign-in page, and
        // takes "Wyloguj" off the screen.
        QVERIFY(w.ribbonTabVisible(w.pgLogowanie));
        QVERIFY(!w.findChild<QFrame *>(QStringLiteral("tbInformacje"))->isHidden());
        QCOMPARE(w.findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->currentWidget(), w.findChild<QWidget *>(QStringLiteral("TabSheet1")));
        QVERIFY(w.findChild<QFrame *>(QStringLiteral("pnLogowanie"))->isVisible());
        QVERIFY(!w.findChild<QToolButton *>(QStringLiteral("LogWyloguj"))->isVisible());
    }

    // Whoever signed in before, the status bar names the user signed in now, at the lending screen
    // too, and nobody once they signed out (by the ribbon or by the lending screen's "Wyloguj").
    void statusBarNamesWhoIsSignedIn()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        addAccount(app.database(), "LEND", PasswordHash::hash("l"), 3);
        TTMSForm3 &w = app.window();
        app.signInAdmin();
        QCOMPARE(w.statusPanel(0), QStringLiteral(" Połączono | Zalogowano : ADMIN"));
        app.signOut();
        // After sign-out the status names no code at all.
        QCOMPARE(w.statusPanel(0), QStringLiteral(" Połączono | Niezalogowano"));
        app.signIn("LEND", "l");
        QCOMPARE(w.findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->currentWidget(),
                 w.findChild<QWidget *>(QStringLiteral("TabSheet25")));
        QCOMPARE(w.statusPanel(0), QStringLiteral(" Połączono | Zalogowano : LEND"));
        QCOMPARE(w.statusPanel(1), QStringLiteral(" Zalogowano użytkownika LEND"));
        // The lending screen's own sign-out button must clear the status just as the ribbon's
        // does.
        app.click("sBitBtn18");
        QCOMPARE(w.statusPanel(0), QStringLiteral(" Połączono | Niezalogowano"));
        app.signIn("PODGLĄD", "tersilk");
        QCOMPARE(w.statusPanel(0), QStringLiteral(" Połączono | Zalogowano : PODGLĄD"));
        // None of these steps shows a message box.
        QVERIFY(app.messages.records.isEmpty());
    }

    // With the keyboard alone: the sign-in panel takes the focus to the user list (after the
    // ribbon's "Zaloguj" and after each sign-out, also the lending screen's), Enter on a chosen
    // user goes on to the password, Enter there signs in.
    void focusGoesWhereTheNextKeyBelongs()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        addAccount(app.database(), "LEND", PasswordHash::hash("l"), 3);
        TTMSForm3 &w = app.window();
        // Makes the window active so that QApplication::focusWidget reports its focus.
        QApplication::setActiveWindow(&w);
        auto *users = w.findChild<QComboBox *>(QStringLiteral("cbUzytkownicy"));
        auto *password = w.findChild<QLineEdit *>(QStringLiteral("edtHaslo"));
        // Signs in with keys alone. It expects the focus in the user list with nothing chosen, as
        // opening the panel or signing out leaves it.
        auto signInByKeys = [&](const QString &code, const QString &typed) {
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(users));
            QCOMPARE(users->currentIndex(), -1);
            // Enter before a user is chosen stays in the list.
            QTest::keyClick(users, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(users));
            // Steps down one entry per key until the code is current or the list ends; the
            // comparison after the loop fails if the code is absent.
            while (users->currentText() != code && users->currentIndex() + 1 < users->count())
                QTest::keyClick(users, Qt::Key_Down);
            QCOMPARE(users->currentText(), code);
            // Enter on a chosen user moves the focus to the password edit.
            QTest::keyClick(users, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(password));
            QTest::keyClicks(password, typed);
            QTest::keyClick(password, Qt::Key_Return);
        };

        auto *signIn = w.findChild<QToolButton *>(QStringLiteral("LogZaloguj"));
        // At the start the focus is on the ribbon's "Zaloguj", and Space presses it.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(signIn));
        QTest::keyClick(signIn, Qt::Key_Space);
        signInByKeys(QStringLiteral("LEND"), QStringLiteral("l"));
        QCOMPARE(w.UserCode, QStringLiteral("LEND"));
        // After the lending screen's sign-out the focus must again be in the user list, which the
        // lambda checks first.
        app.click("sBitBtn18");
        signInByKeys(QStringLiteral("ADMIN"), QStringLiteral("quorb"));
        QCOMPARE(w.AccessLevel, 1);
        app.signOut();
        // The ribbon's sign-out also leaves the focus in the user list.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(users));
        QVERIFY(app.messages.records.isEmpty());
    }

    void lendingEmployeeListFailureIsReportedAndSignInGoesOn()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        addAccount(app.database(), "LEND", PasswordHash::hash("l"), 3);
        // Dropping the employees table makes the lending screen's list query fail.
        app.database().exec("DROP TABLE pracownicy");
        app.signIn("LEND", "l");
        TTMSForm3 &w = app.window();
        // Exactly one simple message, its text starting with the fixed prefix followed by the
        // error.
        QCOMPARE(app.messages.records.size(), 1);
        QCOMPARE(app.messages.records.first().kind, MsgKind::Simple);
        QVERIFY2(app.messages.lastText().startsWith(QStringLiteral("Błąd listy pracowników (moduł uproszczony) : ")),
                 qPrintable(app.messages.lastText()));
        // The sign-in still completes: the lending screen is shown and the sign-in tab is hidden.
        QCOMPARE(w.findChild<QStackedWidget *>(QStringLiteral("PageControl1"))->currentWidget(), w.findChild<QWidget *>(QStringLiteral("TabSheet25")));
        QCOMPARE(w.title(), QStringLiteral("Moduł uproszczonej Lomvary"));
        QVERIFY(!w.ribbonTabVisible(w.pgLogowanie));
    }

    void failingStatementShowsStandardErrorAndChangesNothing()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        // The panel is filled before the table is renamed, because filling it reads the user list.
        TTMSForm3 &w = fillAdminSignIn(app);
        // Renaming Users makes the sign-in statement fail.
        app.database().exec("ALTER TABLE Users RENAME TO UsersOld");
        app.click("btnZaloguj");
        QCOMPARE(app.messages.records.size(), 1);
        // The failure shows the standard error box once; the state stays signed out and the
        // password is emptied.
        QCOMPARE(app.messages.records.first().kind, MsgKind::StandardError);
        QCOMPARE(w.AccessLevel, 0);
        QVERIFY(noWorkTab(w));
        QVERIFY(w.findChild<QLineEdit *>(QStringLiteral("edtHaslo"))->text().isEmpty());
    }

    void enterReleasedInPasswordSignsIn()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        TTMSForm3 &w = fillAdminSignIn(app);
        // A key other than Enter in the password edit only types.
        QTest::keyClick(w.findChild<QLineEdit *>(QStringLiteral("edtHaslo")), Qt::Key_A);
        QCOMPARE(w.AccessLevel, 0);
        w.findChild<QLineEdit *>(QStringLiteral("edtHaslo"))->setText("quorb");
        // keyClick sends both the press and the release; the sign-in follows and empties the
        // password.
        QTest::keyClick(w.findChild<QLineEdit *>(QStringLiteral("edtHaslo")), Qt::Key_Return);
        QCOMPARE(w.AccessLevel, 1);
        QVERIFY(w.findChild<QLineEdit *>(QStringLiteral("edtHaslo"))->text().isEmpty());
    }

    // The Enter that closes the error box is pressed in the box: its release in the password
    // edit is not a second attempt (which would show the box again, and again).
    void enterReleasedAfterTheErrorBoxDoesNothing()
    {
        AppFixture app;
        app.writeEmbeddedSettings();
        QVERIFY(app.start());
        TTMSForm3 &w = fillAdminSignIn(app);
        app.database().exec("ALTER TABLE Users RENAME TO UsersOld");
        // This first Enter fails and shows one error box.
        QTest::keyClick(w.findChild<QLineEdit *>(QStringLiteral("edtHaslo")), Qt::Key_Return);
        QCOMPARE(app.messages.records.size(), 1);
        // A lone release of Enter, like the one left over after closing the box, must not start
        // another attempt, so the count stays at 1.
        QTest::keyRelease(w.findChild<QLineEdit *>(QStringLiteral("edtHaslo")), Qt::Key_Return);
        QCOMPARE(app.messages.records.size(), 1);
        QCOMPARE(w.AccessLevel, 0);
    }
};

LOMVARA_TEST_MAIN(SignInTest)
#include "tst_signin.moc"
