// The collector's count-once reading on a device folder, without a window: the texts each step
// returns, a last line without its line end, readings stopped at every point, two readers.
#include "CollectorFixture.h"
#include "LogicTest.h"
#include "TestFiles.h"

#include "stocktaking/CollectorLink.h"
#include "stocktaking/CollectorReadingSequence.h"

#include <QDir>
#include <QFile>
#include <memory>

using namespace collectorfixture;

namespace {

// A program stopped where it stood.
struct Stopped {};

// A device on which the program stops, as by a kill, when it is about to delete its n-th file.
class StoppingDevice : public FolderCollectorDevice {
public:
    StoppingDevice(const QString &folder, int stopAt) : FolderCollectorDevice(folder), m_stopAt(stopAt) {}
    bool remove(const QString &name) override
    {
        if (++m_removals == m_stopAt)
            throw Stopped{};
        return FolderCollectorDevice::remove(name);
    }

private:
    int m_stopAt, m_removals = 0;
};

// A step's texts, a box as "[caption/icon] text" and a failure as "[!] text".
QStringList texts(const CollectorNotices &notices)
{
    QStringList out;
    for (const CollectorNotice &n : notices) {
        switch (n.kind) {
        case CollectorNotice::Kind::Message: out << n.text; break;
        case CollectorNotice::Kind::Box: out << QStringLiteral("[%1/%2] %3").arg(n.caption).arg(int(n.icon)).arg(n.text); break;
        case CollectorNotice::Kind::Failure: out << QStringLiteral("[!] ") + n.text; break;
        }
    }
    return out;
}

const QString kNoNewData = QStringLiteral("Na Kolektorze nie ma nowych danych");
const QString kNothingToRead = QStringLiteral("Nie ma żadnych danych do odczytu");

} // namespace

class CollectorReadingSequenceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LogicDatabase> m_store;

    const db::Connection &db() const { return m_store->database(); }
    QString deviceFolder() const { return m_store->path(QStringLiteral("urzadzenie")); }
    QString deviceFile() const { return deviceFolder() + QStringLiteral("/odczyty.txt"); }
    int archived() const { return int(QDir(CollectorLink::archiveFolder()).entryList(QDir::Files).size()); }

    // What the readers landed, in order.
    QStringList landed() const
    {
        QStringList eans;
        auto q = db().exec(QStringLiteral("SELECT ean FROM odczytane ORDER BY id"));
        while (q.next())
            eans << q.value(0).toString();
        return eans;
    }

    // Lands the readings together with the record of their files, as a reader does; false,
    // with nothing landed, when another reading counted the files meanwhile.
    static bool land(CollectorReadingSequence &reading, const db::Connection &c)
    {
        bool recorded = false;
        c.transaction([&] {
            recorded = reading.recordCounted(c);
            if (!recorded)
                return;
            for (const CollectorReading &r : reading.readings().readings)
                c.exec(QStringLiteral("INSERT INTO odczytane (ean) VALUES (:e)"), {{QStringLiteral(":e"), r.ean}});
        });
        if (recorded)
            reading.committed();
        return recorded;
    }

    // A whole reading by one reader: read, land, finish (or close when another reading landed
    // the files first: "counted elsewhere"). The texts it had for the user.
    static QStringList wholeReading(CollectorDevice &device, const db::Connection &c)
    {
        CollectorReadingSequence reading;
        const auto read = reading.read(device, c, CollectorReadings::Format::Whole);
        QStringList shown = texts(read.notices);
        if (!read.ready)
            return shown;
        if (!land(reading, c))
            return shown << texts(reading.close()) << QStringLiteral("counted elsewhere");
        return shown << texts(reading.finish());
    }

private slots:
    void init()
    {
        Clock::clearFixedNow();
        m_store = std::make_unique<LogicDatabase>();
        db().exec(QStringLiteral("CREATE TABLE odczytane (id INTEGER PRIMARY KEY, ean TEXT NOT NULL)"));
        QVERIFY(QDir().mkpath(deviceFolder()));
    }

    void cleanup()
    {
        m_store.reset();
        Clock::clearFixedNow();
    }

    // What a reading that stops tells, and what one that goes ahead tells first.
    void readingTexts_data()
    {
        QTest::addColumn<bool>("link");
        QTest::addColumn<QByteArray>("bytes"); // the device file; null: none
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("ready");
        const QString skipped = QStringLiteral("Pominięto błędne wiersze pliku z kolektora (1): %1");
        QTest::newRow("no link") << false << QByteArray("1111\n")
                                 << QStringList{QStringLiteral("[ERROR/%1] Nie podłączono kolektora").arg(int(MsgIcon::Error))}
                                 << false;
        QTest::newRow("no file") << true << QByteArray() << QStringList{kNoNewData} << false;
        QTest::newRow("empty file") << true << QByteArray("") << QStringList{kNothingToRead} << false;
        QTest::newRow("blank lines") << true << QByteArray("\r\n \r\n") << QStringList{kNothingToRead} << false;
        QTest::newRow("only a skipped line") << true << QByteArray("\x01\n") << QStringList{skipped.arg(1), kNothingToRead}
                                             << false;
        QTest::newRow("a skipped line and a reading") << true << QByteArray("1111\n\x01\n") << QStringList{skipped.arg(2)}
                                                      << true;
        QTest::newRow("readings") << true << QByteArray("1111\n2222\n") << QStringList() << true;
    }

    void readingTexts()
    {
        QFETCH(bool, link);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QFETCH(bool, ready);
        if (!bytes.isNull())
            writeScans(deviceFile(), bytes);
        FolderCollectorDevice device(link ? deviceFolder() : QString());
        CollectorReadingSequence reading;
        const auto read = reading.read(device, db(), CollectorReadings::Format::Whole);
        QCOMPARE(texts(read.notices), expected);
        QCOMPARE(read.ready, ready);
        QCOMPARE(reading.isOpen(), ready);
        QVERIFY(!ready || device.isConnected());
        // A reading that stopped, or is closed, leaves the device's scans where they were.
        QVERIFY(reading.close().isEmpty());
        QVERIFY(!device.isConnected());
        QCOMPARE(deviceReadings(deviceFolder()), bytes.isNull() ? QByteArrayList() : QByteArrayList{bytes});
        QCOMPARE(landed(), QStringList());
    }

    // An archive that cannot take a file: the readings landed, the failure is the last text,
    // and the file stays on the device, recorded, until a later reading archives it.
    void aFailedArchiveIsTheLastTextAndTheFileWaits()
    {
        writeFile(CollectorLink::archiveFolder(), "nie folder");
        writeScans(deviceFile(), "1111\n2222\n");
        FolderCollectorDevice device(deviceFolder());
        QCOMPARE(wholeReading(device, db()),
                 QStringList{QStringLiteral("[!] Nie można utworzyć ") + CollectorLink::archiveFolder()});
        QCOMPARE(landed(), (QStringList{"1111", "2222"}));
        QCOMPARE(deviceReadings(deviceFolder()), QByteArrayList{"1111\n2222\n"});

        QVERIFY(QFile::remove(CollectorLink::archiveFolder()));
        QCOMPARE(wholeReading(device, db()), QStringList{kNoNewData});
        QCOMPARE(landed(), (QStringList{"1111", "2222"}));
        QVERIFY(deviceReadings(deviceFolder()).isEmpty());
        QCOMPARE(archived(), 1);
    }

    // A last line without its line end: no reading while the handheld may write on, the whole
    // lines land at once, and the last one once its end came, the file went quiet or the
    // handheld started a new file; never its fragment.
    void aTornLastLine_data()
    {
        QTest::addColumn<int>("quietFor");      // seconds since the last write at the first reading
        QTest::addColumn<bool>("endedOnCopy");  // "000011\n" written on into the taken file just after its copy
        QTest::addColumn<QString>("meanwhile"); // before the next reading: "", "quiet", "new file"
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QStringList>("texts"); // of the next reading
        const QString a = QStringLiteral("5901234123457"), b = QStringLiteral("5900000000011"),
                      d = QStringLiteral("12345670");
        QTest::newRow("ended after the copy") << 0 << true << "" << QStringList{a} << QStringList{a, b} << QStringList();
        QTest::newRow("still written") << 0 << false << "" << QStringList{a} << QStringList{a}
                                       << QStringList{kNothingToRead};
        QTest::newRow("went quiet") << 0 << false << "quiet" << QStringList{a} << QStringList{a, b} << QStringList();
        QTest::newRow("a new file started") << 0 << false << "new file" << QStringList{a} << QStringList{a, b, d}
                                            << QStringList();
        QTest::newRow("quiet when read") << 60 << false << "" << QStringList{a, b} << QStringList{a, b}
                                         << QStringList{kNoNewData};
    }

    void aTornLastLine()
    {
        QFETCH(int, quietFor);
        QFETCH(bool, endedOnCopy);
        QFETCH(QString, meanwhile);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QStringList, texts);
        HookedCollectorDevice device(deviceFolder());
        if (endedOnCopy)
            device.writer = [&](const QString &name) { appendFile(QDir(deviceFolder()).filePath(name), "000011\n"); };
        appendFile(deviceFile(), endedOnCopy ? "5901234123457\n5900000" : "5901234123457\n5900000000011");
        clockAfterLastWrite(deviceFolder(), quietFor);
        QCOMPARE(wholeReading(device, db()), QStringList());
        QCOMPARE(landed(), first);
        QCOMPARE(deviceReadings(deviceFolder()).size(), first.size() == 1 ? 1 : 0);
        if (meanwhile == QLatin1String("quiet"))
            clockAfterLastWrite(deviceFolder(), 60);
        if (meanwhile == QLatin1String("new file"))
            appendFile(deviceFile(), "12345670\n");
        QCOMPARE(wholeReading(device, db()), texts);
        QCOMPARE(landed(), second);
    }

    // A program stopped at any point of a reading: the next reading lands every scan that did
    // not land, none twice, and leaves nothing on the device once the handheld is done.
    void stoppedAtAnyPoint_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<int>("stopAtRemoval"); // the removal the program stops at; 0: none
        QTest::newRow("after the take") << "take" << 0;
        QTest::newRow("after the commit") << "commit" << 0;
        QTest::newRow("removing the first file") << "finish" << 1;
        QTest::newRow("removing the second file") << "finish" << 2;
    }

    void stoppedAtAnyPoint()
    {
        QFETCH(QString, point);
        QFETCH(int, stopAtRemoval);
        // A file taken by an earlier reading that stopped, and the device's new file.
        writeScans(QDir(deviceFolder()).filePath(QStringLiteral("odczyty_pobrane_20260101080000000_001_0badf00d.txt")),
                   "1111\n");
        writeScans(deviceFile(), "2222\n3333\n");
        {
            StoppingDevice device(deviceFolder(), stopAtRemoval);
            CollectorReadingSequence reading; // left as the program stops: never closed
            const auto read = reading.read(device, db(), CollectorReadings::Format::Whole);
            QVERIFY(read.ready);
            QCOMPARE(reading.readings().readings.size(), 3);
            if (point != QLatin1String("take")) {
                QVERIFY(land(reading, db()));
                if (point == QLatin1String("finish")) {
                    bool stopped = false;
                    try {
                        (void)reading.finish();
                    } catch (const Stopped &) {
                        stopped = true;
                    }
                    QVERIFY(stopped);
                }
            }
        }
        writeScans(deviceFile(), "4444\n");
        FolderCollectorDevice device(deviceFolder());
        QCOMPARE(wholeReading(device, db()), QStringList());
        QStringList all = landed();
        all.sort();
        QCOMPARE(all, (QStringList{"1111", "2222", "3333", "4444"}));
        QVERIFY(deviceReadings(deviceFolder()).isEmpty());
        QCOMPARE(archived(), 3);
    }

    // Two readers on one device and one database, the second taking new scans while the first
    // has not landed yet: each scan lands once, whichever lands first, and every file is archived once.
    void twoReaders_data()
    {
        QTest::addColumn<bool>("firstLandsFirst");
        QTest::newRow("the first lands first") << true;
        QTest::newRow("the second lands first") << false;
    }

    void twoReaders()
    {
        QFETCH(bool, firstLandsFirst);
        db::Connection other(QStringLiteral("second reader"));
        other.setParams(db().params());
        other.open();
        FolderCollectorDevice oneDevice(deviceFolder()), otherDevice(deviceFolder());
        CollectorReadingSequence one, two;
        writeScans(deviceFile(), "1111\n1111\n");
        QVERIFY(one.read(oneDevice, db(), CollectorReadings::Format::Whole).ready);
        writeScans(deviceFile(), "2222\n");
        QVERIFY(two.read(otherDevice, other, CollectorReadings::Format::Whole).ready);
        QCOMPARE(one.readings().readings.size(), 2);
        QCOMPARE(two.readings().readings.size(), 3); // the first one's file too
        CollectorReadingSequence &winner = firstLandsFirst ? one : two, &loser = firstLandsFirst ? two : one;
        const db::Connection &loserDb = firstLandsFirst ? other : db();
        CollectorDevice &loserDevice = firstLandsFirst ? static_cast<CollectorDevice &>(otherDevice) : oneDevice;
        QVERIFY(land(winner, firstLandsFirst ? db() : other));
        QVERIFY(winner.finish().isEmpty());
        QVERIFY(!land(loser, loserDb));
        QVERIFY(loser.close().isEmpty());
        // The reader that lost counts at its next reading what the other one did not.
        QCOMPARE(wholeReading(loserDevice, loserDb), firstLandsFirst ? QStringList() : QStringList{kNoNewData});
        QStringList all = landed();
        all.sort();
        QCOMPARE(all, (QStringList{"1111", "1111", "2222"}));
        QVERIFY(deviceReadings(deviceFolder()).isEmpty());
        QCOMPARE(archived(), 2);
    }
};

LOMVARA_LOGIC_TEST_MAIN(CollectorReadingSequenceTest)
#include "tst_collector_reading_sequence.moc"
