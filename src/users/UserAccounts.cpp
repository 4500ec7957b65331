/*
 * Reads and writes the Users table through one db::Connection. add, update and remove each run
 * their checks and their write inside m_db.transaction. Inside the lambda a local Outcome is set,
 * and the lambda returns early when a check fails, so no write follows. The check queries add the
 * dialect's lockingReadHint text after the table name. Passwords are hashed with PasswordHash
 * before they are stored. A renamed code is carried into the audit columns of other tables. The
 * free functions match a sign-in attempt and turn a stored level into a number.
 */
#include "users/UserAccounts.h"

#include "common/PasswordHash.h"
#include "common/ScreenMode.h"
#include "database/Connection.h"

#include <QSqlQuery>

namespace {
// Audit columns that carry the code of the account that wrote the row.
const struct {
    // Table and column names are placed into the SQL text, because identifiers cannot be bound as
    // parameters.
    const char *table;
    const char *column;
} auditColumns[] = {
    {"ArkuszeInw", "ark_OpeModKod"},      {"ArkuszeInw", "ark_OpeOtwKod"},  {"ArkuszeInw", "ark_OpeZamkKod"},
    {"ArkuszeInwElem", "are_OpeModKod"},  {"towary", "tow_WprUserKod"},     {"towary", "tow_ModUserKod"},
    {"pracownicy", "prc_WprUserKod"},     {"pracownicy", "prc_ModUserKod"}, {"dokumenty", "dok_WprUserKod"},
    {"dokumenty", "dok_ModUserKod"},
};
} // namespace

const QString UserAccounts::duplicateCodeText =
    QStringLiteral("Użytkownik o podanym kodzie jest już w bazie. Proszę wpisać inny kod.");
const QString UserAccounts::firstAdministratorText = QStringLiteral("Nie można usunąć głównego administratora.");
const QString UserAccounts::lastAdministratorLevelText =
    QStringLiteral("Nie można zmienić poziomu dostępu ostatniego administratora.");
const QString UserAccounts::missingAccountText = QStringLiteral("Użytkownika nie ma już w bazie.");

bool UserAccounts::codeTaken(const QString &code, int exceptId) const
{
    // The count leaves out the row with id exceptId, so an account being edited does not clash
    // with itself. add passes 0.
    return m_db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM Users%1 WHERE user_kod = :kod AND user_id <> :id")
                    .arg(m_db.dialect().lockingReadHint()),
                {{QStringLiteral(":kod"), code}, {QStringLiteral(":id"), exceptId}})
        .toInt() > 0;
}

int UserAccounts::otherAdministrators(int userId) const
{
    // Counts rows with user_dostep 1 except the given id. update and remove call it only when the
    // account itself is at level alAdministrator.
    return m_db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM Users%1 WHERE user_dostep = 1 AND user_id <> :id")
                    .arg(m_db.dialect().lockingReadHint()),
                {{QStringLiteral(":id"), userId}})
        .toInt();
}

UserAccounts::Outcome UserAccounts::add(const AccountInput &account) const
{
    const QString code = account.code.trimmed();
    // The hash is computed before the transaction starts, so its work does not happen inside it.
    const QString hash = PasswordHash::hash(account.password);
    Outcome outcome = Outcome::Written;
    // outcome is captured by reference. An early return from the lambda skips the INSERT.
    m_db.transaction([&] {
        if (codeTaken(code, 0)) {
            outcome = Outcome::DuplicateCode;
            return;
        }
        m_db.exec(QStringLiteral("INSERT INTO Users (user_kod, user_Nazwisko, user_Imie, user_pass, user_dostep)"
                                 " VALUES (:kod, :nazwisko, :imie, :pass, :dostep)"),
                  {{QStringLiteral(":kod"), code},
                   {QStringLiteral(":nazwisko"), account.surname},
                   {QStringLiteral(":imie"), account.firstName},
                   {QStringLiteral(":pass"), hash},
                   {QStringLiteral(":dostep"), account.level}});
    });
    return outcome;
}

UserAccounts::Outcome UserAccounts::update(int userId, const QString &oldCode, const AccountInput &account) const
{
    const QString code = account.code.trimmed();
    // An empty password means the stored password is not touched. No hash is made and user_pass is
    // left out of the UPDATE.
    const bool newPassword = !account.password.isEmpty();
    const QString hash = newPassword ? PasswordHash::hash(account.password) : QString();
    // The first account keeps its level whatever the editor holds.
    const bool writeLevel = userId != 1;
    Outcome outcome = Outcome::Written;
    m_db.transaction([&] {
        const QVariant storedLevel = m_db.scalar(
            QStringLiteral("SELECT user_dostep FROM Users%1 WHERE user_id = :id").arg(m_db.dialect().lockingReadHint()),
            {{QStringLiteral(":id"), userId}});
        // An invalid value is taken to mean there is no row with this id.
        if (!storedLevel.isValid()) {
            outcome = Outcome::Missing;
            return;
        }
        // A code left unchanged is not checked. Example: editing "JK" to "JKO" checks that no
        // other account has "JKO".
        if (code != oldCode && codeTaken(code, userId)) {
            outcome = Outcome::DuplicateCode;
            return;
        }
        // Example: account 5 has level 1, the editor sets level 2, and no other account has level
        // 1. The result is LastAdministrator and nothing is written. A null stored level skips the
        // check.
        if (writeLevel && !storedLevel.isNull() && storedLevel.toInt() == alAdministrator &&
            account.level != alAdministrator && otherAdministrators(userId) == 0) {
            outcome = Outcome::LastAdministrator;
            return;
        }
        QString sql = QStringLiteral("UPDATE Users SET user_kod = :kod, user_Nazwisko = :nazwisko, user_Imie = :imie");
        // :id is bound here even though its WHERE clause is added last, after the optional
        // columns.
        db::Binds binds{{QStringLiteral(":kod"), code},
                        {QStringLiteral(":nazwisko"), account.surname},
                        {QStringLiteral(":imie"), account.firstName},
                        {QStringLiteral(":id"), userId}};
        if (newPassword) {
            sql += QStringLiteral(", user_pass = :pass");
            binds.emplace_back(QStringLiteral(":pass"), hash);
        }
        if (writeLevel) {
            sql += QStringLiteral(", user_dostep = :dostep");
            binds.emplace_back(QStringLiteral(":dostep"), account.level);
        }
        sql += QStringLiteral(" WHERE user_id = :id");
        // Any count other than one row is reported as Missing. The audit rename below is then
        // skipped.
        if (m_db.exec(sql, binds).numRowsAffected() != 1) {
            outcome = Outcome::Missing;
            return;
        }
        // The rename runs inside the same transaction as the account update.
        if (code != oldCode)
            renameAuditColumns(oldCode, code);
    });
    return outcome;
}

void UserAccounts::renameAuditColumns(const QString &oldCode, const QString &newCode) const
{
    // Example: renaming "JK" to "JKO" sets every cell still holding "JK" in each listed column,
    // such as dok_WprUserKod, to "JKO".
    for (const auto &a : auditColumns) {
        const QString column = QString::fromLatin1(a.column);
        m_db.exec(QStringLiteral("UPDATE %1 SET %2 = :nowy WHERE %2 = :stary").arg(QString::fromLatin1(a.table), column),
                  {{QStringLiteral(":nowy"), newCode}, {QStringLiteral(":stary"), oldCode}});
    }
}

UserAccounts::Outcome UserAccounts::remove(int userId) const
{
    // Account 1 is refused before any query runs.
    if (userId == 1)
        return Outcome::LastAdministrator;
    Outcome outcome = Outcome::Written;
    m_db.transaction([&] {
        const QVariant level = m_db.scalar(
            QStringLiteral("SELECT user_dostep FROM Users%1 WHERE user_id = :id").arg(m_db.dialect().lockingReadHint()),
            {{QStringLiteral(":id"), userId}});
        if (!level.isValid()) {
            outcome = Outcome::Missing;
            return;
        }
        // Only an account at level alAdministrator needs another level-1 account to exist before
        // it is deleted.
        if (!level.isNull() && level.toInt() == alAdministrator && otherAdministrators(userId) == 0) {
            outcome = Outcome::LastAdministrator;
            return;
        }
        m_db.exec(QStringLiteral("DELETE FROM Users WHERE user_id = :id"), {{QStringLiteral(":id"), userId}});
    });
    return outcome;
}

QString UserAccounts::storedPassword(int userId, bool *found) const
{
    // This read has no locking hint and runs outside any transaction. found comes from whether the
    // value is valid.
    const QVariant stored = m_db.scalar(QStringLiteral("SELECT user_pass FROM Users WHERE user_id = :id"),
                                        {{QStringLiteral(":id"), userId}});
    *found = stored.isValid();
    return stored.toString();
}

UserAccounts::Outcome UserAccounts::setPassword(int userId, const QString &read, const QString &password) const
{
    // The check of the value read and the write are one statement: of two sessions that both read
    // the same password, the second changes nothing.
    auto q = m_db.exec(QStringLiteral("UPDATE Users SET user_pass = :pass"
                                      " WHERE user_id = :id AND COALESCE(user_pass, '') = :read"),
                       {{QStringLiteral(":pass"), PasswordHash::hash(password)},
                        {QStringLiteral(":id"), userId},
                        {QStringLiteral(":read"), read.isNull() ? QStringLiteral("") : read}});
    // No row changed means either the row is gone or its password differs from the value read. The
    // lookup below tells the two apart.
    if (q.numRowsAffected() == 1)
        return Outcome::Written;
    bool found = false;
    storedPassword(userId, &found);
    return found ? Outcome::Changed : Outcome::Missing;
}

SignInMatch findSignInAccount(const db::Connection &connection, const QString &code, const QString &password)
{
    SignInMatch result;
    // Every row with the trimmed code is scanned, because codes are not assumed unique here.
    auto q = connection.exec(QStringLiteral("SELECT user_id, user_pass, user_dostep FROM Users WHERE user_kod = :kod"),
                             {{QStringLiteral(":kod"), code.trimmed()}});
    while (q.next()) {
        const QString stored = q.value(1).toString();
        if (!PasswordHash::verify(stored, password))
            continue;
        // With more than one match, matches counts them all and the other fields hold the last row
        // matched.
        ++result.matches;
        result.userId = q.value(0).toInt();
        result.level = q.value(2);
        result.storedPlain = !PasswordHash::isHash(stored);
        result.stored = stored;
    }
    return result;
}

int signInLevel(const QVariant &stored)
{
    if (stored.isNull())
        return -1;
    bool ok = false;
    // Conversion goes through trimmed text: " 2" gives 2, while "abc" or a value outside
    // alArchived to alSimplifiedLending gives -1.
    const int level = stored.toString().trimmed().toInt(&ok);
    return ok && level >= alArchived && level <= alSimplifiedLending ? level : -1;
}

QString UserAccounts::listStatement()
{
    // The CASE maps 0 to 3 to the names in the same order as the editor's levelTexts. Poziom
    // carries the raw number for the editor, and the password column is always a fixed mask.
    return QStringLiteral(
        "SELECT user_id AS ID, user_kod AS Kod, user_Nazwisko AS Nazwisko, user_Imie AS [Imię],"
        " '*****' AS [Hasło],"
        " CASE user_dostep WHEN 0 THEN 'Archiwalny' WHEN 1 THEN 'Administrator' WHEN 2 THEN 'Użytkownik'"
        " WHEN 3 THEN 'Moduł uproszczonej Lomvary' ELSE '' END AS [Dostęp],"
        " user_dostep AS Poziom"
        " FROM Users ORDER BY user_kod");
}

QStringList UserAccounts::codes() const
{
    QStringList codes;
    // Ordered by user_id, so the codes appear in the order the accounts were added.
    auto q = m_db.exec(QStringLiteral("SELECT user_kod FROM Users ORDER BY user_id"));
    while (q.next())
        codes << q.value(0).toString();
    return codes;
}
