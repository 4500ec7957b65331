/*
 * Turns the handheld's readings file into readings and rejected lines. decode picks the encoding
 * from a byte-order mark, and splitLines cuts the text at CR LF, a lone CR or a lone LF through
 * the forEachLine walker. parse keeps each non-blank line either as a reading with its line number
 * from 1 or as a rejected line. lineCount and wholeLinesLength measure raw bytes without parsing;
 * lineCount uses the same walker, so its count matches splitLines. rejectedMessage builds the
 * user's text from the rejected lines.
 */
#include "CollectorReadings.h"

#include "database/PasswordScrambler.h"

#include <QStringDecoder>
#include <limits>

namespace {

// Control and format characters, such as a tab, make parse reject a code even when the rest of it
// looks right.
bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return true;
    return false;
}

// A quantity of ASCII digits from 1 to 2147483647; 0 when the text is not one.
qint64 quantityOf(const QString &text)
{
    // More than 10 characters cannot be at most 2147483647, and stopping there keeps value far
    // from the qint64 limit; "0000000005" still passes with its 10 characters and gives 5.
    if (text.isEmpty() || text.size() > 10)
        return 0;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        value = value * 10 + (c.unicode() - '0');
    }
    // "2147483648" has 10 digits but is above the qint32 limit, so it gives 0; parse rejects 0 as
    // it rejects any other text that is not a quantity.
    return value <= std::numeric_limits<qint32>::max() ? value : 0;
}

// Calls line(start, length) for each line of size characters, ended by CR LF, a lone CR or a
// lone LF; a last line without its end counts too. at(i) gives the i-th character's code.
template <typename At, typename Line> void forEachLine(qsizetype size, At at, Line line)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = at(i);
        if (c != '\r' && c != '\n')
            continue;
        // The end characters are not part of the line: for "a\r\nb" the first call is line(0, 1).
        line(start, i - start);
        // CR LF is one line end, so the LF is skipped: "a\r\nb" gives two lines, while "a\n\rb"
        // gives three, with a blank one between.
        if (c == '\r' && i + 1 < size && at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    // A text ending in a line end adds no empty line after it, so "a\n" is one line and an empty
    // text is none.
    if (start < size)
        line(start, size - start);
}

bool hasByteOrderMark(const QByteArray &bytes)
{
    // These are the same three marks that decode recognizes, so lineCount takes the decoding path
    // exactly when decode would not use Windows-1250.
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

} // namespace

QString CollectorReadings::decode(const QByteArray &bytes)
{
    // The mark is dropped before decoding so that it does not become the first character of the
    // first line.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringDecoder(QStringDecoder::Utf8)(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    return passwords::fromCp1250(bytes);
}

QStringList CollectorReadings::splitLines(const QString &text)
{
    QStringList lines;
    forEachLine(text.size(), [&](qsizetype i) { return text.at(i).unicode(); },
                [&](qsizetype start, qsizetype length) { lines.append(text.mid(start, length)); });
    return lines;
}

int CollectorReadings::lineCount(const QByteArray &bytes)
{
    if (hasByteOrderMark(bytes))
        return int(splitLines(decode(bytes)).size());
    // Windows-1250: one character per byte, so the line ends are counted on the bytes.
    int lines = 0;
    // Each byte is one character, so counting on the bytes gives the same number as
    // splitLines(decode(bytes)) without building strings.
    forEachLine(bytes.size(), [&](qsizetype i) { return bytes.at(i); }, [&](qsizetype, qsizetype) { ++lines; });
    return lines;
}

qsizetype CollectorReadings::wholeLinesLength(const QByteArray &bytes)
{
    const bool littleEndian = bytes.startsWith("\xFF\xFE"), bigEndian = bytes.startsWith("\xFE\xFF");
    if (littleEndian || bigEndian) {
        // Two-byte units after the byte-order mark.
        for (qsizetype i = (bytes.size() - 2) / 2 * 2; i >= 2; i -= 2) {
            const char high = bytes.at(littleEndian ? i + 1 : i), low = bytes.at(littleEndian ? i : i + 1);
            if (high == 0 && (low == '\r' || low == '\n'))
                return i + 2;
        }
        return 0;
    }
    // A CR or LF byte is never part of another character in UTF-8 or Windows-1250.
    for (qsizetype i = bytes.size() - 1; i >= 0; --i)
        if (bytes.at(i) == '\r' || bytes.at(i) == '\n')
            return i + 1;
    return 0;
}

// Counts the delimiters passed: with '.', "590.3" gives "590" for index 0, "3" for 1 and an empty
// field for 2; "1.2.3" gives "2" for index 1.
QString CollectorReadings::GetDelimitedField(const QString &s, QChar delimiter, int index)
{
    int passed = 0;
    QString field;
    for (const QChar c : s) {
        if (c == delimiter) {
            if (passed == index)
                return field;
            field.clear();
            ++passed;
        } else {
            field.append(c);
        }
    }
    // The text after the last delimiter is the index-th field only when exactly index delimiters
    // came before it.
    return passed == index ? field : QString();
}

CollectorReadings CollectorReadings::parse(const QByteArray &bytes, Format format)
{
    CollectorReadings result;
    const QStringList lines = splitLines(decode(bytes));
    // Blank lines keep their place in the numbering, so reading.line is the line in the file as
    // splitLines counts it.
    for (int i = 0; i < lines.size(); ++i) {
        const QString &text = lines.at(i);
        if (text.trimmed().isEmpty())
            continue;
        CollectorReading reading;
        reading.line = i + 1;
        if (format == Format::Goods) {
            // "5901234123457.12" gives the code "5901234123457" and the quantity 12; with no dot
            // the quantity field is empty and counts as 1. Any field after a second dot is
            // ignored.
            reading.ean = GetDelimitedField(text, QLatin1Char('.'), 0).trimmed();
            const QString quantity = GetDelimitedField(text, QLatin1Char('.'), 1).trimmed();
            reading.quantity = quantity.isEmpty() ? 1 : quantityOf(quantity);
        } else {
            // Here a dot is part of the code, and the quantity stays 1.
            reading.ean = text.trimmed();
        }
        if (reading.ean.isEmpty() || reading.ean.size() > MaxEanLength || hasControlCharacter(reading.ean) ||
            reading.quantity < 1)
            result.rejected.append({reading.line, text});
        else
            result.readings.append(reading);
    }
    return result;
}

QString CollectorReadings::rejectedMessage() const
{
    if (rejected.isEmpty())
        return QString();
    QStringList numbers;
    // Only the first 20 numbers are listed, while the count in the text is the total: 25 rejected
    // lines give 20 numbers and then the ellipsis.
    for (int i = 0; i < rejected.size() && i < 20; ++i)
        numbers.append(QString::number(rejected.at(i).line));
    QString text = QStringLiteral("Pominięto błędne wiersze pliku z kolektora (%1): ").arg(rejected.size()) +
                   numbers.join(QStringLiteral(", "));
    if (rejected.size() > 20)
        text += QStringLiteral(", …");
    return text;
}
