/*
 * Turns 8- and 13-digit codes into module patterns and builds internal item codes. internalCode
 * pads the id with itemField, prefixes 20 and lets EanCheckDigit set the last digit. pattern then
 * joins the set tables between guards, picking each digit's set by its place and, for 13 digits,
 * by the leading digit.
 */
#include "goods/Ean.h"

namespace Ean {

const std::array<QString, 10> EanLCodes = {
    QStringLiteral("0001101"), QStringLiteral("0011001"), QStringLiteral("0010011"), QStringLiteral("0111101"),
    QStringLiteral("0100011"), QStringLiteral("0110001"), QStringLiteral("0101111"), QStringLiteral("0111011"),
    QStringLiteral("0110111"), QStringLiteral("0001011")};
const std::array<QString, 10> EanGCodes = {
    QStringLiteral("0100111"), QStringLiteral("0110011"), QStringLiteral("0011011"), QStringLiteral("0100001"),
    QStringLiteral("0011101"), QStringLiteral("0111001"), QStringLiteral("0000101"), QStringLiteral("0010001"),
    QStringLiteral("0001001"), QStringLiteral("0010111")};
const std::array<QString, 10> EanRCodes = {
    QStringLiteral("1110010"), QStringLiteral("1100110"), QStringLiteral("1101100"), QStringLiteral("1000010"),
    QStringLiteral("1011100"), QStringLiteral("1001110"), QStringLiteral("1010000"), QStringLiteral("1000100"),
    QStringLiteral("1001000"), QStringLiteral("1110100")};
const std::array<QString, 10> EanParityPatterns = {
    QStringLiteral("AAAAA"), QStringLiteral("ABABB"), QStringLiteral("ABBAB"), QStringLiteral("ABBBA"),
    QStringLiteral("BAABB"), QStringLiteral("BBAAB"), QStringLiteral("BBBAA"), QStringLiteral("BABAB"),
    QStringLiteral("BABBA"), QStringLiteral("BBABA")};

namespace {
// The same three modules also close the pattern at its end.
const QString startGuard = QStringLiteral("x0x");
const QString centreGuard = QStringLiteral("0x0x0");

int digit(const QString &code, int i) { return code.at(i).unicode() - '0'; }
} // namespace

bool isEanCode(const QString &code)
{
    if (code.size() != 8 && code.size() != 13)
        return false;
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

void EanCheckDigit(QString &code)
{
    // n is the check digit's index; with 13 digits odd places weigh 1 and even places 3, with 8
    // digits the other way round.
    const int n = code.size() - 1;
    int sum = 0;
    for (int i = 1; i <= n; ++i) {
        const bool odd = i % 2 == 1;
        const int weight = n == 12 ? (odd ? 1 : 3) : (odd ? 3 : 1);
        sum += digit(code, i - 1) * weight;
    }
    // The outer % 10 turns a sum already a multiple of ten into 0 rather than 10.
    const QChar check = QChar(u'0' + (10 - sum % 10) % 10);
    if (code.at(n) != check)
        code = code.left(n) + check;
}

QString pattern(const QString &code)
{
    QString p = startGuard;
    if (code.size() == 13) {
        // The leading digit has no bars of its own; it only picks the sets of digits three to
        // seven, while the second digit always uses the first set.
        const QString &parity = EanParityPatterns[digit(code, 0)];
        p += EanLCodes[digit(code, 1)];
        for (int k = 3; k <= 7; ++k)
            p += parity.at(k - 3) == QLatin1Char('A') ? EanLCodes[digit(code, k - 1)] : EanGCodes[digit(code, k - 1)];
        p += centreGuard;
        for (int k = 8; k <= 13; ++k)
            p += EanRCodes[digit(code, k - 1)];
    } else {
        for (int k = 1; k <= 4; ++k)
            p += EanLCodes[digit(code, k - 1)];
        p += centreGuard;
        for (int k = 5; k <= 8; ++k)
            p += EanRCodes[digit(code, k - 1)];
    }
    return p + startGuard;
}

QString itemField(qint64 id)
{
    const QString text = QString::number(id);
    // Example: id 42 gives 1000000042, a 1, seven zeros and the id.
    return text.size() >= 10 ? text : QStringLiteral("1") + QString(9 - text.size(), QLatin1Char('0')) + text;
}

QString internalCode(qint64 id)
{
    // Example: id 42 gives 2010000000420, whose weighted sum 13 makes the check digit 7, so
    // 2010000000427.
    QString code = QStringLiteral("20") + itemField(id) + QStringLiteral("0");
    EanCheckDigit(code);
    return code;
}

} // namespace Ean
