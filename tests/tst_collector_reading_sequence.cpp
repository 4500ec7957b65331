// The collector's count-once reading on a device folder, without a window: the texts each step
// returns, a last line without its line end whatever the handheld's clock, readings stopped at
// every point, a copy that does not land, two readers.
#include "CollectorFixture.h"
#include "LogicTest.h"
#include "TestFiles.h"

#include "stocktaking/CollectorLink.h"
#include "stocktaking/CollectorReadingSequence.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QFile>
#include <memory>

using namespace collectorfixture;

namespace {

// A program stopped where it stood.
struct Stopped {};

// A device on which the program stops, as by a kill, just after its n-th copy of a file, when
// it is about to delete its n-th file, or just after it deleted it.
class StoppingDevice : public FolderCollectorDevice {
public:
    enum class At { Never, AfterCopy, BeforeRemoval, AfterRemoval };
    StoppingDevice(const QString &folder, At at, int nth) : FolderCollectorDevice(folder), m_at(at), m_nth(nth) {}
    DeviceFileStamp copyFrom(const QString &name, const QString &localPath) override
    {
        const DeviceFileStamp copied = FolderCollectorDevice::copyFrom(name, localPath);
        if (m_at == At::AfterCopy && ++m_copies == m_nth)
            throw Stopped{};
        return copied;
    }
    bool remove(const QString &name) override
    {
        const bool counts = m_at == At::BeforeRemoval || m_at == At::AfterRemoval;
        const bool now = counts && ++m_removals == m_nth;
        if (now && m_at == At::BeforeRemoval)
            throw Stopped{};
        const bool removed = FolderCollectorDevice::remove(name);
        if (now)
            throw Stopped{};
        return removed;
    }

private:
    At m_at;
    int m_nth, m_copies = 0, m_removals = 0;
};

// A program folder on a full disk: the copy of a device file is made, but only its first
// `landed` bytes reach the disk, and the copy reports the whole file copied.
class FullDiskDevice : public FolderCollectorDevice {
public:
    FullDiskDevice(const QString &folder, int landed) : FolderCollectorDevice(folder), m_landed(landed) {}
    DeviceFileStamp copyFrom(const QString &name, const QString &localPath) override
    {
        const DeviceFileStamp copied = FolderCollectorDevice::copyFrom(name, localPath);
        QFile local(localPath);
        if (local.open(QIODevice::ReadWrite))
            local.resize(m_landed);
        return copied;
    }

private:
    int m_landed;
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
const QString kStillWritten = CollectorReadingSequence::stillWrittenText;
const QString kNothingToRead = QStringLiteral("Nie ma żadnych danych do odczytu");

} // namespace

class CollectorReadingSequenceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LogicDatabase> m_store;

    const db::Connection &db() const { return m_store->database(); }
    QString deviceFolder() const { return m_store->path(QStringLiteral("urzadzenie")); }
    QString deviceFile() const { return deviceFolder() + QStringLiteral("/odczyty.txt"); }
    int archived() const { return int(QDir(CollectorLink::archiveFolder()).entryList(QDir::Files).size()); }
    // What readings left in the program folder: copies and locks.
    QStringList leftInProgramFolder() const
    {
        return QDir(m_store->path(QString())).entryList({QStringLiteral("odczyty*")}, QDir::Files);
    }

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
        holdProgramClock();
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

    // A last line without its line end, whatever the handheld's clock says (its file's time an
    // hour behind or ahead of this computer's): the reading watches the file on the program's
    // own clock; a handheld that has stopped has every scan counted at once, one that writes on
    // meanwhile has its whole lines counted and the rest at the next reading, which the reading
    // says; never a fragment, and nothing is lost.
    void aTornLastLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");  // the device file when it is taken
        QTest::addColumn<QString>("meanwhile"); // while the reading watches: "", "line end", "new file", both
        QTest::addColumn<int>("clockOff");      // seconds the handheld's clock is off this computer's
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("firstTexts");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QStringList>("secondTexts");
        const QString a = QStringLiteral("5901234123457"), b = QStringLiteral("5900000000011"),
                      d = QStringLiteral("12345670");
        const QByteArray torn("5901234123457\n5900000"), unended("5901234123457\n5900000000011");
        for (const int off : {-3600, 3600}) {
            const char *clock = off < 0 ? "an hour behind" : "an hour ahead";
            QTest::addRow("stopped, clock %s", clock) << unended << "" << off << QStringList{a, b} << QStringList()
                                                      << QStringList{a, b} << QStringList{kNoNewData};
            QTest::addRow("line ended while watched, clock %s", clock)
                << torn << "line end" << off << QStringList{a} << QStringList{kStillWritten} << QStringList{a, b}
                << QStringList();
            QTest::addRow("new file while watched, clock %s", clock) << unended << "new file" << off
                                                                     << QStringList{a, b} << QStringList()
                                                                     << QStringList{a, b, d} << QStringList();
            QTest::addRow("line ended and a new file while watched, clock %s", clock)
                << torn << "line end, new file" << off << QStringList{a} << QStringList{kStillWritten}
                << QStringList{a, b, d} << QStringList();
        }
    }

    void aTornLastLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, meanwhile);
        QFETCH(int, clockOff);
        QFETCH(QStringList, first);
        QFETCH(QStringList, firstTexts);
        QFETCH(QStringList, second);
        QFETCH(QStringList, secondTexts);
        HookedCollectorDevice device(deviceFolder());
        device.moment = Moment::Watching;
        device.writer = [&](const QString &name) {
            if (meanwhile.contains(QLatin1String("line end"))) {
                appendFile(QDir(deviceFolder()).filePath(name), "000011\n");
                stampedByHandheld(QDir(deviceFolder()).filePath(name), clockOff);
            }
            if (meanwhile.contains(QLatin1String("new file"))) {
                appendFile(deviceFile(), "12345670\n");
                stampedByHandheld(deviceFile(), clockOff);
            }
        };
        appendFile(deviceFile(), bytes);
        stampedByHandheld(deviceFile(), clockOff);
        QCOMPARE(wholeReading(device, db()), firstTexts);
        QVERIFY(!device.writer); // the reading watched the file
        QCOMPARE(landed(), first);
        QCOMPARE(wholeReading(device, db()), secondTexts);
        QCOMPARE(landed(), second);
        // The handheld has stopped: every file has left the device, and no copy stays behind.
        QCOMPARE(wholeReading(device, db()), QStringList{kNoNewData});
        QCOMPARE(landed(), second);
        QVERIFY(deviceReadings(deviceFolder()).isEmpty());
        QCOMPARE(leftInProgramFolder(), QStringList());
    }

    // A program stopped at any point of a reading, also with a quiet file whose last scan has
    // no line end: the next reading lands every scan that did not land, none twice, leaves
    // nothing on the device once the handheld is done, archives every file once, and leaves no
    // copy of the stopped reading in the program folder.
    void stoppedAtAnyPoint_data()
    {
        QTest::addColumn<QString>("point");
        QTest::addColumn<int>("at");  // where the device stops the program
        QTest::addColumn<int>("nth"); // at its n-th copy or removal
        QTest::addColumn<QByteArray>("bytes");
        using At = StoppingDevice::At;
        for (const QByteArray &bytes : {QByteArray("2222\n3333\n"), QByteArray("2222\n3333")}) {
            const char *last = bytes.endsWith('\n') ? "" : ", the last scan unended";
            QTest::addRow("after the take%s", last) << "read" << int(At::Never) << 0 << bytes;
            QTest::addRow("after the first copy%s", last) << "read" << int(At::AfterCopy) << 1 << bytes;
            QTest::addRow("after the second copy%s", last) << "read" << int(At::AfterCopy) << 2 << bytes;
            QTest::addRow("during the commit%s", last) << "commit" << int(At::Never) << 0 << bytes;
            QTest::addRow("after the commit%s", last) << "committed" << int(At::Never) << 0 << bytes;
            QTest::addRow("removing the first file%s", last) << "finish" << int(At::BeforeRemoval) << 1 << bytes;
            QTest::addRow("removing the second file%s", last) << "finish" << int(At::BeforeRemoval) << 2 << bytes;
            QTest::addRow("after the first removal%s", last) << "finish" << int(At::AfterRemoval) << 1 << bytes;
            QTest::addRow("after the second removal%s", last) << "finish" << int(At::AfterRemoval) << 2 << bytes;
        }
    }

    void stoppedAtAnyPoint()
    {
        QFETCH(QString, point);
        QFETCH(int, at);
        QFETCH(int, nth);
        QFETCH(QByteArray, bytes);
        // A file taken by an earlier reading that stopped, and the device's new file.
        writeScans(QDir(deviceFolder()).filePath(QStringLiteral("odczyty_pobrane_20260101080000000_001_0badf00d.txt")),
                   "1111\n");
        writeScans(deviceFile(), bytes);
        {
            StoppingDevice device(deviceFolder(), StoppingDevice::At(at), nth);
            CollectorReadingSequence reading; // left as the program stops: never closed
            bool stopped = false;
            try {
                const auto read = reading.read(device, db(), CollectorReadings::Format::Whole);
                QVERIFY(read.ready);
                QCOMPARE(reading.readings().readings.size(), 3);
                if (point == QLatin1String("commit")) {
                    db().transaction([&] {
                        QVERIFY(reading.recordCounted(db()));
                        for (const CollectorReading &r : reading.readings().readings)
                            db().exec(QStringLiteral("INSERT INTO odczytane (ean) VALUES (:e)"), {{QStringLiteral(":e"), r.ean}});
                        throw Stopped{};
                    });
                }
                if (point == QLatin1String("committed") || point == QLatin1String("finish"))
                    QVERIFY(land(reading, db()));
                if (point == QLatin1String("finish"))
                    (void)reading.finish();
            } catch (const Stopped &) {
                stopped = true;
            }
            QCOMPARE(stopped, at != int(StoppingDevice::At::Never) || point == QLatin1String("commit"));
        }
        leaveEndedLocks(m_store->path(QString()));
        writeScans(deviceFile(), "4444\n");
        FolderCollectorDevice device(deviceFolder());
        QCOMPARE(wholeReading(device, db()), QStringList());
        QStringList all = landed();
        all.sort();
        QCOMPARE(all, (QStringList{"1111", "2222", "3333", "4444"}));
        QVERIFY(deviceReadings(deviceFolder()).isEmpty());
        QCOMPARE(archived(), 3);
        QCOMPARE(leftInProgramFolder(), QStringList());
    }

    // A copy that does not land whole in the program folder (a full disk) says so and reads
    // nothing: the scans stay on the device and count once the copy lands.
    void aCopyThatDoesNotLandSaysSo_data()
    {
        QTest::addColumn<int>("reached"); // bytes of the copy that reached the disk
        QTest::newRow("nothing") << 0;
        QTest::newRow("a part") << 5;
    }

    void aCopyThatDoesNotLandSaysSo()
    {
        QFETCH(int, reached);
        writeScans(deviceFile(), "5901234123457\n5900000000011\n");
        FullDiskDevice full(deviceFolder(), reached);
        QCOMPARE(wholeReading(full, db()),
                 QStringList{QStringLiteral("Błąd kopiowania pliku z kolektora: ") + CollectorLink::localCopyFailedReason()});
        QCOMPARE(landed(), QStringList());
        QCOMPARE(deviceReadings(deviceFolder()), QByteArrayList{"5901234123457\n5900000000011\n"});
        QCOMPARE(leftInProgramFolder(), QStringList());
        FolderCollectorDevice device(deviceFolder());
        QCOMPARE(wholeReading(device, db()), QStringList());
        QCOMPARE(landed(), (QStringList{"5901234123457", "5900000000011"}));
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
