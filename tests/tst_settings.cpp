// Settings file: the INI reader and writer, Booleans, and the stored password form.
// The C library's own inline wrappers of open64 would stand in the way of watching it below.
#undef _FORTIFY_SOURCE
#include "LogicTest.h"

#include "database/IniFile.h"
#include "database/PasswordScrambler.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

// Every file this process creates, and every permission change it makes, while a test watches:
// the mode asked for. The program's file calls reach the C library through these.
namespace {
// One recorded request. "what" begins with "open ", "chmod " or "fchmod ", followed by the path or
// descriptor number; the test uses that prefix to tell a file creation from a later permission
// change.
struct ModeChange {
    QByteArray what;
    mode_t mode;
};
// Calls are recorded only while this is true. The mode test sets it just around the save, so the
// test's own set-up and the QTemporaryDir it made earlier stay out of the list.
bool watchingModes = false;
// Entries pile up across watched calls, so the test clears this before each watched save.
std::vector<ModeChange> modeChanges;

// Finds the next definition of the symbol after this executable, which is the C library's, so each
// wrapper below can hand the call on after recording it.
template <typename F> F realFunction(const char *name) { return reinterpret_cast<F>(dlsym(RTLD_NEXT, name)); }
} // namespace

// This open64 is defined in the test program, so the program's opens reach it instead of the C
// library's. It records creations and forwards every call with the same path and flags.
extern "C" int open64(const char *path, int flags, ...)
{
    // Looked up once, on the first call, and kept in a function-local static for every later call.
    static const auto real = realFunction<int (*)(const char *, int, ...)>("open64");
    mode_t mode = 0;
    // The mode argument is passed only when the call creates a file. O_TMPFILE includes the
    // O_DIRECTORY bit, so a plain bitwise test would also match an ordinary open of a directory;
    // comparing against the whole mask keeps the wrapper from reading an argument that was never
    // passed.
    const bool creates = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
    if (creates) {
        va_list args;
        va_start(args, flags);
        // A variadic argument may only be read when the caller passed one, which is why the read
        // sits inside the creating branch.
        mode = va_arg(args, mode_t);
        va_end(args);
        if (watchingModes)
            modeChanges.push_back({QByteArray("open ") + path, mode});
    }
    // When nothing is created the mode stays 0, and open ignores the mode for flags that do not
    // create.
    return real(path, flags, mode);
}

// Records every chmod while watching, including ones that narrow permissions. The test requires
// every recorded mode to lack group and other bits, so even a brief widening shows up.
extern "C" int chmod(const char *path, mode_t mode) noexcept
{
    static const auto real = realFunction<int (*)(const char *, mode_t)>("chmod");
    if (watchingModes)
        modeChanges.push_back({QByteArray("chmod ") + path, mode});
    return real(path, mode);
}

// fchmod has only a descriptor, so the record names the file by its number rather than by its
// path.
extern "C" int fchmod(int fd, mode_t mode) noexcept
{
    static const auto real = realFunction<int (*)(int, mode_t)>("fchmod");
    if (watchingModes)
        modeChanges.push_back({QByteArray("fchmod ") + QByteArray::number(fd), mode});
    return real(fd, mode);
}

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row holds the text and the hex of its code-page bytes after scrambling with the flag
    // set to true. These fixed sequences are what the stored form has to keep producing.
    void scrambler_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QByteArray>("scrambledHex");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("8 characters") << QStringLiteral("abcdefgh") << QByteArray("ccd9ccc5d9c7d3d6");
        QTest::newRow("9 characters: ninth unchanged") << QStringLiteral("abcdefghi") << QByteArray("ccd9ccc5d9c7d3d669");
        QTest::newRow("10 characters: key starts again") << QStringLiteral("abcdefghij")
                                                         << QByteArray("ccd9ccc5d9c7d3d669d5");
        QTest::newRow("Polish letters") << QStringLiteral("Zażółć gęślą") << QByteArray("c5d8285427478cd5ea07e322");
        QTest::newRow("euro sign") << QStringLiteral("€x") << QByteArray("ebef");
    }
    void scrambler()
    {
        QFETCH(QString, plain);
        QFETCH(QByteArray, scrambledHex);
        // The scrambler works on code-page bytes, not on the QString, so the text is converted
        // first.
        const QByteArray bytes = passwords::toCp1250(plain);
        // Passing true scrambles and passing false unscrambles, as the next two comparisons show.
        const QByteArray scrambled = passwords::scramble(bytes, true);
        QCOMPARE(scrambled.toHex(), scrambledHex);
        // Unscrambling the scrambled bytes must give back the original bytes exactly.
        QCOMPARE(passwords::scramble(scrambled, false), bytes);
        // The full stored form must round-trip to the same text in every row: conversion,
        // scrambling and file escaping together.
        QCOMPARE(passwords::plainFromStored(passwords::storedForm(plain)), plain);
        // Scrambling twice in the same direction does not undo the first pass, so readers must
        // pass false. Empty input gives empty output, so that row is skipped here.
        if (!plain.isEmpty())
            QVERIFY(passwords::scramble(scrambled, true) != scrambled);
    }

    void unrepresentableCharacterBecomesQuestionMark()
    {
        // A character with no code-page byte becomes '?', and the loss is permanent: reading the
        // stored form back also yields '?'.
        QCOMPARE(passwords::toCp1250(QStringLiteral("a日b")), QByteArray("a?b"));
        QCOMPARE(passwords::plainFromStored(passwords::storedForm(QStringLiteral("a日b"))), QStringLiteral("a?b"));
        // An empty stored value reads back as an empty text.
        QCOMPARE(passwords::plainFromStored(QString()), QString());
    }

    void everyWindows1250CharacterRoundTrips()
    {
        // Decodes each of the 256 bytes and encodes the result again.
        for (int b = 0; b < 256; ++b) {
            const QString c = passwords::fromCp1250(QByteArray(1, char(b)));
            // A byte that decodes to '?' without being '?' has no character of its own and cannot
            // come back, because '?' encodes to 0x3F. Every other byte must round-trip.
            if (c != QStringLiteral("?") || b == '?')
                QCOMPARE(passwords::toCp1250(c), QByteArray(1, char(b)));
        }
    }

    // The code page's forms of texts and passwords, as the program has always written and read them.
    void windows1250FormsOfTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("cp1250Hex");
        // "outside" holds the first character that has no code-page byte, or is empty when every
        // character has one.
        QTest::addColumn<QString>("outside");
        // "stored" is the exact text written to the settings file. "readBack" is what reading it
        // gives, which differs from the original text wherever characters were replaced by '?'.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("ASCII") << QStringLiteral("quorb") << QByteArray("71756f7262") << QString()
            << QStringLiteral("ÜěŘÓÖ") << QStringLiteral("quorb");
        QTest::newRow("Polish small") << QStringLiteral("Zażółć gęślą jaźń") << QByteArray("5a61bff3b3e62067ea9c6cb9206a619ff1") << QString()
            << QStringLiteral("ĹŘ(T'GŚŐę%07ă\"%81ŢÂ%0B_") << QStringLiteral("Zażółć gęślą jaźń");
        QTest::newRow("Polish capitals") << QStringLiteral("ZAŻÓŁĆ GĘŚLĄ JAŹŃ") << QByteArray("5a41afd3a3c62047ca8c4ca5204a418fd1") << QString()
            << QStringLiteral("Ĺ¸%184%17'ŚµĘ÷Ă%0E%81ľ˘ű?") << QStringLiteral("ZAŻÓŁĆ GĘŚLĄ JAŹŃ");
        QTest::newRow("punctuation of 0x80-0x9F") << QStringLiteral("€„”…•–—™") << QByteArray("8084948595969799") << QString()
            << QStringLiteral("ëűýć%09÷%03%07") << QStringLiteral("€„”…•–—™");
        QTest::newRow("outside the code page") << QStringLiteral("a日b") << QByteArray("613f62") << QStringLiteral("日")
            << QStringLiteral("Ě¶Ë") << QStringLiteral("a?b");
        // A character beyond the basic plane becomes one '?', not one per surrogate, and is
        // reported whole as the outside character.
        QTest::newRow("surrogate pair") << QStringLiteral("x\U0001F600y") << QByteArray("783f79") << QStringLiteral("\U0001F600")
            << QStringLiteral("ă¶â") << QStringLiteral("x?y");
        // An unpaired surrogate is reported as U+FFFD rather than as itself.
        QTest::newRow("lone surrogate") << (QString(QChar(0xD800)) + QLatin1Char('z')) << QByteArray("3f7a") << QStringLiteral("\uFFFD")
            << QStringLiteral("Şń") << QStringLiteral("?z");
        // C1 control characters are not taken as the code-page bytes with the same numbers; each
        // one becomes '?'.
        QTest::newRow("undefined bytes as C1 characters") << QStringLiteral("\u0081\u0083\u0088\u0090\u0098") << QByteArray("3f3f3f3f3f") << QStringLiteral("\u0081")
            << QStringLiteral("Ş¶¨%A0ł") << QStringLiteral("?????");
        // NBSP and soft hyphen are real code-page characters and keep their bytes, A0 and AD.
        QTest::newRow("other C1, NBSP, soft hyphen") << QStringLiteral("\u0080\u009F\u00A0\u00AD") << QByteArray("3f3fa0ad") << QStringLiteral("\u0080")
            << QStringLiteral("Ş¶%09%0E") << QStringLiteral("??\u00A0\u00AD");
        // Both the percent sign and the trailing blank must survive the stored form.
        QTest::newRow("percent and trailing blank") << QStringLiteral("100% pewne ") << QByteArray("31303025207065776e6520") << QString()
            << QStringLiteral("ś§™†”ŃŃĺnĐ—") << QStringLiteral("100% pewne ");
        QTest::newRow("NBSP at the end") << QStringLiteral("Łódź ścieżka\u00A0") << QByteArray("a3f3649f209c636965bf6b61a0") << QString()
            << QStringLiteral("%0EjÍ%00”ýĎ×e*âĘ%01") << QStringLiteral("Łódź ścieżka\u00A0");
        QTest::newRow("question mark and SUB") << QStringLiteral("ąę?\u001A") << QByteArray("b9ea3f1a") << QString()
            << QStringLiteral("$a¨{") << QStringLiteral("ąę?\u001A");
    }
    // Checks four forms of one text in turn: its bytes, its first unrepresentable character, its
    // stored form, and what that stored form reads back as.
    void windows1250FormsOfTexts()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, cp1250Hex);
        QFETCH(QString, outside);
        QFETCH(QString, stored);
        QFETCH(QString, readBack);
        QCOMPARE(passwords::toCp1250(text).toHex(), cp1250Hex);
        QCOMPARE(passwords::firstCharacterOutsideCp1250(text), outside);
        QCOMPARE(passwords::storedForm(text), stored);
        QCOMPARE(passwords::plainFromStored(stored), readBack);
    }

    void windows1250StoredValuesRead_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QByteArray>("bytesHex");
        QTest::addColumn<QString>("plain");
        // %XX escapes yield the exact byte, even for the five bytes the code page leaves
        // undefined, and plainFromStored still unscrambles them to characters.
        QTest::newRow("escaped undefined bytes") << QStringLiteral("%81%83%88%90%98") << QByteArray("8183889098") << QStringLiteral("\u0016\u000C\u001F/$");
        // Characters typed directly, unlike escapes, go through the code page, so these C1
        // characters become '?'.
        QTest::newRow("C1 characters typed in the file") << QStringLiteral("\u0081\u0083x") << QByteArray("3f3f78") << QStringLiteral("ÔČ\u000F");
        // A '%' not followed by two hex digits stays a literal '%': "%8" gives 0x25 0x38, and
        // "abc%" keeps its final 0x25.
        QTest::newRow("short escape") << QStringLiteral("%8") << QByteArray("2538") << QStringLiteral("şÁ");
        QTest::newRow("percent at the end") << QStringLiteral("abc%") << QByteArray("61626325") << QStringLiteral("öëúÄ");
        QTest::newRow("outside the code page") << QStringLiteral("日") << QByteArray("3f") << QStringLiteral("Ô");
    }
    void windows1250StoredValuesRead()
    {
        QFETCH(QString, stored);
        QFETCH(QByteArray, bytesHex);
        QFETCH(QString, plain);
        // fromFileForm undoes only the file escaping and leaves the bytes scrambled.
        QCOMPARE(passwords::fromFileForm(stored).toHex(), bytesHex);
        QCOMPARE(passwords::plainFromStored(stored), plain);
    }

    // Every byte: its character (the five bytes the code page leaves undefined read as '?') and
    // its file form.
    void windows1250EveryByte()
    {
        // Builds all 256 bytes in ascending order.
        QByteArray every;
        for (int b = 0; b < 256; ++b)
            every += char(b);
        const QString characters = QStringLiteral("\u0000\u0001\u0002\u0003\u0004\u0005\u0006\u0007\u0008\u0009\u000A\u000B\u000C\u000D\u000E\u000F\u0010\u0011\u0012\u0013\u0014\u0015\u0016\u0017\u0018\u0019\u001A\u001B\u001C\u001D\u001E\u001F !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\u007F€?‚?„…†‡?‰Š‹ŚŤŽŹ?‘’“”•–—?™š›śťžź\u00A0ˇ˘Ł¤Ą¦§¨©Ş«¬\u00AD®Ż°±˛ł´µ¶·¸ąş»Ľ˝ľżŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖ×ŘŮÚŰÜÝŢßŕáâăäĺćçčéęëěíîďđńňóôőö÷řůúűüýţ˙");
        // Decoding the whole range at once must give exactly this text, one character per byte.
        QCOMPARE(passwords::fromCp1250(every), characters);
        // Each of the five undefined bytes becomes '?', so this decoding cannot be reversed for
        // them.
        QCOMPARE(passwords::fromCp1250(QByteArray("\x81\x83\x88\x90\x98")), QStringLiteral("?????"));
        // In the file form, control bytes, 0x7F, '%' (as %25), the five undefined bytes, NBSP and
        // soft hyphen are written as '%' plus two upper-case hex digits; every other byte appears
        // as its character.
        const QString fileForm = QStringLiteral("%00%01%02%03%04%05%06%07%08%09%0A%0B%0C%0D%0E%0F%10%11%12%13%14%15%16%17%18%19%1A%1B%1C%1D%1E%1F !\"#$%25&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~%7F€%81‚%83„…†‡%88‰Š‹ŚŤŽŹ%90‘’“”•–—%98™š›śťžź%A0ˇ˘Ł¤Ą¦§¨©Ş«¬%AD®Ż°±˛ł´µ¶·¸ąş»Ľ˝ľżŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖ×ŘŮÚŰÜÝŢßŕáâăäĺćçčéęëěíîďđńňóôőö÷řůúűüýţ˙");
        QCOMPARE(passwords::toFileForm(every), fileForm);
        // Unlike fromCp1250, the escaping is exact in both directions, undefined bytes included.
        QCOMPARE(passwords::fromFileForm(fileForm), every);
    }

    void bytesThatALineCannotHoldRoundTripThroughTheFile()
    {
        // Scrambled, these give 0x00, '\n', '%', '\r', then plain letters, and a trailing blank (ninth byte).
        QByteArray plainBytes = passwords::toCp1250(QStringLiteral("•“Ľ"));
        // (0x0D − 0x61 + 256) % 256 = 172, which is 0xAC. Adding 256 keeps the difference
        // non-negative before the remainder is taken.
        plainBytes += char((0x0D - 'a' + 256) % 256); // fourth byte scrambles to CR
        plainBytes += "tuv";
        plainBytes += 'k';
        plainBytes += ' ';
        // Going through text is possible only because none of these bytes is undefined, which the
        // next check confirms by finding no '?'.
        const QString plain = passwords::fromCp1250(plainBytes);
        QVERIFY(!plain.contains(QLatin1Char('?')));
        const QString stored = passwords::storedForm(plain);
        // The first four scrambled bytes must be written as escapes, never raw.
        QVERIFY2(stored.startsWith(QStringLiteral("%00%0A%25%0D")), qPrintable(stored));
        // The trailing blank is escaped too, so trimming the value cannot drop it.
        QVERIFY2(stored.endsWith(QStringLiteral("%20")), qPrintable(stored));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        {
            // The writer lives only inside this block, so it is gone before the file is opened
            // again for checking.
            IniFile ini(path);
            ini.writeString(QStringLiteral("haslo"), stored);
            // A value with leading blanks must come back with its blanks.
            ini.writeString(QStringLiteral("serwer"), QStringLiteral("  serwer z blankami"));
            ini.save();
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray raw = f.readAll();
        // Cuts out the password's line from "haslo=" up to, but not including, its CR LF.
        const QByteArray line = raw.mid(raw.indexOf("haslo="), raw.indexOf("\r\n", raw.indexOf("haslo=")) - raw.indexOf("haslo="));
        // The cast makes bytes 0x80 and above count as printable, so only control bytes fail.
        for (char c : line)
            QVERIFY2(static_cast<unsigned char>(c) >= 0x20, line.toHex().constData());
        // The saved file must be unreadable by group and others, and unwritable by others.
        QCOMPARE(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        // A fresh IniFile reads the file from disk rather than from the writer's memory.
        IniFile again(path);
        QCOMPARE(passwords::plainFromStored(again.readString(QStringLiteral("haslo"))), plain);
        QCOMPARE(again.readString(QStringLiteral("serwer")), QStringLiteral("  serwer z blankami"));
    }

    // The file holds the database passwords: no moment exists in which another user may read it,
    // whatever the process's umask, whether the file is new or was left readable by an older program.
    void savedFileIsOwnerOnlyFromTheStart_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("first save creates the file") << false;
        QTest::newRow("file readable by everyone") << true;
    }
    void savedFileIsOwnerOnlyFromTheStart()
    {
        QFETCH(bool, exists);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        // The "exists" row leaves an old file readable by group and others, so the save has to
        // narrow permissions that are already there.
        if (exists) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("[main]\r\nserwer=stary\r\n");
            old.close();
            QVERIFY(old.setPermissions(old.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        IniFile ini(path);
        ini.writeString(QStringLiteral("haslo"), passwords::storedForm(QStringLiteral("tajne")));
        // With umask 0, the mode asked for at creation is exactly the mode the file gets, so the
        // runner's own umask cannot hide a mode that is too wide.
        const mode_t oldMask = umask(0);
        modeChanges.clear();
        // Recording starts only now, so creating and widening the old file above stays out of the
        // list.
        watchingModes = true;
        ini.save();
        watchingModes = false;
        umask(oldMask);
        // At least one creating open must be seen; otherwise the mode check below would pass on an
        // empty list.
        QVERIFY2(std::any_of(modeChanges.begin(), modeChanges.end(),
                             [](const ModeChange &c) { return c.what.startsWith("open "); }),
                 "no file creation seen");
        // Every recorded mode must have no group or other bits, 077 being their octal mask. The
        // message prints the call and its mode as four octal digits.
        for (const ModeChange &c : modeChanges)
            QVERIFY2((c.mode & 077) == 0, qPrintable(QStringLiteral("%1 with mode %2")
                                                         .arg(QString::fromUtf8(c.what))
                                                         .arg(c.mode, 4, 8, QLatin1Char('0'))));
        // The user permission flags depend on who runs the test, so they are masked out. What
        // remains must be exactly owner read and write.
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Saving keeps the keys already in an existing file, so the old server value survives; a
        // new file has no server value at all.
        QCOMPARE(IniFile(path).readString(QStringLiteral("serwer")), exists ? QStringLiteral("stary") : QString());
        QCOMPARE(passwords::plainFromStored(IniFile(path).readString(QStringLiteral("haslo"))), QStringLiteral("tajne"));
    }

    void booleans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("defaultValue");
        QTest::addColumn<bool>("expected");
        // Each row gives the text, the default and the expected result. Letter case does not
        // matter, as the lower-case rows show.
        QTest::newRow("TRUE") << "TRUE" << false << true;
        QTest::newRow("YES") << "YES" << false << true;
        QTest::newRow("Y") << "Y" << false << true;
        QTest::newRow("lower true") << "true" << false << true;
        QTest::newRow("FALSE") << "FALSE" << true << false;
        QTest::newRow("NO") << "NO" << true << false;
        QTest::newRow("N") << "N" << true << false;
        QTest::newRow("lower no") << "no" << true << false;
        // Digits are not Booleans: "1" and "0" fall back to the default, which each row sets
        // opposite to what the digit might suggest.
        QTest::newRow("1 is not a Boolean") << "1" << false << false;
        QTest::newRow("0 is not a Boolean") << "0" << true << true;
        // An empty value also gives the default.
        QTest::newRow("empty") << "" << true << true;
    }
    void booleans()
    {
        QFETCH(QString, text);
        QFETCH(bool, defaultValue);
        QFETCH(bool, expected);
        // Parses the text directly first, then through the file; both results must agree.
        QCOMPARE(IniFile::parseBool(text, defaultValue), expected);
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("s.ini")));
        ini.writeString(QStringLiteral("autoryzacjaWin"), text);
        QCOMPARE(ini.readBool(QStringLiteral("autoryzacjaWin"), defaultValue), expected);
        // A key that is missing gives the default.
        QCOMPARE(ini.readBool(QStringLiteral("brak"), defaultValue), defaultValue);
        // Writing always uses the word TRUE or FALSE, whatever form was read.
        ini.writeBool(QStringLiteral("autoryzacjaWin"), expected);
        QCOMPARE(ini.readString(QStringLiteral("autoryzacjaWin")), expected ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    }

    void roundTripKeepsTheFilesForm()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        // The file has a leading comment, a key with blanks around '=', blank lines between
        // sections, and a section the program never uses.
        const QByteArray original = "; ustawienia stanowiska\r\n"
                                    "[main]\r\n"
                                    "serwer=host,1433\r\n"
                                    "inny klucz = wartość z \"cudzysłowem\"; i średnikiem\r\n"
                                    "\r\n"
                                    "[Form]\r\n"
                                    "Edit16_Text=srv\r\n"
                                    "speDokRok_Value=2015\r\n"
                                    "\r\n"
                                    "[Obca]\r\n"
                                    "x=%41\r\n";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(original);
        }
        IniFile ini(path);
        QCOMPARE(ini.readString(QStringLiteral("serwer")), QStringLiteral("host,1433"));
        // The key matches without its blank before '=', but the value keeps its leading blank,
        // quotes and semicolon; nothing after '=' is taken as a comment.
        QCOMPARE(ini.readString(QStringLiteral("inny klucz")), QStringLiteral(" wartość z \"cudzysłowem\"; i średnikiem"));
        // A backslash separates the section from the key. A key without one is looked up in
        // [main].
        QCOMPARE(ini.readString(QStringLiteral("Form\\speDokRok_Value")), QStringLiteral("2015"));
        // Key lookup ignores letter case.
        QCOMPARE(ini.readString(QStringLiteral("SERWER")), QStringLiteral("host,1433"));
        // A new key joins its section after the section's last key and before the blank line. A
        // new section goes at the end, after one blank line.
        ini.writeString(QStringLiteral("baza"), QStringLiteral("Magazyn"));
        ini.writeString(QStringLiteral("Form\\Edit16_Text"), QStringLiteral("srv2"));
        ini.writeBool(QStringLiteral("Nowa\\flaga"), true);
        ini.save();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray expected = "; ustawienia stanowiska\r\n"
                                    "[main]\r\n"
                                    "serwer=host,1433\r\n"
                                    "inny klucz = wartość z \"cudzysłowem\"; i średnikiem\r\n"
                                    "baza=Magazyn\r\n"
                                    "\r\n"
                                    "[Form]\r\n"
                                    "Edit16_Text=srv2\r\n"
                                    "speDokRok_Value=2015\r\n"
                                    "\r\n"
                                    "[Obca]\r\n"
                                    "x=%41\r\n"
                                    "\r\n"
                                    "[Nowa]\r\n"
                                    "flaga=TRUE\r\n";
        // The result must match byte for byte: comments, blank lines, spacing, the unknown section
        // and its %41 are all written back unchanged.
        QCOMPARE(f.readAll(), expected);
    }

    void missingFileReadsAsDefaults()
    {
        QTemporaryDir dir;
        // The file is never created in this test.
        IniFile ini(dir.filePath(QStringLiteral("brak.ini")));
        QVERIFY(!ini.hasValue(QStringLiteral("serwer")));
        QCOMPARE(ini.readString(QStringLiteral("haslo")), QString());
        // A missing file reads as defaults rather than as an error.
        QVERIFY(ini.readBool(QStringLiteral("autoryzacjaWin"), true));
    }

    void windows1250FileIsReadAsSuch()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The value is written as code-page bytes, not as UTF-8.
        f.write("[main]\r\nbaza=" + passwords::toCp1250(QStringLiteral("Łódź")) + "\r\n");
        f.close();
        // The reader must decode the file in that code page, so the Polish letters come back as
        // they were written.
        QCOMPARE(IniFile(path).readString(QStringLiteral("baza")), QStringLiteral("Łódź"));
    }
};

LOMVARA_LOGIC_TEST_MAIN(SettingsTest)
#include "tst_settings.moc"
