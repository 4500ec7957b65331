#pragma once

#include <QString>
#include <QVariant>

class TTMSForm3;
namespace db {
class Connection;
}

// Accounts whose code is the typed code (blanks around it removed) and whose stored
// password matches the typed one.
struct SignInMatch {
    int matches = 0;
    int userId = 0;
    QVariant level;           // user_dostep of the one match
    bool storedPlain = false; // the one match keeps its password in clear (an old database)
    QString stored;           // the stored password value of the one match
};
SignInMatch findSignInAccount(const db::Connection &connection, const QString &code, const QString &password);
// The level of a stored user_dostep, or -1 when it is empty or not a level the program knows.
int signInLevel(const QVariant &stored);

// Connects the sign-in panel, the ribbon's sign-in tool bar and the password edit.
void buildSignIn(TTMSForm3 &window);
