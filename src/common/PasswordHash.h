#pragma once

#include <QString>

// Passwords of the program's users are kept as Argon2id hashes. Leading and trailing
// blanks of a typed password are not part of it.
namespace PasswordHash {
// Hash of the trimmed password, in the self-describing form of crypto_pwhash_str.
QString hash(const QString &password);
// True when the stored value is a hash (otherwise it is a plain password of an old database).
bool isHash(const QString &stored);
// Checks a typed password against a stored value: a hash, or a plain password compared
// as the old database did (trailing blanks of the stored value ignored).
bool verify(const QString &stored, const QString &typed);
} // namespace PasswordHash
