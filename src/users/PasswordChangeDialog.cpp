/*
 * Lets the signed-in user change their own password. Zapisz runs save() through runGuarded and
 * Anuluj closes the dialog with result 2. save() reads the stored password once, checks the typed
 * current password against it, then checks the new password. The new password is written with
 * setPassword, which receives the value read so that a change made meanwhile is caught. Success
 * shows a message and closes the dialog with result 1.
 */
#include "users/PasswordChangeDialog.h"

#include "frame/DataModule.h"
#include "frame/Frame.h"
#include "frame/ScreenRouter.h"
#include "common/MessageService.h"
#include "common/PasswordHash.h"
#include "users/UserAccounts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
QLineEdit *maskedEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setEchoMode(QLineEdit::Password);
    return e;
}

void refuse(QLineEdit *focus, const QString &text, const QString &caption)
{
    // The message comes first, then focus goes back to the field at fault so it can be retyped.
    messageBox(text, caption, MsgButtons::Ok, MsgIcon::None);
    focus->setFocus();
}
} // namespace

TfrmZmianaHasla::TfrmZmianaHasla(Frame &window, QWidget *parent) : QDialog(parent), w(window)
{
    setObjectName(QStringLiteral("TfrmZmianaHasla"));
    setWindowTitle(QStringLiteral("Zmiana hasła"));
    auto *form = new QFormLayout(this);
    edtStareHaslo = maskedEdit(this, "edtStareHaslo");
    edtNoweHaslo = maskedEdit(this, "edtNoweHaslo");
    edtNoweHaslo2 = maskedEdit(this, "edtNoweHaslo2");
    form->addRow(QStringLiteral("Stare hasło"), edtStareHaslo);
    form->addRow(QStringLiteral("Nowe hasło"), edtNoweHaslo);
    form->addRow(QStringLiteral("Powtórz nowe hasło"), edtNoweHaslo2);
    sBitBtn6 = new QPushButton(QStringLiteral("Zapisz"), this);
    sBitBtn6->setObjectName(QStringLiteral("sBitBtn6"));
    sBitBtn5 = new QPushButton(QStringLiteral("Anuluj"), this);
    sBitBtn5->setObjectName(QStringLiteral("sBitBtn5"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(sBitBtn6);
    buttons->addWidget(sBitBtn5);
    form->addRow(buttons);
    connect(sBitBtn6, &QPushButton::clicked, this, [this] { sBitBtn6Click(); });
    connect(sBitBtn5, &QPushButton::clicked, this, [this] { sBitBtn5Click(); });
}

// Result 2 only closes the dialog; changeOwnPassword does not look at the result.
void TfrmZmianaHasla::sBitBtn5Click() { done(2); }

void TfrmZmianaHasla::sBitBtn6Click() { runGuarded([this] { save(); }); }

void TfrmZmianaHasla::save()
{
    const UserAccounts accounts(dm->ADConnection1);
    bool found = false;
    // This one read is later handed to setPassword, which writes only while the database still
    // holds it.
    const QString stored = accounts.storedPassword(w.session().userId, &found);
    if (!found)
        return showStandardError(UserAccounts::missingAccountText);
    auto wrongOldPassword = [this] {
        refuse(edtStareHaslo, QStringLiteral("Podałeś niepoprawne aktualne hasło"), QStringLiteral("Niepoprawne hasło"));
    };
    // The current password is checked against the database, so a change made meanwhile counts.
    if (!PasswordHash::verify(stored, edtStareHaslo->text()))
        return wrongOldPassword();
    // An account without a password would let anyone sign in with it.
    if (edtNoweHaslo->text().trimmed().isEmpty())
        return refuse(edtNoweHaslo, QStringLiteral("Nowe hasło nie może być puste. Wpisz nowe hasło"),
                      QStringLiteral("Puste hasło"));
    // The checks compare trimmed texts, so "abc " counts as the same password as "abc".
    if (edtNoweHaslo->text().trimmed() == edtStareHaslo->text().trimmed())
        return refuse(edtNoweHaslo, QStringLiteral("Nowe hasło jest takie samo jak stare. Wpisz inne hasło"),
                      QStringLiteral("Takie samo hasło"));
    if (edtNoweHaslo->text().trimmed() != edtNoweHaslo2->text().trimmed())
        return refuse(edtNoweHaslo2, QStringLiteral("Wpisz dwa razy to samo nowe hasło"),
                      QStringLiteral("Niezgodność haseł"));
    // Changed means another session wrote a new password after the read above, so the same message
    // as a wrong current password is shown.
    switch (accounts.setPassword(w.session().userId, stored, edtNoweHaslo->text())) {
    case UserAccounts::Outcome::Written: break;
    // Another session of the account changed it since it was read: the old password typed no longer holds.
    case UserAccounts::Outcome::Changed: return wrongOldPassword();
    // Missing, and any other outcome, is reported as the account being gone.
    default: return showStandardError(UserAccounts::missingAccountText);
    }
    messageBox(QStringLiteral("Hasło zostało zmienione"), QStringLiteral("Zmieniono hasło"), MsgButtons::Ok,
               MsgIcon::None);
    done(1);
}

void changeOwnPassword(Frame &window)
{
    // The dialog lives on the stack, with the window's widget as its parent, and exec returns when
    // it closes.
    TfrmZmianaHasla dialog(window, window.widget());
    DialogRunner::exec(dialog);
}
