#include "app/MainWindow.h"

// Reversible scrambling of the database passwords kept in settings.ini.
QString TTMSForm3::ScrambleStoredPassword(const QString &text, bool scramble)
{
    static const char key[] = "kwiatalny";
    QByteArray bytes = text.toLatin1();
    for (int i = 1; i <= bytes.size(); ++i) {
        const int k = i % 9 == 0 ? 0 : static_cast<unsigned char>(key[i % 9 - 1]);
        const int b = static_cast<unsigned char>(bytes[i - 1]);
        bytes[i - 1] = static_cast<char>(scramble ? (b + k) % 256 : (b - k + 256) % 256);
    }
    return QString::fromLatin1(bytes);
}
