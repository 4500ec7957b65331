/*
 * Maps the five document type codes to their letters, quantity signs, filter entries and full
 * numbers, and maps line statuses to list letters.
 */
#include "ledger/DocumentTypes.h"

#include <QStringList>

namespace DocumentTypes {

QString letters(int type)
{
    static const char *names[] = {"DPT", "DWT", "DPZ", "DRT", "DRM"};
    // Codes 1 to 5 index the array at type - 1; any other code gives an empty string.
    return type >= 1 && type <= 5 ? QString::fromLatin1(names[type - 1]) : QString();
}

int fromLetters(const QString &text)
{
    // The input is trimmed and matched without regard to case, so " dwt" gives 2; no match gives
    // 0.
    for (int t = 1; t <= 5; ++t)
        if (letters(t).compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return t;
    return 0;
}

int sign(int type) { return type == dtDWT || type == dtDRT ? -1 : 1; }

QString filterEntry(int type)
{
    switch (type) {
    case dtDPT: return QStringLiteral("DPT - dokument przyjęcia towaru");
    case dtDWT: return QStringLiteral("DWT - dokument wydania towaru");
    case dtDPZ: return QStringLiteral("DPZ - dokument przyjęcia zewnętrznego");
    case dtDRT: return QStringLiteral("DRT - dokument rozchodu towaru");
    case dtDRM: return QStringLiteral("DRM - dokument różnic magazynowych");
    default: return QStringLiteral("[ wszystkie dokumenty ]");
    }
}

QString statusLetter(int status)
{
    return status == docBuffer ? QStringLiteral("B") : status == docApproved ? QStringLiteral("Z") : QString();
}

// Example: type 1, number 7, month 3 gives "DPT/07/03/" followed by the year padded to four
// digits. A number longer than numberDigits is kept whole.
QString fullNumber(int type, int number, int month, int year, int numberDigits)
{
    return QStringLiteral("%1/%2/%3/%4")
        .arg(letters(type))
        .arg(number, numberDigits, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(year, 4, 10, QLatin1Char('0'));
}

} // namespace DocumentTypes
