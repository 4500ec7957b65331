/*
 * Hashes and checks user passwords with libsodium's crypto_pwhash. A stored value that does not
 * start with the Argon2 prefix is treated as a plain password and compared as text. Both paths
 * trim the typed password first, so " abc " and "abc" match the same stored value.
 */
#include "common/PasswordHash.h"

#include "common/AppError.h"
#include "common/MessageKinds.h"

#include <QByteArray>
#include <sodium.h>

namespace {
void initSodium()
{
    // sodium_init runs only once per process; a failure is remembered, and every later call throws
    // again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw AppError(QStringLiteral("Nie można uruchomić biblioteki haseł."));
}

QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}
} // namespace

namespace PasswordHash {

QString hash(const QString &password)
{
    initSodium();
    const QByteArray plain = password.trimmed().toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, plain.constData(), quint64(plain.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw AppError(QStringLiteral("Brak pamięci do zapisania hasła."));
    // crypto_pwhash_str writes a NUL-terminated ASCII string, so reading it as Latin-1 keeps it
    // unchanged.
    return QString::fromLatin1(out);
}

bool isHash(const QString &stored) { return stored.startsWith(QLatin1String("$argon2")); }

bool verify(const QString &stored, const QString &typed)
{
    const QString password = typed.trimmed();
    if (!isHash(stored))
        return withoutTrailingBlanks(stored) == password;
    initSodium();
    const QByteArray h = stored.toLatin1();
    const QByteArray plain = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), plain.constData(), quint64(plain.size())) == 0;
}

} // namespace PasswordHash
