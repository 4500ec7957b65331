#pragma once

#include <QByteArray>
#include <QString>

// Windows-1250 ("ANSI" of a Polish Windows) text conversion and the form in which a
// scrambled password is kept in settings.ini.
namespace passwords {

// Reversible scrambling of the Windows-1250 bytes of a password (the file's own form).
QByteArray scramble(const QByteArray &text, bool scramble);

// A character outside Windows-1250 becomes '?'.
QByteArray toCp1250(const QString &text);
// The first character of the text that Windows-1250 cannot represent; empty when there is none.
QString firstCharacterOutsideCp1250(const QString &text);
// A byte the code page leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98) reads as '?'.
QString fromCp1250(const QByteArray &bytes);

// File form of scrambled bytes: printable ASCII and the printable Windows-1250 letters
// stand as themselves; '%', control bytes, the bytes Windows-1250 leaves undefined,
// non-breaking space, soft hyphen, and a blank at either end are written "%XX" (hex).
QString toFileForm(const QByteArray &bytes);
QByteArray fromFileForm(const QString &text);

// The password as settings.ini keeps it, and back.
QString storedForm(const QString &plainPassword);
QString plainFromStored(const QString &storedValue);

} // namespace passwords
