#pragma once
// The handheld's side of a collector test: a device folder whose writer adds scans at chosen
// moments of a reading, a handheld that keeps its file open and stamps its files by a clock of
// its own, the program's clock whose waits pass at once, and a reading stopped after its commit,
// before its archive.

#include "common/Clock.h"
#include "common/CollectorDevice.h"
#include "database/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTest>
#include <functional>
#include <memory>

namespace collectorfixture {

// Moments of a reading at which the device's writer may act.
enum class Moment {
    BeforeCopy,    // a file is about to be copied from the device
    AfterCopy,     // a file was just copied from the device
    BeforeCompare, // the program is about to compare a file with its copy before removing it
    BeforeDelete,  // the comparison passed and the file is about to be deleted
    AfterDelete,   // a file was just deleted
    Watching       // the program looks whether a file it waits for has changed
};

// A device folder that calls `writer` once, at `moment`, with the name of the file involved.
class HookedCollectorDevice : public FolderCollectorDevice {
public:
    using FolderCollectorDevice::FolderCollectorDevice;

    Moment moment = Moment::AfterCopy;
    std::function<void(const QString &name)> writer;
    bool everyTime = false; // the writer acts at each such moment, not once

    DeviceFileStamp copyFrom(const QString &name, const QString &localPath) override
    {
        fire(Moment::BeforeCopy, name);
        const DeviceFileStamp copied = FolderCollectorDevice::copyFrom(name, localPath);
        fire(Moment::AfterCopy, name);
        return copied;
    }
    bool removeIfUnchanged(const QString &name, const DeviceFileStamp &copied) override
    {
        fire(Moment::BeforeCompare, name);
        m_removing = name;
        const bool removed = FolderCollectorDevice::removeIfUnchanged(name, copied);
        m_removing.clear();
        return removed;
    }
    bool remove(const QString &name) override
    {
        if (!m_removing.isEmpty())
            fire(Moment::BeforeDelete, name);
        const bool removed = FolderCollectorDevice::remove(name);
        if (removed)
            fire(Moment::AfterDelete, name);
        return removed;
    }
    DeviceFileStamp stamp(const QString &name) const override
    {
        if (m_removing.isEmpty())
            const_cast<HookedCollectorDevice *>(this)->fire(Moment::Watching, name);
        return FolderCollectorDevice::stamp(name);
    }

private:
    void fire(Moment at, const QString &name)
    {
        if (at != moment || !writer)
            return;
        if (everyTime)
            return writer(name);
        const auto once = std::exchange(writer, nullptr);
        once(name);
    }

    QString m_removing;
};

// The handheld writes on into a file now.
inline void appendFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::Append), qPrintable(path));
    f.write(bytes);
}

// Sets a device file's time of its last change.
inline void setWritten(const QString &path, const QDateTime &at)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::ReadWrite), qPrintable(path));
    QVERIFY(f.setFileTime(at, QFileDevice::FileModificationTime));
}

// Scans the handheld wrote a minute ago and then stopped: a file it no longer writes.
inline void writeScans(const QString &path, const QByteArray &bytes)
{
    {
        QFile f(path);
        QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    setWritten(path, Clock::now().addSecs(-60));
}

// The files in the device folder, with their bytes, by name.
inline QMap<QString, QByteArray> deviceContents(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        QFile f(QDir(folder).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            files.insert(name, f.readAll());
    }
    return files;
}

// The readings the device holds, whatever its files are called now.
inline QByteArrayList deviceReadings(const QString &folder) { return deviceContents(folder).values(); }

// A handheld that keeps its readings file open: a process of its own opens the file once for
// appending and writes into it what it is told, whatever the file is called meanwhile, until
// it is told to close it.
class HeldOpenWriter {
public:
    // Opens the file; false when the writer did not start.
    bool open(const QString &path)
    {
        static const QString script = QStringLiteral(
            "import sys\n"
            "f = open(sys.argv[1], 'ab', buffering=0)\n"
            "print('open', flush=True)\n"
            "while True:\n"
            "    line = sys.stdin.readline().strip()\n"
            "    if not line or line == 'close':\n"
            "        break\n"
            "    f.write(bytes.fromhex(line))\n"
            "    print('ok', flush=True)\n"
            "f.close()\n"
            "print('closed', flush=True)\n");
        m_process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
        return m_process.waitForStarted() && answered("open");
    }
    // Writes the bytes into the open file; true once they are there.
    bool write(const QByteArray &bytes)
    {
        m_process.write(bytes.toHex() + "\n");
        return answered("ok");
    }
    bool close()
    {
        m_process.write("close\n");
        return answered("closed") && m_process.waitForFinished();
    }
    ~HeldOpenWriter()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished())
            m_process.kill();
    }

private:
    bool answered(const QByteArray &word)
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead())
                return false;
        return m_process.readLine().trimmed() == word;
    }

    QProcess m_process;
};

// The program's clock stands at this moment and moves on only by the program's own waits,
// which pass at once: a reading that waits to see the handheld quiet takes no time in a test.
inline void holdProgramClock() { Clock::setFixedNow(QDateTime::currentDateTime()); }

// A handheld whose clock is `offsetSecs` off this computer's stamps its file by it.
inline void stampedByHandheld(const QString &path, int offsetSecs)
{
    setWritten(path, QDateTime::currentDateTime().addSecs(offsetSecs));
}

// What a program killed during a reading leaves of its lock: for each reading's copy in the
// program folder, a lock naming a process that has ended.
inline void leaveEndedLocks(const QString &programFolder)
{
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"));
    QVERIFY(ended.waitForStarted());
    const qint64 pid = ended.processId();
    QVERIFY(ended.waitForFinished());
    for (const QString &name : QDir(programFolder).entryList({QStringLiteral("odczyty_pobrane_*.txt")}, QDir::Files)) {
        QFile lock(QDir(programFolder).filePath(QStringLiteral("odczyty.%1.lock").arg(name.section(QLatin1Char('.'), -2, -2))));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' +
                   QSysInfo::machineHostName().toUtf8() + '\n');
    }
}

// What a program killed at a moment of a reading leaves: the device's files, the reading's
// copies in the program folder and the archive as they were then, and locks that name a
// process that has ended. `now` is called at the moment; once the program (which went on, or
// stopped in good order) is idle again, `leaveAsKilled` puts all back as the kill left it.
class KilledProgram {
public:
    KilledProgram(QString deviceFolder, QString programFolder)
        : m_device(std::move(deviceFolder)), m_program(std::move(programFolder)),
          m_archive(QDir(m_program).filePath(QStringLiteral("archiwumOdczyty")))
    {
    }

    void now()
    {
        m_deviceFiles = files(m_device, {});
        m_copies = files(m_program, {QStringLiteral("odczyty_pobrane_*")});
        m_archived = files(m_archive, {});
        m_taken = true;
    }
    bool taken() const { return m_taken; }

    void leaveAsKilled()
    {
        QVERIFY(m_taken);
        put(m_device, {}, m_deviceFiles);
        put(m_program, {QStringLiteral("odczyty*")}, m_copies);
        put(m_archive, {}, m_archived);
        leaveEndedLocks(m_program);
    }

private:
    struct Kept {
        QByteArray bytes;
        QDateTime written;
    };
    static QMap<QString, Kept> files(const QString &folder, const QStringList &filter)
    {
        QMap<QString, Kept> kept;
        for (const QFileInfo &info : QDir(folder).entryInfoList(filter, QDir::Files)) {
            QFile f(info.filePath());
            if (f.open(QIODevice::ReadOnly))
                kept.insert(info.fileName(), {f.readAll(), info.lastModified()});
        }
        return kept;
    }
    static void put(const QString &folder, const QStringList &filter, const QMap<QString, Kept> &kept)
    {
        QDir().mkpath(folder);
        for (const QString &name : QDir(folder).entryList(filter, QDir::Files))
            QFile::remove(QDir(folder).filePath(name));
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            const QString path = QDir(folder).filePath(it.key());
            {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(it->bytes);
            }
            setWritten(path, it->written);
        }
    }

    QString m_device, m_program, m_archive;
    QMap<QString, Kept> m_deviceFiles, m_copies, m_archived;
    bool m_taken = false;
};

// Arms the device to kill the program at its n-th such moment: before a commit (a take or a
// copy) the reading stops there as its copy fails; after it (a removal) the reading goes on.
inline void killAt(HookedCollectorDevice &device, KilledProgram &killed, Moment moment, int nth)
{
    device.moment = moment;
    device.everyTime = true;
    device.writer = [&killed, moment, nth, seen = std::make_shared<int>(0)](const QString &) {
        if (++*seen != nth)
            return;
        killed.now();
        if (moment != Moment::AfterDelete)
            throw CollectorError(CollectorError::Reason::ReadData);
    };
}

// Puts the last archived reading back on the device under the name it was taken by, as a
// program stopped after the reading's commit and before its archive leaves it.
inline void unarchiveLastReading(const db::Connection &db, const QString &archiveFolder, const QString &deviceFolder)
{
    auto q = db.exec(QStringLiteral("SELECT kpl_Plik FROM KolektorPliki ORDER BY kpl_Id DESC"));
    QVERIFY(q.next());
    const QString taken = q.value(0).toString();
    q.finish();
    const QStringList archived = QDir(archiveFolder).entryList(QDir::Files, QDir::Time);
    QVERIFY(!archived.isEmpty());
    const QString last = QDir(archiveFolder).filePath(archived.first());
    const QString back = QDir(deviceFolder).filePath(taken);
    QVERIFY(QFile::copy(last, back));
    setWritten(back, QFileInfo(last).lastModified());
    QVERIFY(QFile::remove(last));
}

} // namespace collectorfixture
