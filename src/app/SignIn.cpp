// Sign-in, sign-out and the screens of each access level.
#include "frame/DataModule.h"
#include "app/MainWindow.h"
#include "frame/Screen.h"
#include "common/KeyRelease.h"
#include "common/MessageService.h"
#include "documents/LendingScreen.h"
#include "users/UserAccounts.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

void TTMSForm3::LoadUserList()
{
    setStatusPanel(1, QStringLiteral(" Pobieranie listy użytkowników ..."));
    // Shown while the list is read (a remote server may take a moment).
    statusPanel1->repaint();
    cbUzytkownicy->clear();
    // Only the codes: passwords never leave the database for the list.
    cbUzytkownicy->addItems(UserAccounts(dm->ADQuery1.connection()).codes());
    cbUzytkownicy->setCurrentIndex(-1);
    setStatusPanel(1, QStringLiteral(" Zakończono pobieranie listy użytkowników ..."));
}

void TTMSForm3::LogZalogujClick()
{
    tbLogowanie->hide();
    LogZaloguj->hide();
    LoadUserList();
    CenterPanels();
    pnLogowanie->show();
    cbUzytkownicy->setCurrentIndex(-1);
    setTitle(QStringLiteral("Logowanie"));
    focusSignIn();
}

void TTMSForm3::SignIn()
{
    const QString code = cbUzytkownicy->currentText();
    const QString password = edtHaslo->text();
    const SignInMatch match = findSignInAccount(dm->ADConnection1, code, password);
    // Two accounts with the same code and password: no one is signed in.
    if (match.matches > 1)
        return;
    const int level = match.matches == 1 ? signInLevel(match.level) : -1;
    if (level < 0) {
        setStatusPanel(1, QStringLiteral(" Nie można zalogować użytkownika ") + code);
        setStatusPanel(0, QStringLiteral(" Połączono | Niezalogowano : ") + code);
        return;
    }
    // Hashed only where the password read is still stored: a change made meanwhile stands.
    if (match.storedPlain)
        UserAccounts(dm->ADConnection1).setPassword(match.userId, match.stored, password);
    UserCode = code;
    UserId = match.userId;
    m_signedIn = true;

    if (level == alSimplifiedLending) {
        tbInformacje->hide();
        tbLogowanie->show();
        LogWyloguj->show();
        m_router->screens.lending->open();
        // The level-3 user reaches "Wyloguj" on the sign-in page shown without its tab.
        showRibbonPageWithoutTab(pgLogowanie);
        setTitle(QStringLiteral("Moduł uproszczonej Lomvary"));
        // The status bar names who works at the lending screen, as at the other levels.
        setStatusPanel(1, QStringLiteral(" Zalogowano użytkownika ") + UserCode);
        showSignInState();
        return;
    }

    for (QWidget *adminOnly : {static_cast<QWidget *>(btnKonfSQL), static_cast<QWidget *>(btnKonfSQLERP)})
        adminOnly->setVisible(level == alAdministrator);
    AccessLevel = level;
    for (Screen *screen : m_router->registered())
        screen->signedIn();
    m_signedInForWork = true;
    setStatusPanel(1, QStringLiteral(" Zalogowano użytkownika ") + UserCode);
    showSignInState();
    cbUzytkownicy->setEnabled(false);
    edtHaslo->setEnabled(false);
    btnZaloguj->setEnabled(false);
    pnLogowanie->hide();
    for (QWidget *page : {pgTowary, pgDokumenty, pgPracownicy, pgAnalizy, pgKonf})
        setRibbonTabVisible(page, true);
    tbInformacje->show();
    tbLogowanie->show();
    LogWyloguj->show();
    m_router->reset();
    setTitle(QStringLiteral("Okno główne"));
}

void TTMSForm3::btnZalogujClick()
{
    // The typed password never stays in the edit, whatever the outcome.
    struct ClearPassword {
        QLineEdit *edit;
        ~ClearPassword() { edit->clear(); }
    } clear{edtHaslo};
    SignIn();
}

void TTMSForm3::edtHasloKeyUp(int key)
{
    if (key == 13)
        btnZalogujClick();
}

void TTMSForm3::cbUzytkownicyChange() { edtHaslo->clear(); }

void TTMSForm3::LogWylogujClick()
{
    AccessLevel = alArchived;
    m_signedInForWork = false;
    m_signedIn = false;
    showSignInState();
    for (QWidget *page : {pgTowary, pgDokumenty, pgAnalizy, pgKonf, pgPracownicy})
        setRibbonTabVisible(page, false);
    cbUzytkownicy->setEnabled(true);
    edtHaslo->setEnabled(true);
    btnZaloguj->setEnabled(true);
    pnLogowanie->show();
    LogWyloguj->hide();
    tbLogowanie->hide();
    LoadUserList();
    CenterPanels();
    if (m_router->screens.lending->onScreen()) {
        setRibbonTabVisible(pgLogowanie, true);
        tbInformacje->show();
    }
    // Every screen closes; no document stays open behind the sign-in panel.
    m_router->reset();
    showSheet(TabSheet1);
    setTitle(QStringLiteral("Logowanie"));
    focusSignIn();
}

void TTMSForm3::renameSignedInUser(const QString &code)
{
    UserCode = code;
    showSignInState();
}

void TTMSForm3::showSignInState()
{
    const QString connection =
        dm->ADConnection1.isOpen() ? QStringLiteral(" Połączono") : QStringLiteral(" Brak połączenia");
    setStatusPanel(0, connection + (m_signedIn ? QStringLiteral(" | Zalogowano : ") + UserCode
                                               : QStringLiteral(" | Niezalogowano")));
}

void TTMSForm3::focusSignIn()
{
    // The user list first; once a user is chosen, the password.
    if (cbUzytkownicy->currentIndex() < 0)
        cbUzytkownicy->setFocus(Qt::OtherFocusReason);
    else
        edtHaslo->setFocus(Qt::OtherFocusReason);
}

void TTMSForm3::buildSignIn()
{
    connect(LogZaloguj, &QAbstractButton::clicked, this, guarded([this] { LogZalogujClick(); }));
    connect(LogWyloguj, &QAbstractButton::clicked, this, guarded([this] { LogWylogujClick(); }));
    connect(btnZaloguj, &QAbstractButton::clicked, this, guarded([this] { btnZalogujClick(); }));
    connect(cbUzytkownicy, &QComboBox::currentIndexChanged, this, guarded([this] { cbUzytkownicyChange(); }));
    // Enter released in the password edit signs in; the release of the Enter that closed the
    // failure box is not a new attempt. Enter in the user list, once a user is chosen, goes on to
    // the password.
    auto *keys = new KeyRelease(edtHaslo, [this](QObject *control, QKeyEvent *e) {
        if (!isEnterKey(e->key()))
            return false;
        if (control == cbUzytkownicy) {
            focusSignIn();
            return true;
        }
        runGuarded([this] { edtHasloKeyUp(13); });
        return true;
    });
    keys->watch({edtHaslo, cbUzytkownicy});
}
