#include "common/TypedFigures.h"

#include <limits>

namespace TypedFigures {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The blanks a thousands separator is written with: a space, the hard space and the narrow one.
bool isGroupBlank(QChar c) { return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F); }

// Adds a digit to a whole number; false when it no longer fits.
bool append(qint64 &value, QChar digit)
{
    const int d = digit.unicode() - '0';
    if (value > (std::numeric_limits<qint64>::max() - d) / 10)
        return false;
    value = value * 10 + d;
    return true;
}

// The sign in front of a trimmed text: -1 or 1, and where the figure begins.
int takeSign(const QString &t, qsizetype &at)
{
    at = 0;
    if (!t.isEmpty() && (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+'))) {
        at = 1;
        return t.front() == QLatin1Char('-') ? -1 : 1;
    }
    return 1;
}

} // namespace

std::optional<qint64> wholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype at = 0;
    const int sign = takeSign(t, at);
    if (at >= t.size())
        return std::nullopt;
    qint64 value = 0;
    for (; at < t.size(); ++at)
        if (!isDigit(t.at(at)) || !append(value, t.at(at)))
            return std::nullopt;
    return sign * value;
}

std::optional<qint64> wholeNumber(const QString &text, qint64 min, qint64 max)
{
    const std::optional<qint64> value = wholeNumber(text);
    if (!value || *value < min || *value > max)
        return std::nullopt;
    return value;
}

std::optional<qint64> amountUnits(const QString &text, int decimals)
{
    const QString t = text.trimmed();
    qsizetype at = 0;
    const int sign = takeSign(t, at);
    // The decimal comma, or the point where there is no comma; only one of it.
    const QChar separator = t.contains(QLatin1Char(',')) ? QLatin1Char(',') : QLatin1Char('.');
    const qsizetype point = t.indexOf(separator, at);
    if (point >= 0 && t.indexOf(separator, point + 1) >= 0)
        return std::nullopt;
    const qsizetype wholeEnd = point < 0 ? t.size() : point;
    qint64 value = 0;
    int digits = 0;      // of the whole part
    int groupDigits = 0; // since the last blank
    bool grouped = false;
    for (qsizetype i = at; i < wholeEnd; ++i) {
        const QChar c = t.at(i);
        if (isGroupBlank(c)) {
            // Blanks stand only between groups of three, the first group of one to three digits.
            if (groupDigits == 0 || (grouped ? groupDigits != 3 : groupDigits > 3))
                return std::nullopt;
            grouped = true;
            groupDigits = 0;
            continue;
        }
        if (!isDigit(c) || !append(value, c))
            return std::nullopt;
        ++digits;
        ++groupDigits;
    }
    if (grouped && groupDigits != 3)
        return std::nullopt;
    int places = 0;
    if (point >= 0) {
        for (qsizetype i = point + 1; i < t.size(); ++i) {
            if (!isDigit(t.at(i)) || ++places > decimals || !append(value, t.at(i)))
                return std::nullopt;
        }
    }
    if (digits == 0 && places == 0)
        return std::nullopt;
    for (; places < decimals; ++places)
        if (value > std::numeric_limits<qint64>::max() / 10)
            return std::nullopt;
        else
            value *= 10;
    return sign * value;
}

} // namespace TypedFigures
