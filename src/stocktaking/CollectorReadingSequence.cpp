#include "CollectorReadingSequence.h"

#include "common/Clock.h"
#include "common/ProgramFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>

namespace {
const QString kCopyFailed = QStringLiteral("Błąd kopiowania pliku z kolektora: ");
// A taken file unchanged this long (by this computer's clock) is no longer being written.
constexpr qint64 kQuietMs = 5000;

QString digestOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}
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
    try {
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
    const qsizetype whole = CollectorReadings::wholeLinesLength(file.bytes);
    // A last line without its line end is whole once the handheld no longer writes the file
    // and the file is off the device as it was copied. Until then it is no reading: the file
    // stays on the device, and what the handheld writes on into it counts at a later reading.
    if (whole < file.bytes.size() && !writtenOn(file))
        file.removed = m_link.deleteIfUnchanged(name, file.stamp);
    file.usable = file.removed ? file.bytes : file.bytes.left(whole);
    // The copy's digest is the usable part's when all of it is usable.
    const bool allUsable = file.usable.size() == file.bytes.size() && !file.stamp.digest.isEmpty();
    file.digest = allUsable ? QString::fromLatin1(file.stamp.digest.toHex()) : digestOf(file.usable);
    file.lineCount = CollectorReadings::lineCount(file.usable);
    return true;
}

bool CollectorReadingSequence::writtenOn(const TakenFile &file) const
{
    // The handheld opens its file by name: once it has started a new one, it writes no more
    // into this one. One that keeps this file open writes on into it: quiet for a few seconds,
    // the file is taken as done.
    if (file.newerFile || m_link.deviceHas(CollectorLink::deviceFile()))
        return false;
    return !file.stamp.modified.isValid() || file.stamp.modified.msecsTo(Clock::now()) < kQuietMs;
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
    if (!file.removed && (writtenOn(file) || !m_link.deleteIfUnchanged(file.name, file.stamp)))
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
}
