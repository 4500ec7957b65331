#include "CollectorReadingSequence.h"

#include "common/Clock.h"
#include "common/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace {
const QString kCopyFailed = QStringLiteral("Błąd kopiowania pliku z kolektora: ");
// How often a file the handheld may still write is looked at while the reading waits.
constexpr int kWatchStepMs = 250;

QString digestOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The lock that marks a reading's local copies as in use, by the reading's tag.
QString lockPath(const QString &tag) { return ProgramFolder::file(QStringLiteral("odczyty.%1.lock").arg(tag)); }
} // namespace

CollectorReadingSequence::ReadOutcome CollectorReadingSequence::read(CollectorDevice &device, const db::Connection &db,
                                                                    CollectorReadings::Format format)
{
    end();
    m_readings = {};
    m_files.clear();
    m_pending.clear();
    m_link = CollectorLink(device);
    m_tag = QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    bool connected = false;
    try {
        connected = m_link.ConnectCollector(3000);
    } catch (const std::exception &) {
        connected = false;
    }
    if (!connected) {
        m_notices.append({CollectorNotice::Kind::Box, QStringLiteral("Nie podłączono kolektora"), QStringLiteral("ERROR"),
                          MsgIcon::Error});
        m_link.CeRapiUninit();
        return {false, told()};
    }
    m_open = true;
    m_leftWritten = false;
    if (!lockCopies()) {
        end();
        tell(kCopyFailed + CollectorLink::localCopyFailedReason());
        return {false, told()};
    }
    try {
        recoverLeftCopies(db);
        if (!takeDeviceFile())
            return {false, told()};
        QStringList names;
        for (const QString &name : m_link.CeFindAllFiles())
            if (CollectorTakenFiles::isTakenName(name))
                names.append(name);
        // Oldest first: the name starts with the time of the take.
        std::sort(names.begin(), names.end());
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString &name = names.at(i);
            TakenFile file;
            bool gone = false;
            // A file taken later: the handheld had started a new file since this one.
            file.newerFile = i + 1 < names.size();
            if (!copyTaken(name, file, gone)) {
                if (gone)
                    continue;
                end();
                return {false, told()};
            }
            loadRecord(db, file);
            if (file.countedWhole()) {
                // Counted by a reading that ended before its archive: only archived now (or by
                // a later reading when the archive cannot take it yet).
                try {
                    settle(file);
                } catch (const AppError &) {
                }
                release(file);
                continue;
            }
            m_files.append(file);
        }
        if (m_files.isEmpty()) {
            end();
            tell(QStringLiteral("Na Kolektorze nie ma nowych danych"));
            return {false, told()};
        }
        for (TakenFile &file : m_files) {
            const CollectorReadings parsed = CollectorReadings::parse(file.usable, format);
            file.firstReading = m_readings.readings.size();
            for (const CollectorReading &r : parsed.readings)
                if (r.line > file.counted)
                    m_readings.readings.append(r);
            for (const RejectedLine &r : parsed.rejected)
                if (r.line > file.counted)
                    m_readings.rejected.append(r);
            file.endReading = m_readings.readings.size();
        }
    } catch (const AppError &e) {
        return stopped(e.text());
    } catch (const std::exception &e) {
        return stopped(QString::fromUtf8(e.what()));
    } catch (...) {
        end();
        throw;
    }
    if (m_leftWritten)
        tell(stillWrittenText);
    // Skipped lines are named also when no line was usable: the file then stays on the device.
    if (!m_readings.rejected.isEmpty())
        tell(m_readings.rejectedMessage());
    if (m_readings.readings.isEmpty()) {
        end();
        tell(QStringLiteral("Nie ma żadnych danych do odczytu"));
        return {false, told()};
    }
    return {true, told()};
}

bool CollectorReadingSequence::copyTaken(const QString &name, TakenFile &file, bool &gone)
{
    file.name = name;
    file.local = CollectorLink::localCopy(name, m_tag);
    try {
        file.stamp = m_link.CopyFileFromDevice(file.local, name);
    } catch (const ERAPI2Exception &e) {
        QFile::remove(file.local);
        file.local.clear();
        // Archived meanwhile by another reading.
        gone = !m_link.deviceHas(name);
        if (!gone)
            tell(kCopyFailed + e.polishReason());
        return false;
    }
    QFile local(file.local);
    if (!local.open(QIODevice::ReadOnly)) {
        release(file);
        tell(kCopyFailed + QStringLiteral("nie można odczytać kopii pliku w folderze programu (%1).")
                               .arg(ProgramFolder::path()));
        return false;
    }
    file.bytes = local.readAll();
    local.close();
    file.copiedAt = Clock::steadyMs();
    // A copy that did not land whole (a full disk) is no copy: the scans stay on the device.
    const QString digest = digestOf(file.bytes);
    if (file.stamp.digest.isEmpty() || digest != QString::fromLatin1(file.stamp.digest.toHex())) {
        release(file);
        tell(kCopyFailed + CollectorLink::localCopyFailedReason());
        return false;
    }
    file.digest = digest;
    takeUsable(file);
    return true;
}

void CollectorReadingSequence::takeUsable(TakenFile &file)
{
    const qsizetype whole = CollectorReadings::wholeLinesLength(file.bytes);
    // A last line without its line end counts once the handheld is done with the file; while
    // it writes on, it is no reading yet and counts at a later reading.
    const bool all = whole == file.bytes.size() || staysQuiet(file);
    if (!all)
        m_leftWritten = true;
    file.usable = all ? file.bytes : file.bytes.left(whole);
    if (!all)
        file.digest = digestOf(file.usable);
    file.lineCount = CollectorReadings::lineCount(file.usable);
}

bool CollectorReadingSequence::staysQuiet(TakenFile &file)
{
    // The handheld opens its file by name: once it has started a new one, it writes no more
    // into this one. One that keeps this file open writes on into it; the file's own times are
    // the handheld's clock, so only what this program sees over its own time tells.
    bool waiting = false;
    while (!file.quiet && !file.written) {
        if (m_link.stamp(file.name) != file.stamp)
            file.written = true;
        else if (file.newerFile || m_link.deviceHas(CollectorLink::deviceFile()) ||
                 Clock::steadyMs() - file.copiedAt >= quietMs)
            file.quiet = true;
        else {
            if (!waiting && m_waitNotice)
                m_waitNotice(true);
            waiting = true;
            Clock::wait(kWatchStepMs);
        }
    }
    if (waiting && m_waitNotice)
        m_waitNotice(false);
    return file.quiet;
}

bool CollectorReadingSequence::lockCopies()
{
    m_lock = std::make_unique<QLockFile>(lockPath(m_tag));
    // Only a lock whose program has ended is stale, however long a reading lasts.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    m_lock.reset();
    return false;
}

void CollectorReadingSequence::recoverLeftCopies(const db::Connection &db)
{
    static const QRegularExpression copyName(
        QStringLiteral("^(odczyty_pobrane_\\d{17}_\\d{3}_[0-9a-f]{8})\\.([0-9a-f]{8})\\.txt$"));
    static const QRegularExpression lockName(QStringLiteral("^odczyty\\.([0-9a-f]{8})\\.lock$"));
    const QDir folder(ProgramFolder::path());
    // The readings whose program has ended: their locks are taken here, and dropped at the end.
    std::map<QString, std::unique_ptr<QLockFile>> ended;
    const auto hasEnded = [&](const QString &tag) {
        if (tag == m_tag)
            return false;
        auto found = ended.find(tag);
        if (found == ended.end()) {
            auto lock = std::make_unique<QLockFile>(lockPath(tag));
            lock->setStaleLockTime(0);
            if (!lock->tryLock(0))
                lock.reset();
            found = ended.emplace(tag, std::move(lock)).first;
        }
        return found->second != nullptr;
    };
    for (const QString &name : folder.entryList({QStringLiteral("odczyty*")}, QDir::Files, QDir::Name)) {
        const auto copy = copyName.match(name);
        if (copy.hasMatch() && hasEnded(copy.captured(2)))
            recoverCopy(db, folder.filePath(name), copy.captured(1) + QStringLiteral(".txt"));
        const auto lock = lockName.match(name);
        if (lock.hasMatch())
            hasEnded(lock.captured(1));
    }
}

void CollectorReadingSequence::recoverCopy(const db::Connection &db, const QString &local, const QString &deviceName)
{
    // The device still holds the file: the copy adds nothing.
    if (m_link.deviceHas(deviceName)) {
        QFile::remove(local);
        return;
    }
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    const auto record = CollectorTakenFiles::find(db, deviceName);
    if (record && record->bytes == bytes.size() && record->digest == digestOf(bytes) &&
        record->lines >= CollectorReadings::lineCount(bytes)) {
        // Counted and taken off the device, not archived when its reading stopped.
        if (bytes.isEmpty()) {
            QFile::remove(local);
            return;
        }
        try {
            CollectorLink::ArchiveCollectorReadings(local);
        } catch (const AppError &e) {
            fail(e.text());
        }
        return;
    }
    // Scans that only this copy holds go back to the device, and this reading takes them.
    if (m_link.copyToDevice(local, deviceName))
        QFile::remove(local);
    else
        tell(QStringLiteral("Nie można zwrócić pliku %1 na kolektor; jego kopia zostaje w %2.").arg(deviceName, local));
}

bool CollectorReadingSequence::takeDeviceFile()
{
    const QString deviceFile = CollectorLink::deviceFile();
    if (!m_link.deviceHas(deviceFile))
        return true;
    int taken = 0;
    for (const QString &name : m_link.CeFindAllFiles())
        taken += CollectorTakenFiles::isTakenName(name) ? 1 : 0;
    // The time orders the taken files; the random tag keeps two takes of one moment apart.
    const QString name = CollectorTakenFiles::takenName(Clock::now(), taken + 1, QRandomGenerator::global()->generate());
    if (m_link.CeMoveFile(deviceFile, name) || !m_link.deviceHas(deviceFile))
        return true;
    end();
    tell(kCopyFailed + QStringLiteral("nie można przejąć pliku odczytów na kolektorze."));
    return false;
}

void CollectorReadingSequence::loadRecord(const db::Connection &db, TakenFile &file) const
{
    file.record = CollectorTakenFiles::find(db, file.name);
    file.counted = 0;
    // What the record counted must still begin the file; lines written after it are new.
    if (!file.record || file.record->bytes > file.bytes.size())
        return;
    // The usable part begins the file: its digest, already made, serves when the lengths agree.
    const qsizetype recorded = file.record->bytes;
    const QString digest = recorded == file.usable.size() ? file.digest : digestOf(file.bytes.left(recorded));
    if (digest == file.record->digest)
        file.counted = file.record->lines;
}

bool CollectorReadingSequence::recordCounted(const db::Connection &db, int handled)
{
    m_pending.clear();
    const qsizetype done = handled < 0 ? m_readings.readings.size() : qMin(qsizetype(handled), m_readings.readings.size());
    QList<std::pair<qsizetype, TakenFileRecord>> pending;
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        const TakenFile &file = m_files.at(i);
        int lines = 0;
        if (file.endReading <= done)
            lines = file.lineCount;
        else if (file.firstReading < done)
            lines = m_readings.readings.at(done).line - 1; // up to the next reading of the file
        else
            continue;
        if (file.record && file.counted == lines && file.record->lines == lines)
            continue;
        const TakenFileRecord to{file.name, file.usable.size(), file.digest, lines};
        if (!CollectorTakenFiles::advance(db, file.record, to))
            return false;
        pending.append({i, to});
    }
    m_pending = pending;
    return true;
}

void CollectorReadingSequence::committed()
{
    for (const auto &[index, record] : std::as_const(m_pending)) {
        m_files[index].record = record;
        m_files[index].counted = record.lines;
    }
    m_pending.clear();
}

bool CollectorReadingSequence::settle(TakenFile &file)
{
    // Whoever removes the file from the device archives it: another reading that removed it
    // archives its own copy, and a file written on meanwhile, or that the handheld may still
    // be writing, stays for a later reading.
    if (!file.removed && (!staysQuiet(file) || !m_link.deleteIfUnchanged(file.name, file.stamp)))
        return false;
    file.removed = true;
    // An empty file held no reading to keep.
    if (!file.bytes.isEmpty())
        CollectorLink::ArchiveCollectorReadings(file.local);
    QFile::remove(file.local);
    file.local.clear();
    file.removed = false;
    return true;
}

void CollectorReadingSequence::release(TakenFile &file)
{
    if (file.local.isEmpty())
        return;
    // The device must hold again what this reading took off it and did not archive.
    if (file.removed && !m_link.copyToDevice(file.local, file.name)) {
        const QString kept = file.local;
        file.local.clear();
        tell(QStringLiteral("Nie można zwrócić pliku %1 na kolektor; jego kopia zostaje w %2.").arg(file.name, kept));
        return;
    }
    file.removed = false;
    QFile::remove(file.local);
    file.local.clear();
}

CollectorNotices CollectorReadingSequence::finish()
{
    QString failure;
    for (TakenFile &file : m_files) {
        if (!file.countedWhole())
            continue;
        try {
            settle(file);
        } catch (const AppError &e) {
            failure = e.text();
            break;
        }
    }
    end();
    if (!failure.isEmpty())
        fail(failure);
    return told();
}

CollectorReadingSequence::ReadOutcome CollectorReadingSequence::stopped(const QString &failure)
{
    end();
    fail(failure);
    return {false, told()};
}

CollectorNotices CollectorReadingSequence::close()
{
    end();
    return told();
}

void CollectorReadingSequence::end()
{
    for (TakenFile &file : m_files)
        release(file);
    if (m_open)
        m_link.CeRapiUninit();
    m_open = false;
    m_lock.reset();
}
