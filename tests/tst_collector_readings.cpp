// The collector's readings file (formats, decoding, rejected lines), random files, and the
// link's copy, delete and archive over a device folder.
#include "LogicTest.h"
#include "common/Clock.h"
#include "common/CollectorDevice.h"
#include "stocktaking/CollectorLink.h"
#include "stocktaking/CollectorReadings.h"
#include "stocktaking/CollectorStaging.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

using Format = CollectorReadings::Format;

namespace {
// Writes bytes over the file at path, creating it or cutting it to length. A failed open records
// the test failure but returns only from this helper, so the calling test keeps running.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Builds UTF-16 bytes behind the matching byte order mark. Each QChar is one 16-bit unit, written
// low byte first for little-endian and high byte first for big-endian.
QByteArray utf16(const QString &text, bool littleEndian)
{
    QByteArray out = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        // Example: U+0D01 gives hi 0x0D and lo 0x01, so the little-endian output is 01 0D. The
        // wholeLines case relies on exactly this split.
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out.append(littleEndian ? lo : hi);
        out.append(littleEndian ? hi : lo);
    }
    return out;
}

// "ean*quantity" per reading, "#line" per rejected line.
QString summary(const CollectorReadings &r)
{
    // Readings are listed first and rejected line numbers after them, whatever their order in the
    // file. An empty string therefore means no readings and no rejections. Example: one reading
    // "9" with quantity 2 and a rejected third line give "9*2|#3".
    QStringList parts;
    for (const CollectorReading &x : r.readings)
        parts.append(x.ean + QLatin1Char('*') + QString::number(x.quantity));
    for (const RejectedLine &x : r.rejected)
        parts.append(QLatin1Char('#') + QString::number(x.line));
    return parts.join(QLatin1Char('|'));
}
} // namespace

class CollectorReadingsTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        // Each row gives the raw file bytes, the format as an int and the expected summary. In
        // Goods a dot splits the EAN from the quantity. In Whole the trimmed line is the EAN and
        // the quantity is 1.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("expected");
        // The enum travels through an int column; parse() turns it back with Format(format).
        const int goods = int(Format::Goods), whole = int(Format::Whole);
        QTest::newRow("crlf") << QByteArray("111\r\n222.3\r\n") << goods << "111*1|222*3";
        QTest::newRow("cr") << QByteArray("111\r222.3\r") << goods << "111*1|222*3";
        QTest::newRow("lf, no end") << QByteArray("111\n222.3") << goods << "111*1|222*3";
        // CR LF, a lone CR and a lone LF each end a line. The empty line between the two LFs is
        // blank, so it is neither read nor rejected, which leaves four readings.
        QTest::newRow("mixed") << QByteArray("1\r\n2\r3\n\n4") << goods << "1*1|2*1|3*1|4*1";
        QTest::newRow("utf8 mark") << QByteArray("\xEF\xBB\xBFŁódź.2\r\n") << goods << "Łódź*2";
        QTest::newRow("utf16le mark") << utf16(QStringLiteral("Żółw.4\r\nA"), true) << goods << "Żółw*4|A*1";
        QTest::newRow("utf16be mark") << utf16(QStringLiteral("Żółw.4\r\nA"), false) << goods << "Żółw*4|A*1";
        // There is no mark, and the expected text shows these bytes decoded as Windows-1250.
        QTest::newRow("cp1250") << QByteArray("\xAF\xF3\xB3w\xB9.5") << goods << "Żółwą*5";
        QTest::newRow("cp1250 lines") << QByteArray("\xA3\xF3" "d\x9F\r\n\x8C\x9C") << whole << "Łódź*1|Śś*1";
        // Blank and whitespace-only lines are skipped without a rejection. Spaces around the EAN
        // and the quantity are trimmed, so " 123 . 2 " reads as EAN 123, quantity 2.
        QTest::newRow("blank and padded") << QByteArray("\r\n  \r\n  123 . 2 \r\n\t\r\n") << goods << "123*2";
        QTest::newRow("quote") << QByteArray("12'3.2") << goods << "12'3*2";
        QTest::newRow("empty") << QByteArray("") << goods << "";
        QTest::newRow("mark only") << QByteArray("\xEF\xBB\xBF") << goods << "";
        // A missing or empty quantity counts as 1. Fields after the second one are ignored, as the
        // "third field" row shows.
        QTest::newRow("quantity none") << QByteArray("9") << goods << "9*1";
        QTest::newRow("quantity empty") << QByteArray("9.") << goods << "9*1";
        QTest::newRow("quantity blank") << QByteArray("9. 3 ") << goods << "9*3";
        QTest::newRow("third field") << QByteArray("9.2.9") << goods << "9*2";
        QTest::newRow("quantity abc") << QByteArray("9.abc") << goods << "#1";
        QTest::newRow("quantity 0") << QByteArray("9.0") << goods << "#1";
        QTest::newRow("quantity -1") << QByteArray("9.-1") << goods << "#1";
        QTest::newRow("quantity max") << QByteArray("9.2147483647") << goods << "9*2147483647";
        QTest::newRow("quantity over") << QByteArray("9.2147483648") << goods << "#1";
        QTest::newRow("quantity huge") << QByteArray("9.99999999999") << goods << "#1";
        QTest::newRow("quantity arabic digit") << QByteArray("9.\xD9\xA3") << goods << "#1";
        QTest::newRow("no ean") << QByteArray(".3\r\n.\r\n 1") << goods << "1*1|#1|#2";
        // The EAN limit is 50 characters: 50 sevens are read and 51 are rejected.
        QTest::newRow("ean 50") << QByteArray(50, '7') << goods << QString(50, QLatin1Char('7')) + "*1";
        QTest::newRow("ean 51") << QByteArray(51, '7') << goods << "#1";
        QTest::newRow("nul") << QByteArray("12\0003\r\n5", 7) << goods << "5*1|#1";
        QTest::newRow("control") << QByteArray("1\x07\r\n2") << goods << "2*1|#1";
        // Whole keeps dots as part of the EAN, skips the blank line and trims " x ".
        QTest::newRow("whole keeps dots") << QByteArray("590.3\r\n\r\n x ") << whole << "590.3*1|x*1";
        QTest::newRow("whole 51") << QByteArray(51, 'a') << whole << "#1";
        QTest::newRow("whole nul") << QByteArray("\0", 1) << whole << "#1";
    }

    void parse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        QFETCH(QString, expected);
        // parse() takes the raw bytes and the format, and its result is compared through
        // summary().
        QCOMPARE(summary(CollectorReadings::parse(bytes, Format(format))), expected);
    }

    void delimitedField_data()
    {
        // Fields are split on '.' and counted from 0. An index past the last field, or a field
        // that is empty, gives an empty string.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first of one") << "abc" << 0 << "abc";
        QTest::newRow("second of one") << "abc" << 1 << "";
        QTest::newRow("second") << "a.b.c" << 1 << "b";
        QTest::newRow("last") << "a.b.c" << 2 << "c";
        QTest::newRow("beyond") << "a.b.c" << 3 << "";
        QTest::newRow("empty after dot") << "a." << 1 << "";
        QTest::newRow("empty first") << ".3" << 0 << "";
    }

    void delimitedField()
    {
        QFETCH(QString, text);
        QFETCH(int, index);
        QFETCH(QString, expected);
        QCOMPARE(CollectorReadings::GetDelimitedField(text, QLatin1Char('.'), index), expected);
    }

    // What of a file may count now: up to its last line end, in the file's encoding.
    void wholeLines_data()
    {
        // "whole" is the byte count up to and including the last line end. Examples: 13 digits
        // plus CR LF give 15. A mark (3) plus a two-byte letter plus LF give 6. A UTF-16 mark (2)
        // plus "1\r\n" (6) gives 8.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("whole");
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("no line end") << QByteArray("5900000") << 0;
        QTest::newRow("torn after CR LF") << QByteArray("5901234123457\r\n5900000") << 15;
        QTest::newRow("ends with CR LF") << QByteArray("1\r\n2\r\n") << 6;
        // A lone CR at the end already closes the line, so all 5 bytes count.
        QTest::newRow("ends with a lone CR") << QByteArray("1\r\n2\r") << 5;
        QTest::newRow("ends with LF") << QByteArray("1\n2\n") << 4;
        QTest::newRow("UTF-8 mark, torn") << QByteArray("\xEF\xBB\xBF\xC5\x81\n12") << 6;
        QTest::newRow("UTF-16 LE, torn") << utf16(QStringLiteral("1\r\n2"), true) << 8;
        QTest::newRow("UTF-16 BE, whole") << utf16(QStringLiteral("1\r\n2\n"), false) << 12;
        // In little-endian the character's bytes are 01 0D. That 0D is half of a UTF-16 unit, not
        // a line end, so nothing counts.
        QTest::newRow("UTF-16 LE, a CR byte inside a character") << utf16(QString(QChar(0x0D01)), true) << 0;
    }

    void wholeLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, whole);
        QCOMPARE(CollectorReadings::wholeLinesLength(bytes), qsizetype(whole));
    }

    // Lines counted on the bytes are the lines the parser numbers, blank and unended ones too.
    void lineCount_data()
    {
        // A final unended line counts and an empty file has 0 lines. A line end at the very end
        // adds no extra empty line: "\n" is 1 line, and the UTF-16 text "1\r\n2\r\n\n" is 3 lines.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("lines");
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("one unended line") << QByteArray("5900000") << 1;
        QTest::newRow("one line end") << QByteArray("\n") << 1;
        QTest::newRow("CR LF, lone CR, lone LF") << QByteArray("1\r\n2\r3\n4") << 4;
        // CR followed by CR LF is two ends, one lone CR and one CR LF. Likewise LF then CR is two.
        QTest::newRow("CR CR LF is two lines") << QByteArray("1\r\r\n") << 2;
        QTest::newRow("LF CR is two lines") << QByteArray("\n\r") << 2;
        QTest::newRow("Windows-1250 letters") << QByteArray("\xA3\xF3" "d\x9F\r\n\x8C\x9C") << 2;
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF\xC5\x81\n12") << 2;
        QTest::newRow("UTF-16 LE") << utf16(QStringLiteral("1\r\n2\r\n\n"), true) << 3;
    }

    void lineCount()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, lines);
        // The count taken on the raw bytes must match the decoded text split into lines, so both
        // ways number the same lines.
        QCOMPARE(CollectorReadings::lineCount(bytes), lines);
        QCOMPARE(int(CollectorReadings::splitLines(CollectorReadings::decode(bytes)).size()), lines);
    }

    void rejectedMessageNamesTwentyAndTheCount()
    {
        // 25 lines "x.0" are rejected for a zero quantity, and the final unended "ok" is the one
        // reading.
        QByteArray bytes;
        for (int i = 0; i < 25; ++i)
            bytes += "x.0\n";
        bytes += "ok";
        const CollectorReadings r = CollectorReadings::parse(bytes, Format::Goods);
        QCOMPARE(r.readings.size(), 1);
        const QString text = r.rejectedMessage();
        QVERIFY(text.contains(QStringLiteral("(25)")));
        QVERIFY(text.contains(QStringLiteral(" 20,")));
        QVERIFY(!text.contains(QStringLiteral("21")));
        QVERIFY(CollectorReadings().rejectedMessage().isEmpty());
    }

    // Random files of every kind: the parser returns, each reading keeps the rules, every
    // non-blank line is either a reading or rejected.
    void randomFiles()
    {
        // A fixed seed makes every run draw the same files, so a failing round repeats.
        QRandomGenerator random(20261214);
        for (int round = 0; round < 400; ++round) {
            QByteArray bytes;
            // The leading mark varies by round: none, a UTF-16 LE or UTF-8 mark by parity, a
            // UTF-16 BE mark, or none for the rest.
            switch (round % 5) {
            case 0: break;
            case 1: bytes = round % 2 ? "\xFF\xFE" : "\xEF\xBB\xBF"; break;
            case 2: bytes = "\xFE\xFF"; break;
            default: break;
            }
            // Every seventh round draws up to 20000 bytes, the others up to 300.
            const int size = round % 7 == 0 ? int(random.bounded(20000)) : int(random.bounded(300));
            const char *alphabet = "0123456789.. \r\n\t'";
            for (int i = 0; i < size; ++i)
                bytes.append(round % 3 == 0 ? char(random.bounded(256)) : alphabet[random.bounded(17)]);
            for (const Format format : {Format::Goods, Format::Whole}) {
                const CollectorReadings r = CollectorReadings::parse(bytes, format);
                const QStringList lines = CollectorReadings::splitLines(CollectorReadings::decode(bytes));
                QCOMPARE(CollectorReadings::lineCount(bytes), int(lines.size()));
                int nonBlank = 0;
                for (const QString &l : lines)
                    nonBlank += l.trimmed().isEmpty() ? 0 : 1;
                // Readings plus rejections must equal the non-blank decoded lines, so no line is
                // lost or counted twice.
                QCOMPARE(r.readings.size() + r.rejected.size(), nonBlank);
                for (const CollectorReading &x : r.readings) {
                    // Every reading kept must have a trimmed EAN of 1 to MaxEanLength characters,
                    // no control character, and a quantity in 1..2147483647.
                    QVERIFY(!x.ean.isEmpty() && x.ean.size() <= CollectorReadings::MaxEanLength);
                    QCOMPARE(x.ean, x.ean.trimmed());
                    QVERIFY(x.quantity >= 1 && x.quantity <= 2147483647);
                    for (const QChar c : x.ean)
                        QVERIFY(c.category() != QChar::Other_Control);
                }
            }
        }
    }

    // --- link ---

    void initTestCase()
    {
        // The program home is moved to the temporary folder through LOMVARA_HOME before any link
        // call. m_folder is the folder the FolderCollectorDevice tests read as the device.
        QVERIFY(m_home.isValid());
        qputenv("LOMVARA_HOME", m_home.path().toUtf8());
        m_folder = m_home.filePath(QStringLiteral("urzadzenie"));
    }

    void init()
    {
        // This runs before each test. It clears the device folder, the archive folder, the local
        // copy and any fixed clock, so no test sees another's files or time.
        QDir(m_folder).removeRecursively();
        QDir(CollectorLink::archiveFolder()).removeRecursively();
        QFile::remove(localCopy());
        Clock::clearFixedNow();
    }

    void noKeyFailsAtOnce()
    {
        // An empty folder path gives the device nothing to reach, and ConnectCollector is expected
        // to return false.
        FolderCollectorDevice device{QString()};
        CollectorLink link(device);
        QVERIFY(!link.ConnectCollector(3000));
    }

    void copyKeepsWhatWasCopied_data()
    {
        // File sizes are an empty file and one each side of 4096 bytes, so the copy is checked at
        // a buffer-sized edge.
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("4096") << QByteArray(4096, '5');
        QTest::newRow("4097") << QByteArray(4097, '5');
    }

    void copyKeepsWhatWasCopied()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(QDir().mkpath(m_folder));
        writeFile(m_folder + QStringLiteral("/odczyty.txt"), bytes);
        FolderCollectorDevice device(m_folder);
        CollectorLink link(device);
        QVERIFY(link.ConnectCollector(3000));
        // The returned stamp carries the copied size, and the local file must hold exactly the
        // device bytes.
        const DeviceFileStamp s = link.CopyFileFromDevice(localCopy(), CollectorLink::deviceFile());
        QCOMPARE(s.size, bytes.size());
        QFile local(localCopy());
        QVERIFY(local.open(QIODevice::ReadOnly));
        QCOMPARE(local.readAll(), bytes);
        // The device file is unchanged since the copy, so deleting it succeeds and removes it.
        QVERIFY(link.CeDeleteFile(CollectorLink::deviceFile()));
        QVERIFY(!QFile::exists(m_folder + QStringLiteral("/odczyty.txt")));
    }

    void missingFileAndChangedFile()
    {
        QVERIFY(QDir().mkpath(m_folder));
        FolderCollectorDevice device(m_folder);
        CollectorLink link(device);
        QVERIFY(link.ConnectCollector(3000));
        // Copying a file that is missing throws ERAPI2Exception with this text, and deleting it
        // then returns false.
        try {
            link.CopyFileFromDevice(localCopy(), CollectorLink::deviceFile());
            QFAIL("no exception");
        } catch (const ERAPI2Exception &e) {
            QCOMPARE(e.text(), QStringLiteral("Unable to open the remote file"));
        }
        QVERIFY(!link.CeDeleteFile(CollectorLink::deviceFile()));

        const QString file = m_folder + QStringLiteral("/odczyty.txt");
        writeFile(file, "111\r\n");
        // The file grows after the copy, so the delete is refused and the device file stays. Only
        // what was copied may be deleted.
        link.CopyFileFromDevice(localCopy(), CollectorLink::deviceFile());
        writeFile(file, "111\r\n222\r\n");
        QVERIFY(!link.CeDeleteFile(CollectorLink::deviceFile()));
        QVERIFY(QFile::exists(file));
    }

    // Taken files are named by the time of the take, a sequence and a random tag; their names
    // sort in the order they were taken.
    void takenNames()
    {
        // A name is the prefix, the time to the millisecond in 17 digits, a 3-digit sequence and
        // the tag in 8 lower-case hex digits; 0xfeed becomes 0000feed.
        const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
        const QString first = CollectorTakenFiles::takenName(at, 1, 0xfeedu);
        QCOMPARE(first, QStringLiteral("odczyty_pobrane_20260304050607089_001_0000feed.txt"));
        QVERIFY(CollectorTakenFiles::isTakenName(first));
        QVERIFY(first < CollectorTakenFiles::takenName(at, 2, 0u));
        // Time comes before the sequence in the name, so sequence 999 with the largest tag still
        // sorts before sequence 1 a millisecond later.
        QVERIFY(CollectorTakenFiles::takenName(at, 999, 0xffffffffu) < CollectorTakenFiles::takenName(at.addMSecs(1), 1, 0u));
        // isTakenName rejects a plain name, a short time, an extra suffix, an extra prefix and
        // upper-case hex.
        for (const QString &other : {QStringLiteral("odczyty.txt"), QStringLiteral("odczyty_pobrane_2026.txt"),
                                     first + QStringLiteral(".bak"), QStringLiteral("x") + first,
                                     QString(first).replace(QStringLiteral("feed"), QStringLiteral("FEED"))})
            QVERIFY2(!CollectorTakenFiles::isTakenName(other), qPrintable(other));
    }

    void twoArchivesInOneSecondKeepBoth()
    {
        // The clock is fixed so both archives fall in the same second. The first gets the
        // second-resolution name and the second must get a different one.
        Clock::setFixedNow(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
        writeFile(localCopy(), "first");
        const QString first = CollectorLink::ArchiveCollectorReadings(localCopy());
        writeFile(localCopy(), "second");
        const QString second = CollectorLink::ArchiveCollectorReadings(localCopy());
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("20260304050607.txt"));
        QVERIFY(first != second);
        QVERIFY(QFile::exists(first) && QFile::exists(second));
        // The local copy is gone after archiving, so archiving takes the file away rather than
        // copying it.
        QVERIFY(!QFile::exists(localCopy()));
        Clock::clearFixedNow();
    }

    // Two program instances on one program folder archive at the same moment, each its own copy,
    // into an archive folder that neither found: both copies are kept, and neither fails.
    void twoInstancesArchiveAtOnce()
    {
        // 200 rounds repeat the race. Each round deletes the archive folder so both threads find
        // it missing.
        Clock::setFixedNow(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
        for (int round = 0; round < 200; ++round) {
            QDir(CollectorLink::archiveFolder()).removeRecursively();
            // The counter is a spin barrier: each thread writes its own copy, then waits until
            // both are ready, so the two archive calls start as close together as possible.
            std::atomic<int> ready{0};
            QStringList failures[2];
            auto instance = [&](int n) {
                // Each thread uses its own local copy, told apart by the tag "0" or "1".
                const QString local = CollectorLink::localCopy(CollectorLink::deviceFile(), QStringLiteral("%1").arg(n));
                writeFile(local, QByteArray::number(n));
                ++ready;
                while (ready.load() < 2) {
                }
                try {
                    CollectorLink::ArchiveCollectorReadings(local);
                } catch (const AppError &e) {
                    // Each thread appends only to its own list, so the threads share nothing
                    // written.
                    failures[n] << e.text();
                }
            };
            std::thread one(instance, 0), two(instance, 1);
            one.join();
            two.join();
            QCOMPARE(failures[0] + failures[1], QStringList());
            QStringList kept;
            // File contents are compared, not names, so the check holds whatever names the two
            // archives got.
            for (const QString &name : QDir(CollectorLink::archiveFolder()).entryList(QDir::Files, QDir::Name)) {
                QFile f(QDir(CollectorLink::archiveFolder()).filePath(name));
                QVERIFY(f.open(QIODevice::ReadOnly));
                kept << QString::fromLatin1(f.readAll());
            }
            kept.sort();
            QCOMPARE(kept, (QStringList{"0", "1"}));
        }
        Clock::clearFixedNow();
    }

    void archiveThatCannotBeMadeTakesNothing()
    {
        // A file where the folder should be.
        writeFile(CollectorLink::archiveFolder(), "x");
        // The path of the archive folder is taken by a file, so the folder cannot be created. The
        // error names the folder and the local copy is left in place.
        writeFile(localCopy(), "readings");
        try {
            CollectorLink::ArchiveCollectorReadings(localCopy());
            QFAIL("no exception");
        } catch (const AppError &e) {
            QCOMPARE(e.text(), QStringLiteral("Nie można utworzyć ") + CollectorLink::archiveFolder());
        }
        QVERIFY(QFile::exists(localCopy()));
        // init() removes the archive folder with removeRecursively, which does not delete a file,
        // so the file is removed here.
        QFile::remove(CollectorLink::archiveFolder());
    }

private:
    // A fixed tag gives every link test the same local copy path, which init() deletes.
    static QString localCopy() { return CollectorLink::localCopy(CollectorLink::deviceFile(), QStringLiteral("0000feed")); }

    // Holds the program home for the whole test case and is deleted with this object.
    QTemporaryDir m_home;
    QString m_folder;
};

LOMVARA_LOGIC_TEST_MAIN(CollectorReadingsTest)
#include "tst_collector_readings.moc"
