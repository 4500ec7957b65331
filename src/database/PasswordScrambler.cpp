#include "database/PasswordScrambler.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

// Reversible scrambling of the database passwords kept in settings.ini: byte i (from 1)
// is shifted by key letter i mod 9; every ninth byte stays as it is.
QByteArray passwords::scramble(const QByteArray &text, bool scramble)
{
    static const char key[] = "kwiatalny";
    QByteArray bytes = text;
    for (int i = 1; i <= bytes.size(); ++i) {
        const int k = i % 9 == 0 ? 0 : static_cast<unsigned char>(key[i % 9 - 1]);
        const int b = static_cast<unsigned char>(bytes[i - 1]);
        bytes[i - 1] = static_cast<char>(scramble ? (b + k) % 256 : (b - k + 256) % 256);
    }
    return bytes;
}

namespace passwords {

namespace {
constexpr char codePage[] = "windows-1250";

// The five bytes the code page leaves undefined: the library reads them as the C1 controls of
// the same number, the program has always read them as '?' and never written them for a character.
bool undefinedInCodePage(char32_t c) { return c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98; }

// Byte of a character, or -1 when Windows-1250 cannot represent it.
int cp1250Byte(char32_t c)
{
    if (undefinedInCodePage(c))
        return -1;
    QStringEncoder encoder(codePage, QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder.encode(QString::fromUcs4(&c, 1));
    return encoder.hasError() || bytes.size() != 1 ? -1 : static_cast<unsigned char>(bytes[0]);
}

bool standsAsItself(unsigned char b, QChar character, bool atEnd)
{
    if (b == '%')
        return false;
    if (b == ' ')
        return !atEnd;
    if (b > 0x20 && b < 0x7F)
        return true;
    return b >= 0x80 && character != QLatin1Char('?') && b != 0xA0 && b != 0xAD;
}

int hexDigit(char32_t u)
{
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}
} // namespace

QByteArray toCp1250(const QString &text)
{
    QByteArray out;
    for (char32_t c : text.toUcs4()) {
        const int b = cp1250Byte(c);
        out += static_cast<char>(b < 0 ? '?' : b);
    }
    return out;
}

QString firstCharacterOutsideCp1250(const QString &text)
{
    for (char32_t c : text.toUcs4())
        if (cp1250Byte(c) < 0)
            return QString::fromUcs4(&c, 1);
    return QString();
}

QString fromCp1250(const QByteArray &bytes)
{
    // One character per byte.
    QString text = QStringDecoder(codePage, QStringDecoder::Flag::Stateless).decode(bytes);
    for (QChar &c : text)
        if (undefinedInCodePage(c.unicode()))
            c = QLatin1Char('?');
    return text;
}

QString toFileForm(const QByteArray &bytes)
{
    const QString characters = fromCp1250(bytes);
    QString out;
    for (int i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (standsAsItself(b, characters[i], i == 0 || i == bytes.size() - 1))
            out += characters[i];
        else
            out += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QByteArray fromFileForm(const QString &text)
{
    QByteArray out;
    const std::u32string chars = text.toStdU32String();
    for (size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == U'%' && i + 2 < chars.size()) {
            const int hi = hexDigit(chars[i + 1]);
            const int lo = hexDigit(chars[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        const int b = cp1250Byte(chars[i]);
        out += static_cast<char>(b < 0 ? '?' : b);
    }
    return out;
}

QString storedForm(const QString &plainPassword)
{
    return toFileForm(scramble(toCp1250(plainPassword), true));
}

QString plainFromStored(const QString &storedValue)
{
    return fromCp1250(scramble(fromFileForm(storedValue), false));
}

} // namespace passwords
