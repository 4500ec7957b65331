#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Connection;
}

// What an account editor hands over to be written.
struct AccountInput {
    QString code;      // stored trimmed: sign-in compares the trimmed code
    QString surname;   // as typed
    QString firstName; // as typed
    QString password;  // empty on an edit: unchanged
    int level = -1;    // 0 to 3; ignored for the first account on an edit
};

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

// The writes of the account list: each runs in one serialised transaction, with its checks inside it.
class UserAccounts {
public:
    enum class Outcome {
        Written,
        DuplicateCode,     // another account has the code
        LastAdministrator, // the write would leave no account of level 1
        Missing,           // the account is no longer in the database
        Changed,           // the value read before was changed meanwhile
    };

    explicit UserAccounts(const db::Connection &connection) : m_db(connection) {}

    Outcome add(const AccountInput &account) const;
    // Writes the edited account; a new code is carried into the audit columns that held the old one.
    Outcome update(int userId, const QString &oldCode, const AccountInput &account) const;
    Outcome remove(int userId) const;

    // Every account as the account list shows it, by code: ID, Kod, Nazwisko, Imię, a masked Hasło,
    // Dostęp (the level's name) and Poziom; never a password.
    static QString listStatement();
    // The account codes in the order the accounts were added (the sign-in list; never a password).
    QStringList codes() const;

    // The stored password value of an account (a hash, or plain text of an old database); null when missing.
    QString storedPassword(int userId, bool *found) const;
    // Sets the account's password (hashed) only while it still holds the value read before (as
    // storedPassword gave it), in one statement; Changed when it was set meanwhile, Missing when gone.
    Outcome setPassword(int userId, const QString &read, const QString &password) const;

    // Messages of the account commands.
    static const QString duplicateCodeText;
    static const QString firstAdministratorText;
    static const QString lastAdministratorLevelText;
    static const QString missingAccountText;

private:
    bool codeTaken(const QString &code, int exceptId) const;
    // Level-1 accounts other than this one.
    int otherAdministrators(int userId) const;
    void renameAuditColumns(const QString &oldCode, const QString &newCode) const;

    const db::Connection &m_db;
};
