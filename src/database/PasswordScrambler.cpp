#include "database/PasswordScrambler.h"

#include <QList>
#include <array>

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
// Windows-1250 bytes 0x80..0xFF; 0 marks a byte the code page leaves undefined.
constexpr std::array<char16_t, 128> kHigh = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160, 0x2039, 0x015A, 0x0164,
    0x017D, 0x0179, 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0,      0x2122, 0x0161, 0x203A,
    0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9,
    0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139,
    0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1,
    0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD,
    0x0163, 0x02D9};

// Byte of a character, or -1 when Windows-1250 cannot represent it.
int cp1250Byte(char32_t c)
{
    if (c < 0x80)
        return static_cast<int>(c);
    for (int i = 0; i < 128; ++i)
        if (kHigh[i] != 0 && kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

bool standsAsItself(unsigned char b, bool atEnd)
{
    if (b == '%')
        return false;
    if (b == ' ')
        return !atEnd;
    if (b > 0x20 && b < 0x7F)
        return true;
    return b >= 0x80 && kHigh[b - 0x80] != 0 && b != 0xA0 && b != 0xAD;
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
    QString out;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out += b < 0x80 ? QChar(b) : QChar(kHigh[b - 0x80] ? kHigh[b - 0x80] : u'?');
    }
    return out;
}

QString toFileForm(const QByteArray &bytes)
{
    QString out;
    for (int i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (standsAsItself(b, i == 0 || i == bytes.size() - 1))
            out += b < 0x80 ? QChar(b) : QChar(kHigh[b - 0x80]);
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
